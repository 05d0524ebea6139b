/*
 * Runs the choice of a patient from the list in frPatVerw and, from there, the assignment of the
 * emergency ECG to the current patient. FormShow needs the frame's dmPat set; it fetches the
 * emergency key, opens the list and hooks into the query's scrolling, so that row changes switch
 * the buttons against that key. The query belongs to the data module, so the hook is removed when
 * the form hides or is destroyed. Double click and Enter choose through bbtnSelect.
 */
#include "dialogs/edfmpatverw.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>

#include <memory>

#include "db/datamodule/ConnectLogos.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Jpeg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"
#include "records/edcUntersuchung.h"

TfmPatVer::TfmPatVer(QWidget* parent) : TForm(parent)
{
    setObjectName("fmPatVer");
    SetCaption("Patientenverwaltung");
    resize(873, 364);
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1 = Named(static_cast<QWidget*>(panel), "Panel1");
    Panel1->setGeometry(0, 0, 873, 321);
    frPatVerw = Named(new TfrPatVerw(Panel1), "frPatVerw");
    frPatVerw->setGeometry(Panel1->contentsRect());
    bbtnSelect = NewButton(this, "bbtnSelect", "Aus&wählen", {560, 330, 100, 25});
    bbtnSelect->SetDefault(true);
    bbtnSelect->SetModalResult(mrOk);
    bbtnCancel = NewButton(this, "bbtnCancel", "&Abbrechen", {666, 330, 100, 25});
    bbtnCancel->SetCancel(true);
    bbtnCancel->SetModalResult(mrCancel);
    bbtnNotfall = NewButton(this, "bbtnNotfall", "Notfall-EKG &zuordnen", {10, 330, 160, 25});
    bbtnNotfall->OnClick = [this] { RunShowingErrors([this] { bbtnNotfallClick(); }); };
    pnTrevik = Named(new QWidget(this), "pnTrevik");
    pnTrevik->setGeometry(400, 327, 90, 32);
    Image2 = Named(new QLabel(pnTrevik), "Image2");
    Image2->setScaledContents(true);
    Image2->setGeometry(0, 0, 90, 32);
    Image2->setPixmap(QPixmap::fromImage(JpegToImage(PartnerLogoJpeg())));
    pnTrevik->hide();
    frPatVerw->dbgPatList->OnDblClick = [this] {
        RunShowingErrors([this] { frPatVerwdbgPatListDblClick(); });
    };
    for (TEdit* edit : {frPatVerw->edSuchName, frPatVerw->edSuchFallNr, frPatVerw->edSuchPatID})
        edit->installEventFilter(this);
    CenterOnScreen();
}

TfmPatVer::~TfmPatVer()
{
    // FormDestroy
    try {
        // AfterScroll holds a pointer to this form, so it must go before the form does. Exceptions
        // are stopped here because one leaving a destructor ends the program.
        FormHide();
        frPatVerw->Schliessen();
    } catch (const std::exception&) {
    }
}

IZuzOV* TfmPatVer::Facade() const
{
    return frPatVerw->dmPat ? frPatVerw->dmPat->Facade() : nullptr;
}

void TfmPatVer::FormShow()
{
    TdmPat& dm = *frPatVerw->dmPat;
    if (IZuzOV* facade = Facade()) {
        asPKNotfall = facade->GetPKNotfall(nullptr);
        pnTrevik->setVisible(facade->GetbTrevik());
    }
    frPatVerw->dbgPatList->SetDataSource(&dm.dsPatList);
    dm.ibquPatList->SetTransaction(dm.ibtaDefault);
    if (!dm.ibtaDefault->InTransaction())
        dm.ibtaDefault->StartTransaction();
    frPatVerw->bSortierungLaden = true;
    frPatVerw->Oeffnen(false, "");
    frPatVerw->LadeSortierung();
    // isHidden tells whether the box itself was hidden, whereas isVisible would also be false
    // while a parent is not yet shown.
    if (!frPatVerw->gbSuchName->isHidden() && frPatVerw->edSuchName->isEnabled())
        frPatVerw->edSuchName->setFocus();
    frPatVerw->bSortierungLaden = false;
    Verbreitern();
    // Hooked only after opening, so that the scrolling caused by opening does not run the handler;
    // the direct call below then sets the buttons for the first row.
    dm.ibquPatList->AfterScroll = [this](TIBCustomDataSet*) {
        RunShowingErrors([this] { ibquPatListAfterScroll(); });
    };
    ibquPatListAfterScroll();
}

void TfmPatVer::Verbreitern()
{
    TDBGrid& grid = *frPatVerw->dbgPatList;
    // If the columns need 900 and the grid has 853, panel and form both grow by 47, and the frame
    // is fitted to the new panel. A grid already wide enough is left alone, never narrowed.
    const int mehr = WidthForColumns(grid) - grid.width();
    if (mehr <= 0)
        return;
    Panel1->resize(Panel1->width() + mehr, Panel1->height());
    frPatVerw->setGeometry(Panel1->contentsRect());
    resize(width() + mehr, height());
    CenterOnScreen();
}

void TfmPatVer::FormHide()
{
    if (frPatVerw->dmPat)
        frPatVerw->dmPat->ibquPatList->AfterScroll = nullptr;
}

void TfmPatVer::hideEvent(QHideEvent* event)
{
    FormHide();
    TForm::hideEvent(event);
}

void TfmPatVer::ibquPatListAfterScroll()
{
    IZuzOV* facade = Facade();
    if (!facade)
        return;
    bool frei = true;
    if (facade->GetawTyp() == awVetEKG) {
        bbtnNotfall->hide();
    } else {
        frei = frPatVerw->AktuellerSchluessel() != asPKNotfall;
        bbtnNotfall->setEnabled(frei);
    }
    for (QWidget* w :
         {static_cast<QWidget*>(frPatVerw->bbtnPatDel), static_cast<QWidget*>(frPatVerw->bbtnEdit)})
        w->setEnabled(frei);
    // Buttons and actions are switched separately, so both must follow frei, or one way to edit or
    // delete would stay open.
    frPatVerw->acDelPat->setEnabled(frei);
    frPatVerw->acEditPat->setEnabled(frei);
}

void TfmPatVer::NotfallEKGZuordnen()
{
    // Taken before the list is closed, and used again to reopen it on the same patient. Without a
    // facade it is empty and the list is just reopened.
    const std::string key = Facade() ? frPatVerw->AktuellerSchluessel() : std::string();
    if (IZuzOV* facade = Facade()) {
        auto p = std::make_unique<TPatient>(facade->GetawTyp(), frPatVerw->dmPat, false);
        p->SetedbAkt(facade);
        // The key has to be in ePK before ReadFromDB loads the patient by it; the record serves
        // here only to supply the display name.
        p->ePK->vWert = Variant(key);
        p->ReadFromDB(frPatVerw->dmPat->ibdbQuillstore, nullptr);
        // The dialog assigns the ECG itself; what it answers is not needed.
        std::unique_ptr<TUntersuchung>(
            facade->UntersuchungAuswaehlen(asPKNotfall, p->GetasAnzeigeName(), key, true));
    }
    frPatVerw->Schliessen();
    frPatVerw->Oeffnen(false, key);
}

void TfmPatVer::frPatVerwdbgPatListDblClick()
{
    bbtnSelect->click();
}

void TfmPatVer::keyPressEvent(QKeyEvent* event)
{
    // Return and the keypad's Enter arrive here when the focused control left them unhandled. The
    // early return keeps the base class from reacting to the same key.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        bbtnSelect->click();
        return;
    }
    TForm::keyPressEvent(event);
}

bool TfmPatVer::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a search box searches instead of choosing.
    if (event->type() == QEvent::FocusIn)
        bbtnSelect->SetDefault(false);
    return TForm::eventFilter(watched, event);
}
