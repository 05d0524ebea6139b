// What other programs put on the clipboard, pasted into a findings editor
// with Ctrl+V: RTF read by the project's own reader before HTML and plain
// text.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rtf/RtfDocuments.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/rtf/RtfListItem.h"
#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/TableGrid.h"
#include "support/PastedLists.h"
#include "support/RtfPictures.h"
#include "support/RtfRoundTrip.h"
#include "support/ShownPictures.h"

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

// Where the editor shows the first paragraph of the table's cell (px).
QRectF Shown(const QTextTable& table, int row, int column)
{
    const QTextBlock block = table.cellAt(row, column).firstCursorPosition().block();
    return block.document()->documentLayout()->blockBoundingRect(block);
}

// Whether the editor shows the table as a grid: the cells of a row side by
// side, left to right, at one height; those of a column one below the
// other, at one place.
void ExpectGrid(const QTextTable& table)
{
    for (int row = 0; row < table.rows(); ++row)
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;
            SCOPED_TRACE(QString("%1,%2").arg(row).arg(column).toStdString());
            const QRectF at = Shown(table, row, column);
            if (column > 0 && table.cellAt(row, column - 1).row() == row)
                EXPECT_GT(at.left(),
                          Shown(table, row, table.cellAt(row, column - 1).column()).right());
            if (row > 0 && table.cellAt(row - 1, column).column() == column &&
                table.cellAt(row - 1, column).columnSpan() == cell.columnSpan())
                EXPECT_NEAR(at.left(),
                            Shown(table, table.cellAt(row - 1, column).row(), column).left(), 0.5);
            if (row > 0)
                EXPECT_GT(at.top(),
                          Shown(table, table.cellAt(row - 1, column).row(), column).bottom() - 0.5);
        }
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

namespace {

// The colours of the picture of the test data (red left, blue right), as
// drawn.
bool RedOrBlue(QColor c)
{
    return (c.red() > 170 && c.green() < 70 && c.blue() < 70) ||
           (c.blue() > 170 && c.red() < 70 && c.green() < 100);
}

// The formats of the pictures taking room (those of HTML at their pixels'
// size where they name none).
std::vector<QTextImageFormat> PicturesOf(const QTextDocument& doc)
{
    std::vector<QTextImageFormat> pictures;
    for (const QTextImageFormat& object : Objects(doc))
        if (object.width() > 0 || !object.hasProperty(QTextFormat::ImageWidth))
            pictures.push_back(object);
    return pictures;
}

// An editor shown with a text, laid out and painted as on a screen.
std::unique_ptr<TRichEdit> ShownEditor(const std::string& rtf)
{
    auto edit = std::make_unique<TRichEdit>();
    edit->resize(600, 300);
    edit->show();
    edit->SetRtf(rtf);
    return edit;
}

// The picture of the test data, 2 x 1 cm, shown in the editor at its size.
void ExpectThePictureShown(TRichEdit& edit)
{
    const std::vector<QTextImageFormat> pictures = PicturesOf(*edit.document());
    ASSERT_EQ(pictures.size(), 1u) << Marked(*edit.document()).toStdString();
    EXPECT_NEAR(pictures[0].width(), 2 / 2.54 * 96, 0.2);
    EXPECT_NEAR(pictures[0].height(), 1 / 2.54 * 96, 0.2);
    EXPECT_EQ(testpictures::ShownInEditor(edit, RedOrBlue), 1);
}

// How often `part` stands in `text`.
int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The PNG picture of the test data as LibreOffice writes its start.
const std::string kTestPictureHex = "89504e470d0a1a0a0000000d494844520000002800000014";

}  // namespace

// A picture LibreOffice puts in a shape, anchored to its paragraph or to a
// character, or as a character (a picture of a word processor with its
// alternate for older readers; a drawing shape in a SHAPE field), pasted:
// shown at its size (2 x 1 cm) where it stands; saved (as OK stores the
// text) with the shape whole and its picture once, and loaded again: shown
// the same, saved the same.
TEST(RichEditPaste, PicturesAWordProcessorPutsInShapesAreShownAndKept)
{
    struct Case {
        const char* file;
        const char* kept;  // of the shape, in the text saved
    };
    const Case cases[] = {
        {"picture-anchored-to-paragraph.rtf", "{\\sp{\\sn pib}{\\sv {\\pict"},
        {"picture-anchored-to-character.rtf", "{\\sp{\\sn pib}{\\sv {\\pict"},
        {"picture-as-character.rtf", "{\\nonshppict{\\pict"},
        {"picture-shape-as-character.rtf", "{\\field{\\*\\fldinst SHAPE }{\\fldrslt{\\shp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string rtf = DataFile(c.file);
        ASSERT_TRUE(IsRtf(rtf));
        auto mime = std::make_unique<QMimeData>();
        mime->setData("text/rtf", QByteArray::fromStdString(rtf));
        mime->setText("Bild:  Ende");
        const std::unique_ptr<TRichEdit> edit = ShownEditor("{\\rtf1\\ansi Befund: }");
        PasteWithCtrlV(*edit, std::move(mime));
        EXPECT_EQ(edit->Text(), "Befund: Bild:  Ende");
        ExpectThePictureShown(*edit);

        const std::string saved = edit->Rtf();
        EXPECT_NE(saved.find(c.kept), std::string::npos) << saved;
        EXPECT_EQ(Count(saved, kTestPictureHex), 1) << saved;
        const std::unique_ptr<TRichEdit> loaded = ShownEditor(saved);
        EXPECT_EQ(Marked(*loaded->document()), Marked(*edit->document()));
        ExpectThePictureShown(*loaded);
        EXPECT_EQ(loaded->Rtf(), saved);
    }
}

// LibreOffice's picture in a shape in a format the program does not
// decode: pasted from the HTML beside it where that shows the picture
// (shown, saved and loaded again as a picture); else from the RTF, the
// shape kept in a box marked as not shown and the user told once. A
// findings editor's own copy of it tells nothing again.
TEST(RichEditPaste, APictureThatCannotBeShownIsPastedFromTheHtmlOrTold)
{
    std::string rtf = DataFile("picture-anchored-to-character.rtf");
    const std::size_t png = rtf.find("\\pngblip");
    ASSERT_NE(png, std::string::npos);
    rtf.replace(png, 8, "\\wmetafile8");
    const QString dataUrl =
        "data:image/png;base64," +
        QByteArray::fromStdString(testrtf::Png(QColor(200, 30, 30), 40, 20)).toBase64();
    struct Case {
        const char* name;
        QString html;  // none where null
        bool told;
    };
    const Case cases[] = {
        {"HTML with the picture",
         "<p>Bild: <img src=\"" + dataUrl + "\" width=\"76\" height=\"38\"> Ende</p>", false},
        {"HTML without it", "<p>Bild: Ende</p>", true},
        {"HTML whose picture is not found", "<p>Bild: <img src=\"file:///fehlt.png\"> Ende</p>",
         true},
        {"no HTML", QString(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mime = std::make_unique<QMimeData>();
        mime->setData("text/rtf", QByteArray::fromStdString(rtf));
        if (!c.html.isNull())
            mime->setHtml(c.html);
        mime->setText("Bild:  Ende");
        const std::unique_ptr<TRichEdit> edit = ShownEditor("{\\rtf1\\ansi Befund: }");
        TMessageBoxRecorder boxes;
        PasteWithCtrlV(*edit, std::move(mime));
        const std::string saved = edit->Rtf();
        const std::unique_ptr<TRichEdit> loaded = ShownEditor(saved);
        for (TRichEdit* shown : {edit.get(), loaded.get()}) {
            const std::vector<QTextImageFormat> pictures = PicturesOf(*shown->document());
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_EQ(testpictures::ShownInEditor(*shown, RedOrBlue), c.told ? 0 : 1);
        }
        ASSERT_EQ(boxes.Count(), c.told ? 1u : 0u);
        if (!c.told)
            continue;
        EXPECT_EQ(boxes.Last().Caption, "Hinweis");
        EXPECT_NE(boxes.Last().Text.find("ein Bild, das nicht dargestellt werden kann"),
                  std::string::npos);
        EXPECT_NE(saved.find("{\\sp{\\sn pib}{\\sv {\\pict"), std::string::npos) << saved;
        EXPECT_EQ(Count(saved, "\\wmetafile8"), 1);
        // Copied in the editor and pasted again: nothing more to tell.
        edit->selectAll();
        edit->copy();
        edit->moveCursor(QTextCursor::End);
        edit->paste();
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(PicturesOf(*edit->document()).size(), 2u);
    }
}

// Numbered lists a browser offers as HTML starting at another number
// (<ol start=3>), in each style, and one inside such a list: pasted, each
// item's number the one its source shows, before its text; saved (as OK
// stores the text) and loaded again, the same numbers, each item's text
// where the editor showed it; saved the same again (runs of one format
// parted or not). A list starting at 1,
// and one whose other attribute holds "start", are numbered from 1 as
// ever.
TEST(RichEditPaste, ListsStartingAtAnotherNumberKeepTheNumbersTheirSourceShows)
{
    struct Case {
        const char* html;
        QString pasted, loaded;
    };
    const Case cases[] = {
        {"<ol start=\"3\" style=\"color: rgb(32, 33, 36); font-family: Arial\">"
         "<li>Hypertonie</li><li>Adipositas</li></ol>",
         "3.\tHypertonie\n4.\tAdipositas", "3.\tHypertonie\n4.\tAdipositas"},
        {"<OL START='27' type=\"a\"><li>Punkt</li></OL>", "aa.\tPunkt", "aa.\tPunkt"},
        {"<ol type=\"I\" start=9 style='margin-left: 2em'><li>neun</li><li>zehn</li></ol>",
         "IX.\tneun\nX.\tzehn", "IX.\tneun\nX.\tzehn"},
        {"<ol start=\"0\"><li>null</li><li>eins</li></ol>", "0.\tnull\n1.\teins",
         "0.\tnull\n1.\teins"},
        {"<ol style=color:red start=5><li>rot</li></ol>", "5.\trot", "5.\trot"},
        {"<ol start=\"2\"><li>KHK<ol><li>stabil</li></ol></li><li>Hypertonie</li></ol>",
         "2.\tKHK\nstabil\n3.\tHypertonie", "2.\tKHK\n1.\tstabil\n3.\tHypertonie"},
        {"<ol start=\"1\"><li>eins</li></ol><ol data-start=\"5\"><li>zwei</li></ol>", "eins\nzwei",
         "1.\teins\n1.\tzwei"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        TRichEdit edit;
        edit.resize(700, 300);
        edit.show();
        auto mime = std::make_unique<QMimeData>();
        mime->setHtml(c.html);
        mime->setText("3. Hypertonie");
        PasteWithCtrlV(edit, std::move(mime));
        EXPECT_EQ(QString::fromStdString(edit.Text()), c.pasted);

        const std::string saved = edit.Rtf();
        TRichEdit loaded;
        loaded.resize(700, 300);
        loaded.show();
        loaded.SetRtf(saved);
        EXPECT_EQ(QString::fromStdString(loaded.Text()), c.loaded);
        for (QTextBlock block = edit.document()->begin(), again = loaded.document()->begin();
             block.isValid() && again.isValid(); block = block.next(), again = again.next()) {
            const qsizetype text = block.text().indexOf('\t') + 1;
            const qsizetype textAgain = again.text().indexOf('\t') + 1;
            EXPECT_NEAR(XOf(block, text), XOf(again, textAgain), 1) << again.text().toStdString();
        }
        EXPECT_EQ(testrtf::JoinedRuns(loaded.Rtf()), testrtf::JoinedRuns(saved));
    }
}

// The number of a list counted from another start is written as Qt writes
// that number in the list's style, with its prefix and suffix or without:
// a list of 60 items counted from 11 shows at each item what Qt shows at
// the item ten further on.
TEST(RichEditPaste, ListNumbersFromAStartAreWrittenAsQtWritesThem)
{
    for (const QTextListFormat::Style style :
         {QTextListFormat::ListDecimal, QTextListFormat::ListLowerAlpha,
          QTextListFormat::ListUpperAlpha, QTextListFormat::ListLowerRoman,
          QTextListFormat::ListUpperRoman})
        for (const bool own : {false, true}) {
            SCOPED_TRACE(std::to_string(int(style)) + (own ? " (a) " : " 1."));
            QTextDocument doc;
            QTextCursor cursor(&doc);
            QTextListFormat format;
            format.setStyle(style);
            if (own) {
                format.setNumberPrefix("(");
                format.setNumberSuffix(")");
            } else {
                format.clearProperty(QTextFormat::ListNumberSuffix);
            }
            QTextList* list = cursor.insertList(format);
            for (int i = 1; i < 60; ++i)
                cursor.insertBlock();
            std::vector<QString> qt;
            for (int i = 0; i < list->count(); ++i)
                qt.push_back(ListMarkOf(list->item(i)));
            SetListStart(format, 11);
            list->setFormat(format);
            for (int i = 0; i + 10 < list->count(); ++i)
                EXPECT_EQ(ListMarkOf(list->item(i)), qt[std::size_t(i) + 10]) << i;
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
              "1.\tKHK\n2.\tHypertonie\n3.\tDiabetes\n4.\tAdipositas\n•\tASS 100\n\n"
              "Kalium\nmmol/l\n4,5\nNatrium i. S.\nmmol/l\n140\n\nKontrolle in 4 Wochen")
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
    const QTextTable* table = FirstTable(doc);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 2);
    ASSERT_EQ(table->columns(), 3);
    const char* const cells[][3] = {{"Kalium", "mmol/l", "4,5"},
                                    {"Natrium i. S.", "mmol/l", "140"}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(CellText(*table, row, column), cells[row][column]);
    ExpectGrid(*table);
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

// LibreOffice's RTF of a lab table with a cell spanning two columns, offered
// with its HTML and text as LibreOffice offers them, pasted, stored (OK)
// and loaded again: the same table, each value in its cell, shown as a
// grid; stored again the same. Copied whole or in part into another
// findings text, a table still.
TEST(RichEditPaste, LibreOfficeTablePastedStoredAndLoadedStaysATable)
{
    const std::string rtf = DataFile("libreoffice-lab-table.rtf");
    ASSERT_FALSE(rtf.empty());
    TRichEdit edit;
    edit.resize(700, 500);
    edit.show();
    auto mime = std::make_unique<QMimeData>();
    mime->setData("text/rtf", QByteArray::fromStdString(rtf));
    mime->setHtml("<table><tr><td>Parameter</td><td>Einheit</td><td>Ergebnis</td></tr></table>");
    mime->setText("Parameter\tEinheit\tErgebnis\nNatrium\tmmol/l\t139");
    PasteWithCtrlV(edit, std::move(mime));
    const std::string saved = edit.Rtf();
    TRichEdit loaded;
    loaded.resize(700, 500);
    loaded.show();
    loaded.SetRtf(saved);
    const QTextTable* table = FirstTable(*loaded.document());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 4);
    ASSERT_EQ(table->columns(), 3);
    const char* const cells[][3] = {{"Parameter", "Einheit", "Ergebnis"},
                                    {"Natrium", "mmol/l", "139"},
                                    {"Kalium", "mmol/l", "4,1"},
                                    {"Kreatinin i. S. (mg/dl)", nullptr, "0,9"}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            if (cells[row][column])
                EXPECT_EQ(CellText(*table, row, column), cells[row][column]) << row << column;
    EXPECT_EQ(table->cellAt(3, 0).columnSpan(), 2);
    ExpectGrid(*table);
    EXPECT_EQ(loaded.Rtf(), saved);

    // Copied whole, and the cells of two rows, into another findings text.
    QTextCursor rows = table->cellAt(1, 0).firstCursorPosition();
    rows.setPosition(table->cellAt(2, 2).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole" : "two rows");
        if (whole)
            loaded.selectAll();
        else
            loaded.setTextCursor(rows);
        loaded.copy();
        TRichEdit other;
        other.paste();
        TRichEdit stored;
        stored.SetRtf(other.Rtf());
        const QTextTable* copy = FirstTable(*stored.document());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->rows(), whole ? 4 : 2);
        EXPECT_EQ(copy->columns(), 3);
        EXPECT_EQ(CellText(*copy, whole ? 2 : 1, 2), "4,1");
    }
}

// A lab table of ten columns and one with a remark of 280 characters pasted
// (as HTML, as a browser offers them) into editors of different widths:
// stored the same in each, their cells' edges inside the text box.
TEST(RichEditPaste, StoredTableIsTheSameWhateverTheEditorsWidth)
{
    QString wide = "<table border=1 width=100%><tr>";
    for (int column = 1; column <= 10; ++column)
        wide += QString("<td>Wert %1 (10<sup>9</sup>/l)</td>").arg(column);
    wide += "</tr></table>";
    const QString remark = QString("Bemerkung ").repeated(28);
    const QString longCell =
        "<table border=1><tr><td>Natrium</td><td>" + remark + "</td><td>mmol/l</td></tr></table>";
    for (const QString& html : {wide, longCell}) {
        std::vector<std::string> stored;
        for (int width : {300, 700, 1600}) {
            TRichEdit edit;
            edit.resize(width, 400);
            edit.show();
            auto mime = std::make_unique<QMimeData>();
            mime->setHtml(html);
            PasteWithCtrlV(edit, std::move(mime));
            stored.push_back(edit.Rtf());
        }
        EXPECT_EQ(stored[1], stored[0]);
        EXPECT_EQ(stored[2], stored[0]);
        QTextDocument doc;
        RtfToDocument(stored[0], doc);
        const QTextTable* table = FirstTable(doc);
        ASSERT_NE(table, nullptr);
        const std::string& rtf = stored[0];
        for (std::size_t at = rtf.find("\\cellx"); at != std::string::npos;
             at = rtf.find("\\cellx", at + 1))
            EXPECT_LE(std::stoi(rtf.substr(at + 6)), kRtfTextBoxTwips);
    }
}

// Stored and loaded again in the findings dialog's narrow editor, a table
// is shown as wide as before OK: one as wide as the text (pasted as a
// browser offers it, 100 % wide) as wide as the editor's text, one
// narrower (LibreOffice's) at its own width.
TEST(RichEditPaste, LoadedTablesAreShownAsWideAsBeforeOk)
{
    const QString wide = "<table border=1 width=100%><tr><td>Natrium</td><td>" +
                         QString("Bemerkung ").repeated(28) + "</td><td>mmol/l</td></tr></table>";
    for (const bool html : {true, false}) {
        SCOPED_TRACE(html ? "HTML" : "RTF");
        TRichEdit edit;
        edit.resize(330, 300);
        edit.show();
        auto mime = std::make_unique<QMimeData>();
        if (html)
            mime->setHtml(wide);
        else
            mime->setData("text/rtf",
                          QByteArray::fromStdString(DataFile("libreoffice-lab-table.rtf")));
        PasteWithCtrlV(edit, std::move(mime));
        const auto shownWidth = [](const TRichEdit& e) {
            const QTextTable* table = FirstTable(*e.document());
            return table ? e.document()
                               ->documentLayout()
                               ->frameBoundingRect(const_cast<QTextTable*>(table))
                               .width()
                         : -1.0;
        };
        const double pasted = shownWidth(edit);
        TRichEdit loaded;
        loaded.resize(330, 300);
        loaded.show();
        loaded.SetRtf(edit.Rtf());
        EXPECT_NEAR(shownWidth(loaded), pasted, 4);
        EXPECT_LE(shownWidth(loaded), loaded.viewport()->width());
    }
}
