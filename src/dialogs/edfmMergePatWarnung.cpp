/*
 * Shows two patients and a choice between them, and gives the answer as the OK button's modal
 * result. The constructor builds and fits the controls while both patient lines are still blank;
 * FormShow then fills the lines and restores the preset. From there on each change of the radio
 * buttons passes through bbtnOKClick to OKNachWahl.
 */
#include "dialogs/edfmMergePatWarnung.h"

#include "dialogs/WarnDialog.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Named.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"

namespace {

// Display name, birth date, internal and external ID.
std::string PatientText(TPatient& p)
{
    // An empty or null birth date leaves the brackets in place, as in "(* )".
    const Variant& geburt = p.EsName("GebDatum")->vWert;
    const std::string datum =
        geburt.IsEmptyOrNull() ? std::string() : DateToStr(geburt.AsDateTime());
    return p.GetasAnzeigeName() + " (* " + datum + "), ID: " + VarToStr(p.EsName("IntID")->vWert) +
           ", FNr: " + VarToStr(p.EsName("ExtID")->vWert);
}

}  // namespace

TfmMergePatWarnung::TfmMergePatWarnung(QWidget* parent, TPatient* alt, TPatient* neu)
    : TForm(parent), patAlt(alt), patNeu(neu)
{
    setObjectName("fmMergePatWarnung");
    SetCaption("Hinweis");
    DialogRahmen(*this, 421, 246);
    Label1 =
        NewLabel(this, "Label1",
                 "Eine Patientenzusammenführung hat stattgefunden.  Die Daten des Patienten (alt)",
                 8, 8, 405);
    lbPatSrc = NewLabel(this, "lbPatSrc", "", 8, 28, 405, true);
    Label4 = NewLabel(this, "Label4", "wurden dem Patienten (neu)", 8, 48, 405);
    lbPatDest = NewLabel(this, "lbPatDest", "", 8, 68, 405, true);
    Label3 = NewLabel(this, "Label3", "zugeordnet.", 8, 88, 405);
    Label6 = NewLabel(this, "Label6", "Was möchten Sie tun?", 8, 116, 405);
    rbtnDestPat =
        NewRadioButton(this, "rbtnDestPat",
                       "Die Untersuchung dem neuen Patientendatensatz zuordnen.", 16, 140, 397);
    // This comes before the toggled signals are connected, so it does not run bbtnOKClick.
    rbtnDestPat->SetChecked(true);
    rbtnSrcPat = NewRadioButton(
        this, "rbtnSrcPat",
        "Die Untersuchung dennoch dem alten (obsoleten) Patientendatensatz zuordnen.", 16, 164,
        397);
    bbtnOK = NewButton(this, "bbtnOK", "OK", QRect(173, 208, 75, 25));
    // It needs the OK button to exist already: 2 * 173 + 75 is 421, the form's width, so the
    // button counts as centred and moves along when the form widens.
    InhaltEinpassen(*this);
    bbtnOK->SetDefault(true);
    bbtnOK->OnClick = [this] { bbtnOKClick(); };
    // A switch toggles both buttons and so runs the handler twice; it merely rereads the state, so
    // the repeat changes nothing.
    for (TRadioButton* choice : {rbtnDestPat, rbtnSrcPat})
        connect(choice, &QRadioButton::toggled, this, [this] { bbtnOKClick(); });
}

void TfmMergePatWarnung::FormShow()
{
    if (patAlt)
        lbPatSrc->SetCaption(PatientText(*patAlt));
    if (patNeu)
        lbPatDest->SetCaption(PatientText(*patNeu));
    rbtnDestPat->SetChecked(true);
    // Set by hand because checking a button that is already checked emits no toggled signal.
    bbtnOK->SetModalResult(mrOk);
}

void TfmMergePatWarnung::bbtnOKClick()
{
    OKNachWahl(*bbtnOK, *rbtnDestPat, *rbtnSrcPat);
}
