#include "dialogs/edfmTrGrAuswahl.h"

#include <QFrame>

#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfrtrgrauswahl.h"
#include "platform/ib/IBQuery.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"

TfmTrGrAuswahl::TfmTrGrAuswahl(QWidget* parent) : TForm(parent)
{
    setObjectName("fmTrGrAuswahl");
    SetCaption("Trainingsgruppen");
    resize(895, 415);
    Panel1 = Named(new QFrame(this), "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, 894, 376);
    frTrGrAusw = Named(new TfrTrGrAusw(Panel1), "frTrGrAusw");
    frTrGrAusw->setGeometry(0, 3, 887, 362);
    bbtnScreen = NewButton(this, "bbtnScreen", "&Auswählen", {10, 382, 100, 25});
    bbtnScreen->SetDefault(true);
    bbtnScreen->SetModalResult(mrOk);
    bbtnDrucken = NewButton(this, "bbtnDrucken", "&Drucken", {375, 382, 100, 25});
    bbtnDrucken->OnClick = [this] { RunShowingErrors([this] { bbtnDruckenClick(); }); };
    bbtnClose = NewButton(this, "bbtnClose", "&Schließen", {521, 382, 100, 25});
    bbtnClose->SetCancel(true);
    bbtnClose->SetModalResult(mrCancel);
    CenterOnScreen();
}

TfmTrGrAuswahl::~TfmTrGrAuswahl()
{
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
