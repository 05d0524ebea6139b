// Findings texts holding tables made from a fixed seed (GeneratedTexts.h),
// printed by a report at a printer's 300 dpi (kPrintDpi) in each font the
// layout checks use: every character printed once, in its order,
// wholly inside its own cell and the text's box, to a printer's dot; no
// line of a row parted at a page's foot lost or printed twice, each part
// of it ending below its last line's descent, nothing of a table drawn
// over the continued text's heading or the continuation mark.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "PaperTablesFixture.h"
#include "PrintedCells.h"
#include "PrintedInk.h"
#include "PrintedRules.h"
#include "support/GeneratedTexts.h"
#include "support/PastedLayoutTexts.h"
#include "support/PdfRendered.h"
#include "support/ReportFonts.h"
#include "support/Watchdog.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

using Pages = std::vector<std::vector<PrintedText>>;

// The resolution the pages are rendered at to find their tables' lines.
constexpr double kRenderDpi = 100;
// How far the bottoms of poppler's boxes of letters on one line may differ
// (mm).
constexpr double kSameLineMm = 0.3;
// How high poppler's box of a letter is at most, as a share of its font's
// size: higher, it is the box of a word poppler found across lines.
constexpr double kTallestBoxShare = 1.6;

// What a page gives a text's lines: below the continued text's heading and
// above the continuation mark, whose letters are none of the text's.
struct TRoom {
    double top = -kFar, bottom = kFar;
    std::vector<QRectF> marks;
};

TRoom RoomOf(const std::vector<PrintedText>& words)
{
    TRoom room;
    for (const PrintedText& word : words) {
        const QRectF box(QPointF(word.leftMm, word.topMm), QPointF(word.rightMm, word.bottomMm));
        if (word.text == "(Fortsetzung)") {
            room.top = word.bottomMm;
            room.marks.push_back(box.adjusted(-kFar, 0, 0, 0));  // the text's name before it
        } else if (word.text == "Fortsetzung") {
            room.bottom = word.topMm;
            room.marks.push_back(box.adjusted(0, 0, kFar, 0));  // "auf der nächsten Seite"
        }
    }
    return room;
}

// The letters a printed letter stands for: a ligature's too.
QString Letters(const PrintedText& letter)
{
    return QString::fromStdString(letter.text).normalized(QString::NormalizationForm_KC);
}

// The letters of one box of a page line by line, each line's letters (on
// one baseline) from left to right.
std::vector<QString> Lines(std::vector<PrintedText> letters)
{
    std::stable_sort(
        letters.begin(), letters.end(),
        [](const PrintedText& a, const PrintedText& b) { return a.bottomMm < b.bottomMm; });
    std::vector<QString> lines;
    for (auto from = letters.begin(); from != letters.end();) {
        const auto to = std::find_if(from, letters.end(), [&](const PrintedText& letter) {
            return letter.bottomMm - from->bottomMm >= kSameLineMm;
        });
        std::stable_sort(from, to, [](const PrintedText& a, const PrintedText& b) {
            return a.leftMm < b.leftMm;
        });
        QString& line = lines.emplace_back();
        for (auto it = from; it != to; ++it)
            line += Letters(*it);
        from = to;
    }
    return lines;
}

// Whether `read` stands in one of the runs: its letters one after the
// other, or in their order with others between.
bool InRun(const std::vector<QString>& runs, const QString& read, bool between)
{
    return std::any_of(runs.begin(), runs.end(), [&](const QString& run) {
        if (!between)
            return run.contains(read);
        qsizetype at = 0;
        for (QChar c : read)
            if ((at = run.indexOf(c, at) + 1) == 0)
                return false;
        return true;
    });
}

std::string Mm(double x, double y)
{
    char at[64];
    std::snprintf(at, sizeof at, "(%.2f, %.2f mm)", x, y);
    return at;
}

// What went wrong with a text printed: its letters outside their cells or
// the box, its characters lost or printed more than once, the boxes whose
// letters stand in no run of the text in their order.
struct TFaults {
    int outside = 0, lost = 0, doubled = 0, disordered = 0, over = 0;
    std::string first;  // the first fault, described
    bool Any() const { return outside + lost + doubled + disordered + over > 0; }
    void Note(const std::string& fault)
    {
        if (first.empty())
            first = fault;
    }
};

// The letters read back from a text's pages, each page's by the boxes of
// cells they stand in (by page and edges, 0.1 mm), those outside tables
// by page; and how often each character was printed.
using TBoxKey = std::tuple<std::size_t, long, long, long, long>;
struct TReadBack {
    std::map<TBoxKey, std::vector<PrintedText>> boxes;
    std::map<char32_t, int> printed;
};

// Counts the characters `text` is to print lost or printed more than once.
void CountCharacters(const GeneratedTables& text, const TReadBack& back, TFaults& faults)
{
    std::map<char32_t, int> wanted;
    for (char32_t c : text.text.printed.toUcs4())
        ++wanted[c];
    for (const auto& [c, count] : wanted) {
        const auto found = back.printed.find(c);
        const int printed = found == back.printed.end() ? 0 : found->second;
        faults.lost += std::max(0, count - printed);
        faults.doubled += std::max(0, printed - count);
    }
    if (faults.lost + faults.doubled > 0)
        faults.Note(std::to_string(faults.lost) + " characters lost, " +
                    std::to_string(faults.doubled) + " more than once");
}

// Counts the boxes of which a line stands in no run of the text, or, of a
// cell, whose lines do not stand there in their order.
void CountDisordered(const GeneratedTables& text, const TReadBack& back, TFaults& faults)
{
    for (const auto& [at, letters] : back.boxes) {
        const std::vector<QString> lines = Lines(letters);
        const auto stray = std::find_if(lines.begin(), lines.end(), [&](const QString& line) {
            return !InRun(text.runs, line, false);
        });
        const QString all = std::accumulate(lines.begin(), lines.end(), QString());
        const bool cell = std::get<1>(at) > -kFar / 10;
        if (stray != lines.end() || (cell && !InRun(text.runs, all, true))) {
            ++faults.disordered;
            faults.Note("\"" + (stray != lines.end() ? *stray : all).toStdString() + "\" on page " +
                        std::to_string(std::get<0>(at) + 1) + " in no run of the text");
        }
    }
}

// Counted where the part of a cell on page `index` (its left edge at
// `left`, its letters `letters`) ends above the descent of its last line
// (where its line ends, read finely); unless that line is closer to the
// one above than its letters are high, its spacing exact and what reaches
// below its place cut.
void CheckPartEnd(const poppler::page& page, int index, double left,
                  const std::vector<PrintedText>& letters, TFaults& faults)
{
    const PrintedText& last = *std::max_element(
        letters.begin(), letters.end(),
        [](const PrintedText& a, const PrintedText& b) { return a.bottomMm < b.bottomMm; });
    double above = -kFar;
    for (const PrintedText& letter : letters)
        if (letter.bottomMm < last.bottomMm - kSameLineMm)
            above = std::max(above, letter.bottomMm);
    if (last.bottomMm - above < last.bottomMm - last.topMm)
        return;
    const double end = LineEndBelow(page, left, last);
    if (end > last.bottomMm + kFineMm)
        return;
    ++faults.outside;
    faults.Note("the part of a row on page " + std::to_string(index + 1) + " ends at " +
                Mm(left, end) + ", above the descent of \"" + last.text + "\" at " +
                Mm(last.leftMm, last.bottomMm));
}

// How far apart the middles of a line's letters may be (mm): a sign from
// another font beside digits.
constexpr double kLineMiddleMm = 1;

// The cells read back whose lines together print one of the lab text's
// values, parted: each as its lines read, joined by "|", and its page.
std::vector<std::string> PartedValues(const GeneratedTables& text, const TReadBack& back)
{
    std::vector<std::string> parted;
    for (auto [at, letters] : back.boxes) {
        if (std::get<1>(at) <= -kFar / 10)
            continue;  // outside tables
        const auto middle = [](const PrintedText& l) { return (l.topMm + l.bottomMm) / 2; };
        std::sort(letters.begin(), letters.end(), [&](const PrintedText& a, const PrintedText& b) {
            return middle(a) < middle(b);
        });
        QString whole, shown;
        for (auto from = letters.begin(); from != letters.end();) {
            const auto to = std::find_if(from, letters.end(), [&](const PrintedText& letter) {
                return middle(letter) - middle(*from) >= kLineMiddleMm;
            });
            std::sort(from, to, [](const PrintedText& a, const PrintedText& b) {
                return a.leftMm < b.leftMm;
            });
            shown += shown.isEmpty() ? "" : "|";
            for (auto it = from; it != to; ++it) {
                whole += Letters(*it);
                shown += Letters(*it);
            }
            from = to;
        }
        if (shown != whole &&
            std::find(text.values.begin(), text.values.end(), whole) != text.values.end())
            parted.push_back("\"" + shown.toStdString() + "\" on page " +
                             std::to_string(std::get<0>(at) + 1));
    }
    return parted;
}

// The first `count` texts of the seed, of the kind.
std::vector<GeneratedTables> Generated(unsigned seed, TGeneratedTables kind, int count)
{
    std::vector<GeneratedTables> texts;
    TableGenerator generator(seed, kind);
    for (int t = 0; t < count; ++t)
        texts.push_back(generator.Next());
    return texts;
}

class PaperGeneratedTables : public PaperTables {
protected:
    // What went wrong with the text printed; what was read back in `read`
    // where given.
    TFaults Check(const GeneratedTables& text, TReadBack* read = nullptr)
    {
        TFaults faults;
        TReadBack back = ReadBack(Print(text.text.rtf, kPrintDpi), faults);
        CountCharacters(text, back, faults);
        CountDisordered(text, back, faults);
        if (read)
            *read = std::move(back);
        return faults;
    }

    // The letters of the pages printed last (their words `words`), each
    // counted where not wholly inside its cell, the box and its page's room.
    TReadBack ReadBack(const Pages& words, TFaults& faults)
    {
        const QString family = QString::fromStdString(text_->Font.Name);
        const std::vector<std::vector<PrintedLetter>> pages = ReadLetters(pdf_);
        const std::vector<QImage> images = RenderedPdfPages(pdf_, kRenderDpi);
        const std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(pdf_));
        const QRectF box = Box();
        TReadBack back;
        for (std::size_t p = 0; doc && p < pages.size() && p < words.size() && p < images.size();
             ++p) {
            const TRoom room = RoomOf(words[p]);
            const std::unique_ptr<poppler::page> read(doc->create_page(int(p)));
            TPageLines pageLines(*read, images[p], kRenderDpi);
            std::map<TBoxKey, double> parted;  // the parts' left edges
            for (const PrintedLetter& letter : pages[p]) {
                const QPointF middle((letter.leftMm + letter.rightMm) / 2,
                                     (letter.topMm + letter.bottomMm) / 2);
                if (std::any_of(room.marks.begin(), room.marks.end(),
                                [&](const QRectF& mark) { return mark.contains(middle); })) {
                    const QRectF ink = InkOf(letter, FamilyOf(letter, family));
                    if (!PixelBoxMm(images[p], kRenderDpi, ink, [](QColor pixel) {
                             return IsBlueLine(pixel.rgb());
                         }).isEmpty()) {
                        ++faults.over;
                        faults.Note("a line over \"" + letter.text + "\" on page " +
                                    std::to_string(p + 1) + " at " + Mm(ink.left(), ink.top()));
                    }
                    continue;
                }
                for (char32_t c : Letters(letter).toUcs4())
                    ++back.printed[c];
                if (letter.bottomMm - letter.topMm > kTallestBoxShare * letter.size * kMmPerPoint)
                    continue;  // poppler's box of a word across lines: not where it stands
                const TCellBox cell = pageLines.CellAt(middle);
                const bool inCell = cell.left > -kFar;
                QRectF ink = InkOf(letter, family);
                if (!inCell)  // nothing cuts it at the box: its overhang may reach out
                    ink.setCoords(std::max(ink.left(), letter.leftMm), ink.top(),
                                  std::min(ink.right(), letter.rightMm), ink.bottom());
                const TCellBox cut = pageLines.CutAt(ink, cell);
                const QRectF within(
                    QPointF(std::max(cut.left, box.left()), std::max(cut.top, room.top)),
                    QPointF(std::min(cut.right, box.right()), std::min(cut.bottom, room.bottom)));
                if (InkOutside(ink, within)) {
                    ++faults.outside;
                    faults.Note("\"" + letter.text + "\" on page " + std::to_string(p + 1) +
                                " from " + Mm(ink.left(), ink.top()) + " to " +
                                Mm(ink.right(), ink.bottom()) + ", its cell from " +
                                Mm(within.left(), within.top()) + " to " +
                                Mm(within.right(), within.bottom()));
                }
                // Outside tables, all of the page's lines together.
                const auto at = [](double mm) { return std::lround(mm * 10); };
                const TBoxKey key = inCell ? TBoxKey{p, at(cell.left), at(cell.right), at(cell.top),
                                                     at(cell.bottom)}
                                           : TBoxKey{p, at(-kFar), 0, 0, 0};
                back.boxes[key].push_back(letter);
                if (cell.parted)
                    parted[key] = cell.left;
            }
            if (!parted.empty()) {
                const std::unique_ptr<poppler::page> page(doc->create_page(int(p)));
                for (const auto& [key, left] : parted)
                    CheckPartEnd(*page, int(p), left, back.boxes[key], faults);
            }
        }
        return back;
    }
};

}  // namespace

// Some dozens of texts holding tables: columns of 0.5 mm to past the box,
// cells merged across and down, tables inside cells up to three deep,
// indented and listed cells, values beside one-letter flags, backgrounds,
// cells set at their middle or bottom, with room above and below their
// text, header rows, sizes above 12 pt, spacing exact or at least, rows
// higher than a page. Printed in each font: every character once, in order, wholly inside its cell and the box (to a
// printer's dot, kLineMm), a row parted at a page's foot ending below its
// last line's descent, no line of a table over the letters of a continued
// page's heading or its continuation mark (a row's part drawn too far past
// its edge).
TEST_F(PaperGeneratedTables, EveryLetterOfGeneratedTablesIsPrintedOnceInsideItsCellInEachFont)
{
    constexpr int kTexts = 24;
    const std::vector<GeneratedTables> texts = Generated(3, TGeneratedTables::Layout, kTexts);
    const int fonts = InEachFont(*text_, [&](const std::string& font) {
        int failed = 0;
        for (int t = 0; t < kTexts; ++t) {
            const TFaults faults = Check(texts[t]);
            if (faults.Any() && ++failed <= 3)
                ADD_FAILURE() << font << ", text " << t << ": " << faults.outside
                              << " letters outside, " << faults.lost << " lost, " << faults.doubled
                              << " doubled, " << faults.disordered << " boxes out of order, "
                              << faults.over
                              << " letters of its page's heading and mark under a line; "
                              << faults.first;
        }
        EXPECT_EQ(failed, 0) << font;
    });
    EXPECT_GT(fonts, 0);
}

// Lab texts (GeneratedTexts.h) whose tables the box holds with their
// values whole: values with signs, comparisons, brackets, a tilde, a
// percent sign or a unit glued to them, values and flags after other
// spaces (en, em, figure, thin, narrow no-break) or after a line break
// (Shift+Return) and a blank. Printed in each font: every character once, in order, wholly inside its cell and the box,
// every value whole on a line of its cell.
TEST_F(PaperGeneratedTables, EveryValueAndFlagOfGeneratedLabTablesIsPrintedWholeInEachFont)
{
    constexpr int kTexts = 12;
    const std::vector<GeneratedTables> texts = Generated(7, TGeneratedTables::Lab, kTexts);
    const int fonts = InEachFont(*text_, [&](const std::string& font) {
        int failed = 0;
        for (int t = 0; t < kTexts; ++t) {
            TReadBack back;
            const TFaults faults = Check(texts[t], &back);
            const std::vector<std::string> parted = PartedValues(texts[t], back);
            if ((faults.Any() || !parted.empty()) && ++failed <= 3)
                ADD_FAILURE() << font << ", text " << t << ": " << faults.outside
                              << " letters outside, " << faults.lost << " lost, " << faults.doubled
                              << " doubled, " << faults.disordered << " boxes out of order, "
                              << parted.size() << " values parted; " << faults.first
                              << (parted.empty() ? "" : "; " + parted.front());
        }
        EXPECT_EQ(failed, 0) << font;
    });
    EXPECT_GT(fonts, 0);
}

namespace {

// How many places the left lines of the cells letters were read in stand
// at, those less than `near` mm apart one.
int ColumnsRead(const TReadBack& back, double near)
{
    std::vector<double> lefts;
    for (const auto& [at, letters] : back.boxes)
        if (std::get<1>(at) > -kFar / 10)
            lefts.push_back(std::get<1>(at) / 10.0);
    std::sort(lefts.begin(), lefts.end());
    int columns = 0;
    for (std::size_t i = 0; i < lefts.size(); ++i)
        columns += i == 0 || lefts[i] - lefts[i - 1] > near ? 1 : 0;
    return columns;
}

}  // namespace

// Lab histories whose rows all stand at the same columns, with two rows of
// markers of 28 to 36 pt the columns cannot hold together (GridGenerator),
// some with their first column merged down over a marker row: printed in
// each font, every row's cells at the same columns (the row under a cell
// merged down too), every character once, in order, wholly inside its
// cell.
TEST_F(PaperGeneratedTables, RowsOfOneGridKeepTheirColumnsAndTheirLettersWhole)
{
    constexpr int kTexts = 6;
    constexpr double kSameColumnMm = 0.3;
    std::vector<GeneratedGrid> grids;
    GridGenerator generator(5), merged(6, TGeneratedGrid::MergedFirstColumn);
    for (int t = 0; t < kTexts; ++t)
        grids.push_back(t % 2 == 0 ? generator.Next() : merged.Next());
    const int fonts = InEachFont(*text_, [&](const std::string& font) {
        for (int t = 0; t < kTexts; ++t) {
            SCOPED_TRACE(font + ", text " + std::to_string(t));
            TReadBack back;
            const TFaults faults = Check(grids[t].tables, &back);
            EXPECT_FALSE(faults.Any()) << faults.first;
            EXPECT_EQ(ColumnsRead(back, kSameColumnMm), grids[t].columns);
        }
    });
    EXPECT_GT(fonts, 0);
}

namespace {

// Generated texts of a kind.
struct TGeneratedKind {
    const char* name;
    std::vector<GeneratedTables> texts;
};

std::vector<GeneratedTables> Grids(unsigned seed, TGeneratedGrid kind, int count)
{
    std::vector<GeneratedTables> texts;
    GridGenerator generator(seed, kind);
    for (int t = 0; t < count; ++t)
        texts.push_back(generator.Next().tables);
    return texts;
}

std::vector<GeneratedTables> Pasted(unsigned seed, int count)
{
    std::vector<GeneratedTables> texts;
    PastedLayoutGenerator generator(seed);
    for (int t = 0; t < count; ++t)
        texts.push_back(generator.Next());
    return texts;
}

}  // namespace

// Generated texts of every kind (GeneratedTexts.h): layout texts, lab
// texts, layout texts of narrow columns beside a value's with wide room
// beside their text and tables inside their narrow cells, grids whose
// markers the columns cannot hold together, the first column of some
// merged down, and grids whose markers a third of their size cannot
// hold, and layout texts as a practice pastes them (PastedLayoutTexts.h).
// Printed in each font: the rules every findings text keeps on paper
// (PrintedRules.h), each read on every page.
TEST_F(PaperGeneratedTables, EveryRuleHoldsForGeneratedTextsInEachFont)
{
    const TGeneratedKind kinds[] = {
        {"layout texts", Generated(11, TGeneratedTables::Layout, 6)},
        {"lab texts", Generated(12, TGeneratedTables::Lab, 4)},
        {"narrow layout texts", Generated(13, TGeneratedTables::NarrowLayout, 6)},
        {"grids", Grids(14, TGeneratedGrid::Markers, 2)},
        {"grids merged down", Grids(15, TGeneratedGrid::MergedFirstColumn, 2)},
        {"grids beyond a third", Grids(16, TGeneratedGrid::MarkersBeyondAThird, 2)},
        {"pasted layout texts", Pasted(17, 8)},
    };
    const QRectF band = report_.BandRect(*band_);
    for (const TGeneratedKind& kind : kinds) {
        TRulesBroken broken;
        const int fonts = InEachFont(*text_, [&](const std::string& font) {
            for (std::size_t t = 0; t < kind.texts.size(); ++t) {
                Print(kind.texts[t].text.rtf, kPrintDpi);
                const TBoxOnPaper box{"text", text_->Name, Box(), band.bottom(),
                                      QString::fromStdString(text_->Text())};
                const TRulesRead read =
                    TPrintedRules(pdf_, {box}, QString::fromStdString(font)).Read();
                EXPECT_GT(read.letters, 0) << font;
                broken.Add(font + ", text " + std::to_string(t), read);
            }
        });
        EXPECT_GT(fonts, 0);
        broken.ExpectNone(kind.name);
    }
}

// Layout texts as a practice pastes them (PastedLayoutTexts.h), 375 in each
// font: a fault one print in 500 meets is met (1,500 prints: 19 in 20),
// laid out for the report: each ends (a text that does not fails its test
// at once, naming itself) on pages of its own.
TEST_F(PaperGeneratedTables, EveryPastedLayoutTextEndsOnItsPagesInEachFont)
{
    constexpr int kTexts = 375;
    constexpr std::chrono::seconds kMost{60};  // a text lays out in a second or two
    const std::vector<GeneratedTables> texts = Pasted(18, kTexts);
    const int fonts = InEachFont(*text_, [&](const std::string& font) {
        for (int t = 0; t < kTexts; ++t) {
            text_->SetRtf(texts[t].text.rtf);
            const Watchdog watch(
                kMost, "laying out pasted layout text " + std::to_string(t) + " in " + font);
            EXPECT_GE(report_.PageCount(), 1) << font << ", text " << t;
        }
    });
    EXPECT_GT(fonts, 0);
}

#endif
