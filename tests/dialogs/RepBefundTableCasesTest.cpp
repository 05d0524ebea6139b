// Findings texts of practices holding tables (tests/data/paper), their
// four boxes printed by the findings report at a printer's 300 dpi
// (kPrintDpi), in each font the layout checks use, every cell's lines drawn
// blue and found on the rendered page: lab flags typed after a blank, a
// lab export too wide for its values, rows bound by cells merged down
// parted over pages, values with signs and units, rows sharing columns,
// texts after other spaces. What every case keeps, its letters inside
// their cells among it, RepBefundEveryRule reads.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "PaperCases.h"
#include "RepBefundFixture.h"
#include "controls/paper/PaperTablesFixture.h"
#include "controls/paper/PrintedCells.h"
#include "controls/paper/PrintedInk.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

constexpr double kRenderDpi = 200;
// How far right of its cell's left line's middle a letter stands at the
// least that stays off the line (3/4 pt wide), to the reading of the
// line's place.
constexpr double kOffTheLineMm = 0.1;

// Fine enough to see a descender cut by a third, and how far short of its
// glyph's lowest point its ink may end there (mm): two pixels, its edge's
// smoothing.
constexpr double kDescenderDpi = 200;
constexpr double kDescenderCutMm = 2 * 25.4 / kDescenderDpi;

// How far apart the tops of a line's letters may be (mm): a sign from
// another font beside digits.
constexpr double kSameLineMm = 1;

// The letters' lines, top to bottom, each's letters from left to right.
std::vector<std::string> LinesOf(std::vector<PrintedText> letters)
{
    std::sort(letters.begin(), letters.end(),
              [](const PrintedText& a, const PrintedText& b) { return a.topMm < b.topMm; });
    std::vector<std::string> lines;
    for (auto from = letters.begin(); from != letters.end();) {
        const auto to = std::find_if(from, letters.end(), [&](const PrintedText& letter) {
            return letter.topMm - from->topMm >= kSameLineMm;
        });
        std::sort(from, to,
                  [](const PrintedText& a, const PrintedText& b) { return a.leftMm < b.leftMm; });
        std::string& line = lines.emplace_back();
        for (auto it = from; it != to; ++it)
            line += it->text;
        from = to;
    }
    return lines;
}

// What a case's print shows of its tables.
struct TCellsRead {
    int pages = 0;
    int letters = 0;
    double smallest = 1e9;             // the size of the smallest letters (pt)
    std::vector<std::string> outside;  // letters whose ink is not wholly inside their cells
    std::vector<std::string> onLines;  // letters reaching into their cell's left line
    std::vector<std::string> lines;    // each cell's lines, by page, cell and top
    std::vector<std::vector<std::string>> cells;  // each cell's lines, top to bottom
    // The left lines of the cells letters stand in, by page and the row's top
    // (0.1 mm).
    std::map<std::pair<std::size_t, long>, std::vector<double>> rowLefts;
    // The cells of rows whose left line stands at none of the left lines of
    // the row of the most cells (to `near` mm), each described.
    std::vector<std::string> OffTheFullestRowsColumns(double near) const
    {
        std::vector<std::string> off;
        std::vector<double> fullest;
        for (const auto& [row, lefts] : rowLefts)
            if (lefts.size() > fullest.size())
                fullest = lefts;
        for (const auto& [row, lefts] : rowLefts) {
            for (double left : lefts)
                if (std::none_of(fullest.begin(), fullest.end(),
                                 [&](double at) { return std::abs(at - left) <= near; }))
                    off.push_back("page " + std::to_string(row.first + 1) + ", row at " +
                                  std::to_string(row.second / 10.0) + " mm: a cell at " +
                                  std::to_string(left) + " mm");
        }
        return off;
    }
    // The lines of cells that begin with a decimal mark.
    std::vector<std::string> MarkFirst() const
    {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (!line.empty() && (line[0] == ',' || line[0] == '.'))
                found.push_back(line);
        return found;
    }
};

class RepBefundTableCases : public RepBefund {
protected:
    // The case's four boxes, its cells' lines blue, printed at `dpi` in the
    // boxes' `font`; each box's RTF as `edit` makes it where given.
    TCellsRead PrintCase(const std::string& name, const std::string& font, int dpi,
                         const std::function<std::string(const std::string&)>& edit = {})
    {
        font_ = QString::fromStdString(font);
        const std::pair<TQRRichText*, const char*> boxes[] = {{form_.qrrtKommentar, "Kommentar"},
                                                              {form_.qrrtBefund, "Befund"},
                                                              {form_.qrrtMedikation, "Medikation"},
                                                              {form_.qrrtDiagnose, "Diagnose"}};
        for (const auto& [box, file] : boxes) {
            box->Font.Name = font;
            const std::string rtf = CaseFile(name, file);
            box->SetRtf(WithBlueCells(edit ? edit(rtf) : rtf));
        }
        PrintAt(dpi);
        return Read();
    }

    TCellsRead Read() const
    {
        TCellsRead read;
        const std::vector<std::vector<PrintedLetter>> pages = ReadLetters(pdf_);
        const std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(pdf_));
        read.pages = int(pages.size());
        std::map<std::tuple<std::size_t, long, long>, std::string> lines;
        std::map<std::tuple<std::size_t, long, long>, std::vector<PrintedText>> cellLetters;
        for (std::size_t p = 0; doc && p < pages.size(); ++p) {
            const std::unique_ptr<poppler::page> page(doc->create_page(int(p)));
            TPageLines cells(*page, RenderedPage(*page, kRenderDpi), kRenderDpi);
            const TBlueLines& blue = cells.Coarse();
            for (const PrintedLetter& letter : pages[p]) {
                const double x = (letter.leftMm + letter.rightMm) / 2;
                const double y = (letter.topMm + letter.bottomMm) / 2;
                const auto [left, right] = blue.CellAround(x, y);
                if (left < -1e8 || right > 1e8)
                    continue;  // not in a table
                ++read.letters;
                read.smallest = std::min(read.smallest, letter.size);
                const QRectF ink = InkOf(letter, FamilyOf(letter, font_));
                const TCellBox cut = cells.CutAt(ink, cells.CellAt(ink.center()));
                if (InkOutside(ink,
                               QRectF(QPointF(cut.left, cut.top), QPointF(cut.right, cut.bottom))))
                    read.outside.push_back(letter.text);
                if (letter.leftMm < left + kOffTheLineMm)
                    read.onLines.push_back(letter.text);
                lines[{p, std::lround(left * 10), std::lround(letter.topMm * 10)}] += letter.text;
                const TCellBox cell = cells.CellAt(QPointF(x, y));
                read.rowLefts[{p, std::lround(cell.top * 10)}].push_back(left);
                const double top = blue.Nearest(x, y, 0, -1);
                cellLetters[{p, std::lround(top * 10), std::lround(left * 10)}].push_back(letter);
            }
        }
        for (const auto& [at, line] : lines)
            read.lines.push_back(line);
        for (auto& [at, letters] : cellLetters)
            read.cells.push_back(LinesOf(letters));
        return read;
    }

    // The descenders of letters in the boxes' font on the pages printed last
    // whose ink ends short of their glyph's lowest point, each described;
    // how many letters reach below their baseline in `descenders`.
    std::vector<std::string> DescendersCutOff(int& descenders) const
    {
        const std::vector<std::vector<PrintedLetter>> pages = ReadLetters(pdf_);
        std::vector<std::string> cut;
        descenders = 0;
        for (std::size_t p = 0; p < pages.size(); ++p)
            for (const auto& [letter, short_] :
                 DescendersCut(pdf_, int(p), pages[p], font_, kDescenderDpi)) {
                ++descenders;
                if (short_ > kDescenderCutMm)
                    cut.push_back("\"" + letter.text + "\" on page " + std::to_string(p + 1) +
                                  " at " + std::to_string(letter.leftMm) + " mm, " +
                                  std::to_string(short_) + " mm cut off");
            }
        return cut;
    }

    QString font_;  // of the boxes printed last
};

}  // namespace

// A cumulative lab report whose flags are typed after a blank (" H"): every
// flag wholly inside its cell, no line of a cell starting with a value's
// mark.
TEST_F(RepBefundTableCases, LabFlagsTypedAfterABlankArePrintedWhole)
{
    const int fonts = InEachFont(*form_.qrrtBefund, [&](const std::string& font) {
        SCOPED_TRACE(font);
        const TCellsRead read = PrintCase("lab-flags-after-a-blank", font, kPrintDpi);
        EXPECT_GT(read.letters, 300);
        EXPECT_EQ(read.outside, std::vector<std::string>());
        EXPECT_EQ(read.MarkFirst(), std::vector<std::string>());
    });
    EXPECT_GT(fonts, 0);
}

// A lab export of 40 columns whose values no column holds whole, opened in
// the editor and saved: every character inside its cell and off its left
// line, every value parted after its mark.
TEST_F(RepBefundTableCases, ValuesOfAnOverWideLabHistoryStayInsideTheirCells)
{
    const int fonts = InEachFont(*form_.qrrtBefund, [&](const std::string& font) {
        SCOPED_TRACE(font);
        const TCellsRead read = PrintCase("over-wide-lab-history", font, kPrintDpi);
        EXPECT_GT(read.letters, 12000);
        EXPECT_EQ(read.outside, std::vector<std::string>());
        EXPECT_EQ(read.onLines, std::vector<std::string>());
        EXPECT_EQ(read.MarkFirst(), std::vector<std::string>());
    });
    EXPECT_GT(fonts, 0);
}

// Rows bound by cells merged down parted over 35 pages, printed in DejaVu
// Sans: a centred cell of a group continued from the page before ends in a
// line of a "y" alone. Every descender whole, every letter inside its cell.
TEST_F(RepBefundTableCases, EveryDescenderOfAPracticesMergedRowsIsPrintedWhole)
{
    const TCellsRead read = PrintCase("merged-group-last-line", "DejaVu Sans", kPrintDpi);
    EXPECT_GT(read.pages, 20);
    EXPECT_GT(read.letters, 8000);
    EXPECT_EQ(read.outside, std::vector<std::string>());
    int descenders = 0;
    EXPECT_EQ(DescendersCutOff(descenders), std::vector<std::string>()) << "of " << descenders;
}

namespace {

// The cells whose lines together read as a text `value` matches wholly,
// each as its lines read, joined by "|".
std::vector<std::string> ValueCells(const TCellsRead& read, const std::regex& value)
{
    std::vector<std::string> found;
    for (const std::vector<std::string>& lines : read.cells) {
        std::string whole, shown;
        for (const std::string& line : lines) {
            whole += line;
            shown += (shown.empty() ? "" : "|") + line;
        }
        if (std::regex_match(whole, value))
            found.push_back(shown);
    }
    return found;
}

bool IsParted(const std::string& cell)
{
    return cell.find('|') != std::string::npos;
}

// Those of the cells (ValueCells) parted elsewhere than after a mark.
std::vector<std::string> PartedBeforeAMark(const std::vector<std::string>& cells)
{
    static const std::regex kAfterMarks(R"([^|]*[.,](\|[^|]*[.,])*\|[^|]*)");
    std::vector<std::string> parted;
    for (const std::string& cell : cells)
        if (IsParted(cell) && !std::regex_match(cell, kAfterMarks))
            parted.push_back(cell);
    return parted;
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += (joined.empty() ? "\"" : ", \"") + text + "\"";
    return joined;
}

// Expects none of the value cells `values` parted before a mark, and none
// of `parted` parted at all but in DejaVu Sans (`font`), whose columns
// lack the room of the lab cases' values.
void ExpectWholeOrPartedAfterAMark(const std::vector<std::string>& values,
                                   const std::vector<std::string>& parted, const std::string& font)
{
    const std::vector<std::string> beforeAMark = PartedBeforeAMark(values);
    EXPECT_TRUE(beforeAMark.empty())
        << beforeAMark.size() << " parted before a mark: " << Joined(beforeAMark);
    if (font != "DejaVu Sans") {
        EXPECT_TRUE(parted.empty()) << parted.size() << " parted: " << Joined(parted);
    }
}

// The values of the lab cases: digits with their marks, their sign and
// what a lab system glues to them.
const std::regex kLabValue(R"((<|>|≤|\(|~|−|-)?[0-9]+([.,][0-9]+)*(%|\))?)");

// The RTF without the spaces before its cells' texts.
std::string WithoutLeadingSpaces(const std::string& rtf)
{
    static const std::regex kSpaces(
        R"(\\u(160|8194|8195|8199|8201|8239)\?|\\emspace ?|\\enspace ?|\\~|\{\\fs28  \})");
    static const std::regex kBlanks(R"((\\intbl|\{\\fs18) +)");
    return std::regex_replace(std::regex_replace(rtf, kSpaces, ""), kBlanks, "$1 ");
}

}  // namespace

// A lab history of 40 columns whose values carry signs, comparisons,
// brackets, a tilde or a percent sign ("<0,5", ">1.000", "12,5%", "≤3,2",
// "(4,2)", "~4,1", "<10", ">9,9"), its font (Arial) given each font in
// turn: every letter inside its cell; no value parted where the columns
// hold them whole (all fonts but DejaVu Sans, whose columns lack some
// 19 mm of them), and a value parted only after its marks.
TEST_F(RepBefundTableCases, ValuesWithSignsAndUnitsArePrintedWholeOrPartedAfterAMark)
{
    const int fonts = InEachFont(*form_.qrrtBefund, [&](const std::string& font) {
        SCOPED_TRACE(font);
        const TCellsRead read =
            PrintCase("values-with-signs-and-units", font, kPrintDpi,
                      [&](const std::string& rtf) { return NamingFont(rtf, font); });
        const std::vector<std::string> values = ValueCells(read, kLabValue);
        std::vector<std::string> parted;
        std::copy_if(values.begin(), values.end(), std::back_inserter(parted), IsParted);
        EXPECT_EQ(values.size(), 80u);
        EXPECT_EQ(read.outside, std::vector<std::string>());
        ExpectWholeOrPartedAfterAMark(values, parted, font);
    });
    EXPECT_GT(fonts, 0);
}

// A lab history of 23 dates, every row with the same columns, with two rows
// of 36 pt markers under the first eleven and the last twelve dates, whose
// markers the columns cannot hold together: each row's cells at the
// columns of the dates (a marker above the value it marks), every marker
// whole inside its cell, the widest drawn smaller alike, so that no
// column is left too narrow for its values: none parted.
TEST_F(RepBefundTableCases, RowsThatShareColumnsArePrintedOnTheirColumns)
{
    constexpr double kSameLineMm = 0.3;
    const int fonts = InEachFont(*form_.qrrtBefund, [&](const std::string& font) {
        SCOPED_TRACE(font);
        const TCellsRead read =
            PrintCase("marker-rows-share-columns", font, kPrintDpi,
                      [&](const std::string& rtf) { return NamingFont(rtf, font); });
        EXPECT_GT(read.letters, 800);
        EXPECT_EQ(read.rowLefts.size(), 10u);
        EXPECT_EQ(read.OffTheFullestRowsColumns(kSameLineMm), std::vector<std::string>());
        EXPECT_EQ(read.outside, std::vector<std::string>());
        const std::vector<std::string> values = ValueCells(read, kLabValue);
        std::vector<std::string> parted;
        std::copy_if(values.begin(), values.end(), std::back_inserter(parted), IsParted);
        EXPECT_GT(values.size(), 100u);
        EXPECT_TRUE(parted.empty()) << parted.size() << " parted: " << Joined(parted);
    });
    EXPECT_GT(fonts, 0);
}

// Lab flags, and values, after an en space, em space, figure space, thin
// space, narrow no-break space, no-break space or blanks, their font
// (Arial) given each font in turn: every letter inside its cell. The
// values after those spaces, beside the same table without them: none
// parted elsewhere than after a mark, none parted that the table without
// them prints whole, but in DejaVu Sans, whose columns lack the room of
// the spaces. The flags' spaces give way before the values beside them:
// those print as in the table without the spaces, none drawn smaller, none
// parted elsewhere than after a mark.
TEST_F(RepBefundTableCases, TextsAfterOtherSpacesArePrintedWhole)
{
    for (const std::string name : {"flags-after-other-spaces", "values-after-other-spaces"}) {
        const int fonts = InEachFont(*form_.qrrtBefund, [&](const std::string& font) {
            SCOPED_TRACE(name + ", " + font);
            const TCellsRead read = PrintCase(name, font, kPrintDpi, [&](const std::string& rtf) {
                return NamingFont(rtf, font);
            });
            EXPECT_GT(read.letters, 300);
            EXPECT_EQ(read.outside, std::vector<std::string>());
            const std::vector<std::string> values = ValueCells(read, kLabValue);
            const TCellsRead bare = PrintCase(name, font, kPrintDpi, [&](const std::string& rtf) {
                return NamingFont(WithoutLeadingSpaces(rtf), font);
            });
            const std::vector<std::string> without = ValueCells(bare, kLabValue);
            if (name != "values-after-other-spaces") {
                // The flags' spaces give way before the values beside
                // them: these as without the spaces, none drawn smaller.
                EXPECT_GT(values.size(), 50u);
                EXPECT_EQ(PartedBeforeAMark(values), std::vector<std::string>());
                EXPECT_EQ(values, without);
                EXPECT_NEAR(read.smallest, bare.smallest, 0.01);
                return;
            }
            EXPECT_EQ(values.size(), 80u);
            ASSERT_EQ(without.size(), values.size());
            std::vector<std::string> parted;
            for (std::size_t i = 0; i < values.size(); ++i)
                if (IsParted(values[i]) && !IsParted(without[i]))
                    parted.push_back(values[i]);
            ExpectWholeOrPartedAfterAMark(values, parted, font);
        });
        EXPECT_GT(fonts, 0);
    }
}

#endif
