// Tables of findings texts printed by a report, at a printer's 300 dpi and
// the PDF's 1200, in each font the layout checks use: every cell's words
// inside its column and the text's box (a table wider than the box scaled
// down to it, a flag in a narrow column too), each row below the tallest
// cell of the row above, its cells' first lines side by side; rows that do
// not fit on a page on the next, a row higher than the page parted between
// its lines; nothing drawn past the box; the table's lines drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QRectF>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PaperTablesFixture.h"
#include "support/PdfRendered.h"
#include "support/ReportFonts.h"
#include "support/TableTexts.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

using testrtf::TableRow;

// What a printed word's box may be off its place by (mm).
constexpr double kToleranceMm = 0.3;

// A cell's place: its row and column.
struct Place {
    int row, column;
};

// The words of each cell, by their text.
std::map<std::string, Place> CellsOfWords(const std::vector<TableRow>& rows)
{
    std::map<std::string, Place> cells;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            std::size_t at = 0;
            const std::string& text = rows[r][c];
            while (at < text.size()) {
                const std::size_t end = std::min(text.find(' ', at), text.size());
                if (end > at)
                    cells[text.substr(at, end - at)] = {int(r), int(c)};
                at = end + 1;
            }
        }
    return cells;
}

// Where the columns of a table with `edges` part on paper (mm right of the
// box's left): the table scaled down to the box where it is wider.
std::vector<double> ColumnsMm(const std::vector<int>& edges)
{
    const double width = (edges.back() - edges.front()) * kMmPerTwip;
    const double scale = std::min(1.0, kBoxWidthMm / width);
    std::vector<double> columns;
    for (int edge : edges)
        columns.push_back((edge - edges.front()) * kMmPerTwip * scale);
    return columns;
}

// Every word of the rows printed once, inside its cell's column and the
// box; each row's words below those of the row above on its page, the
// first word of each of its cells on one line, the row on one page (but
// rows in `parted`), and the rows in their order from page to page. The
// count of pages.
int ExpectCellsInTheirColumns(const std::vector<std::vector<PrintedText>>& pages,
                              const std::vector<int>& edges, const std::vector<TableRow>& rows,
                              const QRectF& box, const std::vector<int>& parted = {})
{
    const std::map<std::string, Place> cells = CellsOfWords(rows);
    const std::vector<double> columns = ColumnsMm(edges);
    std::map<std::string, int> printed;
    std::map<int, std::vector<int>> pagesOfRows;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        std::map<int, double> lowest, highest;        // of each row's words on the page
        std::map<std::pair<int, int>, double> first;  // of each cell's first word
        for (const PrintedText& word : pages[p]) {
            const auto cell = cells.find(word.text);
            if (cell == cells.end())
                continue;
            ++printed[word.text];
            const Place at = cell->second;
            SCOPED_TRACE(word.text + " on page " + std::to_string(p + 1));
            EXPECT_GE(word.leftMm, box.left() + columns[at.column] - kToleranceMm);
            EXPECT_LE(word.rightMm, box.left() + columns[at.column + 1] + kToleranceMm);
            EXPECT_LE(word.rightMm, box.right() + kToleranceMm);
            lowest[at.row] = std::max(lowest.count(at.row) ? lowest[at.row] : -1e9, word.topMm);
            highest[at.row] = std::min(highest.count(at.row) ? highest[at.row] : 1e9, word.topMm);
            auto& top = first.try_emplace({at.row, at.column}, word.topMm).first->second;
            top = std::min(top, word.topMm);
        }
        for (const auto& [row, top] : highest) {
            if (lowest.count(row - 1)) {
                EXPECT_GT(top, lowest[row - 1]) << "row " << row << " on page " << p + 1;
            }
            pagesOfRows[row].push_back(int(p));
        }
        for (const auto& [cell, top] : first) {
            const auto rowStart = first.find({cell.first, 0});
            if (rowStart != first.end()) {
                EXPECT_NEAR(top, rowStart->second, 0.5)
                    << "cell " << cell.first << "," << cell.second << " on page " << p + 1;
            }
        }
    }
    for (const auto& [word, place] : cells)
        EXPECT_EQ(printed[word], 1) << word;
    int lastPage = 0;
    for (const auto& [row, on] : pagesOfRows) {
        if (std::find(parted.begin(), parted.end(), row) == parted.end()) {
            EXPECT_EQ(on.size(), 1u) << "row " << row;
        }
        EXPECT_GE(on.front(), lastPage) << "row " << row;
        lastPage = on.back();
    }
    return static_cast<int>(pages.size());
}

// A lab table of ten columns, wider than the box (its words no wider than
// its columns scaled down); the platelets' values last.
std::vector<TableRow> TenColumns()
{
    std::vector<TableRow> rows{
        {"Datum", "Leuko", "Ery", "Hb", "Hkt", "MCV", "MCH", "MCHC", "Neutro", "Thrombo"}};
    for (int r = 1; r <= 6; ++r) {
        TableRow row{"0" + std::to_string(r) + ".03."};
        for (int c = 1; c < 10; ++c)
            row.push_back("W" + std::to_string(r) + "x" + std::to_string(c));
        rows.push_back(row);
    }
    return rows;
}

std::vector<int> EvenEdges(int columns, int width)
{
    std::vector<int> edges;
    for (int i = 0; i <= columns; ++i)
        edges.push_back(width * i / columns);
    return edges;
}

// A remark of 280 characters in the middle column.
std::vector<TableRow> LongRemark()
{
    std::string remark;
    for (int i = 1; i <= 40; ++i)
        remark += (i > 1 ? " " : "") + std::string(i < 10 ? "Bem0" : "Bem") + std::to_string(i);
    return {{"Parameter", "Bemerkung", "Einheit"},
            {"Natrium", remark, "mmol/l"},
            {"Kalium", "normal", "4,1"}};
}

// A lab export of eight values in a size of `halfPoints`, each with a
// column of 5 mm for its flag beside it, 425 mm wide, its lines blue: in
// row r the value of column c is r*100 + c, its flag kFlags[(r + c) % 4].
const char* const kFlags[] = {"H", "L", "!", ""};

std::vector<int> FlaggedEdges()
{
    constexpr int kValue = 2729, kFlag = 283;  // twips: 48.1 and 5 mm
    std::vector<int> edges{0};
    for (int c = 0; c < 8; ++c) {
        edges.push_back(edges.back() + kValue);
        edges.push_back(edges.back() + kFlag);
    }
    return edges;
}

std::string FlaggedValues(int halfPoints)
{
    const std::string size = "{\\fs" + std::to_string(halfPoints) + " ";
    std::vector<TableRow> rows;
    for (int r = 1; r <= 6; ++r) {
        TableRow& row = rows.emplace_back();
        for (int c = 0; c < 8; ++c) {
            row.push_back(size + std::to_string(r * 100 + c) + "}");
            row.push_back(size + kFlags[(r + c) % 4] + "}");
        }
    }
    return WithBlueLines(testrtf::TableRtf(FlaggedEdges(), rows, "Labor", "Ende"));
}

// How many of the flags of FlaggedValues() printed on `page` (its table's
// `lines`) are not inside their cells, each found right of the value on
// its line it stands beside, a cell's line between. Each value
// is inside its cell, after its room scaled down with its column; `found`
// counts the flags.
int FlagsOutsideTheirCells(const std::vector<PrintedText>& page, const TBlueLines& lines,
                           int& found)
{
    // \trgaph108 scaled down with the table.
    const double room = 108 * kMmPerTwip * kBoxWidthMm / (FlaggedEdges().back() * kMmPerTwip);
    const auto cell = [&](const PrintedText& word) {
        return lines.CellAround((word.leftMm + word.rightMm) / 2, (word.topMm + word.bottomMm) / 2);
    };
    std::vector<std::pair<int, PrintedText>> values;  // with their number
    for (const PrintedText& word : page)
        if (!word.text.empty() && std::isdigit(static_cast<unsigned char>(word.text[0]))) {
            values.emplace_back(std::stoi(word.text), word);
            const auto [left, right] = cell(word);
            EXPECT_NEAR(word.leftMm - left, room, kToleranceMm) << word.text;
            EXPECT_LE(word.rightMm, right) << word.text;
        }
    int outside = 0;
    for (const PrintedText& flag : page) {
        if (flag.text != "H" && flag.text != "L" && flag.text != "!")
            continue;
        const std::pair<int, PrintedText>* value = nullptr;
        for (const auto& candidate : values)
            if (std::abs(candidate.second.topMm - flag.topMm) < 1 &&
                candidate.second.leftMm < flag.leftMm &&
                (!value || candidate.second.leftMm > value->second.leftMm))
                value = &candidate;
        ++found;
        const double left = cell(flag).first;
        if (!value || left < value->second.rightMm) {
            ADD_FAILURE() << "no value beside " << flag.text;
            ++outside;
            continue;
        }
        const int row = value->first / 100, column = value->first % 100;
        EXPECT_EQ(flag.text, kFlags[(row + column) % 4]) << value->second.text;
        if (!InsideItsCell(flag, lines))
            ++outside;
    }
    return outside;
}

}  // namespace

// A ten-column table wider than the box and a table with a remark of 280
// characters: each cell's words inside its column and the box, rows below
// their tallest cells, each row's cells side by side.
TEST_F(PaperTables, CellsWordsStayInsideTheirColumnsAndTheBox)
{
    const struct {
        const char* name;
        std::vector<int> edges;
        std::vector<TableRow> rows;
    } cases[] = {
        {"ten columns", EvenEdges(10, 10 * 1800), TenColumns()},
        {"long remark", {0, 2500, 11000, 13000}, LongRemark()},
    };
    for (const auto& c : cases) {
        const std::string rtf = testrtf::TableRtf(c.edges, c.rows, "Labor", "Ende");
        for (int dpi : {300, 1200}) {
            const int fonts = InEachFont(*text_, [&](const std::string& font) {
                SCOPED_TRACE(std::string(c.name) + ", " + font + ", " + std::to_string(dpi));
                EXPECT_EQ(ExpectCellsInTheirColumns(Print(rtf, dpi), c.edges, c.rows, Box()), 1);
            });
            EXPECT_GT(fonts, 0);
        }
    }
}

// A lab export of 425 mm scaled down to the box: each column's room scales
// with it, but leaves its text a letter's width, so that every flag beside
// its value stays inside its column of 2.9 mm; in 12 pt, where a flag is
// wider than that, its column is widened to it.
TEST_F(PaperTables, FlagsOfNarrowColumnsScaledDownStayInsideTheirCells)
{
    constexpr double kRenderDpi = 200;
    for (int halfPoints : {20, 24}) {
        const std::string rtf = FlaggedValues(halfPoints);
        for (int dpi : {300, 1200}) {
            const int fonts = InEachFont(*text_, [&](const std::string& font) {
                SCOPED_TRACE(font + ", " + std::to_string(dpi) + ", " +
                             std::to_string(halfPoints / 2) + " pt");
                const std::vector<std::vector<PrintedText>> pages = Print(rtf, dpi);
                ASSERT_EQ(pages.size(), 1u);
                const TBlueLines lines(RenderedPdfPage(pdf_, 0, kRenderDpi), kRenderDpi);
                int found = 0;
                EXPECT_EQ(FlagsOutsideTheirCells(pages[0], lines, found), 0);
                EXPECT_EQ(found, 36);
            });
            EXPECT_GT(fonts, 0);
        }
    }
}

// A lab history of 200 rows, and a table with a row higher than the page
// between two others: the rows go on over pages, each row whole on one
// page and in order; the high row parted between its lines, every word of
// it printed once, in its column.
TEST_F(PaperTables, RowsGoOnOverPagesAndARowHigherThanAPageIsParted)
{
    std::vector<TableRow> history{{"Datum", "Kreatinin", "Einheit"}};
    for (int r = 1; r <= 200; ++r) {
        const std::string n = std::to_string(1000 + r).substr(1);
        history.push_back({"D" + n, "K" + n, "E" + n});
    }
    std::string words;
    for (int i = 1; i <= 1500; ++i)
        words += " G" + std::to_string(10000 + i).substr(1);
    const std::vector<TableRow> high{
        {"vor", "oben", "x"}, {"lang", words, "y"}, {"nach", "unten", "z"}};
    const std::vector<int> edges{0, 2000, 11000, 13000};
    const std::vector<int> parted{1};
    for (int dpi : {300, 1200}) {
        SCOPED_TRACE(dpi);
        EXPECT_GE(ExpectCellsInTheirColumns(Print(testrtf::TableRtf(edges, history), dpi), edges,
                                            history, Box()),
                  4);
        EXPECT_GE(ExpectCellsInTheirColumns(Print(testrtf::TableRtf(edges, high), dpi), edges, high,
                                            Box(), parted),
                  3);
    }
}

// A lab history of 200 rows whose cells have single lines of 3/4 pt or
// 1 pt prints its rows where the same history without lines does: thin
// lines above and below a row's text take none of its height, so such a
// table keeps its pages. Its words on the same pages at the same places.
TEST_F(PaperTables, ThinLinesAboveAndBelowKeepARowsHeightAndTheTablesPages)
{
    std::vector<TableRow> history{{"Datum", "Kreatinin", "Einheit"}};
    for (int r = 1; r <= 200; ++r)
        history.push_back(
            {std::to_string(r % 28 + 1) + ".03.2024", std::to_string(80 + r % 40), "mmol/l"});
    const std::string thin = testrtf::TableRtf({0, 2500, 7000, 9000}, history);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string rtf = thin;
        for (std::size_t at = 0; (at = rtf.find(from, at)) != std::string::npos; at += to.size())
            rtf.replace(at, from.size(), to);
        return rtf;
    };
    // Each word with its page, and how far below where the print without
    // lines has it (mm): half the table's outer line lower at most.
    const auto places = [](const std::vector<std::vector<PrintedText>>& pages) {
        std::vector<std::pair<std::string, double>> placed;
        for (std::size_t p = 0; p < pages.size(); ++p)
            for (const PrintedText& word : pages[p])
                placed.emplace_back(word.text + " on page " + std::to_string(p + 1), word.topMm);
        return placed;
    };
    const auto without = places(Print(replaced("\\brdrs", "\\brdrnone"), 300));
    EXPECT_GT(without.size(), 600u);
    for (const char* width : {"\\brdrw15", "\\brdrw20"}) {
        SCOPED_TRACE(width);
        const auto with = places(Print(replaced("\\brdrw15", width), 300));
        ASSERT_EQ(with.size(), without.size());
        for (std::size_t i = 0; i < with.size(); ++i) {
            ASSERT_EQ(with[i].first, without[i].first);
            ASSERT_NEAR(with[i].second, without[i].second, kToleranceMm) << with[i].first;
        }
    }
}

// A table's lines are drawn where it has them and nothing past the text's
// box: a table with every line drawn shows its columns' edges from its top
// to its bottom, the same table without lines none.
TEST_F(PaperTables, LinesAreDrawnWhereTheTableHasThemInsideTheBox)
{
    constexpr double kDpi = 100;
    const std::vector<int> edges{0, 2500, 11000, 13000};
    const std::vector<TableRow> rows = LongRemark();
    const std::string withLines = testrtf::TableRtf(edges, rows);
    std::string without = withLines;
    for (std::size_t at; (at = without.find("\\brdrs")) != std::string::npos;)
        without.replace(at, 6, "\\brdrnone");
    const QRectF box = Box();
    for (bool lines : {true, false}) {
        SCOPED_TRACE(lines ? "with lines" : "without");
        Print(lines ? withLines : without, 1200);
        const QImage page = RenderedPdfPage(pdf_, 0, kDpi);
        ASSERT_FALSE(page.isNull());
        const auto dark = [](QColor c) { return qGray(c.rgb()) < 128; };
        const QRectF ink = PixelBoxMm(page, kDpi, QRectF(0, 0, 297, 210), dark);
        EXPECT_GE(ink.left(), box.left() - 0.5);
        EXPECT_LE(ink.right(), box.right() + 0.5);
        // The edge between the remark's column and the unit's.
        const double edge = box.left() + 11000 * kMmPerTwip;
        const QRectF strip = PixelBoxMm(page, kDpi, QRectF(edge - 0.4, box.top(), 0.8, 100), dark);
        if (lines)
            EXPECT_GT(strip.height(), 15) << "no line at the column's edge";
        else
            EXPECT_TRUE(strip.isEmpty());
    }
}

// A cell's background is printed inside the cell, and only there.
TEST_F(PaperTables, CellBackgroundsArePrintedInTheirCells)
{
    constexpr double kDpi = 100;
    Print(
        "{\\rtf1{\\colortbl;\\red160\\green160\\blue160;}\\trowd\\clcbpat1\\cellx2500"
        "\\cellx5000\\intbl \\cell \\cell\\row\\pard Ende\\par}",
        1200);
    const QImage page = RenderedPdfPage(pdf_, 0, kDpi);
    ASSERT_FALSE(page.isNull());
    const QRectF box = Box();
    const auto grey = [&](double twips) {
        const double x = box.left() + twips * kMmPerTwip, y = box.top() + 1.5;
        return qGray(page.pixel(int(x * kDpi / 25.4), int(y * kDpi / 25.4)));
    };
    EXPECT_NEAR(grey(1250), 160, 12);
    EXPECT_GT(grey(3750), 245);
    EXPECT_GT(grey(6000), 245);
}

// Letters wider than their cells at their least size, between double lines
// of 1.5 pt: a row of 63 cells filling the box, each holding a table of two
// cells of a "W" written at 6 pt. Each "W" is cut inside the lines' inner
// strokes, none of its ink between a line's two strokes.
TEST_F(PaperTables, LettersWiderThanTheirCellsAreCutInsideTheInnerStroke)
{
    constexpr double kDpi = 1200;
    constexpr int kColumns = 63;  // as many as a row of RTF holds
    std::string inner = "\\trowd\\trgaph0";
    for (int c = 1; c <= 2; ++c) {
        for (const char* side : {"t", "l", "b", "r"})
            inner += std::string("\\clbrdr") + side + "\\brdrdb\\brdrw30\\brdrcf1";
        inner += "\\cellx" + std::to_string(c * 500);
    }
    std::string row = "\\trowd\\trgaph0";
    std::string cells;
    for (int c = 1; c <= kColumns; ++c) {
        row += "\\cellx" + std::to_string(c * 220);
        cells += "\\pard\\intbl\\itap2\\fs12 W\\nestcell W\\nestcell{\\*\\nesttableprops" + inner +
                 "\\nestrow}\\pard\\intbl\\itap1 \\cell ";
    }
    Print("{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue255;}\r\n" + row + "\r\n" + cells +
              "\\row\\pard Ende\\par}",
          kPrintDpi);
    const QRectF box = Box();
    const QImage strip =
        RenderedPdfArea(pdf_, 0, kDpi, QRectF(box.left(), box.top(), box.width(), 6));
    ASSERT_FALSE(strip.isNull());
    // Along each row of pixels, the pixels between two blue strokes no
    // further apart than a third of the line (and a pixel's rounding).
    const int gapPx = int(std::ceil(1.5 / 3 / 72 * kDpi)) + 2;
    int gaps = 0, inked = 0;
    for (int y = 0; y < strip.height(); ++y) {
        int lastBlue = -1;
        for (int x = 0; x < strip.width(); ++x) {
            if (!IsBlueLine(strip.pixel(x, y)))
                continue;
            if (lastBlue >= 0 && x - lastBlue > 1 && x - lastBlue <= gapPx) {
                ++gaps;
                for (int between = lastBlue + 1; between < x; ++between)
                    inked += qGray(strip.pixel(between, y)) < 128 ? 1 : 0;
            }
            lastBlue = x;
        }
    }
    EXPECT_GT(gaps, kColumns);  // the double lines were read
    EXPECT_EQ(inked, 0);
}

#endif
