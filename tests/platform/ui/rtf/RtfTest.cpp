#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RtfDocuments.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/RtfTabStops.h"

namespace {

QTextDocument* Read(const std::string& rtf, QTextDocument& doc)
{
    RtfToDocument(rtf, doc);
    return &doc;
}

}  // namespace

TEST(Rtf, RoundTripKeepsTextAndFormatting)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain;
    plain.setFontPointSize(10);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText("Befund: ", plain);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    c.insertText("Herzrhythmusstörung", bold);
    QTextCharFormat special = plain;
    special.setFontItalic(true);
    special.setFontUnderline(true);
    special.setForeground(QColor(200, 0, 0));
    special.setFontFamilies({"Courier New"});
    special.setFontPointSize(14);
    c.insertText(" Ödem {ä}\\ ÄÖÜß€", special);
    c.insertBlock(QTextBlockFormat());
    c.insertBlock();  // empty paragraph in the middle
    c.insertText(QString("Zeile 1") + QChar::LineSeparator + "Zeile 2\tΩ 😀", plain);
    c.insertBlock();  // empty last paragraph

    const std::string rtf = DocumentToRtf(doc);
    for (unsigned char ch : rtf)
        ASSERT_LT(ch, 0x80) << "RTF is 7-bit text";
    EXPECT_NE(rtf.find("\\'e4"), std::string::npos);  // ä as CP1252 escape

    QTextDocument back;
    RtfToDocument(rtf, back);
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    EXPECT_EQ(back.blockCount(), 4);
    EXPECT_EQ(back.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(back.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);

    const QTextCharFormat b = FormatAt(back, Find(back, "Herz"));
    EXPECT_EQ(b.fontWeight(), QFont::Bold);
    EXPECT_FALSE(b.fontItalic());
    EXPECT_DOUBLE_EQ(b.fontPointSize(), 10);
    const QTextCharFormat s = FormatAt(back, Find(back, "Ödem"));
    EXPECT_TRUE(s.fontItalic());
    EXPECT_TRUE(s.fontUnderline());
    EXPECT_EQ(s.fontWeight(), QFont::Normal);
    EXPECT_EQ(s.foreground().color(), QColor(200, 0, 0));
    EXPECT_EQ(s.fontFamilies().toStringList().value(0), "Courier New");
    EXPECT_DOUBLE_EQ(s.fontPointSize(), 14);

    EXPECT_EQ(DocumentToRtf(back), rtf);  // writing what was read changes nothing
}

TEST(Rtf, FindingsTextsOutsideCp1252AreEscapedAndReadBack)
{
    const QString texts[] = {
        QString::fromUtf8("Migotanie przedsionków, łagodne zmiany ST"),
        QString::fromUtf8("Κολπική μαρμαρυγή"),
        QString::fromUtf8("窦性心律，心率72次/分"),
        QString::fromUtf8("Befund 😀 unauffällig 🫀"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        QTextDocument doc;
        doc.setPlainText(text);
        const std::string rtf = DocumentToRtf(doc);
        EXPECT_NE(rtf.find("\\u"), std::string::npos);  // \uN? escapes
        EXPECT_EQ(RtfToPlainText(rtf), text);

        const std::string bytes = FindingsTextBytes(text.toStdString());
        for (unsigned char ch : bytes)
            ASSERT_LT(ch, 0x80) << "RTF is 7-bit text";
        EXPECT_EQ(RtfToPlainText(bytes), text);
    }
    // Text CP1252 holds stays plain 8-bit text.
    EXPECT_EQ(FindingsTextBytes("Größe €"),
              "Gr\xF6\xDF"
              "e \x80");
    // The two halves of a surrogate pair read as one character.
    EXPECT_EQ(RtfToPlainText("{\\rtf1\\uc0 a\\u-10179\\u-8704 b}"), QString::fromUtf8("a😀b"));
}

// The spaces a lab system pads a value with: \enspace, \emspace,
// \qmspace, \~ and escaped ones (figure, thin, narrow no-break) read as
// those characters, which the editor and the paper draw, and written back.
TEST(Rtf, SpacesOfEveryWidthAreReadAndWrittenBack)
{
    const std::string rtf =
        "{\\rtf1\\ansi a\\enspace b\\emspace c\\qmspace d\\~e"
        "\\u8199?f\\u8201?g\\u8239?h}";
    const QString text = QString::fromUtf8("a\u2002b\u2003c\u2005d\u00a0e\u2007f\u2009g\u202fh");
    QTextDocument doc, back;
    EXPECT_EQ(Read(rtf, doc)->toRawText(), text);
    EXPECT_EQ(Read(DocumentToRtf(doc), back)->toRawText(), text);
}

TEST(Rtf, PlainTextWithoutHeader)
{
    EXPECT_EQ(RtfToPlainText("Erste Zeile\nZweite Zeile mit ä"), "Erste Zeile\nZweite Zeile mit ä");
    EXPECT_EQ(RtfToPlainText("Gr\xfc\xdf"
                             "e\r\nZeile\rEnde"),
              "Grüße\nZeile\nEnde");  // CP1252, CR LF
    EXPECT_EQ(RtfToPlainText(""), "");
    EXPECT_FALSE(IsRtf("{rtf1 kein RTF}"));
    EXPECT_TRUE(IsRtf("\r\n {\\rtf1 x}"));
}

// As a rich-edit control stores a findings text.
TEST(Rtf, ReadsRichEditDocument)
{
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\fnil\\fcharset0 Times New Roman;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "\\viewkind4\\uc1\\pard\\f0\\fs20 Sinusrhythmus, \\b Frequenz\\b0  72/min\\par\r\n"
        "\\cf1\\i Keine\\i0  ST-Hebung\\cf0 , \\f1\\fs24 Gr\\'fc\\'dfe\\f0\\fs20\\par\r\n"
        "}\r\n";
    QTextDocument doc;
    Read(rtf, doc);
    EXPECT_EQ(doc.toPlainText(), "Sinusrhythmus, Frequenz 72/min\nKeine ST-Hebung, Grüße");
    EXPECT_EQ(FormatAt(doc, Find(doc, "Frequenz")).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(doc, Find(doc, "72")).fontWeight(), QFont::Normal);
    EXPECT_EQ(FormatAt(doc, Find(doc, "Keine")).foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(FormatAt(doc, Find(doc, "ST-")).fontItalic());
    EXPECT_EQ(FormatAt(doc, Find(doc, "Grüße")).fontFamilies().toStringList().value(0),
              "Times New Roman");
    EXPECT_DOUBLE_EQ(FormatAt(doc, Find(doc, "Sinus")).fontPointSize(), 10);
}

// As a word processor writes it: style sheet, document information, a
// picture, a field, a table, Unicode with fallbacks.
TEST(Rtf, ReadsWordProcessorDocumentWithoutLosingText)
{
    const std::string rtf =
        "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2"
        "{\\*\\panose 02020603050405020304}Times New Roman{\\*\\falt Times};}}"
        "{\\stylesheet{\\ql \\snext0 Normal;}{\\s1\\b heading 1;}}"
        "{\\*\\generator Writer 1.0;}{\\info{\\title Befund}{\\author Dr. X}}"
        "{\\*\\rsidtbl \\rsid123}\n"
        "\\pard\\plain \\s1\\b\\fs28 \\u8222\\'84Befund\\u8220\\'93 \\endash  Teil 1\\par"
        "\\pard\\plain Preis 5 \\u8364\\'80 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt Verweis}}\\par"
        "{\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a}"
        "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A1\\cell B1\\cell\\row"
        "\\pard{\\*\\bkmkstart m}Ende\\bin3 {}}\\ldblquote ok\\rdblquote\\par}";
    QTextDocument doc;
    Read(rtf, doc);
    // The picture, the field's start and end and the bookmark are kept, each
    // one character where it stands; the table's cells each a paragraph of
    // their own (after the empty one Qt keeps before a table).
    EXPECT_EQ(doc.toPlainText(),
              QString::fromUtf8("„Befund“ – Teil 1\nPreis 5 € \uFFFCVerweis\uFFFC\n\n\uFFFCA1\nB1\n"
                                "\uFFFCEnde“ok”"));
    EXPECT_EQ(FormatAt(doc, 1).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(doc, Find(doc, "Preis")).fontWeight(), QFont::Normal);
    EXPECT_EQ(FormatAt(doc, 0).fontFamilies().toStringList().value(0), "Times New Roman");
}

TEST(Rtf, DamagedDocumentsKeepTheirTextOrFailClearly)
{
    struct Case {
        std::string rtf;
        QString text;
    };
    const std::string good =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Erster Absatz\\par Zweiter \\b fett\\b0\\par}";
    const Case cases[] = {
        {good.substr(0, good.find("fett") + 2), "Erster Absatz\nZweiter fe"},  // cut off
        {"{\\rtf1 Text}}} mehr}", "Text mehr"},                                // stray braces
        {"{\\rtf1 a\\'zzb\\'4", "azzb"},                                       // broken escapes
        {"{\\rtf1 a\\bin999999 b}", "a"},            // binary beyond the end
        {"{\\rtf1 a\\u b\\u252?c\\u0 d\\", "abüc"},  // \u without number, NUL, lone backslash
        {"{\\rtf1 {\\fonttbl{\\f0 Ari", ""},         // ends in the font table
        // Control characters, and the character that stands for a kept
        // part, are no text.
        {"{\\rtf1 a\\'02b\\u-4?c\\'09d}", "abc\td"},
        {"\x1d"
         "Befund\x01 \x03gut\tja\r\n",
         "Befund gut\tja\n"},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        EXPECT_NO_THROW(RtfToDocument(c.rtf, doc)) << c.rtf;
        EXPECT_EQ(doc.toPlainText(), c.text) << c.rtf;
    }
    QTextDocument doc;
    EXPECT_THROW(RtfToDocument("{\\rtf1 " + std::string(100000, '{') + "x", doc), ERtfError);
}

TEST(Rtf, RichEditLoadsAndSavesThroughStreams)
{
    TMemoryStream blob;
    const std::string stored =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Kein \\b pathologischer\\b0  Befund\\par}";
    blob.WriteBuffer(stored.data(), stored.size());
    blob.SetPosition(0);
    TRichEdit edit;
    edit.LoadFromStream(blob);
    EXPECT_EQ(edit.Text(), "Kein pathologischer Befund");
    EXPECT_FALSE(edit.document()->isUndoAvailable());  // a loaded text is no step to undo

    TMemoryStream out;
    edit.SaveToStream(out);
    out.SetPosition(0);
    TRichEdit again;
    again.LoadFromStream(out);
    EXPECT_EQ(again.Rtf(), edit.Rtf());
    EXPECT_EQ(again.Text(), "Kein pathologischer Befund");
}

namespace {

struct Stop {
    int twips;
    QTextOption::TabType type;
};

// The block's tab stops in twips.
std::vector<Stop> Stops(const QTextBlock& block)
{
    std::vector<Stop> stops;
    for (const QTextOption::Tab& tab : block.blockFormat().tabPositions())
        stops.push_back({int(std::lround(tab.position * 1440 / TabPositionDpi())), tab.type});
    return stops;
}

bool operator==(const Stop& a, const Stop& b)
{
    return a.twips == b.twips && a.type == b.type;
}

}  // namespace

// A word processor's table: left, right, centred and decimal stops in
// twips, kept per paragraph (\pard clears them, a paragraph without \pard
// keeps its predecessor's); bar tabs and leaders ignored; stops in a
// paragraph's order of places, the last of two at one place; stops left of
// the paragraph or past 22 inches dropped, at most 64. Written back, read
// again: the same stops.
TEST(Rtf, TabStopsOfEachParagraphAreKeptAndWrittenBack)
{
    using T = QTextOption;
    const std::vector<Stop> table = {
        {2835, T::LeftTab}, {4536, T::RightTab}, {5953, T::CenterTab}, {7371, T::DelimiterTab}};
    QTextDocument doc;
    Read(
        "{\\rtf1\\ansi\\pard\\tx2835\\tqr\\tldot\\tx4536\\tqc\\tx5953\\tqdec\\tx7371 "
        "Pr\\'e4parat\\tab Dosis\\tab Schema\\tab Bemerkung\\par "
        "ASS\\tab 100 mg\\tab 1-0-0\\tab 47,5\\par "
        "\\pard\\tb1000\\tx4000\\tx1000\\tx-20\\tx40000\\tqr\\tx2000\\tx2000 ohne\\par "
        "\\pard keine\\par}",
        doc);
    ASSERT_EQ(doc.blockCount(), 4);
    EXPECT_EQ(Stops(doc.findBlockByNumber(0)), table);
    EXPECT_EQ(Stops(doc.findBlockByNumber(1)), table);
    const std::vector<Stop> cleaned = {{1000, T::LeftTab}, {2000, T::LeftTab}, {4000, T::LeftTab}};
    EXPECT_EQ(Stops(doc.findBlockByNumber(2)), cleaned);
    EXPECT_TRUE(Stops(doc.findBlockByNumber(3)).empty());
    EXPECT_EQ(doc.begin().blockFormat().tabPositions().back().delimiter, QChar(','));

    const std::string rtf = DocumentToRtf(doc);
    EXPECT_NE(rtf.find("\\tx2835\\tqr\\tx4536\\tqc\\tx5953\\tqdec\\tx7371 "), std::string::npos);
    QTextDocument back;
    RtfToDocument(rtf, back);
    ASSERT_EQ(back.blockCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Stops(back.findBlockByNumber(i)), Stops(doc.findBlockByNumber(i))) << i;
    EXPECT_EQ(DocumentToRtf(back), rtf);

    std::string many = "{\\rtf1 ";
    for (int i = 1; i <= 300; ++i)
        many += "\\tx" + std::to_string(i * 10);
    Read(many + " x}", doc);
    EXPECT_EQ(doc.begin().blockFormat().tabPositions().size(), 64);
}

// Tabs past a paragraph's stops, or in one without, go to the document's
// default stops: every \deftabN twips, 720 where it names none or no place
// on a page, and in a plain text; in the editor as on paper, and written
// back.
TEST(Rtf, DefaultTabStopsAreTheDocumentsDeftab)
{
    struct Case {
        const char* text;
        int twips;  // where the text after the last tab starts
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi a\\tab b\\par}", 720},
        {"{\\rtf1\\ansi\\deff0\\deftab708 a\\tab b\\par}", 708},
        {"{\\rtf1\\deftab1134 a\\tab b}", 1134},
        {"{\\rtf1\\deftab567\\pard\\tx600 a\\tab b\\tab c}", 1134},
        {"{\\rtf1\\deftab0 a\\tab b}", 720},
        {"{\\rtf1\\deftab-300 a\\tab b}", 720},
        {"{\\rtf1\\deftab40000 a\\tab b}", 720},
        {"{\\rtf1{\\*\\unbekannt\\deftab300} a\\tab b}", 720},
        {"a\tb", 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TRichEdit edit;
        edit.SetRtf(c.text);
        EXPECT_NEAR(TabTwipsInEditor(edit), c.twips, 1);
        TRichEdit back;
        back.SetRtf(edit.Rtf());
        EXPECT_NEAR(TabTwipsInEditor(back), c.twips, 1) << edit.Rtf();
    }
    TRichEdit edit;
    edit.SetRtf("{\\rtf1\\deftab708 x}");
    EXPECT_NE(edit.Rtf().find("\\deftab708"), std::string::npos) << edit.Rtf();
    // A text typed into a new editor.
    TRichEdit neu;
    neu.insertPlainText("a\tb");
    EXPECT_NEAR(TabTwipsInEditor(neu), 720, 1);
    EXPECT_NE(neu.Rtf().find("\\deftab720"), std::string::npos) << neu.Rtf();
}

// A last paragraph without \par keeps its alignment.
TEST(Rtf, LastParagraphWithoutParKeepsItsAlignment)
{
    struct Case {
        const char* rtf;
        Qt::Alignment first, last;
    };
    const Case cases[] = {
        {"{\\rtf1\\qj Blocksatz}", Qt::AlignJustify, Qt::AlignJustify},
        {"{\\rtf1\\qr rechts}", Qt::AlignRight, Qt::AlignRight},
        {"{\\rtf1\\qc Mitte}", Qt::AlignHCenter, Qt::AlignHCenter},
        {"{\\rtf1 links\\par\\qr rechts}", Qt::AlignLeft, Qt::AlignRight},
        {"{\\rtf1\\qc Mitte\\par weiter}", Qt::AlignHCenter, Qt::AlignHCenter},
        {"{\\rtf1\\qr rechts\\par}", Qt::AlignRight, Qt::AlignRight},
        {"{\\rtf1\\qc Mitte\\par\\pard links}", Qt::AlignHCenter, Qt::AlignLeft},
        {"{\\rtf1\\qr ohne Ende", Qt::AlignRight, Qt::AlignRight},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        Read(c.rtf, doc);
        const auto align = [](const QTextBlock& b) {
            return b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        };
        EXPECT_EQ(align(doc.begin()), c.first) << c.rtf;
        EXPECT_EQ(align(doc.lastBlock()), c.last) << c.rtf;
    }
}
