/*
 * Builds a small modal dialog in code: a masked edit and two buttons whose modal results tell the
 * caller whether the typed password is to be used.
 */
#include "db/setup/PassWord.h"

#include "platform/ui/Button.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Top and size are fixed, so both buttons share a row. Left edges 70 and 150 end them at 145 and
// 225, the latter flush with the edit's right edge (8 + 217).
TButton* DialogButton(QWidget* parent, const char* name, const char* caption, int left,
                      TModalResult result)
{
    auto* button = new TButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, 59, 75, 25);
    button->SetModalResult(result);
    return button;
}

}  // namespace

TfmPasswordDlg::TfmPasswordDlg(QWidget* parent) : TForm(parent)
{
    setObjectName("fmPasswordDlg");
    SetCaption("Autorisierung erforderlich!");
    setFixedSize(233, 93);
    Label1 = new TLabel("Zum Speichern Passwort eingeben:", this);
    Label1->setObjectName("Label1");
    Label1->move(8, 9);
    edPassword = new TEdit(this);
    edPassword->setObjectName("edPassword");
    edPassword->setGeometry(8, 27, 217, 21);
    edPassword->setEchoMode(QLineEdit::Password);
    edPassword->setStyleSheet("lineedit-password-character: 42");  // "*"
    OKBtn = DialogButton(this, "OKBtn", "OK", 70, mrOk);
    OKBtn->SetDefault(true);
    CancelBtn = DialogButton(this, "CancelBtn", "Abbrechen", 150, mrCancel);
    CancelBtn->SetCancel(true);
    setTabOrder(edPassword, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
}
