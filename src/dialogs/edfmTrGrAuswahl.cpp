/*
 * Lets the user pick a training group: the list lives in the frame frTrGrAusw, around which this
 * form adds a panel, the buttons and the modal result. On showing, the stored sort is loaded
 * before the list is opened and moved to its last row. When the frame changes its size, its
 * callback widens panel and form.
 */
#include "dialogs/edfmTrGrAuswahl.h"

#include <QFrame>

#include <algorithm>

#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfrtrgrauswahl.h"
#include "platform/ib/IBQuery.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"

namespace {

// Designed widths of the dialog, its panel and the list in it.
constexpr int kBreite = 895, kPanelBreite = 894, kRahmenBreite = 887;

}  // namespace

TfmTrGrAuswahl::TfmTrGrAuswahl(QWidget* parent) : TForm(parent)
{
    setObjectName("fmTrGrAuswahl");
    SetCaption("Trainingsgruppen");
    resize(kBreite, 415);
    Panel1 = Named(new QFrame(this), "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, kPanelBreite, 376);
    frTrGrAusw = Named(new TfrTrGrAusw(Panel1), "frTrGrAusw");
    frTrGrAusw->setGeometry(0, 3, kRahmenBreite, 362);
    bbtnScreen = NewButton(this, "bbtnScreen", "&Auswählen", {10, 382, 100, 25});
    bbtnScreen->SetDefault(true);
    bbtnScreen->SetModalResult(mrOk);
    bbtnDrucken = NewButton(this, "bbtnDrucken", "&Drucken", {375, 382, 100, 25});
    bbtnDrucken->OnClick = [this] { RunShowingErrors([this] { bbtnDruckenClick(); }); };
    bbtnClose = NewButton(this, "bbtnClose", "&Schließen", {521, 382, 100, 25});
    bbtnClose->SetCancel(true);
    bbtnClose->SetModalResult(mrCancel);
    frTrGrAusw->OnResize = [this] { frTrGrAuswResize(); };
    CenterOnScreen();
}

void TfmTrGrAuswahl::frTrGrAuswResize()
{
    // The designed size, wider where the list is: its right margin kept.
    const int rand = kPanelBreite - kRahmenBreite;
    // rand is 894 - 887 = 7. A list 1000 wide at x 0 gives a panel of 999 + 1 + 7 = 1007 and a
    // dialog of 1008; one 800 wide leaves them at 894 and 895.
    Panel1->resize(std::max(kPanelBreite, frTrGrAusw->geometry().right() + 1 + rand),
                   Panel1->height());
    resize(std::max(kBreite, Panel1->width() + 1), height());
}

TfmTrGrAuswahl::~TfmTrGrAuswahl()
{
    // The frame is a child and outlives this destructor body, so the callback into the dialog is
    // dropped before the list is closed.
    frTrGrAusw->OnResize = nullptr;
    frTrGrAusw->Schliessen();
}

void TfmTrGrAuswahl::FormShow()
{
    SetCaption(LoadStr(15155));
    frTrGrAusw->LadeSortierung(true);
    frTrGrAusw->Oeffnen(false, "");
    frTrGrAusw->dbgTrGrList->setFocus();
    if (TdmPat* dm = frTrGrAusw->dmPat; dm && dm->ibquTrGrList->Active())
        dm->ibquTrGrList->Last();
}

void TfmTrGrAuswahl::bbtnDruckenClick()
{
    MessageBox("Drucken", "", MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
}
