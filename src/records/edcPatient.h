#pragma once
// The master record of one patient: one row of tbPatient_, owning the
// patient's anamnesis record, stored, read and updated together with it.
// For the veterinary host kind the row describes an animal and its owner.

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/edit/EditTransaction.h"
#include "db/record/object/ZuzOVIntf.h"
#include "db/record/object/edcDBObject.h"
#include "platform/rtl/DateTime.h"

class IPatientFrame;
class TForm;
class TIBStoredProc;
class TPatADat;
class TPatTrKDat;
class TZuweiserAdressen;
class TdmPat;

class TPatient : public TDBObject {
public:
    // The record keeps dmPat for its key procedures; its base has none.
    TPatient(TAnwendung awTyp, TdmPat* dmPat, bool bGenExtId);
    ~TPatient() override;

    TdmPat* dmPatient = nullptr;         // not owned
    std::unique_ptr<TDBObject> ptkdAkt;  // the training prescription (OwnedRecords.h), or null
    std::unique_ptr<TPatADat> padAkt;    // for host kinds 0 to 4, else null
    TAnwendung awTyp = awKeine;
    bool bNotfall = false;   // the emergency patient; set by ReadFromDB
    bool bGenExtId = false;  // the dialogs generate an external ID
    AnsiString asDiagnose;   // the "Diagnose" blob's text

    // Insert with new keys for the patient and its owned records from one
    // call of the key procedure (three keys), in one transaction: a failing
    // row fails all and rolls back a transaction made here. The patient
    // keeps the drawn key and stays new then. Errors are shown; "" on failure.
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    // The patient row and the owned rows; any failing row fails all.
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    // The patient row; then the owned records by their key procedures, a
    // missing one inserted with a new key. A key without a patient row is
    // success and leaves the record as it was, still new. Sets AktAlter
    // (from today) and bNotfall.
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    // "Zuweiser" null reads as ""; the "Diagnose" blob into asDiagnose.
    bool AfterRead(TIBDatabase* db, TIBTransaction* tr) override;
    // asDiagnose into the "Diagnose" blob, exactly, as CP1252 bytes; a
    // character CP1252 cannot hold raises EConvertError naming it (the
    // write stops, the blob stays as it was).
    bool BeforeWrite(TIBDatabase* db, TIBTransaction* tr) override;

    // --- Editing in the patient dialog or in a frame a host embeds
    TIBDatabase* ibdbFrame = nullptr;            // of a pending frame edit
    std::optional<TDataSetList> lFrameDataSets;  // refreshed after its save
    TEditTransaction trFrame;                    // the host's, until it goes with the connection
    TForm* fmPatient = nullptr;                  // the dialog while Edit runs
    QPointer<QWidget> frPatient;                 // the embedded frame, or null
    bool bFrameModus = false;                    // fill and read the frame
    bool bFrameEdit = false;                     // the frame's OK saves
    std::function<void(TObject* sender, int result)> OnEditFinished;

    // The dialog until cancelled or accepted; removes an embedded frame
    // first. Errors are shown; the last modal result, 0 when none.
    int Edit() override;
    // Values into the controls of the dialog (or the frame in frame mode):
    // the bound ones, then sex, rhythm, dates, last examination and the
    // anamnesis summary.
    void EditFelderFuellen() override;
    // Back, with the checks of sex (15128) and birth date (15127); both
    // messages may come in one pass.
    bool EditFelderLesen() override;
    // Binds and fills the frame and points its buttons here.
    virtual bool FrameEdit();
    // Puts a frame (the caller's, emptied, or a new one) on parent at left,
    // top and makes it this patient's; the caller's pointer then holds it.
    bool EditFrameAnzeigen(IPatientFrame*& frame, QWidget* parent, int left, int top,
                           std::function<void(TObject*, int)> onFinished = {},
                           std::function<void()> onResize = {});
    void EditFrameLoeschen(IPatientFrame*& frame);
    // Starts a frame edit that the frame's OK saves with these arguments.
    bool FrameEditAndSaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr,
                              bool bReadFirst);
    bool FrameEditAndSaveToDB(TIBDatabase* db, TIBCustomDataSet* dataset, TIBTransaction* tr,
                              bool bReadFirst);
    void FrameOKBtnClick(QWidget* sender);
    void FrameCancelBtnClick(QWidget* sender);
    void FrameUndoBtnClick(QWidget* sender);
    void FrameHelpBtnClick(QWidget* sender);
    void EditFinished(int nResult);
    // The embedded frame, or null.
    IPatientFrame* Frame() const;
    // Property and control names bound in the dialog or the frame.
    std::vector<std::pair<std::string, std::string>> Bindungen(bool frame) const;

    // "Name, Vorname"; veterinary: "Tiername (Name, Vorname)".
    AnsiString GetasAnzeigeName();
    // Whole years from birth to reference; 0 on the same day, negative for
    // a birth after the reference.
    static int CalculateAge(TDateTime birth, TDateTime reference);
    // The rhythm code kept between "<Rhythmus>" and "</Rhythmus>" in
    // asDiagnose; 0 without a complete tag pair or a number.
    int GetnRhythmus() const;
    // Replaces the code between the tags; a text without a complete tag
    // pair keeps its text and gets the pair appended.
    void SetnRhythmus(int n);
    // The patient and its owned records become new, with the key "NEWSUR".
    void MakeNew();
    // The owned records that exist (anamnesis, training prescription).
    std::vector<TDBObject*> EigeneDatensaetze() const;
    // The referrer book, loaded once by the facade owning the data module
    // (errors of the load reach the caller); null without such a facade and
    // when the book could not be read, which the next call tries again.
    TZuweiserAdressen* GetzalAkt();
    // Frees the book; the next GetzalAkt loads it again.
    void FreeZuweiser();

private:
    std::unique_ptr<TZuweiserAdressen> zalAkt;
    // The last load of the book failed (its error was shown).
    bool bZuweiserLeseFehler = false;

    // An owned record: its place among the three keys of an insert and the
    // procedure and output that find its key for a read.
    struct TEigenerSatz {
        TDBObject* record;
        std::size_t keyIndex;
        TIBStoredProc* keyLookup;
        const char* output;
    };
    // The owned records that exist.
    std::vector<TEigenerSatz> EigeneSaetze() const;
    // Reads the owned records, inserting a missing one with a new key; with
    // bNurSchluessel they take the keys of their rows and keep their values.
    void LeseEigene(TIBDatabase* db, TIBTransaction* tr, bool bNurSchluessel = false);
    // The dialog's or the frame's controls; null while neither is there.
    QWidget* Maske() const;
    void FelderFuellen(QWidget& maske);
    void EndFrameEdit();
};
