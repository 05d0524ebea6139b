// What other programs put on the clipboard, pasted into a findings editor
// with Ctrl+V: RTF read by the project's own reader before HTML and plain
// text.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rtf/RtfDocuments.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/rtf/Rtf.h"
#include "support/PastedLists.h"
#include "support/RtfPictures.h"

namespace {

// Offered on the clipboard and pasted with Ctrl+V at the end of a text.
void PasteWithCtrlV(TRichEdit& edit, std::unique_ptr<QMimeData> mime)
{
    QApplication::clipboard()->setMimeData(mime.release());
    edit.moveCursor(QTextCursor::End);
    PressKey(&edit, Qt::Key_V, Qt::ControlModifier);
}

// The block whose text starts with `start`.
QTextBlock BlockStarting(const QTextDocument& doc, const QString& start)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (block.text().startsWith(start))
            return block;
    return {};
}

// Where the editor shows the text of the block from its character `at`
// (px from the text's left edge).
double XOf(const QTextBlock& block, qsizetype at)
{
    const QTextLine line = block.layout()->lineForTextPosition(int(at));
    return block.layout()->position().x() + line.cursorToX(int(at));
}

}  // namespace

// "10⁹/l" with its raised 9, a struck-out drug and a picture offered as RTF
// (in each of the formats programs offer it in) and as plain text, with
// and without HTML: pasted as the RTF is, kept when saved; RTF alone pastes
// too.
TEST(RichEditPaste, RtfOnTheClipboardIsReadBeforeHtmlAndPlainText)
{
    const std::string picture =
        testrtf::Pict("\\pngblip\\picwgoal600\\pichgoal300", testrtf::Png(Qt::red, 40, 20));
    const std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Leukozyten 7,2 x "
        "10{\\super 9}/l {\\strike Marcumar} " +
        picture + "\\par}";
    struct Case {
        const char* type;
        bool html, text;
    };
    const Case cases[] = {
        {"text/rtf", false, true},     {"text/rtf", true, true},   {"application/rtf", false, true},
        {"text/richtext", true, true}, {"text/rtf", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.html ? " HTML" : "") + (c.text ? " Text" : ""));
        auto mime = std::make_unique<QMimeData>();
        mime->setData(c.type, QByteArray::fromStdString(rtf));
        if (c.html)
            mime->setHtml("<p>Leukozyten 7,2 x 10<b>9</b>/l Marcumar</p>");
        if (c.text)
            mime->setText("Leukozyten 7,2 x 109/l Marcumar");
        TRichEdit edit;
        edit.SetRtf("{\\rtf1\\ansi Befund: }");
        PasteWithCtrlV(edit, std::move(mime));
        const QTextDocument& doc = *edit.document();
        EXPECT_EQ(edit.Text(), "Befund: Leukozyten 7,2 x 109/l Marcumar ");
        EXPECT_EQ(FormatAt(doc, Find(doc, "9/l")).verticalAlignment(),
                  QTextCharFormat::AlignSuperScript);
        EXPECT_EQ(FormatAt(doc, Find(doc, "/l")).verticalAlignment(), QTextCharFormat::AlignNormal);
        EXPECT_TRUE(FormatAt(doc, Find(doc, "Marcumar")).fontStrikeOut());
        const std::string saved = edit.Rtf();
        EXPECT_NE(saved.find(picture), std::string::npos) << saved;
        EXPECT_EQ(RtfToPlainText(saved), "Befund: Leukozyten 7,2 x 109/l Marcumar ");
    }
    // Offered as RTF alone, the paste is offered at all.
    QApplication::clipboard()->setMimeData(new QMimeData);
    TRichEdit edit;
    EXPECT_FALSE(edit.canPaste());
    auto mime = std::make_unique<QMimeData>();
    mime->setData("text/rtf", QByteArray::fromStdString(rtf));
    QApplication::clipboard()->setMimeData(mime.release());
    EXPECT_TRUE(edit.canPaste());
}

// A format named as RTF that holds none, and an RTF document the reader
// refuses, leave the paste to the HTML or text beside them.
TEST(RichEditPaste, FormatsHoldingNoReadableRtfPasteTheTextBesideThem)
{
    const std::string tooDeep = "{\\rtf1 " + std::string(2000, '{') + "x";
    for (const std::string& content : {std::string("Fettdruck <bold>x</bold>"), tooDeep}) {
        auto mime = std::make_unique<QMimeData>();
        mime->setData("text/richtext", QByteArray::fromStdString(content));
        mime->setText("als Text");
        TRichEdit edit;
        PasteWithCtrlV(edit, std::move(mime));
        EXPECT_EQ(edit.Text(), "als Text");
    }
}

// A numbered list, a bullet list and a lab table pasted as a word processor
// offers them (HTML), a fourth item added with Return: saved (as OK stores
// the text) and loaded again, each item's number or bullet stands before it
// on its line, the items' texts at the indent the editor showed them at,
// and each table row on one line with its cells in order, each column's
// cells one below the other. Loaded and saved once more, the same.
TEST(RichEditPaste, ListsAndTablesPastedAsHtmlKeepTheirNumbersAndRows)
{
    TRichEdit edit;
    edit.resize(700, 500);
    edit.show();
    testrtf::PasteListsAndTable(edit);
    const QTextDocument& pasted = *edit.document();
    const QStringList items = {"KHK", "Hypertonie", "Diabetes", "Adipositas"};
    std::map<QString, double> shownAt;  // where the editor shows each item's text
    for (int i = 0; i < items.size(); ++i) {
        const QTextBlock block = BlockStarting(pasted, items[i]);
        ASSERT_NE(block.textList(), nullptr) << items[i].toStdString();
        EXPECT_EQ(block.textList()->itemText(block), QString::number(i + 1) + ".");
        shownAt[items[i]] = XOf(block, 0);
    }
    shownAt["ASS 100"] = XOf(BlockStarting(pasted, "ASS"), 0);

    const std::string saved = edit.Rtf();
    TRichEdit loaded;
    loaded.resize(700, 500);
    loaded.show();
    loaded.SetRtf(saved);
    const QTextDocument& doc = *loaded.document();
    EXPECT_EQ(loaded.Text(),
              "1.\tKHK\n2.\tHypertonie\n3.\tDiabetes\n4.\tAdipositas\n•\tASS 100\n"
              "Kalium\tmmol/l\t4,5\nNatrium i. S.\tmmol/l\t140\nKontrolle in 4 Wochen")
        << saved;
    for (const auto& [item, x] : shownAt) {
        SCOPED_TRACE(item.toStdString());
        const QTextBlock own = [&] {
            for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
                if (b.text().endsWith("\t" + item))
                    return b;
            return QTextBlock();
        }();
        ASSERT_TRUE(own.isValid());
        EXPECT_EQ(own.layout()->lineCount(), 1);
        const qsizetype text = own.text().indexOf('\t') + 1;
        EXPECT_LT(XOf(own, 0), XOf(own, text - 1));  // the mark before its tab
        EXPECT_NEAR(XOf(own, text), x, 1);
    }
    std::vector<double> columns;
    for (const char* row : {"Kalium", "Natrium"}) {
        SCOPED_TRACE(row);
        const QTextBlock block = BlockStarting(doc, row);
        ASSERT_TRUE(block.isValid());
        EXPECT_EQ(block.layout()->lineCount(), 1);
        const qsizetype unit = block.text().indexOf('\t') + 1;
        const qsizetype value = block.text().indexOf('\t', unit) + 1;
        EXPECT_GT(XOf(block, unit), XOf(block, unit - 1));
        EXPECT_GT(XOf(block, value), XOf(block, value - 1));
        columns.push_back(XOf(block, unit));
        columns.push_back(XOf(block, value));
    }
    EXPECT_EQ(columns[0], columns[2]);
    EXPECT_EQ(columns[1], columns[3]);
    TRichEdit again;
    again.SetRtf(loaded.Rtf());
    EXPECT_EQ(again.Rtf(), loaded.Rtf());
}

// A pasted list in a large font whose numbers reach two digits: saved and
// loaded again, every item's text at the same indent after its number, the
// widest too.
TEST(RichEditPaste, ListsOfWideNumbersKeepTheirTextsInOneColumn)
{
    TRichEdit edit;
    edit.resize(700, 800);
    edit.show();
    QString html = "<ol style=\"font-size: 16pt\">";
    QString expected;
    for (int i = 1; i <= 10; ++i) {
        html += "<li>Punkt</li>";
        expected += QString("%1%2.\tPunkt").arg(i > 1 ? "\n" : "").arg(i);
    }
    auto mime = std::make_unique<QMimeData>();
    mime->setHtml(html + "</ol>");
    PasteWithCtrlV(edit, std::move(mime));
    TRichEdit loaded;
    loaded.resize(700, 800);
    loaded.show();
    loaded.SetRtf(edit.Rtf());
    ASSERT_EQ(QString::fromStdString(loaded.Text()), expected);
    const QTextDocument& doc = *loaded.document();
    const double first = XOf(doc.begin(), 3);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        EXPECT_EQ(XOf(block, block.text().indexOf('\t') + 1), first) << block.blockNumber();
}

// Tables with a cell spanning columns or rows, a table inside a cell and a
// cell of a list, a tab and a line break, as Qt reads them from HTML:
// written and read back, each row one line of its cells' text in order,
// a cell of a row above an empty one.
TEST(RichEditPaste, TablesWithSpannedAndNestedCellsKeepEachRowOnOneLine)
{
    struct Case {
        const char* html;
        QString text;
    };
    const Case cases[] = {
        {"<table><tr><td colspan=2>Kopf</td><td>C</td></tr><tr><td>a</td><td>b</td><td>c</td>"
         "</tr></table>",
         "\nKopf\tC\na\tb\tc"},
        {"<table><tr><td rowspan=2>Zeilen</td><td>x</td></tr><tr><td>y</td></tr></table><p>nach</p>",
         "\nZeilen\tx\n\ty\nnach"},
        {"<table><tr><td>aussen<table><tr><td>in1</td><td>in2</td></tr></table></td>"
         "<td>rechts</td></tr></table>",
         "\naussen in1 in2\trechts"},
        {"<table><tr><td><ol><li>eins</li><li>zwei</li></ol></td><td>mit&#9;Tab<br>und "
         "Umbruch</td></tr></table>",
         "\n1. eins 2. zwei\tmit Tab und Umbruch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        QTextDocument pasted;
        pasted.setHtml(c.html);
        QTextDocument back;
        RtfToDocument(DocumentToRtf(pasted), back);
        EXPECT_EQ(back.toPlainText(), c.text);
    }
}
