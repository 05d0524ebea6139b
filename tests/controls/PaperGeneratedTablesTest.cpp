// Findings texts holding tables made from a fixed seed (GeneratedTexts.h),
// printed by a report at a printer's 300 dpi and the PDF's 1200 in each
// font the layout checks use: every character printed once, in its order,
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
#include <cstdio>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "PaperTablesFixture.h"
#include "PrintedInk.h"
#include "support/GeneratedTexts.h"
#include "support/PdfRendered.h"
#include "support/ReportFonts.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

using Pages = std::vector<std::vector<PrintedText>>;

constexpr double kRenderDpi = 100;
// How far the bottoms of poppler's boxes of letters on one line may differ
// (mm).
constexpr double kSameLineMm = 0.3;
// How high poppler's box of a letter is at most, as a share of its font's
// size: higher, it is the box of a word poppler found across lines.
constexpr double kTallestBoxShare = 1.6;
// Half a cell's line (3/4 pt) and a pixel: how far a line read on the page
// rendered at kRenderDpi may lie from where it is read (mm).
constexpr double kCoarseMm = 0.15 + 25.4 / kRenderDpi;
// How far a letter's ink may reach past the middle of its cell's line,
// where its cell is cut (mm): a dot of a printer of 300 dpi, the coarsest
// the report prints at, which rounds the cut's edge and the letter's to
// its dots, and a pixel where the line is read finely (kFineDpi).
constexpr double kLineMm = 25.4 / 300 + kFineMm;
// How far the middle of a line may lie on a letter's side of its pixel
// nearest to the letter on the page rendered at kRenderDpi (mm): half a
// pixel, its edges rounded to pixels; and how far short of its last pixel
// the line may end: a pixel. A letter whose ink comes nearer to them than
// kLineMm and this has its line read finely.
constexpr double kDoubtMm = 25.4 / kRenderDpi / 2;
constexpr double kEndDoubtMm = 25.4 / kRenderDpi;
// How far the ink a glyph draws beyond its own advance (a "j"'s hook, the
// overhang of an "ff" or a "W") may reach past it: a cell's letters need
// their advances, not that ink (PaperNeeds.h).
constexpr double kOverhangMm = kCoarseMm;
constexpr double kFar = 1e9;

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

// The cell a point of the page lies in, as its blue lines draw it (mm):
// the lines left and right of it, above and below it, and where its left
// line ends, which a row parted at a page's foot is cut at; such a part
// has no line across below it, its right line ending there too. Read
// coarsely (CellAt): the lines' pixels nearest to the point.
struct TCellBox {
    double left, right, top, bottom;
    bool parted = false;
};

TCellBox CellAt(const TBlueLines& lines, QPointF at)
{
    TCellBox box{lines.Nearest(at.x(), at.y(), -1, 0), lines.Nearest(at.x(), at.y(), 1, 0),
                 lines.Nearest(at.x(), at.y(), 0, -1), lines.Nearest(at.x(), at.y(), 0, 1)};
    if (box.left > -kFar) {
        const auto [from, to] = lines.Through(box.left, at.y());
        box.top = std::max(box.top, from);
        box.parted = box.bottom > to + kCoarseMm && box.right < kFar &&
                     std::abs(lines.Through(box.right, at.y()).second - to) <= kCoarseMm;
        box.bottom = std::min(box.bottom, to);
    }
    return box;
}

// The lines of a page (its blue lines), read coarsely on the page
// rendered at kRenderDpi, and read again finely where a letter's ink lies
// near them: the page around them rendered at kFineDpi, each line once.
class TPageLines {
public:
    TPageLines(const poppler::page& page, const QImage& image)
        : page_(page), coarse_(image, kRenderDpi)
    {
    }

    const TBlueLines& Coarse() const { return coarse_; }

    // Where the cell of a letter whose ink is `ink` (`cell` around it) is
    // cut (mm): the middles of its lines, and where its left line ends
    // where the cell ends there; read finely on the sides where `ink`
    // comes nearer to them than a coarse reading tells apart.
    TCellBox CutAt(const QRectF& ink, const TCellBox& cell)
    {
        const QPointF at = ink.center();
        const auto middle = [&](double edge, int dx, int dy, double ink) {
            if (std::abs(edge) >= kFar)
                return edge;
            if ((ink - edge) * (dx + dy) > kLineMm - kDoubtMm)
                return FineMiddle(at, dx, dy, edge);
            return dx != 0 ? coarse_.Middle(edge, at.y(), dx, 0)
                           : coarse_.Middle(at.x(), edge, 0, dy);
        };
        TCellBox cut{middle(cell.left, -1, 0, ink.left()), middle(cell.right, 1, 0, ink.right()),
                     middle(cell.top, 0, -1, ink.top()), middle(cell.bottom, 0, 1, ink.bottom()),
                     cell.parted};
        if (cell.left > -kFar) {
            const auto [from, to] = coarse_.Through(cell.left, at.y());
            if (cell.top == from)
                cut.top =
                    from - ink.top() > kLineMm - kEndDoubtMm ? FineEnd(cell.left, from, -1) : from;
            if (cell.bottom == to)
                cut.bottom =
                    ink.bottom() - to > kLineMm - kEndDoubtMm ? FineEnd(cell.left, to, 1) : to;
        }
        return cut;
    }

private:
    // The middle of the line nearest to `at` in the direction (`dx`, `dy`)
    // (its pixel nearest read coarsely at `near`), read finely.
    double FineMiddle(QPointF at, int dx, int dy, double near)
    {
        const TStrip& strip = StripAt(at, dx != 0);
        const QPointF inside =
            (dx != 0 ? QPointF(at.x(), strip.at.y()) : QPointF(strip.at.x(), at.y())) -
            strip.origin;
        const double found = strip.lines.Middle(inside.x(), inside.y(), dx, dy);
        return std::abs(found) < kFar ? found + (dx != 0 ? strip.origin.x() : strip.origin.y())
                                      : near;
    }

    // A row of the page (or a column) read finely through `at`, its first
    // pixel at `origin` (mm).
    struct TStrip {
        TBlueLines lines;
        QPointF origin, at;
    };

    // The lines crossing the page along the row of `at` (`down`) or its
    // column, read finely once for the letters of a cell whose top and
    // bottom (left and right edges) are those of the cell around `at`.
    const TStrip& StripAt(QPointF at, bool down)
    {
        const auto key = down ? std::tuple(down, Px(coarse_.Nearest(at.x(), at.y(), 0, -1)),
                                           Px(coarse_.Nearest(at.x(), at.y(), 0, 1)))
                              : std::tuple(down, Px(coarse_.Nearest(at.x(), at.y(), -1, 0)),
                                           Px(coarse_.Nearest(at.x(), at.y(), 1, 0)));
        if (const auto known = strips_.find(key); known != strips_.end())
            return known->second;
        const poppler::rectf page = page_.page_rect();
        const QRectF area =
            down ? QRectF(0, at.y() - kFineMm, page.width() * kMmPerPoint, 2 * kFineMm)
                 : QRectF(at.x() - kFineMm, 0, 2 * kFineMm, page.height() * kMmPerPoint);
        auto [lines, origin] = Fine(area);
        return strips_.emplace(key, TStrip{std::move(lines), origin, at}).first->second;
    }

    // Where the line down the page at `x` starts (`dy` -1) or ends (1),
    // read coarsely at `end`, read finely.
    double FineEnd(double x, double end, int dy)
    {
        const auto key = std::tuple(dy < 0, Px(x), Px(end));
        if (const auto known = ends_.find(key); known != ends_.end())
            return known->second;
        const QRectF area(QPointF(x - kCoarseMm, end - 2 * kCoarseMm),
                          QPointF(x + kCoarseMm, end + 2 * kCoarseMm));
        const auto [lines, origin] = Fine(area);
        const double inside = end - dy * kCoarseMm - origin.y();  // on the line
        double found = end, off = kCoarseMm;
        for (double line : lines.Across(inside)) {
            const auto [from, to] = lines.Through(line, inside);
            const double reached = (dy < 0 ? from : to) + origin.y();
            if (std::abs(line + origin.x() - x) < off && std::abs(reached - end) < kCoarseMm) {
                found = reached;
                off = std::abs(line + origin.x() - x);
            }
        }
        return ends_[key] = found;
    }

    // The lines of the page's part `area` rendered at kFineDpi, and where
    // its first pixel lies on the page (mm).
    std::pair<TBlueLines, QPointF> Fine(const QRectF& area) const
    {
        const double pxPerMm = kFineDpi / 25.4;
        const QPointF origin(int(area.left() * pxPerMm) / pxPerMm,
                             int(area.top() * pxPerMm) / pxPerMm);
        return {TBlueLines(RenderedPage(page_, kFineDpi, area), kFineDpi), origin};
    }

    // The coarse pixel of a place on the page (mm).
    static long Px(double mm) { return std::lround(std::floor(mm * kRenderDpi / 25.4)); }

    const poppler::page& page_;
    TBlueLines coarse_;
    std::map<std::tuple<bool, long, long>, TStrip> strips_;
    std::map<std::tuple<bool, long, long>, double> ends_;
};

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

// Whether the letter's ink (`ink`) reaches out of `within` (its cell where
// it is cut, inside the box and its page's room): its ink inside its own
// advance by more than kLineMm, what the glyph draws beyond its advance by
// more than kOverhangMm.
bool Outside(const PrintedLetter& letter, const QRectF& ink, const QRectF& within)
{
    const QRectF own(QPointF(std::max(ink.left(), letter.leftMm), ink.top()),
                     QPointF(std::min(ink.right(), letter.rightMm), ink.bottom()));
    const auto past = [&](const QRectF& drawn, double by) {
        return drawn.left() < within.left() - by || drawn.right() > within.right() + by ||
               drawn.top() < within.top() - by || drawn.bottom() > within.bottom() + by;
    };
    return past(own, kLineMm) || past(ink, kOverhangMm);
}

class PaperGeneratedTables : public PaperTables {
protected:
    // What went wrong with the text printed at `dpi`.
    TFaults Check(const GeneratedTables& text, int dpi)
    {
        TFaults faults;
        const TReadBack back = ReadBack(Print(text.text.rtf, dpi), faults);
        CountCharacters(text, back, faults);
        CountDisordered(text, back, faults);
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
            TPageLines pageLines(*read, images[p]);
            const TBlueLines& lines = pageLines.Coarse();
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
                const TCellBox cell = CellAt(lines, middle);
                const QRectF ink = InkOf(letter, family);
                const TCellBox cut = pageLines.CutAt(ink, cell);
                const QRectF within(
                    QPointF(std::max(cut.left, box.left()), std::max(cut.top, room.top)),
                    QPointF(std::min(cut.right, box.right()), std::min(cut.bottom, room.bottom)));
                if (Outside(letter, ink, within)) {
                    ++faults.outside;
                    faults.Note("\"" + letter.text + "\" on page " + std::to_string(p + 1) +
                                " from " + Mm(ink.left(), ink.top()) + " to " +
                                Mm(ink.right(), ink.bottom()) + ", its cell from " +
                                Mm(within.left(), within.top()) + " to " +
                                Mm(within.right(), within.bottom()));
                }
                // Outside tables, all of the page's lines together.
                const auto at = [](double mm) { return std::lround(mm * 10); };
                const TBoxKey key = cell.left > -kFar ? TBoxKey{p, at(cell.left), at(cell.right),
                                                                at(cell.top), at(cell.bottom)}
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
// higher than a page. Printed in each font, every fourth at 300 dpi too:
// every character once, in order, wholly inside its cell and the box (to a
// printer's dot, kLineMm), a row parted at a page's foot ending below its
// last line's descent, no line of a table over the letters of a continued
// page's heading or its continuation mark (a row's part drawn too far past
// its edge).
TEST_F(PaperGeneratedTables, EveryLetterOfGeneratedTablesIsPrintedOnceInsideItsCellInEachFont)
{
    constexpr int kTexts = 24;
    std::vector<GeneratedTables> texts;
    TableGenerator generator(3);
    for (int t = 0; t < kTexts; ++t)
        texts.push_back(generator.Next());
    const int fonts = InEachFont(*text_, [&](const std::string& font) {
        int failed = 0;
        for (int t = 0; t < kTexts; ++t)
            for (int dpi : {1200, 300}) {
                if (dpi == 300 && t % 4 != 0)
                    continue;
                const TFaults faults = Check(texts[t], dpi);
                if (faults.Any() && ++failed <= 3)
                    ADD_FAILURE() << font << ", text " << t << ", " << dpi
                                  << " dpi: " << faults.outside << " letters outside, "
                                  << faults.lost << " lost, " << faults.doubled << " doubled, "
                                  << faults.disordered << " boxes out of order, " << faults.over
                                  << " letters of its page's heading and mark "
                                  << "under a line; " << faults.first;
            }
        EXPECT_EQ(failed, 0) << font;
    });
    EXPECT_GT(fonts, 0);
}

#endif
