// The values of a text, which the editor's table cells and the paper keep
// whole: digits with all their marks ("1.234,5" not parted at its second
// mark), with their sign, the minus sign U+2212 too, and with what a line
// keeps together with them (a comparison, bracket, tilde, percent sign or
// unit glued to them; not the letters of a name before them), spaces
// before and after left out.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>

#include "platform/ui/RichEdit.h"
#include "platform/ui/rtf/TextValues.h"
#include "support/WideTables.h"

namespace {

QStringList ValuesOf(const QString& text)
{
    QStringList values;
    for (const TTextValue& value : TextValues(text))
        values << text.mid(value.from, value.length);
    return values;
}

}  // namespace

TEST(TextValues, ValuesKeepTheirSignsAndAllTheirMarks)
{
    struct Case {
        const char* text;
        QStringList values;
    };
    const Case cases[] = {
        {"4,5", {"4,5"}},
        {"1.234,5", {"1.234,5"}},
        {"1.234.567,891", {"1.234.567,891"}},
        {"1,234.5", {"1,234.5"}},
        {"−5,2", {"−5,2"}},
        {"−1.234,5", {"−1.234,5"}},
        {"-12,75", {"-12,75"}},
        {"+3", {"+3"}},
        {"4,5 mmol/l", {"4,5"}},
        {"Werte 1.250,5 und −2,6 (−0,4)", {"1.250,5", "−2,6", "(−0,4)"}},
        {"K−5 Na-139 Hb12,5 T10", {"−5", "-139", "12,5", "10"}},
        {"3−5", {"3−5"}},
        {"1,5-2,5 und 5-10", {"1,5-2,5", "5-10"}},
        {"4, 5.", {"4,", "5."}},
        {"<0,5 >1.000 12,5% ≤3,2 (4,2) ~4,1 <10 >9,9",
         {"<0,5", ">1.000", "12,5%", "≤3,2", "(4,2)", "~4,1", "<10", ">9,9"}},
        {"5,2mg 37,5°C", {"5,2mg", "37,5°C"}},
        {"\u00a010,0\u2002", {"10,0"}},
        {"\u2009 12\u00a0H", {"12\u00a0H"}},
        {"4,1\u2028H", {"4,1"}},
        {"−", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValuesOf(QString::fromUtf8(c.text)).join(" | ").toStdString(),
                  c.values.join(" | ").toStdString())
            << c.text;
}

// Where that shows in the editor: a lab history whose values carry the
// minus sign or two marks, in the dialogs' view: no value parted in its
// cell.
TEST(TextValues, ValuesWithAMinusSignOrTwoMarksAreNotPartedInTheEditor)
{
    TRichEdit edit;
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.resize(320, 180);
    edit.show();
    edit.SetRtf(testrtf::SignedValuesTable());
    EXPECT_EQ(testrtf::BrokenWords(*edit.document()), QStringList());
}
