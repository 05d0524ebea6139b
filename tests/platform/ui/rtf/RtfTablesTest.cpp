// Tables of findings texts: RTF tables read as tables (rows, cells merged
// across and down, tables inside cells, the cells' lines), the editor's
// tables written as RTF tables inside the text box and read back the same;
// rows of tabs stored before stay paragraphs; pictures in cells shown.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "RtfDocuments.h"
#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/RtfTabStops.h"
#include "platform/ui/rtf/TableCellBorders.h"
#include "platform/ui/rtf/TableGrid.h"
#include "support/RtfPictures.h"
#include "support/RtfRoundTrip.h"
#include "support/ShownPictures.h"
#include "support/WideTables.h"

namespace {

std::vector<int> Numbers(const std::string& rtf, const std::string& word)
{
    return testrtf::RtfNumbers(rtf, word);
}

QString Read(const std::string& rtf)
{
    QTextDocument doc;
    RtfToDocument(rtf, doc);
    return testrtf::MarkedText(doc);
}

}  // namespace

// LibreOffice's RTF of a lab table with a cell spanning two columns, and of
// one with a cell spanning two rows: read as tables, each value in its
// cell, the header's bold kept, each cell's lines where LibreOffice draws
// them; written and read back the same.
TEST(RtfTables, LibreOfficeTablesAreReadAsTables)
{
    const std::string lab = DataFile("libreoffice-lab-table.rtf");
    QTextDocument doc;
    RtfToDocument(lab, doc);
    EXPECT_EQ(testrtf::MarkedText(doc).toStdString(),
              "Labor vom 12.03.\n<table 4x3>\n<cell 0,0>\nParameter\n<cell 0,1>\nEinheit\n"
              "<cell 0,2>\nErgebnis\n<cell 1,0>\nNatrium\n<cell 1,1>\nmmol/l\n<cell 1,2>\n139\n"
              "<cell 2,0>\nKalium\n<cell 2,1>\nmmol/l\n<cell 2,2>\n4,1\n"
              "<cell 3,0 1x2>\nKreatinin i. S. (mg/dl)\n<cell 3,2>\n0,9\n</table>\n"
              "Kontrolle in 4 Wochen");
    const QTextTable* table = FirstTable(doc);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().charFormat().fontWeight(), QFont::Normal);
    // LibreOffice draws a row's top line as the bottom line of the row above.
    EXPECT_TRUE(CellBorder(*table, table->cellAt(0, 0), TCellSide::Top).Drawn());
    for (TCellSide side : {TCellSide::Bottom, TCellSide::Left, TCellSide::Right})
        EXPECT_TRUE(CellBorder(*table, table->cellAt(3, 0), side).Drawn());
    EXPECT_FALSE(CellBorder(*table, table->cellAt(3, 0), TCellSide::Top).Drawn());
    EXPECT_EQ(TTableEdges(doc).Of(*table, kRtfTextBoxTwips),
              (std::vector<int>{0, 1301, 2224, 3295}));
    EXPECT_EQ(testrtf::RoundTripFault(lab), "");

    EXPECT_EQ(Read(DataFile("libreoffice-merged-down.rtf")).toStdString(),
              "<table 3x3>\n<cell 0,0 2x1>\nElektrolyte\n<cell 0,1>\nNatrium\n<cell 0,2>\n139\n"
              "<cell 1,1>\nKalium\n<cell 1,2>\n4,1\n<cell 2,0>\nNiere\n<cell 2,1>\nKreatinin\n"
              "<cell 2,2>\n0,9\n</table>");
    EXPECT_EQ(testrtf::RoundTripFault(DataFile("libreoffice-merged-down.rtf")), "");
}

// Tables as word processors write them, and as a text cut off or written
// by hand leaves them: each read as the table they show, and written and
// read back the same.
TEST(RtfTables, RowsCellsAndMergesAreReadAsWritten)
{
    struct Case {
        const char* name;
        std::string rtf;
        const char* shown;
    };
    const std::string head = "{\\rtf1\\ansi ";
    const Case cases[] = {
        {"merged across (\\clmgf \\clmrg)",
         head + "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\intbl Kopf\\cell\\cell "
                "C\\cell\\row\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell "
                "c\\cell\\row}",
         "<table 2x3>\n<cell 0,0 1x2>\nKopf\n<cell 0,2>\nC\n<cell 1,0>\na\n<cell 1,1>\nb\n"
         "<cell 1,2>\nc\n</table>"},
        {"merged down (\\clvmgf \\clvmrg)",
         head + "\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl Zeilen\\cell x\\cell\\row"
                "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell y\\cell\\row\\pard nach\\par}",
         "<table 2x2>\n<cell 0,0 2x1>\nZeilen\n<cell 0,1>\nx\n<cell 1,1>\ny\n</table>\nnach"},
        {"rows with other edges: columns at each",
         head + "\\trowd\\cellx2000\\cellx4000\\intbl a\\cell b\\cell\\row"
                "\\trowd\\cellx1000\\cellx4000\\intbl c\\cell d\\cell\\row}",
         "<table 2x3>\n<cell 0,0 1x2>\na\n<cell 0,2>\nb\n<cell 1,0>\nc\n<cell 1,1 1x2>\nd\n"
         "</table>"},
        {"a table inside a cell",
         head + "\\trowd\\cellx3000\\cellx5000\\pard\\intbl aussen\\par\\pard\\intbl\\itap2 "
                "in1\\nestcell in2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000"
                "\\nestrow}{\\nonesttables in1 in2\\par}\\pard\\intbl\\itap1 danach\\cell "
                "rechts\\cell\\row}",
         "<table 1x2>\n<cell 0,0>\naussen\n<table 1x2>\n<cell 0,0>\nin1\n<cell 0,1>\nin2\n"
         "</table>\ndanach\n<cell 0,1>\nrechts\n</table>"},
        {"paragraphs and formats in a cell",
         head + "\\trowd\\cellx3000\\cellx5000\\pard\\intbl\\qc {\\b fett} eins\\par\\pard\\intbl "
                "zwei{\\super 9}\\cell drei\\cell\\row}",
         "<table 1x2>\n<cell 0,0>\nfett eins\nzwei9\n<cell 0,1>\ndrei\n</table>"},
        {"cells without \\intbl nor a row definition",
         head + "vor\\par a\\cell b\\cell\\row nach\\par}",
         "vor\n<table 1x2>\n<cell 0,0>\na\n<cell 0,1>\nb\n</table>\nnach"},
        {"cut off in a cell", head + "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b",
         "<table 1x2>\n<cell 0,0>\na\n<cell 0,1>\nb\n</table>"},
        {"a row's last \\cell lost",
         head + "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\row\\pard nach\\par}",
         "<table 1x2>\n<cell 0,0>\na\n<cell 0,1>\nb\n</table>\nnach"},
        {"a row's last cell left open",
         head + "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\par\\pard nach\\par}",
         "<table 1x2>\n<cell 0,0>\na\n<cell 0,1>\nb\n</table>\nnach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.rtf).toStdString(), c.shown);
        EXPECT_EQ(testrtf::RoundTripFault(c.rtf), "");
    }
}

// Tables Qt builds from HTML (cells spanning columns and rows, a table in
// a cell, two tables one after the other, a list, a tab and a line break
// in a cell) written as RTF tables: read back as the same tables with the
// same text, a list's numbers as the text they are.
TEST(RtfTables, TablesTheEditorBuiltAreWrittenAsTables)
{
    struct Case {
        const char* html;
        const char* back;  // as pasted where null
    };
    const Case cases[] = {
        {"<table border=1><tr><td colspan=2>Kopf</td><td>C</td></tr><tr><td>a</td><td>b</td>"
         "<td>c</td></tr></table>",
         nullptr},
        {"<p>vor</p><table><tr><td rowspan=2>Zeilen</td><td>x</td></tr><tr><td>y</td></tr>"
         "</table><p>nach</p>",
         nullptr},
        {"<table><tr><td>aussen<table><tr><td>in1</td><td>in2</td></tr></table></td>"
         "<td>rechts</td></tr></table>",
         nullptr},
        {"<table><tr><td><ol><li>eins</li><li>zwei</li></ol></td><td>mit&#9;Tab<br>und "
         "Umbruch</td></tr></table><table><tr><td>zweite</td></tr></table>",
         "<table 1x2>\n<cell 0,0>\n1.\teins\n2.\tzwei\n<cell 0,1>\nmit Tab\u2028und Umbruch\n"
         "</table>\n<table 1x1>\n<cell 0,0>\nzweite\n</table>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        QTextDocument pasted;
        pasted.setHtml(c.html);
        QTextDocument back;
        const std::string rtf = DocumentToRtf(pasted);
        RtfToDocument(rtf, back);
        EXPECT_EQ(testrtf::MarkedText(back).toStdString(),
                  c.back ? c.back : testrtf::MarkedText(pasted).toStdString())
            << rtf;
        EXPECT_EQ(testrtf::RoundTripFault(rtf), "");
    }
}

// A table wider than the text box is written inside it, its columns in
// proportion; one reaching left of the box (\trleft-108) moved into it.
TEST(RtfTables, EdgesAreWrittenInsideTheTextBox)
{
    const auto written = [](const std::string& definition) {
        QTextDocument doc;
        RtfToDocument("{\\rtf1 " + definition + "\\intbl a\\cell b\\cell c\\cell\\row}", doc);
        const std::string rtf = DocumentToRtf(doc);
        const std::vector<int> left = Numbers(rtf, "trleft");
        std::vector<int> edges = Numbers(rtf, "cellx");
        edges.insert(edges.begin(), left.empty() ? -1 : left.front());
        return edges;
    };
    EXPECT_EQ(written("\\trowd\\cellx10000\\cellx20000\\cellx30000"),
              (std::vector<int>{0, 4651, 9301, 13952}));
    EXPECT_EQ(written("\\trowd\\trleft-108\\cellx2000\\cellx4000\\cellx6000"),
              (std::vector<int>{0, 2108, 4108, 6108}));
    EXPECT_EQ(written("\\trowd\\trleft1000\\cellx3000\\cellx5000\\cellx7000"),
              (std::vector<int>{1000, 3000, 5000, 7000}));
}

// A cell's room as word processors write and read it: \\clpadl the top,
// \\clpadt the left (a row's \\trpaddl the left); read so, shown so and
// written back in the same words.
TEST(RtfTables, CellRoomIsReadAndWrittenAsWordProcessorsDo)
{
    QTextDocument doc;
    RtfToDocument(
        "{\\rtf1 \\trowd\\trpaddl90\\trpaddfl3\\clpadl200\\clpadfl3\\clpadt40"
        "\\clpadft3\\clpadb0\\clpadfb3\\cellx3000\\cellx6000\\intbl a\\cell "
        "b\\cell\\row}",
        doc);
    const QTextTable* table = FirstTable(doc);
    ASSERT_NE(table, nullptr);
    const auto twips = [&](int column, TCellSide side) {
        return TwipsOfPosition(CellPadding(*table, table->cellAt(0, column), side));
    };
    EXPECT_EQ(twips(0, TCellSide::Top), 200);
    EXPECT_EQ(twips(0, TCellSide::Left), 40);
    EXPECT_EQ(twips(1, TCellSide::Left), 90);
    const std::string rtf = DocumentToRtf(doc);
    EXPECT_EQ(Numbers(rtf, "clpadl"), (std::vector<int>{200, 0}));
    EXPECT_EQ(Numbers(rtf, "clpadt"), (std::vector<int>{40, 90}));
}

// A cell's background as LibreOffice writes it (\\clcbpat, a row's
// \\trcbpat for cells without one) and as a browser's table gives it: shown,
// written as \\clcbpat and read back the same.
TEST(RtfTables, CellBackgroundsAreReadAndWritten)
{
    const QColor grey(192, 192, 192), yellow(255, 255, 153);
    QTextDocument read;
    RtfToDocument(
        "{\\rtf1{\\colortbl;\\red192\\green192\\blue192;\\red255\\green255\\blue153;}"
        "\\trowd\\trcbpat2\\clcbpat1\\cellx2000\\cellx4000\\intbl Kopf\\cell "
        "Wert\\cell\\row}",
        read);
    QTextDocument pasted;
    pasted.setHtml(
        "<table><tr><td bgcolor=#c0c0c0>Kopf</td><td bgcolor=#ffff99>Wert</td></tr>"
        "</table>");
    for (const QTextDocument* doc : {&read, &pasted}) {
        QTextDocument back;
        RtfToDocument(DocumentToRtf(*doc), back);
        for (const QTextDocument* shown : {doc, static_cast<const QTextDocument*>(&back)}) {
            const QTextTable* table = FirstTable(*shown);
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->cellAt(0, 0).format().background().color(), grey);
            EXPECT_EQ(table->cellAt(0, 1).format().background().color(), yellow);
        }
        EXPECT_EQ(Numbers(DocumentToRtf(*doc), "clcbpat").size(), 2u);
    }
}

// Words of a row's and a cell's definition the editor does not show (a
// row's height and alignment, a header row, a cell's text flow) are
// written back with their row and cell, and read back the same; preferred
// widths, which the edges written stand for, and pattern colours of the
// source's colour table are not.
TEST(RtfTables, DefinitionWordsNotShownAreWrittenBack)
{
    const std::string rtf =
        "{\\rtf1 \\trowd\\trql\\trrh400\\trhdr\\trftsWidth3\\trwWidth5000\\cltxlrtb"
        "\\clNoWrap\\clftsWidth3\\clwWidth2000\\clcfpat2\\clshdng2500\\cellx2000\\cellx4000"
        "\\intbl a\\cell b\\cell\\row\\trowd\\trrh200\\cellx2000\\cellx4000\\intbl c\\cell "
        "d\\cell\\row}";
    QTextDocument doc;
    RtfToDocument(rtf, doc);
    const std::string written = DocumentToRtf(doc);
    const std::regex row(R"(\\trowd\\trgaph0\\trleft-?[0-9]+((\\tr[a-zA-Z]+-?[0-9]*)*))");
    std::vector<std::string> rowWords;
    for (auto it = std::sregex_iterator(written.begin(), written.end(), row);
         it != std::sregex_iterator(); ++it)
        rowWords.push_back((*it)[1]);
    EXPECT_EQ(rowWords, (std::vector<std::string>{"\\trql\\trrh400\\trhdr", "\\trrh200"}))
        << written;
    EXPECT_NE(written.find("\\cltxlrtb\\clNoWrap\\clshdng2500"), std::string::npos) << written;
    for (const char* word : {"Width", "clcfpat"})
        EXPECT_EQ(written.find(word), std::string::npos) << word;
    QTextDocument back;
    RtfToDocument(written, back);
    EXPECT_EQ(DocumentToRtf(back), written);
}

// Rows of a table stored before as paragraphs of tabs at their stops are
// read and written back as such: no table is made of them.
TEST(RtfTables, TabbedRowsStoredBeforeStayParagraphs)
{
    const std::string stored =
        "{\\rtf1\\ansi\\pard\\tx2268\\tx3969 {\\b Kalium}\\tab mmol/l\\tab 4,5\\par"
        "\\pard\\tx2268\\tx3969 Natrium\\tab mmol/l\\tab 140\\par}";
    QTextDocument doc;
    RtfToDocument(stored, doc);
    EXPECT_EQ(FirstTable(doc), nullptr);
    EXPECT_EQ(testrtf::MarkedText(doc), "Kalium\tmmol/l\t4,5\nNatrium\tmmol/l\t140");
    const std::string written = DocumentToRtf(doc);
    EXPECT_EQ(written.find("\\trowd"), std::string::npos);
    EXPECT_EQ(Numbers(written, "tx"), (std::vector<int>{2268, 3969, 2268, 3969}));
}

// Pictures in the cells of a table, in every row and column, are decoded
// and shown where the editor shows them, scrolled into view.
TEST(RtfTables, PicturesInCellsAreShownInTheEditor)
{
    const std::string picture = testrtf::Pict("\\pngblip\\picwgoal1134\\pichgoal1134",
                                              testrtf::Png(QColor(0, 200, 0), 40, 40));
    std::string rtf = "{\\rtf1\\ansi Vorher\\par ";
    for (int row = 0; row < 6; ++row)
        rtf += "\\trowd\\cellx3000\\cellx6000\\intbl Bild " + std::to_string(row) + "\\cell " +
               picture + "\\cell\\row ";
    TRichEdit edit;
    edit.resize(300, 150);
    edit.show();
    edit.SetRtf(rtf + "\\pard Nachher\\par}");
    EXPECT_EQ(testpictures::ShownInEditor(edit, testpictures::Greenish), 6);
}
