/*
 * Shows a patient's examinations in the frame frUAusw and offers the actions that the button set
 * allows; in emergency mode, assigning the emergency ECG takes the place of display, edit, print
 * and export. The frame's dmPat and awTyp must be set before showing, since FormShow reads them.
 * Print, export and assignment take the key of the current row, work through the facade or a
 * stored procedure, then close and reopen the list to show the new state.
 * XDTUntersuchungsAuswahlZeigen wraps the dialog into one modal call that returns the chosen row.
 */
#include "dialogs/edfmuAuswahl.h"

#include <QFrame>
#include <QPalette>

#include <utility>

#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfruauswahl.h"
#include "platform/ib/IBCustomDataSet.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"

namespace {

// 15132 takes two texts in this order, the ECG and then the patient, and the call to Format must
// pass them so.
const StringTable kUAuswahlTexts{
    {15125, "Untersuchungsauswahl"},
    {15126, "Trainingsauswahl"},
    {15132, "Wollen Sie das Notfall-EKG (%s) dem Patienten %s zuordnen?"},
    {15133, "Notfall-EKG zuordnen"},
};

}  // namespace

TfmUAusw::TfmUAusw(QWidget* parent) : TForm(parent)
{
    setObjectName("fmUAusw");
    SetCaption("Untersuchungsauswahl");
    resize(990, 341);
    Panel1 = Named(new QFrame(this), "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, 937, 303);
    frUAusw = Named(new TfrUAusw(Panel1), "frUAusw");
    frUAusw->setGeometry(7, 7, 922, 291);
    bbtnScreen = NewButton(this, "bbtnScreen", "An&zeigen", {15, 309, 100, 25});
    bbtnScreen->SetDefault(true);
    bbtnScreen->SetModalResult(mrOk);
    // Lies exactly over bbtnScreen and is default like it; FormShow shows bbtnScreen only outside
    // emergency mode and this one only in it, so never both.
    bbtnNotfallEKG = NewButton(this, "bbtnNotfallEKG", "&Zuordnen", {15, 309, 100, 25});
    bbtnNotfallEKG->SetDefault(true);
    bbtnNotfallEKG->OnClick = [this] { RunShowingErrors([this] { bbtnNotfallEKGClick(); }); };
    bbtnDrucken = NewButton(this, "bbtnDrucken", "&Drucken", {121, 309, 100, 25});
    bbtnDrucken->OnClick = [this] { RunShowingErrors([this] { bbtnDruckenClick(); }); };
    bbtnXDTExport = NewButton(this, "bbtnXDTExport", "An &Praxis-EDV senden", {341, 309, 120, 25});
    bbtnXDTExport->OnClick = [this] { RunShowingErrors([this] { bbtnXDTExportClick(); }); };
    bbtnClose = NewButton(this, "bbtnClose", "&Schließen", {602, 309, 100, 25});
    bbtnClose->SetCancel(true);
    bbtnClose->SetModalResult(mrCancel);
    frUAusw->dbgUList->OnDblClick = [this] {
        RunShowingErrors([this] { frUAuswdbgUListDblClick(); });
    };
    frUAusw->OnResize = [this] { frUAuswResize(); };
    CenterOnScreen();
}

TfmUAusw::TfmUAusw(QWidget* parent, TUADlgButtons buttons, std::string patient, std::string patSur,
                   bool notfallEKG)
    : TfmUAusw(parent)
{
    btnSet = std::move(buttons);
    asPatient = std::move(patient);
    asPatSur = std::move(patSur);
    bNotfallEKG = notfallEKG;
}

TfmUAusw::~TfmUAusw()
{
    // Dropped first because the frame, a child, lives on until the base class deletes it, and
    // closing the list must not resize a form being destroyed.
    frUAusw->OnResize = nullptr;
    frUAusw->Schliessen();
}

IZuzOV* TfmUAusw::Facade() const
{
    return frUAusw->dmPat ? frUAusw->dmPat->Facade() : nullptr;
}

void TfmUAusw::FormShow()
{
    const auto has = [this](_TUADlgButton b) { return btnSet.count(b) != 0; };
    const bool notfall = bNotfallEKG;
    frUAusw->bbtnEdit->setVisible(has(uadbEditieren) && !notfall);
    frUAusw->bbtnHilfe->setVisible(has(uadbHilfe));
    frUAusw->bbtnTestDel->setVisible(has(uadbLoeschen));
    bbtnScreen->setVisible(has(uadbAnzeigen) && !notfall);
    bbtnDrucken->setVisible(has(uadbDrucken) && !notfall);
    bbtnXDTExport->setVisible(has(uadbXDTExp) && !notfall);
    bbtnClose->setVisible(has(uadbSchliessen) || notfall);
    bbtnNotfallEKG->setVisible(notfall);

    // With the patient text X the caption becomes "X - Untersuchungsauswahl", in emergency mode "X
    // - Notfall-EKG zuordnen"; an empty text leaves out the dash too.
    const std::string prefix = asPatient.empty() ? std::string() : asPatient + " - ";
    if (TdmPat* dm = frUAusw->dmPat; dm && !dm->ibtaDefault->InTransaction())
        dm->ibtaDefault->StartTransaction();
    switch (frUAusw->awTyp) {
    case awReha: SetCaption(prefix + LoadStr(15126)); break;
    case awKeine:
    case awEKG:
    case awVetEKG:
    case awEKGHL7: SetCaption(prefix + LoadStr(notfall ? 15133 : 15125)); break;
    }
    frUAusw->LadeSortierung();
    frUAusw->Oeffnen(false, "");
    frUAusw->dbgUList->setFocus();
    if (TIBCustomDataSet* ds = frUAusw->ListDataSet(); ds && ds->Active())
        ds->Last();
}

void TfmUAusw::frUAuswdbgUListDblClick()
{
    bbtnScreen->click();
}

// Common end of printing and export. The caller reads the key beforehand, as closing the list
// gives up the current row.
void TfmUAusw::Zurueck(const std::string& key)
{
    raise();
    activateWindow();
    frUAusw->Schliessen();
    frUAusw->Oeffnen(false, key);
}

void TfmUAusw::bbtnDruckenClick()
{
    IZuzOV* facade = Facade();
    if (!facade)
        return;
    const std::string key = frUAusw->FeldText(0);
    facade->UntersuchungDrucken(key, frUAusw->FeldText(2));
    Zurueck(key);
}

void TfmUAusw::bbtnXDTExportClick()
{
    IZuzOV* facade = Facade();
    if (!facade)
        return;
    const std::string key = frUAusw->FeldText(0);
    facade->UntersuchungXDTExportieren(key, frUAusw->FeldText(2));
    Zurueck(key);
}

void TfmUAusw::bbtnNotfallEKGClick()
{
    const std::string key = frUAusw->FeldText(0);
    if (key.empty())
        return;
    const std::string frage = Format(LoadStr(15132).c_str(), frUAusw->FeldText(5), asPatient);
    if (MessageBox(frage, "Bestätigen", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    TdmPat* dm = frUAusw->dmPat;
    if (!dm)
        return;
    TIBTransaction& tr = *dm->ibtaDefault;
    if (!tr.InTransaction())
        tr.StartTransaction();
    bool zugeordnet = false;
    try {
        TIBStoredProc& sp = *dm->ibspChangeREKGPatient;
        sp.ParamByName("VCPATEREIGNISSUR_")->SetAsString(key);
        sp.ParamByName("VCPATIENTSUR_")->SetAsString(asPatSur);
        sp.ExecProc();
        // Reached only if ExecProc did not throw, so it decides between Commit and Rollback below.
        zugeordnet = true;
    } catch (const std::exception& e) {
        MessageBox(e.what(), LoadStr(15101), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
    // The assignment is committed at once, a failed one rolled back.
    frUAusw->Schliessen();
    if (tr.InTransaction()) {
        if (zugeordnet)
            tr.Commit();
        else
            tr.Rollback();
    }
    // Commit or Rollback has ended the transaction, and the list needs a running one to open
    // again.
    tr.StartTransaction();
    frUAusw->Oeffnen(zugeordnet, "");
}

void TfmUAusw::frUAuswResize()
{
    // The frame's width alone sets the size, with no minimum: a frame 1000 wide gives a panel of
    // 1010 and a form of 1020.
    Panel1->resize(frUAusw->width() + 10, Panel1->height());
    resize(Panel1->width() + 10, height());
    CenterOnScreen();
}

std::optional<TUAuswahl> XDTUntersuchungsAuswahlZeigen(TdmPat& dm, const std::string& patientText)
{
    // The patient key stays empty: only bbtnNotfallEKGClick uses it, and its button is hidden with
    // the last argument false.
    TfmUAusw dialog(nullptr, {uadbSchliessen, uadbAnzeigen}, patientText, "", false);
    dialog.frUAusw->dmPat = &dm;
    dialog.frUAusw->Init(dm.awTyp);
    if (dm.colUAusw.isValid()) {
        QPalette palette = dialog.palette();
        palette.setColor(QPalette::Window, dm.colUAusw);
        dialog.setPalette(palette);
    }
    if (dialog.ShowModal() != mrOk)
        return std::nullopt;
    // The fields are read while the dialog is alive; its destructor closes the list on return,
    // after the result has been built.
    const TfrUAusw& frame = *dialog.frUAusw;
    return TUAuswahl{frame.FeldText(0), frame.FeldText(1), frame.FeldText(2)};
}
