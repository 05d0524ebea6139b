// The operating-system answers and the password prompt.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "db/setup/OSChecks.h"
#include "db/setup/PassWord.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Pins the fixed answers of the operating-system queries, then looks at the password dialog in two
// ways: its captions, geometry and button roles on a form that is not shown, and its results in a
// modal run. In the modal run the key presses are queued on a TModalRunner before ShowModal, since
// that call returns only when the dialog has closed.
TEST(OSChecks, NoPerUserSettingsCopiesOnThisSystem)
{
    EXPECT_FALSE(IsVistaOrLater());
    EXPECT_EQ(GetVirtualizationState(), 0);
    EXPECT_TRUE(IsNotVirtualized());
    EXPECT_FALSE(IsWow64());
}

TEST(PasswordDialog, Layout)
{
    TfmPasswordDlg dlg;
    EXPECT_EQ(dlg.Caption(), "Autorisierung erforderlich!");
    EXPECT_EQ(dlg.size(), QSize(233, 93));
    EXPECT_EQ(dlg.Label1->Caption(), "Zum Speichern Passwort eingeben:");
    EXPECT_EQ(dlg.edPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.edPassword->geometry(), QRect(8, 27, 217, 21));
    EXPECT_EQ(dlg.OKBtn->geometry(), QRect(70, 59, 75, 25));
    EXPECT_EQ(dlg.CancelBtn->text().toStdString(), "Abbrechen");
    EXPECT_TRUE(dlg.OKBtn->Default());
    EXPECT_TRUE(dlg.CancelBtn->Cancel());
    EXPECT_EQ(dlg.edPassword->objectName(), "edPassword");
}

TEST(PasswordDialog, OkGivesTextEscapeCancels)
{
    // Both answers are for the same form type, so their order counts: the first ShowModal takes
    // the one ending with Return, the second the one ending with Escape.
    TModalRunner dialogs;
    dialogs.On<TfmPasswordDlg>([](TfmPasswordDlg& f) {
        TypeText(f.edPassword, "Geheim");
        PressKey(f.edPassword, Qt::Key_Return);
    });
    dialogs.On<TfmPasswordDlg>([](TfmPasswordDlg& f) {
        TypeText(f.edPassword, "x");
        PressKey(f.edPassword, Qt::Key_Escape);
    });
    TfmPasswordDlg first;
    EXPECT_EQ(first.ShowModal(), mrOk);
    // Read after the dialog has closed, so the edit must keep its text beyond ShowModal.
    EXPECT_EQ(first.edPassword->Text(), "Geheim");
    TfmPasswordDlg second;
    EXPECT_EQ(second.ShowModal(), mrCancel);
}

}  // namespace
