// Findings texts as a rich-text control and a word processor write them:
// struck-out text, super- and subscripts, highlights, capitals, list numbers and
// bullets, indents, spacing and line spacing. Shown in the editor as they
// are stored, and the same after an edit elsewhere in the text.
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RtfDocuments.h"
#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/RtfTabStops.h"

namespace {

const std::string kRichEditHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red255\\green255\\blue0;}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs20 ";

// A text as stored, and as read again after an edit.
struct Versions {
    std::unique_ptr<QTextDocument> stored = std::make_unique<QTextDocument>();
    std::unique_ptr<QTextDocument> edited = std::make_unique<QTextDocument>();
    std::string written;  // by the edit
};

Versions ReadAndEdit(const std::string& rtf)
{
    Versions v;
    RtfToDocument(rtf, *v.stored);
    v.written = EditedAndSaved(rtf);
    RtfToDocument(v.written, *v.edited);
    return v;
}

bool Plain(const QTextCharFormat& f)
{
    return !f.fontStrikeOut() && f.verticalAlignment() == QTextCharFormat::AlignNormal &&
           f.background().style() == Qt::NoBrush && f.fontCapitalization() == QFont::MixedCase;
}

}  // namespace

// Each format on a word of a findings text, the word after it plain: read,
// and read again after an edit that wrote it back as its RTF word.
TEST(RtfFormats, CharacterFormatsAreShownAndKeptThroughAnEdit)
{
    using F = QTextCharFormat;
    struct Case {
        const char* body;
        const char* word;
        std::function<bool(const F&)> set;
        const char* written;
    };
    const auto strike = [](const F& f) { return f.fontStrikeOut(); };
    const auto super = [](const F& f) { return f.verticalAlignment() == F::AlignSuperScript; };
    const auto sub = [](const F& f) { return f.verticalAlignment() == F::AlignSubScript; };
    const auto raised = [](double percent) {
        return [percent](const F& f) {
            return f.verticalAlignment() == F::AlignBaseline &&
                   std::abs(f.baselineOffset() - percent) < 1e-9;
        };
    };
    const auto yellow = [](const F& f) {
        return f.background().style() != Qt::NoBrush &&
               f.background().color() == QColor(255, 255, 0);
    };
    const Case cases[] = {
        {"Nicht mehr: {\\strike Marcumar 3 mg} Ende", "Marcumar", strike, "\\strike "},
        {"{\\striked1 Diagnose} Ende", "Diagnose", strike, "\\striked1"},
        {"\\striked1 Diagnose\\strike0  Ende", "Diagnose", strike, "\\striked1"},
        {"\\strike Diagnose\\strike0  Ende", "Diagnose", strike, "\\strike "},
        {"Leukozyten 7,2 x 10{\\super 9}/l Ende", "9", super, "\\super"},
        {"KOF 1,9 m\\super 2\\nosupersub  Ende", "2", super, "\\super"},
        {"CO{\\sub 2} Ende", "2", sub, "\\sub"},
        {"10{\\up6 9} Ende", "9", raised(30), "\\up6"},
        {"10{\\up 9} Ende", "9", raised(30), "\\up6"},
        {"H{\\dn4 2}O Ende", "2", raised(-20), "\\dn4"},
        {"Befund {\\highlight1 auff\\'e4llig} Ende", "auff", yellow, "\\highlight1"},
        // A background as a word processor writes it (LibreOffice: \chcbpat),
        // written back as a highlight.
        {"Befund {\\loch\\chcbpat1\\loch\r\nauff\\'e4llig}{\\loch  Ende}", "auff", yellow,
         "\\highlight1"},
        {"Befund {\\cb1 auff\\'e4llig} Ende", "auff", yellow, "\\highlight1"},
        {"\\chcbpat1 auff\\'e4llig\\plain  Ende", "auff", yellow, "\\highlight1"},
        {"{\\chcbpat1 auff\\'e4llig\\chcbpat0  Ende}", "auff", yellow, "\\highlight1"},
        {"Befund {\\caps gross} Ende", "gross",
         [](const F& f) { return f.fontCapitalization() == QFont::AllUppercase; }, "\\caps "},
        {"\\scaps Klein\\scaps0  Ende", "Klein",
         [](const F& f) { return f.fontCapitalization() == QFont::SmallCaps; }, "\\scaps "},
        {"\\caps gross\\plain  Ende", "gross",
         [](const F& f) { return f.fontCapitalization() == QFont::AllUppercase; }, "\\caps "},
        {"{\\strike\\super\\highlight1 x\\plain  Ende}", "x",
         [&](const F& f) { return strike(f) && super(f) && f.background().style() != Qt::NoBrush; },
         "\\strike\\super"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const Versions v = ReadAndEdit(kRichEditHeader + c.body + "\\par\r\n}");
        for (const QTextDocument* doc : {v.stored.get(), v.edited.get()}) {
            EXPECT_TRUE(c.set(FormatAt(*doc, Find(*doc, c.word))));
            EXPECT_TRUE(Plain(FormatAt(*doc, Find(*doc, "Ende"))));
        }
        EXPECT_NE(v.written.find(c.written), std::string::npos) << v.written;
        EXPECT_EQ(DocumentToRtf(*v.edited), v.written);  // written again: the same
    }
}

// Words in capitals (\\caps) are shown as their capitals are: painted as
// the same words typed in capitals.
TEST(RtfFormats, CapitalsAreShownAsCapitals)
{
    const auto painted = [](const std::string& body) {
        TRichEdit edit;
        edit.SetRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 " + body + "\\par}");
        edit.resize(400, 100);
        edit.show();
        return edit.viewport()->grab().toImage();
    };
    const QImage caps = painted("Befund {\\caps gross, auff\\'e4llig} Ende");
    EXPECT_EQ(caps, painted("Befund GROSS, AUFF\\'c4LLIG Ende"));
    EXPECT_NE(caps, painted("Befund gross, auff\\'e4llig Ende"));
}

// A numbered and a bullet list as a rich-text control writes them
// ({\pntext} with {\*\pn}), and a numbered list as a word processor writes
// it ({\listtext} with \ls): their numbers and bullets read as the text
// they are, with their paragraphs' hanging indents; written back as text,
// which every reader shows, with the indents.
TEST(RtfFormats, ListNumbersAndBulletsAreShownAndKeptAsTextWithTheirIndents)
{
    struct Case {
        std::string rtf;
        QString text;
        std::vector<std::pair<int, int>> indents;  // of each paragraph: \li, \fi
    };
    const Case cases[] = {
        {kRichEditHeader +
             "Diagnosen:\\par\r\n{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0"
             "\\pnstart1\\pndec{\\pntxta.}}\r\n\\fi-360\\li720 KHK\\par\r\n"
             "{\\pntext\\f0 2.\\tab}Hypertonie\\par\r\n"
             "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
             "\\fi-720\\li720 ASS 100\\par\r\n{\\pntext\\f1\\'B7\\tab}Ramipril 5\\par\r\n"
             "\\pard Ende\\par\r\n}",
         QString::fromUtf8("Diagnosen:\n1.\tKHK\n2.\tHypertonie\n•\tASS 100\n•\tRamipril 5\nEnde"),
         {{0, 0}, {720, -360}, {720, -360}, {720, -720}, {720, -720}, {0, 0}}},
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
         "{\\f3\\fbidi \\froman\\fcharset2\\fprq2 Symbol;}}"
         "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
         "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
         "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n"
         "\\pard\\plain Befund\\par\n{\\listtext\\pard\\plain\\f0\\fs24 1.\\tab}\\pard\\plain "
         "\\fi-360\\li720\\ls1\\tx720 Vorhofflimmern\\par\n"
         "{\\listtext\\pard\\plain\\f0\\fs24 2.\\tab}Herzinsuffizienz NYHA II\\par\n"
         "{\\listtext\\pard\\plain\\f3\\fs24 \\'b7\\tab}\\pard\\plain \\fi-360\\li1080\\ls2 "
         "Kontrolle\\par\n\\pard\\plain Ende\\par}",
         QString::fromUtf8(
             "Befund\n1.\tVorhofflimmern\n2.\tHerzinsuffizienz NYHA II\n•\tKontrolle\nEnde"),
         {{0, 0}, {720, -360}, {720, -360}, {1080, -360}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf.substr(0, 80));
        const Versions v = ReadAndEdit(c.rtf);
        EXPECT_EQ(v.stored->toPlainText(), c.text);
        EXPECT_EQ(v.edited->toPlainText(), c.text + " gut");
        for (const QTextDocument* doc : {v.stored.get(), v.edited.get()}) {
            ASSERT_EQ(doc->blockCount(), int(c.indents.size()));
            for (int i = 0; i < doc->blockCount(); ++i) {
                const QTextBlockFormat f = doc->findBlockByNumber(i).blockFormat();
                EXPECT_EQ(TwipsOfPosition(f.leftMargin()), c.indents[i].first) << i;
                EXPECT_EQ(TwipsOfPosition(f.textIndent()), c.indents[i].second) << i;
            }
        }
        EXPECT_EQ(v.written.find("pntext"), std::string::npos) << v.written;
        EXPECT_EQ(v.written.find("listtext"), std::string::npos) << v.written;
        EXPECT_NE(v.written.find("1.\\tab"), std::string::npos) << v.written;
    }
}

// Each paragraph's indents, space before and after and line spacing (a
// multiple, exactly, at least) read into the editor's paragraph format;
// lengths no page holds and negative spacing left out. Written back by an
// edit, the same.
TEST(RtfFormats, IndentsSpacingAndLineSpacingAreShownAndKeptThroughAnEdit)
{
    using B = QTextBlockFormat;
    struct Expected {
        int left, right, first, before, after;
        int heightType;
        double height;  // percent, or twips
    };
    const std::vector<Expected> expected = {
        {1134, 567, -284, 120, 240, B::ProportionalHeight, 150},
        {0, 0, 0, 0, 0, B::FixedHeight, 480},
        {0, 0, 0, 0, 0, B::MinimumHeight, 300},
        {0, 0, 20, 0, 0, B::SingleHeight, 0},
        {0, 0, 0, 0, 0, B::SingleHeight, 0},
    };
    const Versions v =
        ReadAndEdit(kRichEditHeader +
                    "\\li1134\\ri567\\fi-284\\sb120\\sa240\\sl360\\slmult1 Zitat\\par\r\n"
                    "\\pard\\sl-480 genau\\par\r\n\\pard\\sl300\\slmult0 mindestens\\par\r\n"
                    "\\pard\\li99999\\sb-50\\sa40000\\fi20 falsch\\par\r\n\\pard Ende\\par\r\n}");
    for (const QTextDocument* doc : {v.stored.get(), v.edited.get()}) {
        ASSERT_EQ(doc->blockCount(), int(expected.size()));
        for (int i = 0; i < doc->blockCount(); ++i) {
            SCOPED_TRACE(i);
            const B f = doc->findBlockByNumber(i).blockFormat();
            const Expected& e = expected[i];
            EXPECT_EQ(TwipsOfPosition(f.leftMargin()), e.left);
            EXPECT_EQ(TwipsOfPosition(f.rightMargin()), e.right);
            EXPECT_EQ(TwipsOfPosition(f.textIndent()), e.first);
            EXPECT_EQ(TwipsOfPosition(f.topMargin()), e.before);
            EXPECT_EQ(TwipsOfPosition(f.bottomMargin()), e.after);
            EXPECT_EQ(f.lineHeightType(), e.heightType);
            if (e.heightType == B::ProportionalHeight) {
                EXPECT_DOUBLE_EQ(f.lineHeight(), e.height);
            } else if (e.heightType != B::SingleHeight) {
                EXPECT_EQ(TwipsOfPosition(f.lineHeight()), e.height);
            }
        }
    }
    EXPECT_NE(v.written.find("\\pard\\fi-284\\li1134\\ri567\\sb120\\sa240\\sl360\\slmult1 "),
              std::string::npos)
        << v.written;
    EXPECT_EQ(DocumentToRtf(*v.edited), v.written);
}

// A tab after an indent goes to the stop RTF places from the text's left
// edge, not from the indent: a paragraph's own stops, the left edge of a
// hanging indent, the default stops; in the editor, and so after an edit.
// A wrapped line of a list item starts at the item's indent.
TEST(RtfFormats, TabsAfterAnIndentReachTheStopsFromTheTextsLeftEdge)
{
    struct Case {
        const char* paragraph;
        int twips;  // where the text after the last tab starts
    };
    const Case cases[] = {
        {"\\li1134\\tx2835 A\\tab B", 2835},
        {"\\fi-360\\li720 1.\\tab KHK", 720},
        {"\\fi-720\\li720 \\u8226?\\tab ASS", 720},
        {"\\fi-360\\li1080\\tx720 1.\\tab X", 1080},
        {"\\fi-360\\li720\\tx2000 1.\\tab X\\tab Y", 2000},
        {"\\li2000\\tx1000\\tx3000 a\\tab b", 3000},
        {"\\li567 a\\tab b", 720},
        {"\\fi567 a\\tab b\\tab c", 1440},
        {"\\li300\\tqr\\tx4000 Kalium\\tab 4,2", 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paragraph);
        const std::string rtf =
            std::string("{\\rtf1\\ansi\\deftab720\\pard") + c.paragraph + "\\par\\pard Ende\\par}";
        TRichEdit edit;
        edit.SetRtf(rtf);
        TRichEdit edited;
        edited.SetRtf(EditedAndSaved(rtf));
        if (std::string(c.paragraph).find("tqr") == std::string::npos) {
            EXPECT_NEAR(TabTwipsInEditor(edit), c.twips, 1);
            EXPECT_NEAR(TabTwipsInEditor(edited), c.twips, 1);
            continue;
        }
        for (TRichEdit* e : {&edit, &edited}) {  // a right stop: where the value ends
            TabTwipsInEditor(*e);
            const QTextBlock block = e->document()->begin();
            const double end = block.layout()->lineAt(0).cursorToX(int(block.text().size()));
            EXPECT_NEAR(end * 1440 / e->logicalDpiY(), c.twips, 1);
        }
    }
    TRichEdit edit;
    edit.SetRtf("{\\rtf1\\ansi\\pard\\fi-360\\li720 1.\\tab " + std::string(80, 'x') + " " +
                std::string(80, 'y') + "\\par}");
    edit.resize(300, 400);
    edit.show();
    const QTextLayout* layout = edit.document()->begin().layout();
    ASSERT_GT(layout->lineCount(), 1);
    EXPECT_NEAR(layout->lineAt(0).x() * 1440 / edit.logicalDpiY(), 360, 1);
    EXPECT_NEAR(layout->lineAt(1).x() * 1440 / edit.logicalDpiY(), 720, 1);
}
