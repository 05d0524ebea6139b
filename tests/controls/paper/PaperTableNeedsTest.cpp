// Cells of findings tables whose texts need more than their columns give,
// printed by a report at a printer's 300 dpi (kPrintDpi), in each font the
// layout checks use: flags merged across two narrow columns of a
// table scaled into the box, a numbered list at its hanging indent and a
// paragraph at its first line's indent in a narrow column, a table inside
// a narrow cell, flags beside values of lab reports, values in the columns
// of a table of 40: every letter wholly inside its cell, every value whole
// on a line of its cell where the table has the room.
#include <gtest/gtest.h>

#include <QImage>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "PaperTablesFixture.h"
#include "PrintedCells.h"
#include "PrintedInk.h"
#include "support/PdfRendered.h"
#include "support/ReportFonts.h"
#include "support/TableTexts.h"
#include "support/WideTables.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

using testrtf::TableRow;

constexpr double kRenderDpi = 200;
// How far right of its cell's left line's middle a letter stands at the
// least that stays off the line (3/4 pt wide), to the reading of the
// line's place.
constexpr double kOffTheLineMm = 0.1;
constexpr const char* kLines =
    "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15\\clbrdrb\\brdrs\\brdrw15"
    "\\clbrdrr\\brdrs\\brdrw15";

int Twips(double mm)
{
    return int(std::lround(mm * 1440 / 25.4));
}

// A row's definition: each cell with its lines, `merges[i]` before cell
// i's (where given), up to `edges[i + 1]`.
std::string Definition(const std::vector<int>& edges, const std::vector<std::string>& merges = {})
{
    std::string definition = "\\trowd\\trgaph108\\trleft" + std::to_string(edges.front());
    for (std::size_t i = 1; i < edges.size(); ++i)
        definition += (i - 1 < merges.size() ? merges[i - 1] : std::string()) + kLines + "\\cellx" +
                      std::to_string(edges[i]);
    return definition + "\r\n";
}

std::string Document(const std::string& rows)
{
    return WithBlueLines("{\\rtf1\\ansi\\ansicpg1252\r\n\\pard Labor\\par\r\n" + rows +
                         "\\pard Ende\\par\r\n}");
}

// A lab export of 945 mm: 20 values of 41.25 mm, set right, each with its
// flag ("H", "L", "W") merged across two columns of 3 mm, in `format`.
std::string MergedFlags(const std::string& format = "")
{
    std::vector<int> edges{0};
    std::vector<std::string> merges;
    for (int c = 0; c < 20; ++c) {
        const double left = c * 47.25;
        edges.insert(edges.end(), {Twips(left + 41.25), Twips(left + 44.25), Twips(left + 47.25)});
        merges.insert(merges.end(), {"", "\\clmgf", "\\clmrg"});
    }
    const char* const flags[] = {"H", "L", "W"};
    std::string rows;
    for (int r = 1; r <= 4; ++r) {
        rows += Definition(edges, merges);
        for (int c = 0; c < 20; ++c)
            rows += "\\pard\\intbl\\qr " + std::to_string(r) + "," + std::to_string(c) +
                    "\\cell\\pard\\intbl" + format + " " + flags[(r + c) % 3] +
                    "\\cell\\pard\\intbl \\cell ";
        rows += "\\row\r\n";
    }
    return Document(rows);
}

// A cell's paragraphs in a column of 12 mm of a table of 400 mm.
std::string InNarrowColumn(const std::string& paragraphs)
{
    const std::vector<int> edges{0, Twips(12), Twips(109), Twips(206), Twips(303), Twips(400)};
    return Document(Definition(edges) + paragraphs +
                    "\\cell\\pard\\intbl seit 2019\\cell\\pard\\intbl morgens\\cell\\pard\\intbl "
                    "Hausarzt\\cell\\pard\\intbl keine\\cell\\row\r\n");
}

// A table of `columns` columns `mm` wide, each cell a numbered list at its
// hanging indent of 6.35 mm in 10 pt, its item a word and a value of five
// digits. In 23 columns of 10.5 mm, at 6 pt, each value fits on a line of
// its own beside a hanging indent as wide as its number, not beside the
// whole indent; in 32 columns of 8 mm, only without the number's room.
std::string ValuesOfListsInColumnsOf(double mm, int columns)
{
    std::vector<int> edges;
    for (int c = 0; c <= columns; ++c)
        edges.push_back(Twips(mm * c));
    std::string row = Definition(edges);
    for (int c = 0; c < columns; ++c)
        row += "\\pard\\intbl\\fi-360\\li360\\fs20 1.\\tab ASS " + std::to_string(40000 + c) +
               "\\cell";
    return Document(row + "\\row\r\n");
}

// A table of `columns` columns `mm` wide, each cell a list item ("a)", no
// value) of a "W" of 14 pt at a hanging indent of 20 mm: in 60 columns of
// 4.1 mm each "W" fits its column at 6 pt only where its indent's blank and
// its number's room give way.
std::string ListLettersInColumnsOf(double mm, int columns)
{
    std::vector<int> edges;
    for (int c = 0; c <= columns; ++c)
        edges.push_back(Twips(mm * c));
    std::string row = Definition(edges);
    for (int c = 0; c < columns; ++c)
        row += "\\pard\\intbl\\fi-1134\\li1134\\fs28 a)\\tab W\\cell";
    return Document(row + "\\row\r\n");
}

// A row higher than a page: a cell of 60 list items, each number of 14 pt
// in a line of exactly 11.2 pt (rising above its line's place), beside a
// cell of a word. Wherever the row goes on on a page, a number starts it.
std::string ExactListOverPages()
{
    std::string items;
    for (int i = 1; i <= 60; ++i)
        items += "\\pard\\intbl{\\pntext\\f0\\fs28 " + std::to_string(i) +
                 ".\\tab}\\fi-454\\li454\\sl-224\\slmult0\\fs20 Wert" + (i < 60 ? "\\par" : "");
    return Document(Definition({0, Twips(40), Twips(120)}) + items +
                    "\\cell\\pard\\intbl Befund\\cell\\row\r\n");
}

// A cell's paragraph in a column of 1 mm of a table as wide as the box:
// a letter on each of its lines.
std::string InColumnOfAMillimetre(const std::string& paragraph)
{
    return Document(Definition({0, Twips(1), Twips(120), Twips(246)}) + paragraph +
                    "\\cell\\pard\\intbl Befund\\cell\\pard\\intbl normal\\cell\\row\r\n");
}

// A cumulative lab report of `dates` rows in 9 pt, 725 mm wide: a date
// column of 25 mm, then 20 results of 30 mm ("1.250,5", "138,2", "-12,75",
// set right), each with its flag ("H", "L", "W") in a column of 5 mm,
// after `lead` (RTF) where given; `cells` (by row and column) in place of
// those where given.
std::string LabReport(int dates, const std::map<std::pair<int, int>, std::string>& cells = {},
                      const std::string& lead = "")
{
    std::vector<int> edges{0, Twips(25)};
    for (int c = 0; c < 20; ++c)
        edges.insert(edges.end(), {Twips(25 + 35 * c + 30), Twips(25 + 35 * (c + 1))});
    const char* const values[] = {"1.250,5", "138,2", "-12,75"};
    const char* const flags[] = {"H", "L", "W"};
    std::string rows;
    for (int r = 0; r < dates; ++r) {
        const auto cell = [&](int column, const std::string& text) {
            const auto given = cells.find({r, column});
            return (given != cells.end() ? given->second : "\\pard\\intbl\\fs18 " + text) +
                   "\\cell ";
        };
        char date[16];
        std::snprintf(date, sizeof date, "%02d.%02d.2024", 1 + r % 28, 1 + r / 28);
        rows += Definition(edges) + cell(0, date);
        for (int c = 0; c < 20; ++c)
            rows += cell(1 + 2 * c, std::string("\\qr ") + values[(r + c) % 3]) +
                    cell(2 + 2 * c, lead + flags[(r + 2 * c) % 3]);
        rows += "\\row\r\n";
    }
    return Document(rows);
}

// A table of three rows of two cells inside a cell of 15 mm, the cell's
// text filled by it.
std::string NestedTable()
{
    const std::vector<int> outer{0, Twips(15), Twips(130), Twips(246)};
    const int text = Twips(15) - 2 * 108;
    const std::string inner = Definition({0, text / 2, text});
    std::string cell;
    for (const TableRow& row :
         std::vector<TableRow>{{"Na", "139,5"}, {"K", "4,15"}, {"Cl", "102,0"}})
        cell += "\\pard\\intbl\\itap2 " + row[0] + "\\nestcell " + row[1] +
                "\\nestcell{\\*\\nesttableprops" + inner + "\\nestrow}\r\n";
    return Document(Definition(outer) + cell +
                    "\\pard\\intbl\\itap1 \\cell\\pard\\intbl Elektrolyte im Serum\\cell"
                    "\\pard\\intbl normal\\cell\\row\r\n");
}

// The edges (twips) of columns `widths` mm wide.
std::vector<int> Edges(const std::vector<double>& widths)
{
    std::vector<int> edges{0};
    double at = 0;
    for (double width : widths)
        edges.push_back(Twips(at += width));
    return edges;
}

// A table of one row of `letter` in each of `columns` columns of 30 mm,
// inside a cell.
std::string InnerLetters(int columns, const std::string& letter)
{
    std::string row;
    for (int c = 0; c < columns; ++c)
        row += "\\pard\\intbl\\itap2 " + letter + "\\nestcell ";
    return row + "{\\*\\nesttableprops" + Definition(Edges(std::vector<double>(columns, 30))) +
           "\\nestrow}\r\n";
}

// A layout table of 1002 mm: a plain cell of 2.3 mm holding a word of 21
// letters beside cells of 70 to 160 mm holding tables of "W" (two rows of
// three) or a single "W".
std::string NarrowCellBesideTables()
{
    const std::vector<double> widths{2.3, 70, 160, 100, 120, 90, 160, 140, 160};
    std::string row = Definition(Edges(widths)) + "\\pard\\intbl abcdefghijklmnopqrstu\\cell ";
    for (std::size_t c = 1; c < widths.size(); ++c)
        row += c % 2 == 1
                   ? InnerLetters(3, "W") + InnerLetters(3, "W") + "\\pard\\intbl\\itap1 \\cell "
                   : "\\pard\\intbl W\\cell ";
    return Document(row + "\\row\r\n");
}

// A cell's paragraphs (their formats and texts) in a column of `column` mm
// of a table inside a cell of a table of 1002 mm, the inner table's cells'
// room beside their text `gap` twips.
std::string InNestedNarrowColumn(const std::string& paragraphs, double column, int gap = 108)
{
    std::string inner = Definition(Edges({column, 200, 200}));
    inner.replace(inner.find("\\trgaph108"), 10, "\\trgaph" + std::to_string(gap));
    return Document(Definition(Edges({2.3, 300, 700})) +
                    "\\pard\\intbl x\\cell\\pard\\intbl\\itap2" + paragraphs +
                    "\\nestcell\\pard\\intbl\\itap2 W\\nestcell\\pard\\intbl\\itap2 "
                    "W\\nestcell{\\*\\nesttableprops" +
                    inner +
                    "\\nestrow}\r\n\\pard\\intbl\\itap1 \\cell\\pard\\intbl W\\cell\\row\r\n");
}

// A row's definition (Definition) whose cells give their text no room
// beside it.
std::string WithoutRoom(std::string definition)
{
    definition.replace(definition.find("\\trgaph108"), 10, "\\trgaph0");
    return definition;
}

// Values in italics, whose last digits draw past their advances, set right
// in three cells of `column` mm that give their text no room beside it, in
// a table narrower than the box.
std::string ItalicValuesWithoutRoom(double column)
{
    const std::string definition = WithoutRoom(Definition(Edges({column, column, column, 40})));
    std::string row;
    for (const char* value : {"12.345.677,7", "-27,27", "1.250,9"})
        row += std::string("\\pard\\intbl\\qr\\i ") + value + "\\cell ";
    return Document(definition + row + "\\pard\\intbl Befund\\cell\\row\r\n");
}

// Words of 20 pt ending in a letter kerned to the blank after it ("AVA"),
// set right, justified and centred in three cells of 40 mm that give their
// text no room beside it: two words a line, each line ending in an "A"
// before its blank.
std::string KernedToTheirBlankWithoutRoom()
{
    const std::string definition = WithoutRoom(Definition(Edges({40, 40, 40})));
    std::string row;
    for (const char* align : {"\\qr", "\\qj", "\\qc"})
        row += std::string("\\pard\\intbl") + align + "\\fs40 AVA AVA AVA AVA AVA AVA x\\cell ";
    return Document(definition + row + "\\row\r\n");
}

// Italic words set `align` (lines ending in an "f" whose ink reaches past
// its advance) beside a value, in 30 columns filling the box, each column's
// text a size larger (12 to 26.5 pt): in some the pieces of the value take
// the ink room on the right, and each line keeps its own ink inside it.
std::string ItalicLinesBesideValues(const char* align)
{
    std::string row;
    for (int c = 0; c < 30; ++c)
        row += std::string("\\pard\\intbl") + align + "\\i\\fs" + std::to_string(24 + c) +
               " kf kf kf kf kf kf 1.250,5 kf kf kf kf\\cell ";
    return Document(WithoutRoom(Definition(Edges(std::vector<double>(30, 246.0 / 30)))) + row +
                    "\\row\r\n");
}

// Words of 20 pt and values in 30 columns filling the box, too narrow for
// a value's piece: their lines part the words between letters whose ink
// reaches past their advances (a "j"'s hook, an italic "W").
std::string WordsInColumnsTooNarrowForPieces()
{
    std::string row;
    for (int c = 0; c < 30; ++c)
        row += "\\pard\\intbl\\fs40 j{\\i W}j{\\i W} 1.250,5\\cell ";
    return Document(Definition(Edges(std::vector<double>(30, 246.0 / 30))) + row + "\\row\r\n");
}

// A layout table of 600 mm, two rows of 60 columns of 10 mm: in the first
// row letters of 14 pt ("m", "W", "M", "G") in the first 30 columns
// beside an empty cell with a yellow background spanning the others, in
// the second the other way round. Each row's letters fit the box, those of
// both rows in the same columns do not.
std::string LettersBesideEmptyCells()
{
    const std::vector<int> edges = Edges(std::vector<double>(60, 10));
    const char* const letters[] = {"m", "W", "M", "G"};
    std::string rows;
    for (int r = 0; r < 2; ++r) {
        std::vector<std::string> merges;
        std::string cells;
        for (int c = 0; c < 60; ++c) {
            const bool empty = (c < 30) == (r == 1);
            const bool first = c == (r == 0 ? 30 : 0);
            merges.push_back(!empty ? "" : first ? "\\clmgf\\clcbpat2" : "\\clmrg");
            if (!empty)
                cells += std::string("\\pard\\intbl\\fs28 ") + letters[c % 4] + "\\cell ";
            else
                cells += "\\pard\\intbl \\cell ";
        }
        rows += Definition(edges, merges) + cells + "\\row\r\n";
    }
    std::string rtf = Document(rows);
    const std::string blue = "\\blue255;";
    return rtf.insert(rtf.find(blue) + blue.size(), "\\red255\\green255\\blue0;");
}

// A lab history as wide as the box, its 24 columns at the same edges in
// every row (one grid), its cells giving their text 1.9 mm of room: a row
// of dates' names, rows of values and two rows of 36 pt markers ("W")
// under the first eleven and the last twelve dates, which the columns
// cannot hold together: the markers are drawn smaller alike.
std::string MarkersOfOneGrid()
{
    std::vector<double> widths{20};
    widths.resize(24, (246.0 - 20) / 23);
    const std::string definition = Definition(Edges(widths));
    std::string rows;
    for (int r = 0; r < 5; ++r) {
        rows += definition;
        for (int c = 0; c < 24; ++c) {
            const bool marker = c > 0 && ((r == 2 && c <= 11) || (r == 3 && c > 11));
            const std::string text = marker             ? "\\fs72 W"
                                     : r == 0           ? " d" + std::to_string(c + 1)
                                     : c == 0           ? " Wert"
                                     : r == 2 || r == 3 ? " "
                                                        : " " + std::to_string(c % 9 + 1) + ",4";
            rows += "\\pard\\intbl" + text + "\\cell ";
        }
        rows += "\\row\r\n";
    }
    return Document(rows);
}

// A lab system's export as the editor keeps it: 40 columns of 6.2 mm, as
// wide as the box, its cells' room 1 mm on either side, in 10 pt: a date,
// then the values "2,1" ... "40,1" (parted by no column whole), the word
// "Verlaufskontrolle" after every seventh, every fifth value of the second
// row without it after `lead` (RTF); three rows.
std::string OverWideLabHistory(const std::string& lead = "")
{
    std::vector<int> edges;
    for (int c = 0; c <= 40; ++c)
        edges.push_back(kRtfTextBoxTwips * c / 40);
    std::string definition = Definition(edges);
    definition.replace(definition.find("\\trgaph108"), 10, "\\trgaph55");
    std::string rows;
    for (int r = 1; r <= 3; ++r) {
        rows += definition + "\\pard\\intbl\\fs20 " + std::to_string(r + 1) + ".3.2024\\cell ";
        for (int c = 2; c <= 40; ++c)
            rows += "\\pard\\intbl\\fs20 " + (r == 2 && c % 5 == 0 && c % 7 != 0 ? lead : "") +
                    std::to_string(c) + "," + std::to_string(r) +
                    (c % 7 == 0 ? " Verlaufskontrolle" : "") + "\\cell ";
        rows += "\\row\r\n";
    }
    return Document(rows);
}

// The table's text in the RTF, between "Labor" and "Ende": each control
// word or symbol (a character's \uN? escape too) and each group's brace a
// blank.
std::string TableText(const std::string& rtf)
{
    const std::size_t from = rtf.find("Labor\\par") + 9, to = rtf.rfind("\\pard Ende");
    return std::regex_replace(rtf.substr(from, to - from),
                              std::regex(R"(\\u-?[0-9]+\?|\\[a-z]+-?[0-9]* ?|\\[^a-z]|[{}])"), " ");
}

int Letters(const std::string& text)
{
    return int(std::count_if(text.begin(), text.end(),
                             [](char c) { return !std::isspace(static_cast<unsigned char>(c)); }));
}

// The values of the text (digits with their decimal marks and sign), each
// as often as it stands there.
std::multiset<std::string> Values(const std::string& text)
{
    static const std::regex kValue("-?[0-9]+(?:[.,][0-9]+)*");
    std::multiset<std::string> values;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kValue);
         it != std::sregex_iterator(); ++it)
        values.insert(it->str());
    return values;
}

// The values of the text and the pieces a line may part them into: each
// value, and each run of digits between its marks (with its sign).
std::set<std::string> ValuesAndPieces(const std::string& text)
{
    static const std::regex kDigits("-?[0-9]+");
    std::set<std::string> found;
    for (const std::string& value : Values(text)) {
        found.insert(value);
        for (auto it = std::sregex_iterator(value.begin(), value.end(), kDigits);
             it != std::sregex_iterator(); ++it)
            found.insert(it->str());
    }
    return found;
}

class PaperTableNeeds : public PaperTables {
protected:
    // Prints the RTF: the letters of the table whose ink is not
    // wholly inside their cells (to a printer's dot, kLineMm). `letters_`
    // counts the table's letters, `values_` holds
    // the values of its cells' lines, `markFirst_` the lines that start with
    // a value's mark, `onLines_` the letters that reach into their cell's
    // left line, `withoutRoom_` (where `readRoom`) those nearer its lines
    // than its least room.
    std::vector<std::string> OutsideTheirCells(const std::string& rtf, bool readRoom = false)
    {
        // Around the table, and the continuation's heading and mark.
        static const std::set<std::string> kNotOfTheTable{
            "Labor", "Ende", "qrrtBefund", "(Fortsetzung)", "Fortsetzung",
            "auf",   "der",  "nächsten",   "Seite"};
        const std::vector<std::vector<PrintedText>> words = Print(rtf, kPrintDpi);
        const std::vector<std::vector<PrintedLetter>> pages = ReadLetters(pdf_);
        const std::vector<QImage> images = RenderedPdfPages(pdf_, kRenderDpi);
        const std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(pdf_));
        if (pages.empty() || pages.size() != words.size() || pages.size() != images.size() || !doc)
            return {"no page"};
        const QString family = QString::fromStdString(text_->Font.Name);
        std::vector<std::string> outside;
        letters_ = 0;
        onLines_.clear();
        withoutRoom_.clear();
        // Each cell's lines, by page, cell and top (0.1 mm).
        std::map<std::tuple<std::size_t, long, long>, std::string> lines;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            std::vector<QRectF> around;
            for (const PrintedText& word : words[p])
                if (kNotOfTheTable.count(word.text))
                    around.emplace_back(QPointF(word.leftMm, word.topMm),
                                        QPointF(word.rightMm, word.bottomMm));
            const std::unique_ptr<poppler::page> page(doc->create_page(int(p)));
            TPageLines cells(*page, images[p], kRenderDpi);
            const TBlueLines& blue = cells.Coarse();
            for (const PrintedLetter& letter : pages[p]) {
                const double middle = (letter.topMm + letter.bottomMm) / 2;
                const QPointF at((letter.leftMm + letter.rightMm) / 2, middle);
                if (std::any_of(around.begin(), around.end(),
                                [&](const QRectF& word) { return word.contains(at); }))
                    continue;
                letters_ += int(QString::fromStdString(letter.text)
                                    .normalized(QString::NormalizationForm_KC)
                                    .size());  // a ligature's letters each
                const QRectF ink = InkOf(letter, FamilyOf(letter, family));
                const TCellBox cut = cells.CutAt(ink, cells.CellAt(ink.center()));
                if (InkOutside(ink,
                               QRectF(QPointF(cut.left, cut.top), QPointF(cut.right, cut.bottom))))
                    outside.push_back(letter.text);
                const double cell = blue.CellAround(at.x(), middle).first;
                if (letter.leftMm < cell + kOffTheLineMm)
                    onLines_.push_back(letter.text);
                if (readRoom && RoomBeside(cells, ink, cells.CellAt(ink.center())) < kLeastRoomMm)
                    withoutRoom_.push_back(letter.text);
                lines[{p, std::lround(cell * 10), std::lround(letter.topMm * 10)}] += letter.text;
            }
        }
        values_.clear();
        markFirst_.clear();
        for (const auto& [at, line] : lines) {
            values_.merge(Values(line));
            if (line[0] == ',' || line[0] == '.')
                markFirst_.push_back(line);
        }
        return outside;
    }

    // Expects the RTF's table printed in each font with every letter
    // printed, inside its cell, off its left line and its cell's least room
    // from its side lines (read finely).
    void ExpectLettersKeepTheirLeastRoom(const std::string& rtf)
    {
        const int fonts = InEachFont(*text_, [&](const std::string& font) {
            SCOPED_TRACE(font);
            EXPECT_EQ(OutsideTheirCells(rtf, true), std::vector<std::string>());
            EXPECT_EQ(onLines_, std::vector<std::string>());
            EXPECT_EQ(withoutRoom_, std::vector<std::string>());
            EXPECT_EQ(letters_, Letters(TableText(rtf)));
        });
        EXPECT_GT(fonts, 0);
    }

    int letters_ = 0;
    std::multiset<std::string> values_;
    std::vector<std::string> markFirst_, onLines_;
    // Their room read finely, the letters whose ink comes nearer to their
    // cell's side lines than a cell's least room (kLeastRoomMm).
    std::vector<std::string> withoutRoom_;
};

}  // namespace

// Flags merged across two columns of 3 mm of a table of 945 mm scaled into
// the box; a numbered list at its hanging indent, and a paragraph at its
// first line's indent, in a column of 12 mm of a table of 400 mm; values
// in such lists in columns of 10 mm (their indents giving way for them)
// and of 8 mm (their numbers' room too);
// letters kerned to each other ("Tu") set right, and letters a font joins into a
// ligature ("ff"), in a column of 1 mm, a letter on each line; a table
// inside a cell of 15 mm; a plain cell of 0.6 mm beside cells holding
// tables or single letters, and a list in a narrow cell of a table inside a
// cell, in a layout table of 1002 mm; the flags of cumulative lab reports
// of 725 mm in their columns of 5 mm, of 20 and of 30 dates (over two
// pages), and a list in a flag's column and a table of letters in a
// value's column of such a report: every letter printed, wholly inside its
// cell, every value on one line but in the lab reports, whose values lack
// the room (a letter's width, at its indents, comes first, whatever a
// value asks).
TEST_F(PaperTableNeeds, EveryLetterOfANarrowCellIsInsideItsCell)
{
    const struct {
        const char* name;
        std::string rtf;
        bool valuesWhole;
        // The letters whose place is read, all where none are named.
        std::string read = "";
    } cases[] = {
        {"merged flags", MergedFlags(), false},
        {"indented list",
         InNarrowColumn(
             "\\pard\\intbl\\fi-360\\li360 1.\\tab ASS\\par 2.\\tab Ramipril\\par 3.\\tab "
             "HKL"),
         true},
        {"first line indented", InNarrowColumn("\\pard\\intbl\\fi360 Wert morgens"), true},
        {"values of a list at its hanging indent", ValuesOfListsInColumnsOf(10.5, 23), true},
        {"values of a list beside its number", ValuesOfListsInColumnsOf(8, 32), true},
        {"letters of a list beside its number", ListLettersInColumnsOf(4.1, 60), true},
        {"numbers rising above their lines, over pages", ExactListOverPages(), true},
        {"kerned letters set right", InColumnOfAMillimetre("\\pard\\intbl\\qr TuTuTuTu"), true},
        {"ligatures", InColumnOfAMillimetre("\\pard\\intbl ffiffl fifl"), true},
        {"ink past the advances",
         InColumnOfAMillimetre("\\pard\\intbl jJfW{\\i jJfWVY7}\\par\\pard\\intbl\\qr "
                               "jf{\\i fTW}{\\b\\i jf}\\par\\pard\\intbl\\qc {\\i ff}W{\\i Y}"),
         true},
        {"ink past the advances, words parted", WordsInColumnsTooNarrowForPieces(), false},
        {"letters kerned to their blank", KernedToTheirBlankWithoutRoom(), true},
        {"ink past the ends of justified lines", ItalicLinesBesideValues("\\qj"), false},
        {"ink past the ends of lines set right", ItalicLinesBesideValues("\\qr"), false},
        {"ink past the advances, merged flags", MergedFlags("\\i"), false},
        {"ink past the advances, hanging indent",
         InColumnOfAMillimetre("\\pard\\intbl\\fi-360\\li360\\i jf\\tab jfW"), true},
        {"ink past the advances, nested", InNestedNarrowColumn("\\i jfWVY", 1, 0), true},
        {"ink past the advances, values whole", ItalicValuesWithoutRoom(40), true},
        {"ink past the advances, values parted", ItalicValuesWithoutRoom(10), false},
        {"nested table", NestedTable(), true},
        {"narrow cell beside tables", NarrowCellBesideTables(), true},
        {"list in a nested narrow cell",
         InNestedNarrowColumn("\\fi-360\\li360 1.\\tab ASS\\par 2.\\tab Ramipril", 3), true},
        {"lab report of 20 dates", LabReport(20), false},
        {"lab report of 30 dates", LabReport(30), false},
        {"lab report, flags after a blank", LabReport(20, {}, " "), false},
        {"lab report, flags after a no-break space", LabReport(20, {}, "\\~"), false},
        {"lab report, flags after an en space", LabReport(20, {}, "\\enspace "), false},
        {"lab report, flags after a thin space", LabReport(20, {}, "\\u8201?"), false},
        {"lab report, flags after a line break and a blank", LabReport(20, {}, "\\line  "), false},
        // Poppler gives a value's last digit the place up to the tab drawn
        // in the next cell: the flags' places are read.
        {"lab report, flags after a tab", LabReport(20, {}, "\\tab "), false, "HLW"},
        {"letters beside empty cells", LettersBesideEmptyCells(), true},
        {"list and table beside lab values",
         LabReport(3, {{{1, 2}, "\\pard\\intbl\\fi-360\\li360\\fs18 1.\\tab ASS\\par 2.\\tab HKL"},
                       {{2, 1}, InnerLetters(3, "W") + "\\pard\\intbl\\itap1 "}}),
         false},
    };
    for (const auto& c : cases) {
        const int fonts = InEachFont(*text_, [&](const std::string& font) {
            SCOPED_TRACE(std::string(c.name) + ", " + font);
            std::vector<std::string> outside = OutsideTheirCells(c.rtf);
            if (!c.read.empty())
                std::erase_if(outside, [&](const std::string& letter) {
                    return c.read.find(letter) == std::string::npos;
                });
            EXPECT_EQ(outside, std::vector<std::string>());
            EXPECT_EQ(letters_, Letters(TableText(c.rtf)));
            EXPECT_EQ(markFirst_, std::vector<std::string>());
            if (c.valuesWhole) {
                EXPECT_EQ(values_, Values(TableText(c.rtf)));
            }
        });
        EXPECT_GT(fonts, 0);
    }
}

// A table of 40 columns of 30 mm scaled into the box, its values in every
// other column, as typed and after a blank, a no-break space or a tab:
// each value printed whole, on one line, inside its cell, off its lines.
TEST_F(PaperTableNeeds, NoValueOfATableOfFortyColumnsIsParted)
{
    for (const char* lead : {"", " ", "\\~", "\\tab "}) {
        const std::string rtf = WithBlueLines(testrtf::FortyColumnsOf([&](int r, int c) {
            const char* const shapes[] = {"10,", "-2,", "13", "0,2", "4,"};
            return lead + (shapes[c % 5] + std::to_string((r + c) % 10));
        }));
        const int fonts = InEachFont(*text_, [&](const std::string& font) {
            SCOPED_TRACE(std::string("\"") + lead + "\", " + font);
            EXPECT_EQ(OutsideTheirCells(rtf), std::vector<std::string>());
            EXPECT_EQ(values_, Values(TableText(rtf)));
            EXPECT_EQ(onLines_, std::vector<std::string>());
        });
        EXPECT_GT(fonts, 0);
    }
}

// A lab system's export of 40 columns as wide as the box, whose values no
// column holds whole, some after a blank, an en space or a thin space
// (" 10,2"): every value whole or parted after its marks (its first piece
// with the space before it), each cell's text off its lines.
TEST_F(PaperTableNeeds, ValuesTooWideForTheirColumnsPartAfterTheirMark)
{
    for (const char* lead : {"", " ", "\\u8194?", "\\u8201?"}) {
        const std::string rtf = OverWideLabHistory(lead);
        const int fonts = InEachFont(*text_, [&](const std::string& font) {
            SCOPED_TRACE(std::string("\"") + lead + "\", " + font);
            EXPECT_EQ(OutsideTheirCells(rtf), std::vector<std::string>());
            EXPECT_EQ(markFirst_, std::vector<std::string>());
            EXPECT_EQ(onLines_, std::vector<std::string>());
            EXPECT_EQ(letters_, Letters(TableText(rtf)));
            const std::set<std::string> pieces = ValuesAndPieces(TableText(rtf));
            std::vector<std::string> partedElsewhere;
            for (const std::string& value : values_)
                if (!pieces.count(value))
                    partedElsewhere.push_back(value);
            EXPECT_EQ(partedElsewhere, std::vector<std::string>());
        });
        EXPECT_GT(fonts, 0);
    }
}

// A layout table whose two rows of 14 pt letters stand beside an empty
// cell spanning the other columns, each row's letters fitting the box with
// their room, both rows' in the same columns not: each row on edges of its
// own, every letter inside its cell and off its cell's lines, keeping its
// cell's least room from them.
TEST_F(PaperTableNeeds, RowsOnEdgesOfTheirOwnKeepTheirLettersOffTheirLines)
{
    ExpectLettersKeepTheirLeastRoom(LettersBesideEmptyCells());
}

// A lab history of one grid whose two rows of 36 pt markers the columns
// cannot hold together (MarkersOfOneGrid): the markers, drawn smaller,
// keep their cells' least room from their side lines as letters at their
// own size do (read finely), every letter inside its cell.
TEST_F(PaperTableNeeds, LettersDrawnSmallerKeepTheirCellsLeastRoom)
{
    ExpectLettersKeepTheirLeastRoom(MarkersOfOneGrid());
}

// Cumulative lab reports whose cells have a double line of 3 pt on their
// left and no room beside their text, the flags typed alone and after a
// blank: each letter keeps off the inner stroke of the lines on either
// side (its own cell's, and its neighbour's on its right).
TEST_F(PaperTableNeeds, LettersKeepOffTheInnerStrokeOfDoubleLines)
{
    static const std::regex kLeftLines(R"(\\clbrdrl\\brdrs\\brdrw15)");
    for (const char* lead : {"", " "}) {
        const std::string rtf = std::regex_replace(
            std::regex_replace(LabReport(20, {}, lead), kLeftLines, "\\clbrdrl\\brdrdb\\brdrw60"),
            std::regex(R"(\\trgaph108)"), "\\trgaph0");
        const int fonts = InEachFont(*text_, [&](const std::string& font) {
            SCOPED_TRACE(std::string("\"") + lead + "\", " + font);
            EXPECT_EQ(OutsideTheirCells(rtf), std::vector<std::string>());
            EXPECT_EQ(letters_, Letters(TableText(rtf)));
        });
        EXPECT_GT(fonts, 0);
    }
}

#endif
