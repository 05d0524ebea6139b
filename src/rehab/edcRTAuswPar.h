#pragma once
// The parameters of a rehabilitation training evaluation: one row of
// tbURTAPar_ with the period and the training kinds it gathers. They are
// edited in a modal dialog or in a frame a host embeds; a new record takes
// its defaults from the training module's settings.

#include <QPointer>

#include <cstddef>
#include <functional>
#include <optional>

#include "db/record/object/edcDBObject.h"

class IZuzOV;
class TForm;
class TRTAuswParMaske;
class TRTAuswertung;
class TfrRTAuswPar;
class TdmPat;

class TRTAuswPar : public TDBObject {
public:
    // The frame's end: code 1 saved, 2 cancelled or refused.
    using TEditFinished = std::function<void(TObject* sender, int code)>;
    // The caller's reference to a frame; null once the frame is gone.
    using TFrameRef = QPointer<TfrRTAuswPar>;

    // Owner: the evaluation; the display name is shown above the controls.
    TRTAuswPar(TDBObject* owner, const AnsiString& patAnzeigeName);
    ~TRTAuswPar() override;

    TForm* fmRTAuswPar = nullptr;           // the dialog while Edit runs
    QPointer<TfrRTAuswPar> frRTAuswPar;     // the frame shown for this record
    TRTAuswertung* RTAuswertung = nullptr;  // set by the evaluation; not owned
    bool bFrameAktiv = false;               // fill and read the frame, not the dialog
    bool bFrameEdit = false;                // an editing in the frame is under way
    TIBDatabase* ibdbFrame = nullptr;       // where the frame's OK saves
    std::optional<TDataSetList> lFrameDataSets;
    TIBTransaction* ibtaFrame = nullptr;
    TEditFinished FOnEditFinished;
    TDBObject* DBOwner = nullptr;  // not owned
    AnsiString asPatAnzeigeName;

    // The modal dialog until it is cancelled or read back; its last modal
    // result. Errors are shown.
    int Edit() override;
    // The dialog or, with bFrameAktiv, the frame from the record and back.
    void EditFelderFuellen() override;
    // False, with a message, for a date that is not one (no property
    // changed) or for no training kind ticked.
    bool EditFelderLesen() override;
    // Fills these controls from the record.
    void FelderFuellen(TRTAuswParMaske& maske);

    // The data module of an owner that is an examination, else null; the
    // facade owning that data module, else null.
    TdmPat* GetdmPatOwner() const;
    IZuzOV* GetedbOwner() const;

    // Puts the referenced frame, or a new one, on parent at left, top and
    // makes it this record's current frame (deleting another one); false
    // without a parent or on an error (shown).
    bool EditFrameAnzeigen(TFrameRef& frame, QWidget* parent, int left, int top,
                           TEditFinished onFinished = {});
    // Deletes the frame; the record's current one ends its editing.
    void EditFrameLoeschen(TFrameRef& frame);
    // Starts an editing in the frame that its OK saves with these arguments.
    bool FrameEditAndSaveToDB(TIBDatabase* db, TDataSetList* datasets, bool bReadFirst,
                              TIBTransaction* tr);
    bool FrameEditAndSaveToDB(TIBDatabase* db, TIBCustomDataSet* dataset, bool bReadFirst,
                              TIBTransaction* tr);
    bool FrameEditAndSaveToDB(TIBDatabase* db, std::nullptr_t, bool bReadFirst, TIBTransaction* tr);
    // Points the frame's buttons here and fills it; false without a frame.
    virtual bool FrameEdit();
    void FrameOKBtnClick(QWidget* sender);
    void FrameCancelBtnClick(QWidget* sender);
    void FrameUndoBtnClick(QWidget* sender);
    void FrameHelpBtnClick(QWidget* sender);
    void EditFinished(int code);

private:
    enum class TLesen { Gelesen, DatumUngueltig, Abgelehnt };
    // The dialog's or the frame's controls; null while neither is there.
    TRTAuswParMaske* Maske() const;
    TLesen FelderLesen(TRTAuswParMaske& maske);
    TLesen Lesen();
    void EndFrameEdit();
};
