/*
 * Tests a numeric spin edit by sending it synthetic Qt events and comparing its text and value
 * afterwards. The fixture puts a comma in force as decimal separator and gives each test a fresh
 * edit. Its helpers send focus loss and key presses straight to that edit, so no test depends on
 * which window has the focus.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "DecimalSeparatorGuard.h"
#include "controls/myspin.h"

namespace {

class FloatSpinEditTest : public ::testing::Test {
protected:
    // Declared before edit_, so the comma is in force when the edit is constructed and until after
    // it is destroyed.
    DecimalSeparatorGuard comma_{','};
    TFloatSpinEdit edit_;

    void Leave()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&edit_, &out);
    }
    void Key(int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&edit_, &press);
    }
    void Type(const QString& text)
    {
        // The upper-case code of an ASCII letter is its Qt key code: "a" goes out as Qt::Key_A
        // with the text "a".
        for (const QChar c : text)
            Key(c.toUpper().unicode(), QString(c));
    }
};

}  // namespace

TEST_F(FloatSpinEditTest, StartsAtZeroWithoutLimits)
{
    EXPECT_EQ(edit_.Text(), "0.0");
    EXPECT_EQ(edit_.FloatIncrement, 1.0);
    edit_.SetFloatValue(1234.5);
    Leave();
    EXPECT_EQ(edit_.Text(), "1234,5");
    EXPECT_EQ(edit_.GetFloatValue(), 1234.5);
}

TEST_F(FloatSpinEditTest, LeavingLimitsTheTypedValue)
{
    edit_.MinFloatValue = 0;
    edit_.MaxFloatValue = 10;
    // Numbers outside 0 to 10 become the nearer limit on leaving; a text that is no number, or
    // empty, stays as typed.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"12,5", "10"}, {"-3", "0"}, {"7,25", "7,25"}, {"abc", "abc"}, {"", ""}};
    for (const auto& c : cases) {
        edit_.SetText(c.typed);
        Leave();
        EXPECT_EQ(edit_.Text(), c.shown) << c.typed;
    }
}

TEST_F(FloatSpinEditTest, StepsStopAtTheLimits)
{
    edit_.MinFloatValue = 2;
    edit_.MaxFloatValue = 10;
    edit_.FloatIncrement = 0.5;
    edit_.SetText("9,8");
    // 9.8 + 0.5 = 10.3 ends at 10; below, 2.3 - 0.5 = 1.8 ends at 2.
    edit_.UpClick(&edit_);
    EXPECT_EQ(edit_.Text(), "10");
    edit_.SetText("2,3");
    Key(Qt::Key_Down);
    EXPECT_EQ(edit_.Text(), "2");
    Key(Qt::Key_Up);
    EXPECT_EQ(edit_.Text(), "2,5");
    // A text that is no number reads as the lower limit.
    edit_.SetText("x");
    edit_.UpClick(&edit_);
    EXPECT_EQ(edit_.Text(), "2,5");
}

TEST_F(FloatSpinEditTest, StepsKeepDoublePrecision)
{
    edit_.FloatIncrement = 0.1;
    // In doubles the third step gives 0.30000000000000004, which must still show as 0,3.
    for (int i = 0; i < 3; ++i)
        edit_.UpClick(&edit_);
    EXPECT_EQ(edit_.Text(), "0,3");
    DecimalSeparatorGuard dot('.');
    edit_.SetText("0.25");
    edit_.DownClick(&edit_);
    EXPECT_EQ(edit_.Text(), "0.15");
}

TEST_F(FloatSpinEditTest, ReadOnlyControlOnlyBeeps)
{
    edit_.SetText("5");
    edit_.SetReadOnly(true);
    edit_.UpClick(&edit_);
    Key(Qt::Key_Up);
    Key(Qt::Key_Down);
    EXPECT_EQ(edit_.Text(), "5");
}

// Either decimal mark is typed and read, whatever the user's separator.
TEST_F(FloatSpinEditTest, InputFilterTakesOnlyNumberCharacters)
{
    edit_.SetText("");
    // The letters are dropped, but "-" is taken even at the end: the filter does not ask for a
    // valid number.
    Type("1a,5e-");
    EXPECT_EQ(edit_.Text(), "1,5-");
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const char* typed : {"80,5", "80.5"}) {
            edit_.SetText("");
            Type(typed);
            EXPECT_EQ(edit_.Text(), typed);
            EXPECT_EQ(edit_.GetFloatValue(), 80.5) << typed;
        }
    }
}

// Laid out at its size hint, the edit shows its largest value whole.
TEST_F(FloatSpinEditTest, SizeHintHoldsTheLargestValue)
{
    const auto shown = [this](const QString& text) {
        // The hint is read anew on each call, so changed limits count; the events processed below
        // let the inner line edit get its final width before it is measured.
        edit_.resize(edit_.sizeHint());
        edit_.show();
        QApplication::processEvents();
        const QLineEdit* line = edit_.findChild<QLineEdit*>();
        return line->fontMetrics().horizontalAdvance(text) < line->width();
    };
    const int unlimited = edit_.sizeHint().width();
    EXPECT_TRUE(shown("-99999,9"));
    edit_.MinFloatValue = 0;
    edit_.MaxFloatValue = 10;
    EXPECT_LT(edit_.sizeHint().width(), unlimited);
    EXPECT_TRUE(shown("10,0"));
    edit_.MaxFloatValue = 1234567;
    EXPECT_GT(edit_.sizeHint().width(), unlimited);
    EXPECT_TRUE(shown("1234567,0"));
}
