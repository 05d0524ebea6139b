// Where the columns of findings tables stand in the stored text: tables
// wider than any page read whole and scaled into the text box in
// proportion, an indented one with its indent; the page the box lies on
// named for other readers; the words of every cell kept, those of cells
// merged into others and past the 64th column too; a transparent
// background, or one of no colour, stored as none.
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RtfDocuments.h"
#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/RtfCharFormat.h"
#include "platform/ui/rtf/TableGrid.h"
#include "support/RtfRoundTrip.h"
#include "support/WideTables.h"

namespace {

using testrtf::FirstRowEdges;
using testrtf::RtfNumbers;

// Every column of `written` has the share of the table its column of
// `source` has (to a twip of the box), and the edges rise.
void ExpectInProportion(const std::vector<int>& written, const std::vector<int>& source)
{
    ASSERT_EQ(written.size(), source.size());
    const double scale =
        double(written.back() - written.front()) / (source.back() - source.front());
    for (std::size_t i = 1; i < written.size(); ++i) {
        SCOPED_TRACE("column " + std::to_string(i));
        EXPECT_GT(written[i], written[i - 1]);
        EXPECT_NEAR(written[i] - written.front(), (source[i] - source.front()) * scale, 1.0);
    }
}

// The document's text as the editor shows it.
std::string Shown(const std::string& rtf)
{
    QTextDocument doc;
    RtfToDocument(rtf, doc);
    return testrtf::MarkedText(doc).toStdString();
}

// Words and cells of the background `none` beside ones of real colours,
// stored and read again.
void ExpectStoredWithoutBackground(const QString& none)
{
    QTextDocument pasted;
    pasted.setHtml(
        QString("<p><span style=\"background: %1\">Sinusrhythmus</span> "
                "<span style=\"background-color: #ffff00\">gelb</span></p>"
                "<table><tr><td style=\"background: %1\">Natrium</td>"
                "<td bgcolor=\"%1\">139</td><td bgcolor=\"#c0c0c0\">grau</td></tr></table>")
            .arg(none));
    const std::string stored = DocumentToRtf(pasted);
    // Qt gives the grey cell's words its background too.
    EXPECT_EQ(RtfNumbers(stored, "highlight").size(), 2u) << stored;
    EXPECT_EQ(RtfNumbers(stored, "clcbpat").size(), 1u) << stored;
    EXPECT_EQ(stored.find("\\red0\\green0\\blue0;"), std::string::npos) << stored;
    QTextDocument back;
    RtfToDocument(stored, back);
    EXPECT_FALSE(PaintsBackground(FormatAt(back, Find(back, "Sinus")).background()));
    EXPECT_EQ(FormatAt(back, Find(back, "gelb")).background().color(), QColor(255, 255, 0));
    const QTextTable* table = FirstTable(back);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(PaintsBackground(table->cellAt(0, 0).format().background()));
    EXPECT_FALSE(PaintsBackground(table->cellAt(0, 1).format().background()));
    EXPECT_EQ(table->cellAt(0, 2).format().background().color(), QColor(192, 192, 192));
}

}  // namespace

// A lab history of 640 mm (\cellx up to 36283) and LibreOffice's table of
// a web page (\cellx up to 65530): read with every column, stored inside
// the text box with each column in proportion and the edges rising, every
// value in its cell; read and stored again the same.
TEST(RtfTableEdges, TablesWiderThanAPageAreScaledIntoTheBoxInProportion)
{
    const testrtf::WideTable history = testrtf::LabHistory();
    const std::string relative = DataFile("libreoffice-relative-table.rtf");
    ASSERT_FALSE(relative.empty());
    for (const std::string* source : {&history.rtf, &relative}) {
        SCOPED_TRACE(source == &relative ? "LibreOffice" : "history");
        QTextDocument doc;
        RtfToDocument(*source, doc);
        const std::string stored = DocumentToRtf(doc);
        const std::vector<int> edges = FirstRowEdges(stored);
        EXPECT_EQ(edges.front(), 0);
        EXPECT_EQ(edges.back(), kRtfTextBoxTwips);
        ExpectInProportion(edges, FirstRowEdges(*source));
        EXPECT_EQ(Shown(stored), Shown(*source));
        QTextDocument back;
        RtfToDocument(stored, back);
        EXPECT_EQ(DocumentToRtf(back), stored);
    }
    const std::string shown = Shown(history.rtf);
    EXPECT_NE(shown.find("<table 4x31>"), std::string::npos);
    for (const char* word : {"T27", "T30", "a27", "c30"})
        EXPECT_NE(shown.find(std::string("\n") + word + "\n"), std::string::npos) << word;
}

// An indented table wider than a page is scaled into the box with its
// indent: stored indented by the indent's share, its columns in
// proportion.
TEST(RtfTableEdges, AnIndentedWideTableIsScaledWithItsIndent)
{
    const std::vector<int> source{2000, 12000, 22000, 32000};
    QTextDocument doc;
    RtfToDocument(
        "{\\rtf1 \\trowd\\trleft2000\\cellx12000\\cellx22000\\cellx32000"
        "\\pard\\intbl a\\cell b\\cell c\\cell\\row}",
        doc);
    const std::vector<int> edges = FirstRowEdges(DocumentToRtf(doc));
    ASSERT_EQ(edges.size(), source.size());
    const double scale = double(kRtfTextBoxTwips) / source.back();
    EXPECT_NEAR(edges.front(), source.front() * scale, 1.0);
    EXPECT_EQ(edges.back(), kRtfTextBoxTwips);
    ExpectInProportion(edges, source);
}

// Edges no word processor writes (further than 74 m, or not rising) are
// bounded: the table is still read with all its cells and stored inside
// the box, its edges rising.
TEST(RtfTableEdges, EdgesNoWordProcessorWritesAreBounded)
{
    for (const char* definition : {"\\trowd\\trleft-999999999\\cellx999999999\\cellx1000",
                                   "\\trowd\\cellx2000\\cellx999999999\\cellx2000000000"}) {
        SCOPED_TRACE(definition);
        const std::string rtf =
            std::string("{\\rtf1 ") + definition + "\\intbl a\\cell b\\cell c\\cell\\row}";
        QTextDocument doc;
        RtfToDocument(rtf, doc);
        const std::string stored = DocumentToRtf(doc);
        const std::vector<int> edges = FirstRowEdges(stored);
        ASSERT_EQ(edges.size(), 4u) << stored;
        for (std::size_t i = 1; i < edges.size(); ++i)
            EXPECT_GT(edges[i], edges[i - 1]);
        EXPECT_GE(edges.front(), 0);
        EXPECT_LE(edges.back(), kRtfTextBoxTwips);
        EXPECT_EQ(Shown(stored),
                  "<table 1x3>\n<cell 0,0>\na\n<cell 0,1>\nb\n<cell 0,2>\nc\n</table>");
    }
}

// The stored text names the page its tables were laid out for (the
// report's A4 landscape and its margins): every edge of a table as wide as
// the box lies inside the text width they give. The reader reads a text
// the same with the page words and without.
TEST(RtfTableEdges, StoredTextNamesThePageItWasLaidOutFor)
{
    QTextDocument doc;
    RtfToDocument(DataFile("libreoffice-relative-table.rtf"), doc);
    const std::string stored = DocumentToRtf(doc);
    const int paperWidth = RtfNumbers(stored, "paperw").at(0);
    const int paperHeight = RtfNumbers(stored, "paperh").at(0);
    const int left = RtfNumbers(stored, "margl").at(0);
    const int right = RtfNumbers(stored, "margr").at(0);
    EXPECT_EQ(paperWidth, 16838);
    EXPECT_EQ(paperHeight, 11906);
    EXPECT_NE(stored.find("\\landscape"), std::string::npos);
    EXPECT_GT(RtfNumbers(stored, "margt").at(0), 0);
    EXPECT_GT(RtfNumbers(stored, "margb").at(0), 0);
    const int textWidth = paperWidth - left - right;
    EXPECT_EQ(textWidth, kRtfTextBoxTwips);
    for (int edge : RtfNumbers(stored, "cellx")) {
        EXPECT_GT(edge, 0);
        EXPECT_LE(edge, textWidth);
    }
    for (int edge : RtfNumbers(stored, "trleft"))
        EXPECT_GE(edge, 0);

    const std::string page = "\\paperw16838\\paperh11906\\landscape\\margl1848\\margr1038";
    const std::string text =
        "\\pard\\tx2268 Kalium\\tab 4,1\\par\\trowd\\cellx3000\\cellx6000"
        "\\intbl a\\cell b\\cell\\row}";
    QTextDocument without, with;
    RtfToDocument("{\\rtf1\\ansi " + text, without);
    RtfToDocument("{\\rtf1\\ansi" + page + " " + text, with);
    EXPECT_EQ(DocumentToRtf(with), DocumentToRtf(without));
}

// The words of the later parts of cells merged across (\clmrg) and down
// (\clvmrg), and of cells past the 64th of a row, are kept in the cell
// they are shown in, at the paste and at every load.
TEST(RtfTableEdges, WordsOfMergedPartsAndOfCellsPastTheColumnsAreKept)
{
    QTextDocument merged;
    RtfToDocument(
        "{\\rtf1 \\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\intbl Kopf\\cell "
        "quer\\cell C\\cell\\row\\trowd\\clvmgf\\cellx1000\\cellx2000\\cellx3000\\intbl oben\\cell "
        "x\\cell y\\cell\\row\\trowd\\clvmrg\\cellx1000\\cellx2000\\cellx3000\\intbl unten\\cell "
        "z\\cell w\\cell\\row}",
        merged);
    const QTextTable* table = FirstTable(merged);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CellText(*table, 0, 0), QString("Kopf\u2029quer"));
    EXPECT_EQ(CellText(*table, 1, 0), QString("oben\u2029unten"));
    EXPECT_EQ(table->cellAt(1, 0).rowSpan(), 2);

    std::string row = "{\\rtf1 \\trowd";
    for (int cell = 1; cell <= 70; ++cell)
        row += "\\cellx" + std::to_string(200 * cell);
    row += "\\intbl";
    for (int cell = 1; cell <= 70; ++cell)
        row += " w" + std::to_string(cell) + "\\cell";
    row += "\\row}";
    QTextDocument wide;
    RtfToDocument(row, wide);
    const QString text = wide.toPlainText();
    for (int cell = 1; cell <= 70; ++cell)
        EXPECT_TRUE(text.contains(QRegularExpression(QString("\\bw%1\\b").arg(cell)))) << cell;
    QTextDocument wideBack;
    RtfToDocument(DocumentToRtf(wide), wideBack);
    EXPECT_EQ(wideBack.toPlainText(), text);
    QTextDocument back;
    RtfToDocument(DocumentToRtf(merged), back);
    EXPECT_EQ(testrtf::MarkedText(back), testrtf::MarkedText(merged));
}

// Words and cells whose background is transparent (as web pages and
// LibreOffice's HTML give them) or of no colour (a keyword Qt's reader
// makes a brush of no valid colour) are stored without a background, and
// shown again without one; a coloured one is kept.
TEST(RtfTableEdges, BackgroundsThatPaintNothingAreStoredAsNone)
{
    for (const char* none : {"transparent", "inherit", "initial", "unset", "currentcolor"}) {
        SCOPED_TRACE(none);
        ExpectStoredWithoutBackground(QString(none));
    }
}

// A table inside a cell whose columns fill the cell's text (as the writer
// writes one Qt laid out as wide as its cell) is shown as wide as its
// cell, whatever the editor's width; one narrower at its own width.
TEST(RtfTableEdges, ATableFillingItsCellIsShownAsWideAsItsCell)
{
    for (const int right : {4784, 3000}) {
        SCOPED_TRACE(right);
        QTextDocument doc;
        RtfToDocument(
            "{\\rtf1 \\trowd\\trgaph108\\cellx5000\\cellx8000\\pard\\intbl "
            "Labor\\par\\pard\\intbl\\itap2 a\\nestcell b\\nestcell{\\*\\nesttableprops"
            "\\trowd\\trgaph0\\cellx2000\\cellx" +
                std::to_string(right) + "\\nestrow}\\pard\\intbl\\itap1 \\cell rechts\\cell\\row}",
            doc);
        const QTextTable* outer = FirstTable(doc);
        ASSERT_NE(outer, nullptr);
        QTextTable* inner = nullptr;
        for (QTextFrame* frame : outer->childFrames())
            inner = qobject_cast<QTextTable*>(frame);
        ASSERT_NE(inner, nullptr);
        const QTextLength width = inner->format().width();
        EXPECT_EQ(width.type(),
                  right == 4784 ? QTextLength::PercentageLength : QTextLength::FixedLength);
        EXPECT_EQ(CellText(*inner, 0, 1), "b");
    }
}
