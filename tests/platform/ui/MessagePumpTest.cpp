/*
 * Checks the message pump, nested wait cursors and the timer's running state under Qt. The pump
 * tests queue a zero-delay QTimer and then pump; the cursor and timer tests read state directly,
 * without pumping.
 */
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ui/Application.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/Timer.h"

TEST(MessagePump, ProcessMessagesRunsPendingEvents)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    Application->ProcessMessages();
    EXPECT_TRUE(ran);
    // Reset, or the second check would pass on the first timer's result.
    ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    YieldToMessageLoop();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(EnsureQApplication());  // the running one
}

TEST(Cursor, GuardsNestAndRestoreOnException)
{
    ASSERT_EQ(Screen->Cursor(), crDefault);
    try {
        TCursorGuard sql(crSQLWait);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        {
            TCursorGuard hour(crHourGlass);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_EQ(Screen->Cursor(), crSQLWait);
        // Unwinding destroys the outer guard before the handler runs, so the checks after it see
        // the cursor already restored.
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // Null means Qt's override stack is empty: each cursor pushed was popped.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Timer, RunsOnlyWhenEnabledWithHandlerAndInterval)
{
    TTimer timer;
    EXPECT_FALSE(timer.Running());  // no handler yet
    int ticks = 0;
    timer.SetInterval(1);
    timer.SetOnTimer([&] { ++ticks; });
    EXPECT_TRUE(timer.Running());
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Running());
    // A valid interval again, so that only the disabling can stop it.
    timer.SetInterval(1);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
}

// An exception leaving an event handler is shown, not fatal.
TEST(MessagePump, ExceptionFromEventHandlerIsShown)
{
    // Must exist before the pump runs, to catch the box shown there.
    TMessageBoxRecorder boxes;
    QTimer::singleShot(0, [] { throw Exception("Datei nicht lesbar"); });
    ProcessMessages();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Datei nicht lesbar");
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
}
