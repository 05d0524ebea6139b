/*
 * Asks a yes-or-no question with two radio buttons and returns the answer through the OK button's
 * modal result. The constructor builds the controls and joins their signals to bbtnOKClick;
 * FormShow then sets the preset choice and the matching result each time the dialog is shown.
 */
#include "dialogs/edfmMiniMergeUsWarnung.h"

#include "dialogs/WarnDialog.h"
#include "platform/ui/Named.h"
#include "platform/ui/StdCtrls.h"

TfmMiniMergeUsWarnung::TfmMiniMergeUsWarnung(QWidget* parent) : TForm(parent)
{
    setObjectName("fmMiniMergeUsWarnung");
    SetCaption("Hinweis");
    DialogRahmen(*this, 472, 175);
    Label1 = NewLabel(this, "Label1",
                      "Diese Untersuchung wurde bereits in die zentrale Datenbank übertragen. ", 8,
                      8, 456, true);
    Label6 = NewLabel(this, "Label6", "Was möchten Sie tun?", 8, 32, 456);
    rbtnExport = NewRadioButton(this, "rbtnExport",
                                "Die Untersuchung erneut in die zentrale Datenbank übertragen. ",
                                16, 56, 448);
    // Indented below rbtnExport because it explains that choice.
    Label2 = NewLabel(
        this, "Label2",
        "Die Untersuchung ist dann möglicherweise mehrfach in der zentralen Datenbank vorhanden.",
        33, 74, 431);
    rbtnNoExport = NewRadioButton(this, "rbtnNoExport",
                                  "Die Untersuchung nicht übertragen (empfohlen!)", 16, 100, 448);
    bbtnOK = NewButton(this, "bbtnOK", "OK", QRect(199, 138, 75, 25));
    bbtnOK->SetDefault(true);
    bbtnOK->OnClick = [this] { bbtnOKClick(); };
    for (TRadioButton* choice : {rbtnExport, rbtnNoExport})
        connect(choice, &QRadioButton::toggled, this, [this] { bbtnOKClick(); });
    // Tab goes from the preset choice to the other one and then to OK, unlike the order of
    // creation.
    setTabOrder(rbtnNoExport, rbtnExport);
    setTabOrder(rbtnExport, bbtnOK);
    // The OK button gives 2 * 199 + 75 = 473 against a width of 472, within the tolerance of 1, so
    // it is kept centred.
    InhaltEinpassen(*this);
}

void TfmMiniMergeUsWarnung::FormShow()
{
    rbtnNoExport->SetChecked(true);
    // Needed if rbtnNoExport was checked already, since no toggled signal then comes; Enter on the
    // default button thus means no copy.
    bbtnOK->SetModalResult(mrCancel);
}

void TfmMiniMergeUsWarnung::bbtnOKClick()
{
    OKNachWahl(*bbtnOK, *rbtnExport, *rbtnNoExport);
}
