/*
 * Sets up an embeddable patient form from shared controls plus its own button row, and drives it
 * through callbacks a host attaches. The constructor builds the controls, wires the buttons,
 * stores the patient and then runs the show step, so that step may read both. Button clicks are
 * passed on to the host's callbacks when they are set. The parameter button stores the patient
 * before it opens the prescription editor.
 */
#include "dialogs/edfrPatient.h"

#include <QToolButton>

#include "platform/rtl/Resources.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"
#include "training/edcpattrkdat.h"

namespace {

// The scroll box ends at 537 of 594, which leaves room for the button row at y 560 with height 25,
// ending at 585.
constexpr int kBreite = 893, kHoehe = 594, kBoxHoehe = 537;
constexpr int kBreiteErweitert = 894, kBreiteKompakt = 420;

}  // namespace

TfrPatient::TfrPatient(QWidget* parent, TPatient* p) : QWidget(parent), TPatientMaske("Frame")
{
    setObjectName("frPatient");
    resize(kBreite, kHoehe);
    // Must come first: the lines below move and rename controls that this call creates.
    CreateControls(this);
    ScrollBox1->setGeometry(0, 0, kBreite, kBoxHoehe);
    lblDateFormat = lbDateFormat;
    lblDateFormat->setObjectName("lblDateFormat");
    bbtnParameter->setText("&Parameter ...");
    bbtnParameter->move(272, 469);
    sbtnErweitert->move(375, 469);
    bbtnDiagnostik->move(420, 429);
    lbDiagnostik->move(420, 375);
    memDiagnostik->setGeometry(memDiagnostik->x(), 372, memDiagnostik->width(),
                               kBoxHoehe - 372 - 6);
    edZwSur->move(272, 440);
    bbtnUndo = NewButton(this, "bbtnUndo", "&Rückgängig", {3, 560, 100, 25});
    bbtnOK = NewButton(this, "bbtnOK", "&OK", {123, 560, 75, 25});
    bbtnCancel = NewButton(this, "bbtnCancel", "&Abbrechen", {211, 560, 75, 25});
    bbtnHelp = NewButton(this, "bbtnHelp", "&OK", {307, 560, 75, 25});
    bbtnHelp->hide();
    // Each handler is copied into the returned lambda, so it outlives the constructor.
    const auto run = [](auto handler) { return [handler] { RunShowingErrors(handler); }; };
    bbtnUndo->OnClick = run([this] { bbtnUndoClick(); });
    bbtnOK->OnClick = run([this] { bbtnOKClick(); });
    bbtnCancel->OnClick = run([this] { bbtnCancelClick(); });
    bbtnHelp->OnClick = run([this] { bbtnHelpClick(); });
    bbtnParameter->OnClick = run([this] { o(); });
    patient = p;
    FormShow();
}

TfrPatient::~TfrPatient() = default;

void TfrPatient::FormShow()
{
    if (patient)
        setWindowTitle(QString::fromStdString(LoadStr(patient->bNeu ? 15112 : 15113)));
    LeseAnzeigeEinstellungen();
    bool erweitert = false;
    if (Facade()) {
        erweitert = ErweitertGespeichert();
        Init(patient->awTyp);
    }
    // Set before ErweitertAnzeigen, which takes the wanted width from this button and saves the
    // state again.
    sbtnErweitert->setChecked(erweitert);
    ErweitertAnzeigen();
    RhythmusZeigen();
}

void TfrPatient::ErweitertAnzeigen()
{
    // The step of one pixel guarantees a real size change, even when the frame already has the
    // target width.
    resize(width() - 1, height());
    const bool erweitert = sbtnErweitert->isChecked();
    resize(erweitert ? kBreiteErweitert : kBreiteKompakt, height());
    ScrollBox1->resize(width(), ScrollBox1->height());
    ErweitertSpeichern();
}

void TfrPatient::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (OnResize)
        OnResize();
}

void TfrPatient::bbtnOKClick()
{
    if (OnOK)
        OnOK(this);
}

void TfrPatient::bbtnCancelClick()
{
    if (OnCancel)
        OnCancel(this);
}

void TfrPatient::bbtnHelpClick()
{
    if (OnHelp)
        OnHelp(this);
}

void TfrPatient::o()
{
    TPatTrKDat* parameter = patient ? PatTrKDatVon(*patient) : nullptr;
    if (!parameter || !patient->EditFelderLesen())
        return;
    parameter->WerteAnpassen();
    parameter->nDlgLeft = patient->nDlgLeft;
    parameter->nDlgTop = patient->nDlgTop;
    IZuzOV* facade = Facade();
    if (!facade)
        return;
    const bool bedingt = parameter->bBedingtesSpeichern;
    const bool speichernAnzeigen = parameter->bSpeichernAnzeigen;
    // The editor must not offer storing in conditional mode; the flag is changed just for the call
    // and restored from speichernAnzeigen afterwards.
    if (bedingt)
        parameter->bSpeichernAnzeigen = false;
    // Stays mrNone when the patient cannot be stored, so the editor does not open and the last
    // test stores nothing.
    int result = mrNone;
    if (facade->SaveToDB(patient))
        result = facade->Edit(parameter);
    parameter->bSpeichernAnzeigen = speichernAnzeigen;
    if (!bedingt && result == mrOk)
        facade->SaveToDB(parameter);
}

void TfrPatient::DiagnostikSpeichern(TPatADat& anamnese)
{
    anamnese.EditAndSaveToDB(patient->ibdbFrame,
                             patient->lFrameDataSets ? &*patient->lFrameDataSets : nullptr,
                             patient->trFrame.Get(), false);
}

void RegisterPatientFrameDialog()
{
    RegisterPatientFrame([](QWidget* parent, TPatient* patient) -> IPatientFrame* {
        return new TfrPatient(parent, patient);
    });
}
