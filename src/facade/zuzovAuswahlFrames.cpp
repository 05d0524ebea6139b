// The patient list and a patient's examination list embedded in a host's
// window through the facade.
#include <QAction>

#include <exception>

#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "dialogs/edfruauswahl.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "facade/zuzovUListe.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/StdCtrls.h"

namespace {

void Platzieren(QWidget& frame, QWidget* parent, int left, int top)
{
    // Qt hides a widget when its parent is set, so the parent is changed only if it differs, and
    // show comes last.
    if (frame.parentWidget() != parent)
        frame.setParent(parent);
    frame.move(left, top);
    frame.show();
}

}  // namespace

template <class Frame>
Frame* TZuzOV::NeuerFrame(QWidget* parent)
{
    // A frame can be destroyed by its Qt parent, which turns its QPointer null. Such entries are
    // dropped here, or the list would grow with each frame a host creates and discards.
    std::erase_if(frames_, [](const QPointer<QWidget>& f) { return f.isNull(); });
    auto* frame = new Frame(parent);
    frames_.emplace_back(frame);
    return frame;
}

void TZuzOV::LoescheFrames()
{
    // Each pointer is read only at its turn, so a frame already gone with its window, or with a
    // frame deleted earlier in this loop, is null and the delete does nothing.
    for (QPointer<QWidget>& frame : frames_)
        delete frame.data();
    frames_.clear();
}

// --- examination list ------------------------------------------------------------

bool TZuzOV::UAuswahlFrameAnzeigen(TfrUAusw*& frame, QWidget* parent, int left, int top,
                                   const std::string& patientKey, bool bNotfall, bool bEdit,
                                   bool bDelete, bool bHinweis, std::function<void()> onDblClick,
                                   std::function<void()> onResize)
{
    // An existing list is closed before the parent is checked, so a call with a null parent closes
    // the list, keeps the frame and returns false.
    if (frame)
        frame->Schliessen();
    if (!parent)
        return false;
    const bool neu = !frame;
    TfrUAusw* f = neu ? NeuerFrame<TfrUAusw>(parent) : frame;
    Platzieren(*f, parent, left, top);
    // An empty handler leaves a reused frame with the one it already has. The same holds for
    // OnResize.
    if (onDblClick)
        f->dbgUList->OnDblClick = std::move(onDblClick);
    if (onResize)
        f->OnResize = std::move(onResize);
    // Whatever cannot be listed takes the frame with it.
    const auto verwerfen = [&] {
        // Captures the caller's pointer by reference and clears it, so a reused frame does not
        // stay behind there as a dangling pointer.
        f->Schliessen();
        delete f;
        frame = nullptr;
    };
    return RunGuarded(*this, false, [&] {
        TAktivBracket aktiv(*this);
        if (!aktiv.Ok()) {
            // Only a frame made in this call is deleted, and the caller's pointer is still null
            // then. A reused frame stays with the caller, closed.
            if (neu)
                delete f;
            return false;
        }
        int count = 0;
        TUListe liste{};
        try {
            liste = UListe(*dmPat_, awTyp);
            count = UZaehlen(*dmPat_, *liste.zaehler, patientKey);
            if (count < 0) {
                verwerfen();
                return false;
            }
            // No rows is not a failure: the notice appears if wanted, and the empty list is still
            // shown. An empty patient key gives no notice.
            if (count == 0 && !patientKey.empty() && bHinweis)
                ShowFacadeNotice(LoadStr(KeineZeilenText(awTyp, bNotfall)));
        } catch (...) {
            // Drops the frame first, then passes the exception on to RunGuarded. The later block
            // returns false itself.
            verwerfen();
            throw;
        }
        try {
            f->dmPat = dmPat_;
            f->Init(awTyp);
            liste.liste->ParamByName("vcSelPatSur_")->SetAsString(patientKey);
            // An emergency list cannot be edited even when bEdit is set. With editing allowed and
            // a count of 0, the button is visible but disabled.
            const bool edit = bEdit && !bNotfall;
            f->bbtnEdit->setVisible(edit);
            f->bbtnEdit->setEnabled(edit && count > 0);
            f->bbtnHilfe->hide();
            f->bbtnTestDel->setVisible(bDelete);
            f->bbtnTestDel->setEnabled(bDelete && count > 0);
            if (!dmPat_->ibtaDefault->InTransaction())
                dmPat_->ibtaDefault->StartTransaction();
            f->LadeSortierung();
            f->Oeffnen(false, "");
            // The list starts at its last row.
            if (TIBCustomDataSet* ds = f->ListDataSet(); ds && ds->Active())
                ds->Last();
        } catch (const std::exception&) {
            verwerfen();
            return false;
        }
        // Only a complete list reaches the caller's pointer when the frame is new.
        frame = f;
        return true;
    });
}

void TZuzOV::UAuswahlFrameLoeschen(TfrUAusw*& frame)
{
    if (!frame)
        return;
    frame->Schliessen();
    delete frame;
    frame = nullptr;
}

// --- patient list ------------------------------------------------------------------

bool TZuzOV::PatAuswahlFrameAnzeigen(TfrPatVerw*& frame, QWidget* parent, int left, int top,
                                     bool bEdit, bool bNeu, bool bDelete, bool bParameter,
                                     bool bChipCard, bool bEKG, bool bParamExport, bool bHelp,
                                     std::function<void()> onDblClick, TPatScrollEvent onScroll,
                                     TPatientEvent)
{
    if (frame)
        frame->Schliessen();
    if (!parent)
        return false;
    TfrPatVerw* f = frame ? frame : NeuerFrame<TfrPatVerw>(parent);
    // Scroll handling serves one frame at a time, the one shown last. It is set before Verbinden
    // because ibquPatListAfterScroll does nothing without it.
    patFrame_ = f;
    // Unlike the examination list, the caller's pointer is set before the guarded part: after a
    // false result the frame still exists and goes through PatAuswahlFrameLoeschen.
    frame = f;
    return RunGuarded(*this, false, [&] {
        Platzieren(*f, parent, left, top);
        f->Init(awTyp);
        // Buttons and switches are matched by index, for example index 3 is bbtnParameter with
        // bParameter. A new button needs an entry at the same place in both arrays and a higher
        // loop bound.
        TButton* const buttons[] = {f->bbtnEdit,        f->bbtnPatNeu,   f->bbtnPatDel,
                                    f->bbtnParameter,   f->bbtnChipCard, f->bbtnEKG,
                                    f->bbtnParamExport, f->bbtnHelp};
        const bool switches[] = {bEdit,     bNeu, bDelete,      bParameter,
                                 bChipCard, bEKG, bParamExport, bHelp};
        for (int i = 0; i < 8; ++i)
            buttons[i]->setVisible(switches[i]);
        if (onDblClick)
            f->dbgPatList->OnDblClick = std::move(onDblClick);
        patScroll_ = std::move(onScroll);
        // Kept because ibquPatListAfterScroll empties the grid's handler on the emergency patient
        // and restores it from here on the others.
        patDblClick_ = f->dbgPatList->OnDblClick;
        pkNotfall_ = GetPKNotfall(nullptr);
        f->dmPat = dmPat_;
        f->bSortierungLaden = true;
        struct TFuellen {
            TfrPatVerw* f;
            // The destructor resets the flag even when Verbinden throws.
            ~TFuellen() { f->bSortierungLaden = false; }
        } fuellen{f};
        TIBCustomDataSet* ds = dmPat_->ibquPatList;
        f->Verbinden([this, ds] { ibquPatListAfterScroll(ds); });
        return true;
    });
}

void TZuzOV::PatAuswahlFrameLoeschen(TfrPatVerw*& frame)
{
    if (!frame)
        return;
    if (frame == patFrame_) {
        // Cleared before Trennen, so a scroll callback arriving during the disconnection returns
        // at once.
        patFrame_ = nullptr;
        frame->Trennen();
    } else {
        frame->Schliessen();
    }
    delete frame;
    frame = nullptr;
}

void TZuzOV::ibquPatListAfterScroll(TIBCustomDataSet*)
{
    if (!patFrame_)
        return;
    TfrPatVerw& f = *patFrame_;
    const std::string key = f.AktuellerSchluessel();
    const bool notfall = key == pkNotfall_;
    f.dbgPatList->OnDblClick = notfall ? std::function<void()>() : patDblClick_;
    // Only awVetEKG lets the emergency patient be edited or deleted: awEKG on that row gives
    // false, awVetEKG gives true. The double click is off there in both cases.
    const bool aendern = awTyp == awVetEKG || !notfall;
    for (QAction* a : {f.acEditPat, f.acDelPat})
        a->setEnabled(aendern);
    for (TButton* b : {f.bbtnEdit, f.bbtnPatDel})
        b->setEnabled(aendern);
    // The host hears of the new row last, when the buttons already match it, and also for the
    // emergency patient.
    if (patScroll_)
        patScroll_(this, key);
}
