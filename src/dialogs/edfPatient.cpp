/*
 * Puts the frame, buttons and logo panel around the inherited patient fields and ties the dialog
 * to one TPatient. SetdbObjekt has to supply the record before FormShow, which picks the caption,
 * may propose an external ID and restores the saved view. On closing with OK, CloseQuery lets the
 * record decide whether its required fields are filled.
 */
#include "dialogs/edfPatient.h"

#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include "db/datamodule/ConnectLogos.h"
#include "db/datamodule/eddmPatient.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Jpeg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"

namespace {

constexpr int kBreite = 895, kHoehe = 589, kBoxHoehe = 550;
constexpr int kBreiteErweitert = 888, kBreiteKompakt = 420;

}  // namespace

TfmPatient::TfmPatient(QWidget* parent) : TForm(parent), TPatientMaske("Dlg")
{
    setObjectName("fmPatient");
    SetCaption("Patient");
    resize(kBreite, kHoehe);
    // ScrollBox1 is used on the next line, so the inherited controls have to be created first.
    CreateControls(this);
    ScrollBox1->setGeometry(0, 0, kBreite, kBoxHoehe);
    bbtnUndo = NewButton(this, "bbtnUndo", "&Rückgängig", {8, 556, 90, 25});
    bbtnOK = NewButton(this, "bbtnOK", "&OK", {128, 556, 75, 25});
    bbtnCancel = NewButton(this, "bbtnCancel", "&Abbrechen", {216, 556, 75, 25});
    bbtnHelp = NewButton(this, "bbtnHelp", "&OK", {300, 556, 75, 25});
    bbtnHelp->hide();
    bbtnOK->SetModalResult(mrOk);
    bbtnOK->SetDefault(true);
    // The result is mrAbort, which CloseQuery lets through without checking the fields, like every
    // result but mrOk.
    bbtnCancel->SetModalResult(mrAbort);
    bbtnCancel->SetCancel(true);
    pnTrevik = Named(new QWidget(this), "pnTrevik");
    pnTrevik->setGeometry(310, 555, 90, 28);
    Image2 = Named(new QLabel(pnTrevik), "Image2");
    Image2->setScaledContents(true);
    Image2->setGeometry(0, 0, 90, 28);
    Image2->setPixmap(QPixmap::fromImage(JpegToImage(PartnerLogoJpeg())));
    pnTrevik->hide();
    bbtnUndo->OnClick = [this] { RunShowingErrors([this] { bbtnUndoClick(); }); };
    CenterOnScreen();
}

TfmPatient::~TfmPatient() = default;

void TfmPatient::SetdbObjekt(TDBObject* record)
{
    // A record of another type leaves patient null; FormShow and CloseQuery allow for that.
    patient = dynamic_cast<TPatient*>(record);
}

void TfmPatient::ErzeugeExtId()
{
    // An ID already in the field is kept, and no number is drawn from the generator unless it will
    // be used. FormShow has checked patient before this call.
    if (!bGenExtId || !edExtID->Text().empty() || !patient->dmPatient)
        return;
    // A positive n is reduced to its last eight digits and shifted by 13000000, so 5 becomes
    // 13000005.
    const int n = patient->dmPatient->GetNewCCID();
    // 0: the generator failed and has said so.
    if (n != 0)
        edExtID->SetText(IntToStr(int64_t(n % 100000000) + 13000000));
}

void TfmPatient::FormShow()
{
    if (patient) {
        SetCaption(LoadStr(patient->bNeu ? 15112 : 15113));
        ErzeugeExtId();
    }
    lbDateFormat->SetCaption(TDateEdit::FormatText());
    LeseAnzeigeEinstellungen();
    bool erweitert = false;
    if (IZuzOV* facade = Facade()) {
        // Without a facade the dialog opens in the compact view and the logo panel stays hidden.
        erweitert = ErweitertGespeichert();
        pnTrevik->setVisible(facade->GetbTrevik());
    }
    // ErweitertAnzeigen reads this button and saves its state, so the stored value must be set
    // first or opening the dialog would overwrite it.
    sbtnErweitert->setChecked(erweitert);
    ErweitertAnzeigen();
    RhythmusZeigen();
}

void TfmPatient::ErweitertAnzeigen()
{
    // The width changes and the height stays, so the scroll box has to follow and the form is
    // centred again.
    resize(sbtnErweitert->isChecked() ? kBreiteErweitert : kBreiteKompakt, height());
    ScrollBox1->resize(width(), ScrollBox1->height());
    CenterOnScreen();
    ErweitertSpeichern();
}

bool TfmPatient::CloseQuery()
{
    return ModalResult() != mrOk || !patient || patient->MussFelderChecken();
}

void TfmPatient::DiagnostikSpeichern(TPatADat& anamnese)
{
    // Without a data module the anamnesis is called with a null database.
    TIBDatabase* db = patient->dmPatient ? patient->dmPatient->ibdbQuillstore : nullptr;
    anamnese.EditAndSaveToDB(db, nullptr, nullptr, false);
}
