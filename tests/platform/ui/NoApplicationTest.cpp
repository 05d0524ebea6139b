// Without a QApplication (tools, services) the layer must not crash.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBox.h"

TEST(NoApplication, PumpCursorAndBoxesAreSafe)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ProcessMessages();
    YieldToMessageLoop();
    {
        TCursorGuard wait(crSQLWait);
        EXPECT_EQ(Screen->Cursor(), crSQLWait);
    }
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // Nobody can answer: the answer that changes nothing.
    EXPECT_EQ(MessageBox("Löschen?", "Frage", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox("Weiter?", "Frage", MB_YESNOCANCEL | MB_DEFBUTTON1), IDCANCEL);
    EXPECT_EQ(MessageBox("Fehler", "Fehler", MB_OK | MB_ICONERROR), IDOK);
    EXPECT_THROW(Application->Run(), Exception);
}
