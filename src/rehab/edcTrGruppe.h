#pragma once
// A training group: one row of tbRTrainGruppe_ with its week day, times,
// therapy period and up to 32 training places, each holding a patient. The
// places are kept in two lists (keys and display names, entry i for place
// i + 1) that live in two blobs as CP1252 lines ended by CR LF. The group
// is edited in TfmTrainingsGruppe.

#include <memory>

#include "db/record/object/ZuzOVIntf.h"
#include "db/record/object/edcDBObject.h"
#include "platform/rtl/DateTime.h"

class TForm;
class TdmPat;
class TfmTrainingsGruppe;

class TTrGruppe : public TDBObject {
public:
    static constexpr int kPlaetze = 32;

    // The facade (may be null) becomes the record's edbAkt: the editor's
    // device requests and emergency key go there.
    TTrGruppe(TdmPat* dmPat, IZuzOV* facade, TAnwendung awTyp);
    ~TTrGruppe() override;

    std::unique_ptr<TStringList> slPatientenKeys;   // "" for a free place
    std::unique_ptr<TStringList> slPatientenNamen;  // surname, ", ", first name
    TForm* fmTrainingsGruppe = nullptr;             // the editor while Edit runs
    TAnwendung awTyp = awKeine;                     // for the editor's patient list
    TdmPat* dmPatListe = nullptr;                   // the editor's patient list's; not owned

    // The editor until it is cancelled or read back; its last modal result,
    // 0 when it was not shown. Errors are shown.
    int Edit() override;
    void EditFelderFuellen() override;
    // The places, then the bound controls; false after an error (shown),
    // also for a place name or remark with a character CP1252 cannot hold.
    bool EditFelderLesen() override;
    // The place lists into their blobs; an error is shown, the row written.
    // A character CP1252 cannot hold raises EConvertError naming it: the
    // write stops with both blobs as they were.
    bool BeforeWrite(TIBDatabase* db, TIBTransaction* tr) override;
    // The place lists from their blobs, each padded to 32 entries.
    bool AfterRead(TIBDatabase* db, TIBTransaction* tr) override;

    // The editor while Edit runs, else null.
    TfmTrainingsGruppe* Editor() const;

private:
    void FelderFuellen(TfmTrainingsGruppe& editor);
    void FelderLesen(TfmTrainingsGruppe& editor);
};

// A date read from a box with a two-digit year: that year becomes the one
// with the same last two digits from 50 years before to 49 years after
// `jahr` (the current year).
TDateTime ImJahrhundertFenster(TDateTime gelesen, int jahr);
