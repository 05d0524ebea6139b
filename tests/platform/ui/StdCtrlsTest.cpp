#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QRadioButton>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/FilenameEdit.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"

// Binding code tells controls apart by their class; the spin edits take the
// values records hold.
TEST(StdCtrls, KindsStayApartAndSpinEditsTakeRecordValues)
{
    TMaskEdit mask;
    QWidget* w = &mask;
    EXPECT_EQ(dynamic_cast<TEdit*>(w), nullptr);
    TCSpinEdit cspin;
    w = &cspin;
    EXPECT_EQ(dynamic_cast<TSpinEdit*>(w), nullptr);

    TSpinEdit spin;
    spin.SetValue(-250000);  // no limits set: the whole range
    EXPECT_EQ(spin.Value(), -250000);
    spin.SetMinValue(1);
    spin.SetMaxValue(10);
    spin.SetValue(42);
    EXPECT_EQ(spin.Value(), 10);

    TJvSpinEdit jv;
    jv.SetValue(2.75);
    EXPECT_DOUBLE_EQ(jv.Value(), 3);  // integer value type: no decimals
    jv.SetValueType(vtFloat, 1);
    jv.SetValue(2.75);
    EXPECT_DOUBLE_EQ(jv.Value(), 2.8);

    TComboBox combo;
    combo.addItems({"-", "männlich", "weiblich"});
    combo.SetItemIndex(2);
    EXPECT_EQ(combo.Text(), "weiblich");
    combo.SetItemIndex(5);
    EXPECT_EQ(combo.ItemIndex(), -1);
}

// A radio group reports every change of its choice, also the program's.
TEST(StdCtrls, RadioGroupReportsEveryChange)
{
    TRadioGroup group("Analyse");
    group.SetItems({"Standard", "HES"});
    std::vector<int> changes;
    group.OnClick = [&] { changes.push_back(group.ItemIndex()); };
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(1);
    group.SetItemIndex(1);  // no change
    group.Button(0)->click();
    group.SetItemIndex(-1);
    group.SetItemIndex(-1);  // no change
    EXPECT_EQ(changes, (std::vector<int>{1, 0, -1}));
    EXPECT_EQ(group.Button(2), nullptr);
    group.SetItemIndex(0);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_FALSE(group.Button(1)->isChecked());
}

// A text the program sets is shown from its start (a long path its folder,
// not its file name), wherever the caret was.
TEST(StdCtrls, ATextTheProgramSetsIsShownFromItsStart)
{
    const std::string path = "/srv/orvano/rohdaten/langzeit-ekg/2024/03/Mustermann_Erika_0815.dat";
    TEdit edit;
    TMaskEdit mask;
    TFilenameEdit file;
    struct Field {
        const char* kind;
        QLineEdit* edit;
        std::function<void()> set;
    };
    const Field fields[] = {
        {"TEdit", &edit, [&] { edit.SetText(path); }},
        {"TMaskEdit", &mask, [&] { mask.SetText(path); }},
        {"TFilenameEdit", file.Edit(), [&] { file.SetText(path); }},
    };
    for (const Field& f : fields) {
        f.edit->setText("C:/alt.dat");  // the caret at its end
        f.set();
        EXPECT_EQ(f.edit->cursorPosition(), 0) << f.kind;
    }
}

// A memo with a maximum length takes no more characters, typed or pasted:
// what does not fit is left out. A line break counts two (stored as CR LF),
// an umlaut, "ł" or "€" one, a character beyond 16 bits one and is never
// split. A text the program sets is shown whole.
TEST(StdCtrls, MemoTakesNoMoreThanItsMaximumLength)
{
    TMemo memo;
    memo.SetMaxLength(10);
    TypeText(&memo, QString::fromUtf8("Größe ł€ab"));
    TypeText(&memo, "x");
    EXPECT_EQ(memo.Text(), "Größe ł€ab");

    memo.clear();
    TypeText(&memo, "1234567");
    PressKey(&memo, Qt::Key_Return);
    TypeText(&memo, "89");
    EXPECT_EQ(memo.Text(), "1234567\n8");
    PressKey(&memo, Qt::Key_Return);
    EXPECT_EQ(memo.Text(), "1234567\n8");

    const struct {
        const char* clipboard;
        const char* taken;
    } pasted[] = {
        {"abcdefghijklmnop", "abcdefghij"},
        {"abc\ndefghijk", "abc\ndefgh"},
        {"123456789\xF0\x9F\x98\x80", "123456789\xF0\x9F\x98\x80"},
        {"1234567890\xF0\x9F\x98\x80", "1234567890"},
        {"12345678\n9", "12345678\n"},
    };
    for (const auto& p : pasted) {
        SCOPED_TRACE(p.clipboard);
        memo.selectAll();
        QApplication::clipboard()->setText(QString::fromUtf8(p.clipboard));
        memo.paste();
        EXPECT_EQ(memo.Text(), p.taken);
    }

    memo.SetText(std::string(20, 'y'));
    EXPECT_EQ(memo.Text(), std::string(20, 'y'));
    memo.SetMaxLength(0);
    TypeText(&memo, "z");
    EXPECT_EQ(memo.Text().size(), 21u);
}
