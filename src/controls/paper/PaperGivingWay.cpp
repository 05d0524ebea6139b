#include "controls/paper/PaperGivingWay.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "controls/paper/PaperUnits.h"

namespace {

// How much smaller than its size a text drawn smaller may come out, its
// font's size rounded to the paper's pixels (pt).
constexpr double kSizeRoundingPt = 0.05;
// How much wider letters written larger may lay out than their widths at
// their own size say, drawn as much smaller: a font's widths are rounded
// to the paper's pixels at each size.
constexpr double kHintingShare = 0.02;

}  // namespace

std::vector<int> ForcedLineStarts(const QString& text)
{
    std::vector<int> starts{0};
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QChar::LineSeparator)
            starts.push_back(i + 1);
    return starts;
}

namespace {

// The least scale letters written at `pt` are drawn at inside tables drawn
// at `drawn`.
double LeastOf(double pt, double drawn)
{
    if (pt <= 0 || drawn <= 0)
        return 1;
    return std::min(1.0, (kLeastDrawnPt + kSizeRoundingPt) / (pt * drawn));
}

}  // namespace

void FloorSizes(TTextNeed& need, double drawn)
{
    for (int i = 0; i < need.sizeCount; ++i)
        need.sizes[i].least = LeastOf(need.sizes[i].pt, drawn);
}

double LeastScale(const TTextNeed& need)
{
    double least = 1;
    for (int i = 0; i < need.sizeCount; ++i)
        least = std::min(least, need.sizes[i].least);
    return least;
}

namespace {

// The sizes' parts and ink behind `part` of a need.
double TSizedNeed::*SizedPart(double TTextNeed::*part)
{
    if (part == &TTextNeed::letters)
        return &TSizedNeed::letters;
    if (part == &TTextNeed::digits)
        return &TSizedNeed::digits;
    return part == &TTextNeed::pieces ? &TSizedNeed::pieces : &TSizedNeed::values;
}

// How much smaller letters of the size are drawn at `scale`: as laid out,
// letters written larger to come to their least size taking as much
// more as their widths may round to (kHintingShare).
double DrawnBy(const TSizedNeed& sized, double scale)
{
    return scale >= sized.least ? scale : sized.least * (1 + kHintingShare);
}

// How much smaller its largest letters drawn smaller least are drawn at
// `scale`: what the ink beside its text is drawn at, at the most.
double InkBy(const TTextNeed& need, double scale)
{
    double by = scale;
    for (int i = 0; i < need.sizeCount; ++i)
        by = std::max(by, DrawnBy(need.sizes[i], scale));
    return by;
}

// `part` of the need at `scale`, beside its least room.
double PartAt(const TTextNeed& written, double TTextNeed::*part, double scale)
{
    const double room = written.left + written.right;
    const TInk& ink = written.Ink(part);
    double widest = 0;
    for (int i = 0; i < written.sizeCount; ++i) {
        const TSizedNeed& sized = written.sizes[i];
        if (sized.*SizedPart(part) > 0)
            widest = std::max(
                widest, sized.indents * scale + sized.*SizedPart(part) * DrawnBy(sized, scale));
    }
    return room + widest + (ink.left + ink.right) * InkBy(written, scale);
}

}  // namespace

TTextNeed Scaled(const TTextNeed& written, double scale)
{
    TTextNeed need = written;
    for (double TTextNeed::*part : {&TTextNeed::letters, &TTextNeed::pieces, &TTextNeed::values})
        if (written.*part > 0)
            need.*part = PartAt(written, part, scale);
    if (written.digits > 0)
        need.digits = PartAt(written, &TTextNeed::digits, scale);
    const double by = InkBy(written, scale);
    for (TInk* ink : {&need.lettersInk, &need.digitsInk, &need.piecesInk, &need.valuesInk}) {
        ink->left *= by;
        ink->right *= by;
    }
    return need;
}

namespace {

// The largest scale s at which indents `i`, a part `a` drawn at s, or
// below `q` at its least (DrawnBy), and ink `b` drawn at max(s,
// `inkLeast`) (no less than `q`) take no more than `most`: above
// `inkLeast`, between the two, or below `q`, where the indents alone are
// drawn smaller; where none does, `q`, where the part comes to its least.
double FitsAt(double most, double i, double a, double b, double q, double inkLeast)
{
    if ((i + a + b) * inkLeast <= most)
        return most / (i + a + b);
    if ((i + a) * q + b * inkLeast <= most)
        return (most - b * inkLeast) / (i + a);
    const double least = a * q * (1 + kHintingShare);
    if (i > 0 && least + b * inkLeast <= most)
        return (most - least - b * inkLeast) / i;
    return q;
}

}  // namespace

double ScaleFor(const TTextNeed& written, double TTextNeed::*part, double most, double least)
{
    const double room = written.left + written.right;
    if (written.*part <= most || written.*part <= room)
        return 1;
    const TInk& ink = written.Ink(part);
    const double inkLeast = InkBy(written, 0);
    double scale = 1;
    for (int i = 0; i < written.sizeCount; ++i) {
        const TSizedNeed& sized = written.sizes[i];
        if (sized.*SizedPart(part) > 0)
            scale = std::min(scale, FitsAt(most - room, sized.indents, sized.*SizedPart(part),
                                           ink.left + ink.right, sized.least, inkLeast));
    }
    return std::clamp(scale, least, 1.0);
}

namespace {

// A paragraph whose letters are written `growth` times larger: a line
// height of its own (exact or at least) as much larger, its lines keeping
// their letters as its spacing held them.
void KeepLineHeight(const QTextBlock& block, double growth)
{
    QTextBlockFormat format = block.blockFormat();
    const int type = format.lineHeightType();
    if (type != QTextBlockFormat::FixedHeight && type != QTextBlockFormat::MinimumHeight)
        return;
    format.setLineHeight(format.lineHeight() * growth, type);
    QTextCursor(block).setBlockFormat(format);
}

}  // namespace

void KeepLeastSizes(QTextDocument& text, const QFont& font, double dpi, double scale, double drawn)
{
    struct TRun {
        int from, to;
        QTextCharFormat larger;
    };
    std::vector<TRun> runs;
    std::vector<std::pair<int, double>> blocks;  // by position: its largest run's growth
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QFont written = fragment.charFormat().font().resolve(font);
            const bool points = written.pointSizeF() > 0;
            const double pt =
                points ? written.pointSizeF() : written.pixelSize() * kPointsPerInch / dpi;
            const double least = LeastOf(pt, drawn);
            if (scale >= least)
                continue;
            TRun run{fragment.position(), fragment.position() + fragment.length(), {}};
            if (points)
                run.larger.setFontPointSize(pt * least / scale);
            else
                run.larger.setProperty(QTextFormat::FontPixelSize,
                                       written.pixelSize() * least / scale);
            runs.push_back(run);
            if (blocks.empty() || blocks.back().first != block.position())
                blocks.emplace_back(block.position(), 1.0);
            blocks.back().second = std::max(blocks.back().second, least / scale);
        }
    QTextCursor cursor(&text);
    for (const TRun& run : runs) {
        cursor.setPosition(run.from);
        cursor.setPosition(run.to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(run.larger);
    }
    for (const auto& [position, growth] : blocks)
        KeepLineHeight(text.findBlock(position), growth);
}

TSideRoom FitRoom(const TTextNeed& need, double width, double own, TSideRoom room)
{
    double TTextNeed::*whole = &TTextNeed::letters;
    // A part it holds whole where the cell is as wide as it; not the pieces
    // of its values where its letters need more (a table inside it).
    for (double TTextNeed::*part : {&TTextNeed::digits, &TTextNeed::pieces, &TTextNeed::values})
        if (need.*part >= need.letters && width + kRoundingPx >= need.*part)
            whole = part;
    const double factor = own > width ? width / own : 1;
    double left = room.left * factor, right = room.right * factor;
    const TInk& ink = need.Ink(whole);
    const double leastLeft = std::max(std::min(left, need.left), need.linesLeft) + ink.left;
    const double leastRight = std::max(std::min(right, need.right), need.linesRight) + ink.right;
    left = std::max(left, leastLeft);
    right = std::max(right, leastRight);
    // What the text lacks of `part` of its need besides the least room and
    // its ink.
    const auto lackingOf = [&](double TTextNeed::*part) {
        const TInk& its = need.Ink(part);
        return need.*part - need.left - need.right - its.left - its.right - (width - left - right);
    };
    double lacking = lackingOf(whole);
    const auto giveWay = [&](double aboveLeft, double aboveRight) {
        const double spare = aboveLeft + aboveRight;
        if (lacking <= 0 || spare <= 0)
            return;
        const double share = std::min(1.0, lacking / spare);
        left -= aboveLeft * share;
        right -= aboveRight * share;
        lacking -= spare * share;
    };
    giveWay(left - leastLeft, right - leastRight);
    giveWay(left - need.linesLeft - ink.left, right - need.linesRight - ink.right);
    giveWay(left - need.linesLeft, right - need.linesRight);
    if (whole == &TTextNeed::letters && need.digits > 0) {
        // The pieces of its values, not all of which it holds: the room
        // above its least gives way for as many as it can hold whole.
        lacking = lackingOf(&TTextNeed::digits);
        giveWay(left - leastLeft, right - leastRight);
        giveWay(left - need.linesLeft - ink.left, right - need.linesRight - ink.right);
        // Then the ink room on its right and on its left: each line keeps
        // its last glyph's ink inside itself (Qt breaks a line by it; a
        // line set right, centred or justified is drawn left of it), and
        // a line set left its first glyph's, drawn right of it
        // (LaidOutText).
        giveWay(0, right - (leastRight - ink.right));
        const double before = left;
        giveWay(left - (leastLeft - ink.left), 0);
        return {left, right, left < before};
    }
    return {left, right};
}

QFont FirstFont(const QTextBlock& block, const QFont& font)
{
    // An empty paragraph has no fragment: its begin() is its end.
    const QTextBlock::iterator first = block.begin();
    const QTextCharFormat format =
        first.atEnd() ? block.charFormat() : first.fragment().charFormat();
    return format.font().resolve(font);
}

double NumberBeforeTab(const QString& text, const QFontMetricsF& metrics)
{
    const int tab = text.indexOf(QChar('\t'));
    if (tab < 0)
        return 0;
    double number = metrics.horizontalAdvance(QChar(' '));
    for (int i = 0; i < tab; ++i)
        number += metrics.horizontalAdvance(text[i]);
    return number;
}

TSideRoom IndentsBlank(const QTextBlockFormat& format, double number, double unitPx)
{
    const double left = std::max(0.0, format.leftMargin()) * unitPx;
    const double first = std::max(0.0, format.leftMargin() + format.textIndent()) * unitPx;
    const double right = std::max(0.0, format.rightMargin()) * unitPx;
    if (first >= left || number <= 0)
        return {std::max(left, first), right};
    return {left - first >= number ? left - number : 0, right};
}

double NumberRoom(const QTextBlockFormat& format, const TSideRoom& blank, double unitPx)
{
    const double left =
        std::max({0.0, format.leftMargin(), format.leftMargin() + format.textIndent()});
    return std::max(0.0, left * unitPx - blank.left);
}

double ShedIndents(TTextNeed& written, double scale, double lacking, bool numbers)
{
    double TSizedNeed::*const room = numbers ? &TSizedNeed::number : &TSizedNeed::blank;
    double blank = 0;
    for (int i = 0; i < written.sizeCount; ++i)
        blank = std::max(blank, written.sizes[i].*room);
    const double shed = std::clamp(lacking / scale, 0.0, blank);
    for (int i = 0; i < written.sizeCount; ++i) {
        TSizedNeed& sized = written.sizes[i];
        const double by = std::min(shed, sized.*room);
        sized.indents -= by;
        sized.*room -= by;
    }
    return shed;
}

void ShedIndents(QTextDocument& text, double by, double numbers, const QFont& font,
                 QPaintDevice* paper, double unitPx)
{
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        if (cursor.currentTable())
            continue;
        QTextBlockFormat format = block.blockFormat();
        const QFontMetricsF metrics(FirstFont(block, font), paper);
        const TSideRoom blank =
            IndentsBlank(format, NumberBeforeTab(block.text(), metrics), unitPx);
        const double leftBy =
            (std::min(by, blank.left) + std::min(numbers, NumberRoom(format, blank, unitPx))) /
            unitPx;
        const double rightBy = std::min(by - std::min(by, blank.left), blank.right) / unitPx;
        const double first = std::max(0.0, format.leftMargin() + format.textIndent() - leftBy);
        const double left = std::max(0.0, format.leftMargin() - leftBy);
        format.setLeftMargin(left);
        format.setTextIndent(first - left);
        format.setRightMargin(std::max(0.0, format.rightMargin() - rightBy));
        cursor.setBlockFormat(format);
    }
}
