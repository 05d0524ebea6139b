// The parameters edited in a frame that a host embeds.

#include <utility>

#include "db/record/messages/ErrorBox.h"
#include "rehab/edcRTAuswPar.h"
#include "rehab/edfrRTAuswPar.h"

bool TRTAuswPar::EditFrameAnzeigen(TFrameRef& frame, QWidget* parent, int left, int top,
                                   TEditFinished onFinished)
{
    if (frame)
        frame->RTAuswPar = this;
    if (!parent)
        return false;
    return ShownErrors([&] {
        // A new frame belongs to its Qt parent, which deletes it with itself; the QPointers to it
        // then turn null on their own.
        TfrRTAuswPar* f = frame ? frame.data() : new TfrRTAuswPar(parent, this);
        f->RTAuswPar = this;
        f->setParent(parent);
        f->move(left, top);
        f->show();
        // Without a new callback the one from an earlier call stays in force.
        if (onFinished)
            FOnEditFinished = std::move(onFinished);
        // The record has one current frame. The comparison keeps a frame that is merely shown
        // again from being deleted.
        if (frRTAuswPar && frRTAuswPar.data() != f)
            delete frRTAuswPar.data();
        frRTAuswPar = f;
        frame = f;
    });
}

void TRTAuswPar::EditFrameLoeschen(TFrameRef& frame)
{
    // The plain pointer is taken first: the caller may pass frRTAuswPar itself, which is cleared
    // before the delete.
    TfrRTAuswPar* f = frame.data();
    if (f == frRTAuswPar.data()) {
        frRTAuswPar = nullptr;
        bFrameAktiv = false;
        EndFrameEdit();
    }
    delete f;
    frame = nullptr;
}

bool TRTAuswPar::FrameEditAndSaveToDB(TIBDatabase* db, TDataSetList* datasets, bool bReadFirst,
                                      TIBTransaction* tr)
{
    ibdbFrame = db;
    lFrameDataSets.reset();
    // The list is copied because OK comes after this call has returned. The data sets it names,
    // the database and the transaction must live until then.
    if (datasets)
        lFrameDataSets = *datasets;
    ibtaFrame = tr;
    bFrameEdit = true;
    if (bReadFirst)
        ReadFromDB(db, tr);
    FrameEdit();
    return true;
}

bool TRTAuswPar::FrameEditAndSaveToDB(TIBDatabase* db, TIBCustomDataSet* dataset, bool bReadFirst,
                                      TIBTransaction* tr)
{
    // This list ends with the call; the overload it goes to keeps a copy.
    TDataSetList one;
    if (dataset)
        one.push_back(dataset);
    return FrameEditAndSaveToDB(db, dataset ? &one : nullptr, bReadFirst, tr);
}

bool TRTAuswPar::FrameEditAndSaveToDB(TIBDatabase* db, std::nullptr_t, bool bReadFirst,
                                      TIBTransaction* tr)
{
    return FrameEditAndSaveToDB(db, static_cast<TDataSetList*>(nullptr), bReadFirst, tr);
}

bool TRTAuswPar::FrameEdit()
{
    TfrRTAuswPar* frame = frRTAuswPar.data();
    if (!frame)
        return false;
    const bool ok = ShownErrors([&] {
        // The handlers hold this record's bare pointer, which is why the destructor empties them.
        frame->OnOK = [this](QWidget* sender) { FrameOKBtnClick(sender); };
        frame->OnCancel = [this](QWidget* sender) { FrameCancelBtnClick(sender); };
        frame->OnUndo = [this](QWidget* sender) { FrameUndoBtnClick(sender); };
        frame->OnHelp = [this](QWidget* sender) { FrameHelpBtnClick(sender); };
        // Must be set before the filling, since Maske returns the frame only with this flag; a
        // failed filling takes it back below.
        bFrameAktiv = true;
        frame->RTAuswPar = this;
        EditFelderFuellen();
    });
    if (!ok)
        bFrameAktiv = false;
    return ok;
}

void TRTAuswPar::FrameOKBtnClick(QWidget*)
{
    // Once an editing has ended, a further click on OK neither saves nor reports again.
    if (!bFrameEdit)
        return;
    switch (Lesen()) {
    case TLesen::DatumUngueltig: return;  // shown; the editing stays open
    case TLesen::Abgelehnt:
        EndFrameEdit();
        EditFinished(2);
        return;
    case TLesen::Gelesen: break;
    }
    // A failed save is shown by the save and keeps the editing open.
    if (!SaveToDB(ibdbFrame, lFrameDataSets ? &*lFrameDataSets : nullptr, ibtaFrame))
        return;
    // Comes after the save, which still uses the data set list dropped here, and before the
    // callback, so that an editing started by the callback is not ended by this one.
    EndFrameEdit();
    EditFinished(1);
}

void TRTAuswPar::FrameCancelBtnClick(QWidget*)
{
    if (bFrameEdit) {
        // Reading the row again discards what the record had taken over, and the filling then
        // shows the stored values. Without an editing under way, cancelling only reports code 2.
        ReadFromDB(ibdbFrame, ibtaFrame);
        EditFelderFuellen();
        EndFrameEdit();
    }
    EditFinished(2);
}

void TRTAuswPar::FrameUndoBtnClick(QWidget*) {}
void TRTAuswPar::FrameHelpBtnClick(QWidget*) {}

void TRTAuswPar::EditFinished(int code)
{
    if (FOnEditFinished)
        FOnEditFinished(this, code);
}

void TRTAuswPar::EndFrameEdit()
{
    bFrameEdit = false;
    lFrameDataSets.reset();
}
