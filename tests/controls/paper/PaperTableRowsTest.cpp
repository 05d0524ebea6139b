// Rows of findings tables printed by a report, at a printer's 300 dpi and
// the PDF's 1200, in each font the layout checks use: in a row higher than
// a page each cell goes on on the next page at a line of its own (a table
// inside it at one of its lines too), every line and picture printed whole
// on one page and once, the cells' room below their text not taken for
// their lines; a remark merged down over lab rows that need less room
// than it makes the last of them as high as it needs, every word of it
// above the row below; rows bound by a remark merged down, parted where
// the last of them begins, end below their last line's descent.
#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QTextDocument>
#include <QRectF>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "PaperTablesFixture.h"
#include "PrintedInk.h"
#include "controls/paper/PaperText.h"
#include "platform/ui/rtf/Rtf.h"
#include "support/PdfRendered.h"
#include "support/ReportFonts.h"
#include "support/RtfPictures.h"
#include "support/TableTexts.h"

namespace {

std::string Numbered(const std::string& prefix, int i)
{
    return prefix + std::to_string(1000 + i).substr(1);
}

// A cell's text of `count` paragraphs "<prefix>001".. in a size of
// `halfPoints`.
std::string Paragraphs(const std::string& prefix, int count, int halfPoints)
{
    std::string text = "{\\fs" + std::to_string(halfPoints) + " ";
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? "\\par " : "") + Numbered(prefix, i);
    return text + "}";
}

// The inner table of one row at the start of a cell's text: cells of 3000
// and 3500 twips holding `left` and `right`; the cell's text goes on after.
std::string InnerTable(const std::string& left, const std::string& right)
{
    const std::string lines =
        "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15"
        "\\clbrdrb\\brdrs\\brdrw15\\clbrdrr\\brdrs\\brdrw15";
    return "\\pard\\intbl\\itap2 " + left + "\\nestcell " + right +
           "\\nestcell {\\*\\nesttableprops\\trowd\\trgaph108" + lines + "\\cellx3000" + lines +
           "\\cellx6500\\nestrow}\\pard\\intbl\\itap1 ";
}

}  // namespace

// Rows of a table of 3 pt lines laid out at 1200 dpi in parts of 60 mm: a
// picture as high as a cell takes beside a few lines, or a table inside a
// cell after an empty paragraph, its row higher than a part too; without
// and with room below the cells' text. No line of the text higher than a
// part, which the report would cut.
TEST(PaperTableLines, NoLineOfARowPartedIsHigherThanAPart)
{
    const double tallest = 60 / 25.4 * 1200;
    QImage paper(1, 1, QImage::Format_RGB32);
    paper.setDotsPerMeterX(int(std::lround(1200 / 0.0254)));
    paper.setDotsPerMeterY(int(std::lround(1200 / 0.0254)));
    const std::string picture = testrtf::Pict("\\pngblip\\picwgoal2835\\pichgoal11340",
                                              testrtf::Png(QColor(220, 0, 0), 50, 200));
    const std::string inner = InnerTable(Paragraphs("b", 120, 20), Paragraphs("c", 40, 30));
    for (const std::string room : {"", "\\trpaddb227"})
        for (const auto& [name, left, right] :
             {std::tuple{"picture", picture, Paragraphs("L", 5, 20)},
              std::tuple{"inner table", Paragraphs("A", 150, 20), "\\par" + inner + "Y"},
              std::tuple{"inner table, empty cell", "\\par" + inner + "Y", std::string()}}) {
            SCOPED_TRACE(name + room);
            std::string rtf = testrtf::TableRtf({0, 6000, 13000}, {{left, right}});
            for (std::size_t at = rtf.find("brdrw15"); at != std::string::npos;
                 at = rtf.find("brdrw15", at))
                rtf.replace(at, 7, "brdrw60");
            rtf.insert(rtf.find("\\trgaph108") + 10, room);
            QTextDocument document;
            RtfToDocument(rtf, document);
            const TPaperText text(document, QFont("DejaVu Sans", 9), 200 / 25.4 * 1200, &paper,
                                  tallest);
            EXPECT_GT(text.Count(), 0);
            for (int i = 0; i < text.Count(); ++i)
                EXPECT_LE(text.Bottom(i) - text.Top(i), tallest) << "line " << i;
        }
}

#ifdef ORVANO_HAVE_POPPLER

namespace {

using PaperTableRows = PaperTables;
using Pages = std::vector<std::vector<PrintedText>>;
// Each word's printings: its page and its top (mm).
using Printings = std::map<std::string, std::vector<std::pair<int, double>>>;

constexpr double kRenderDpi = 100;
// Fine enough to see a line's ink cut by a fifth.
constexpr double kInkDpi = 150;
// How much the ink of a word's descenders may differ from one line to the
// next (mm): two pixels where it is read.
constexpr double kDescentToleranceMm = 2 * 25.4 / 600;
// Fine enough to see a descender cut by a third, and how far short of its
// glyph's lowest point its ink may end there (mm): two pixels, its edge's
// smoothing.
constexpr double kDescenderDpi = 300;
constexpr double kDescenderCutMm = 2 * 25.4 / kDescenderDpi;
// What a word's box may reach past where its line is drawn (mm).
constexpr double kRoomToleranceMm = 0.3;

Printings PrintingsOf(const Pages& pages)
{
    Printings printings;
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const PrintedText& word : pages[p])
            printings[word.text].emplace_back(int(p), word.topMm);
    return printings;
}

// How many of a cell's lines "<prefix>001".. were not printed once (a line
// cut at a page's foot and printed again on the next, or lost); those
// printed once follow each other down the pages.
int LinesNotPrintedOnce(const Printings& printings, const std::string& prefix, int count)
{
    int wrong = 0;
    std::pair<int, double> above{-1, 0};
    for (int i = 1; i <= count; ++i) {
        const auto found = printings.find(Numbered(prefix, i));
        if (found == printings.end() || found->second.size() != 1) {
            ++wrong;
            continue;
        }
        EXPECT_GT(found->second.front(), above)
            << Numbered(prefix, i) << " not below the line before";
        above = found->second.front();
    }
    return wrong;
}

// Whether the word is a cell's line: a letter and three digits.
bool IsCellLine(const std::string& word)
{
    return word.size() == 4 && std::isalpha(static_cast<unsigned char>(word[0])) &&
           std::all_of(word.begin() + 1, word.end(), [](char c) { return std::isdigit(c); });
}

// How many cells' lines reach out of the room their pages give them:
// above the continued text's heading's foot or below the continuation mark.
int LinesPastTheirRoom(const Pages& pages)
{
    int past = 0;
    for (const std::vector<PrintedText>& page : pages) {
        double top = -1e9, bottom = 1e9;
        for (const PrintedText& word : page) {
            if (word.text == "(Fortsetzung)")
                top = word.bottomMm;
            else if (word.text == "Fortsetzung")
                bottom = word.topMm;
        }
        for (const PrintedText& word : page)
            if (IsCellLine(word.text) && (word.topMm < top - kRoomToleranceMm ||
                                          word.bottomMm > bottom + kRoomToleranceMm)) {
                ADD_FAILURE() << word.text << " out of its page's room";
                ++past;
            }
    }
    return past;
}

bool Dark(QColor c)
{
    return qGray(c.rgb()) < 128;
}

// How many cells' lines are drawn cut (under a clip): their ink less high
// than two thirds of that of the line their cell's lines mostly reach.
int LinesDrawnCut(const std::string& pdf, const Pages& pages)
{
    struct Drawn {
        std::string word;
        int page;
        double ink;  // of its box's height
    };
    std::vector<Drawn> drawn;
    std::map<char, std::vector<double>> inks;  // by cell
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const QImage image = RenderedPdfPage(pdf, int(p), kInkDpi);
        for (const PrintedText& word : pages[p]) {
            if (!IsCellLine(word.text))
                continue;
            const double height = word.bottomMm - word.topMm;
            const QRectF box(word.leftMm, word.topMm, word.rightMm - word.leftMm, height);
            const QRectF ink = PixelBoxMm(image, kInkDpi, box, Dark);
            drawn.push_back({word.text, int(p), ink.height() / height});
            inks[word.text[0]].push_back(ink.height() / height);
        }
    }
    int cut = 0;
    for (const Drawn& line : drawn) {
        std::vector<double>& cell = inks[line.word[0]];
        std::nth_element(cell.begin(), cell.begin() + cell.size() / 2, cell.end());
        if (line.ink < cell[cell.size() / 2] * 2 / 3) {
            ADD_FAILURE() << line.word << " drawn cut on page " << line.page + 1;
            ++cut;
        }
    }
    return cut;
}

// The top (mm) of the highest word of the page starting with `prefix`; a
// negative one without.
double FirstTop(const std::vector<PrintedText>& page, char prefix)
{
    double top = -1;
    for (const PrintedText& word : page)
        if (word.text.size() == 4 && word.text[0] == prefix && (top < 0 || word.topMm < top))
            top = word.topMm;
    return top;
}

// How far above its box's bottom (mm) the ink of a printed word ends, read
// on page `page` of the PDF file down to a little below the box.
double InkAboveBottom(const std::string& pdf, int page, const PrintedText& word)
{
    constexpr double kDpi = 600;
    constexpr double kBelowMm = 0.2;  // above the continuation mark's ink
    const QRectF area(word.leftMm, word.topMm, word.rightMm - word.leftMm,
                      word.bottomMm - word.topMm + kBelowMm);
    const QImage image = RenderedPdfArea(pdf, page, kDpi, area);
    int lowest = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Dark(image.pixelColor(x, y)))
                lowest = y;
    return word.bottomMm - (int(area.top() * kDpi / 25.4) + lowest + 1) * 25.4 / kDpi;
}

std::function<bool(QColor)> Like(QColor wanted)
{
    return [wanted](QColor c) {
        return std::abs(c.red() - wanted.red()) < 40 && std::abs(c.green() - wanted.green()) < 40 &&
               std::abs(c.blue() - wanted.blue()) < 40;
    };
}

}  // namespace

// A row of two cells of 150 lines each, of 10 and 13 pt, higher than a
// page, without and with 4 mm of room below the cells' text: every line
// printed once, whole, each cell going on at the top of the next page
// beside the other.
TEST_F(PaperTableRows, EachCellOfARowHigherThanAPageGoesOnAtALineOfItsOwn)
{
    for (const std::string room : {"", "\\trpaddb227"}) {
        std::string rtf = testrtf::TableRtf({0, 6000, 13000},
                                            {{Paragraphs("A", 150, 20), Paragraphs("B", 150, 26)}},
                                            "Labor", "Ende");
        rtf.insert(rtf.find("\\trgaph108") + 10, room);
        for (int dpi : {300, 1200}) {
            const int fonts = InEachFont(*text_, [&](const std::string& font) {
                SCOPED_TRACE(font + ", " + std::to_string(dpi) + room);
                const Pages pages = Print(rtf, dpi);
                EXPECT_GE(pages.size(), 3u);
                const Printings printings = PrintingsOf(pages);
                EXPECT_EQ(LinesNotPrintedOnce(printings, "A", 150), 0);
                EXPECT_EQ(LinesNotPrintedOnce(printings, "B", 150), 0);
                EXPECT_EQ(LinesPastTheirRoom(pages), 0);
                EXPECT_EQ(LinesDrawnCut(pdf_, pages), 0);
                for (std::size_t p = 0; p < pages.size(); ++p) {
                    const double a = FirstTop(pages[p], 'A'), b = FirstTop(pages[p], 'B');
                    if (a >= 0 && b >= 0) {
                        EXPECT_NEAR(a, b, 1) << "page " << p + 1;
                    }
                }
            });
            EXPECT_GT(fonts, 0);
        }
    }
}

// A cell of lines spaced at least 13.2 pt (\sl264\slmult0, as word
// processors write it), each with the descender of a "y", going on over
// pages beside a cell of a few lines, in 9 and 13 pt: on each page the
// cell goes on from, the part of its row ends below its last line's
// descent, which is drawn whole, its ink reaching as far below its line as
// the line's above.
TEST_F(PaperTableRows, APartOfARowEndsBelowItsLastLinesDescent)
{
    for (int halfPoints : {18, 26}) {
        const std::string rtf = WithBlueLines(testrtf::TableRtf(
            {0, 6000, 13000},
            {{"\\sl264\\slmult0 " + Paragraphs("y", 80, halfPoints), Paragraphs("B", 5, 22)}},
            "Labor", "Ende"));
        for (int dpi : {300, 1200}) {
            const int fonts = InEachFont(*text_, [&](const std::string& font) {
                SCOPED_TRACE(font + ", " + std::to_string(dpi) + ", " +
                             std::to_string(halfPoints / 2) + " pt");
                const Pages pages = Print(rtf, dpi);
                EXPECT_GE(pages.size(), 3u);
                EXPECT_EQ(LinesNotPrintedOnce(PrintingsOf(pages), "y", 80), 0);
                for (std::size_t p = 0; p < pages.size(); ++p) {
                    std::vector<PrintedText> lines;
                    for (const PrintedText& word : pages[p])
                        if (IsCellLine(word.text) && word.text[0] == 'y')
                            lines.push_back(word);
                    std::sort(lines.begin(), lines.end(),
                              [](const PrintedText& a, const PrintedText& b) {
                                  return a.topMm < b.topMm;
                              });
                    if (lines.size() < 2 || lines.back().text == Numbered("y", 80))
                        continue;  // the cell's end, on its table's bottom line
                    const PrintedText &last = lines.back(), &above = lines[lines.size() - 2];
                    SCOPED_TRACE(last.text + " on page " + std::to_string(p + 1));
                    EXPECT_GT(LineEndBelow(pdf_, int(p), Box().left(), last),
                              last.bottomMm + kFineMm);
                    EXPECT_NEAR(InkAboveBottom(pdf_, int(p), last),
                                InkAboveBottom(pdf_, int(p), above), kDescentToleranceMm);
                }
            });
            EXPECT_GT(fonts, 0);
        }
    }
}

// A table inside a cell of a row higher than a page, after an empty
// paragraph: its one row, of 200 and 60 lines, higher than a page too.
// Every line of each cell, the inner ones too, printed once, whole, on
// one page, in their order.
TEST_F(PaperTableRows, ATableInsideARowHigherThanAPageGoesOnAtItsOwnLines)
{
    const std::string holding = "\\par" +
                                InnerTable(Paragraphs("b", 200, 20), Paragraphs("c", 60, 30)) +
                                Paragraphs("Y", 5, 20);
    const std::string rtf =
        testrtf::TableRtf({0, 6000, 13000}, {{Paragraphs("A", 150, 20), holding}}, "Labor", "Ende");
    for (int dpi : {300, 1200}) {
        const int fonts = InEachFont(*text_, [&](const std::string& font) {
            SCOPED_TRACE(font + ", " + std::to_string(dpi));
            const Pages pages = Print(rtf, dpi);
            const Printings printings = PrintingsOf(pages);
            EXPECT_EQ(LinesNotPrintedOnce(printings, "A", 150), 0);
            EXPECT_EQ(LinesNotPrintedOnce(printings, "b", 200), 0);
            EXPECT_EQ(LinesNotPrintedOnce(printings, "c", 60), 0);
            EXPECT_EQ(LinesNotPrintedOnce(printings, "Y", 5), 0);
            EXPECT_EQ(LinesPastTheirRoom(pages), 0);
            EXPECT_EQ(LinesDrawnCut(pdf_, pages), 0);
        });
        EXPECT_GT(fonts, 0);
    }
}

// A picture of 50 x 70 mm after 25 lines of a cell beside a cell of 300
// lines: printed whole on one page, every line of both cells once.
TEST_F(PaperTableRows, APictureInARowHigherThanAPageIsPrintedWholeOnOnePage)
{
    const QColor red(220, 0, 0);
    const std::string picture =
        testrtf::Pict("\\pngblip\\picwgoal2835\\pichgoal3969", testrtf::Png(red, 50, 70));
    const std::string pictured =
        Paragraphs("P", 25, 18) + "\\par " + picture + "\\par " + Paragraphs("Q", 5, 18);
    const std::string rtf = testrtf::TableRtf(
        {0, 6000, 13000}, {{pictured, Paragraphs("L", 300, 20)}}, "Labor", "Ende");
    for (int dpi : {300, 1200}) {
        const int fonts = InEachFont(*text_, [&](const std::string& font) {
            SCOPED_TRACE(font + ", " + std::to_string(dpi));
            const Pages pages = Print(rtf, dpi);
            const Printings printings = PrintingsOf(pages);
            EXPECT_EQ(LinesNotPrintedOnce(printings, "P", 25), 0);
            EXPECT_EQ(LinesNotPrintedOnce(printings, "Q", 5), 0);
            EXPECT_EQ(LinesNotPrintedOnce(printings, "L", 300), 0);
            EXPECT_EQ(LinesPastTheirRoom(pages), 0);
            int holding = 0;
            for (std::size_t p = 0; p < pages.size(); ++p) {
                const QImage image = RenderedPdfPage(pdf_, int(p), kRenderDpi);
                const QRectF shown =
                    PixelBoxMm(image, kRenderDpi, QRectF(0, 0, 297, 210), Like(red));
                if (shown.isEmpty())
                    continue;
                ++holding;
                EXPECT_NEAR(shown.width(), 50, 1) << "page " << p + 1;
                EXPECT_NEAR(shown.height(), 70, 1) << "page " << p + 1;
            }
            EXPECT_EQ(holding, 1);
        });
        EXPECT_GT(fonts, 0);
    }
}

// A remark of 20 words merged down over four lab rows, which need less
// room than it: every word of it drawn, once, inside its column, the row
// below the merged rows below it.
TEST_F(PaperTableRows, ARemarkMergedDownOverRowsMakesTheLastOfThemAsHighAsItNeeds)
{
    std::string remark;
    for (int i = 1; i <= 20; ++i)
        remark += (i > 1 ? " " : "") + Numbered("Bem", i).erase(3, 1);
    const auto row = [](const std::string& merge, const std::vector<std::string>& cells) {
        std::string text = "\\trowd\\trgaph108\\cellx2500\\cellx4500" + merge + "\\cellx7000\r\n";
        for (const std::string& cell : cells)
            text += "\\pard\\intbl " + cell + "\\cell ";
        return text + "\\row\r\n";
    };
    std::string rtf =
        "{\\rtf1\\ansi\\pard Labor\\par\r\n" + row("", {"Parameter", "Wert", "Bemerkung"});
    const char* const names[] = {"Natrium", "Kalium", "Chlorid", "Calcium"};
    for (int r = 0; r < 4; ++r)
        rtf += row(r == 0 ? "\\clvmgf" : "\\clvmrg",
                   {names[r], std::to_string(r + 1), r == 0 ? remark : ""});
    rtf += row("", {"Kreatinin", "0,9", "normal"}) + "\\pard Ende\\par}";
    for (int dpi : {300, 1200}) {
        const int fonts = InEachFont(*text_, [&](const std::string& font) {
            SCOPED_TRACE(font + ", " + std::to_string(dpi));
            const Pages pages = Print(rtf, dpi);
            ASSERT_EQ(pages.size(), 1u);
            const QRectF box = Box();
            const Printings printings = PrintingsOf(pages);
            double lowest = 0;
            for (int i = 1; i <= 20; ++i) {
                const std::string word = Numbered("Bem", i).erase(3, 1);
                ASSERT_EQ(printings.count(word), 1u) << word;
                ASSERT_EQ(printings.at(word).size(), 1u) << word;
                lowest = std::max(lowest, printings.at(word).front().second);
            }
            const QImage image = RenderedPdfPage(pdf_, 0, kRenderDpi);
            const auto dark = [](QColor c) { return qGray(c.rgb()) < 128; };
            for (const PrintedText& word : pages[0])
                if (word.text.rfind("Bem", 0) == 0 && word.text.size() == 5) {
                    EXPECT_GE(word.leftMm, box.left() + 4500 * kMmPerTwip - 0.3) << word.text;
                    EXPECT_LE(word.rightMm, box.left() + 7000 * kMmPerTwip + 0.3) << word.text;
                    const QRectF drawn(word.leftMm, word.topMm, word.rightMm - word.leftMm, 2);
                    EXPECT_FALSE(PixelBoxMm(image, kRenderDpi, drawn, dark).isEmpty())
                        << word.text << " not drawn";
                }
            for (const char* below : {"Kreatinin", "normal"}) {
                ASSERT_EQ(printings.count(below), 1u) << below;
                EXPECT_GT(printings.at(below).front().second, lowest + 2) << below;
            }
        });
        EXPECT_GT(fonts, 0);
    }
}

namespace {

// A cell's four lines, single and 3/4 pt.
constexpr const char* kCellLines =
    "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15\\clbrdrb\\brdrs\\brdrw15\\clbrdrr"
    "\\brdrs\\brdrw15";

// The text of the second row of MergedGroup: a heading spaced exactly
// wider than its letters, centred lines spaced at least 13.2 pt, the last
// of them a "y".
constexpr const char* kHeaded =
    "\\sl-392\\slmult0\\fs28 Kopf\\par \\pard\\intbl\\sl264\\slmult0\\qc\\fs22 Zeile jung\\par y";

// Two rows a remark merged down binds together: the first of `lines`
// lines spaced exactly 15 pt, the second of `text`; its cells' lines blue.
std::string MergedGroup(int lines, const std::string& text = kHeaded)
{
    const auto row = [](const char* merge) {
        return std::string("\\trowd\\trgaph108") + kCellLines + "\\cellx6000" + merge + kCellLines +
               "\\cellx13000\r\n";
    };
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\r\n\\pard Labor\\par\r\n" + row("\\clvmgf") +
                      "\\pard\\intbl\\sl-300\\slmult0 {\\fs20 ";
    for (int i = 1; i <= lines; ++i)
        rtf += (i > 1 ? "\\par " : "") + Numbered("A", i);
    rtf += "}\\cell \\pard\\intbl Bemerkung\\cell \\row\r\n" + row("\\clvmrg") + "\\pard\\intbl " +
           text + "\\cell \\pard\\intbl \\cell \\row\r\n\\pard Ende\\par}";
    return WithBlueLines(rtf);
}

// The page a word is printed on first, and where; none where it is not.
std::pair<int, PrintedText> Find(const Pages& pages, const std::string& text)
{
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const PrintedText& word : pages[p])
            if (word.text == text)
                return {int(p), word};
    return {-1, {}};
}

// How far below the middle of the line above it (mm) the word's box starts
// on page `page` of the PDF file, read finely.
double BelowLineAbove(const std::string& pdf, int page, const PrintedText& word)
{
    const QRectF area(word.leftMm, word.topMm - 3, word.rightMm - word.leftMm, 3.5);
    const TBlueLines lines(RenderedPdfArea(pdf, page, kFineDpi, area), kFineDpi);
    const double pxPerMm = kFineDpi / 25.4;
    const QPointF origin(int(area.left() * pxPerMm) / pxPerMm, int(area.top() * pxPerMm) / pxPerMm);
    const QPointF top((word.leftMm + word.rightMm) / 2 - origin.x(), word.topMm - origin.y());
    return top.y() - lines.Middle(top.x(), top.y(), 0, -1);
}

}  // namespace

// The rows of a table a remark merged down binds together, parted at a
// page's foot where the second row begins: its cell, whose heading is
// spaced exactly wider than its letters, starts on the next page and ends
// in a centred line of a "y", its group's closing part. With the first
// row ending at either of two lines, in each font, at 300 and 1200 dpi:
// every descender printed whole (its ink down to its glyph's lowest
// point); the second row starting on a page of its own at least once, its
// heading as far below its top line as where the group is not parted.
TEST_F(PaperTableRows, AMergedGroupsClosingPartEndsBelowItsLastLinesDescent)
{
    int apart = 0;
    const int fonts = InEachFont(*text_, [&](const std::string& font) {
        Print(MergedGroup(3), 1200);
        const auto [page, heading] = Find(ReadPages(pdf_), "Kopf");
        ASSERT_EQ(page, 0) << font;
        const double below = BelowLineAbove(pdf_, page, heading);
        for (int lines : {82, 83})
            for (int dpi : {300, 1200}) {
                SCOPED_TRACE(font + ", " + std::to_string(dpi) + " dpi, " + std::to_string(lines) +
                             " lines");
                const Pages pages = Print(MergedGroup(lines), dpi);
                const auto [on, parted] = Find(pages, "Kopf");
                EXPECT_EQ(Find(pages, "Ende").first, on);
                if (on > Find(pages, Numbered("A", lines)).first) {
                    ++apart;
                    EXPECT_NEAR(BelowLineAbove(pdf_, on, parted), below, 2 * kFineMm);
                }
                const QString family = QString::fromStdString(font);
                const std::vector<std::vector<PrintedLetter>> letters = ReadLetters(pdf_);
                for (std::size_t p = 0; p < letters.size(); ++p)
                    for (const auto& [letter, cut] :
                         DescendersCut(pdf_, int(p), letters[p], family, kDescenderDpi))
                        EXPECT_LE(cut, kDescenderCutMm)
                            << "\"" << letter.text << "\" on page " << p + 1;
            }
    });
    EXPECT_GT(fonts, 0);
    EXPECT_GT(apart, 0);
}

#endif
