// Findings texts in other code pages than Windows-1252, as rich-text
// controls and word processors write them: the document's (\ansicpgN, \mac),
// a font's character set (\fcharsetN) or code page (\cpgN), the Symbol
// font, double-byte code pages and damaged pairs of them. Read whole, and
// the same after an edit.
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>

#include "RtfDocuments.h"
#include "platform/ui/rtf/Rtf.h"

TEST(RtfCodePages, TextsInOtherCodePagesReadWholeAndKeepThroughAnEdit)
{
    struct Case {
        std::string rtf;
        QString text;
    };
    const QChar bad(0xFFFD);
    const Case cases[] = {
        // Polish and Czech as a rich-text control writes them.
        {"{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1045{\\fonttbl{\\f0\\fnil\\fcharset238 "
         "Arial;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 \\'a3\\'f3d\\'9f, Prosz\\'ea, "
         "P\\'f8\\'edli\\'9a \\'9elu\\'9dou\\'e8k\\'fd\\par\r\n}",
         QString::fromUtf8("Łódź, Proszę, Příliš žluťoučký")},
        // Cyrillic.
        {"{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 "
         "Arial;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 \\'c4\\'e8\\'e0\\'e3\\'ed\\'ee\\'e7: "
         "\\'d3\\'d5\\'c2\\'c0\\'cb\\'c0\\par\r\n}",
         QString::fromUtf8("Диагноз: УХВАЛА")},
        // A font's set decides, not the document's code page; \cpg a font's
        // code page; text without a font of its own in the document's.
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
         "{\\f1\\fswiss\\fcharset238 Arial CE;}{\\f2\\fnil\\cpg1251 Courier;}}"
         "\\f0 \\'b3 {\\f1 \\'b3} {\\f2 \\'c4}\\par}",
         QString::fromUtf8("³ ł Д")},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'c4\\'e0}", QString::fromUtf8("Да")},
        {"{\\rtf1\\mac Gr\\'9a\\'a7e}", QString::fromUtf8("Größe")},
        {"{\\rtf1\\ansi\\ansicpg99999 Gr\\'fc\\'dfe}", QString::fromUtf8("Grüße")},
        // The Symbol font: micro sign, bullet, plus-minus sign.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\\f0 5 {\\f1 m}g "
         "{\\f1\\'b7} {\\f1\\'b1}2}",
         QString::fromUtf8("5 μg • ±2")},
        // Greater or equal and less or equal; digits, blanks and signs the
        // Symbol font shows as they are.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\\f0 Kreatinin "
         "{\\f1\\'b3 1,5} Kalium {\\f1\\'a3 5,0 (0123456789+/.:;<=>?[])}}",
         QString::fromUtf8("Kreatinin ≥ 1,5 Kalium ≤ 5,0 (0123456789+/.:;<=>?[])")},
        // Greek by a font's character set.
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
         "{\\f1\\fnil\\fcharset161 Arial Greek;}}\\f0 Therapie: {\\f1\\'e2-Blocker, "
         "\\'c1\\'d3\\'d3} 100\\par}",
         QString::fromUtf8("Therapie: β-Blocker, ΑΣΣ 100")},
        // Double-byte code pages: a lead byte and its trail, escaped or not.
        {"{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS Gothic;}}\\f0 "
         "\\'93\\'fa\\'96\\'7b \\'83A\\'83\\\\}",
         QString::fromUtf8("日本 アソ")},
        {"{\\rtf1\\ansi\\ansicpg936\\f0 \\'d6\\'d0\\'ce\\'c4}", QString::fromUtf8("中文")},
        {"{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1}", QString::fromUtf8("한")},
        {"{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4}", QString::fromUtf8("中")},
        // Damaged pairs: nothing after the lead byte is lost.
        {"{\\rtf1\\ansi\\ansicpg932 a\\'93}b", QString("a") + bad + "b"},
        {"{\\rtf1\\ansi\\ansicpg932 a\\'93\\par b}", QString("a") + bad + "\nb"},
        {"{\\rtf1\\ansi\\ansicpg932 a\\'93 b\\'93\\'fa\\'93",
         QString("a") + bad + QString::fromUtf8(" b日") + bad},
        {"{\\rtf1\\ansi\\ansicpg932 \\'93\\b x}", QString(bad) + "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        RtfToDocument(c.rtf, doc);
        EXPECT_EQ(doc.toPlainText(), c.text);
        const std::string written = EditedAndSaved(c.rtf);
        EXPECT_EQ(RtfToPlainText(written), c.text + " gut") << written;
    }
    // The Symbol font's characters are set in the document's default font.
    QTextDocument doc;
    RtfToDocument(cases[6].rtf, doc);
    EXPECT_EQ(FormatAt(doc, Find(doc, QString::fromUtf8("μ"))).fontFamilies().toStringList(),
              QStringList{"Arial"});
}
