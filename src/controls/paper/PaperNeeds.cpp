#include "controls/paper/PaperNeeds.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "controls/paper/PaperGivingWay.h"
#include "controls/paper/PaperUnits.h"
#include "platform/ui/rtf/RtfTabStops.h"
#include "platform/ui/rtf/TableCellBorders.h"
#include "platform/ui/rtf/TableGrid.h"
#include "platform/ui/rtf/TextValues.h"

namespace {

// What a text is given beyond its widest letter or value, that it is not
// broken off by rounding (px).
constexpr double kLetterSlackPx = 1;
// The least gap between a cell's text and its line, or its side (mm).
constexpr double kLeastGapMm = 0.1;

// Whether the character is drawn as room before a line's first letter: a
// tab or any space (a blank, a no-break space, an en, em, figure or thin
// space, a narrow no-break space, ...).
bool IsLead(QChar c)
{
    return c == QChar('\t') || c.category() == QChar::Separator_Space;
}

// Whether the text holds letters a Latin font may join into one glyph: an
// "f" before a letter (the ligatures "ff", "fi", "fl", "ffi", "ffl").
bool MayJoin(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i)
        if (text[i] == QChar('f') && text[i + 1].isLetter())
            return true;
    return false;
}

// The widest of what a line of the paragraph cannot part (px): a letter,
// or letters the font joins into one glyph (a ligature such as "ff"); and
// how far the ink of such a piece, as shaped, reaches past its advance.
// Laid out one such piece on each line, its blanks breaking it off.
std::pair<double, TInk> WidestPiece(const QTextBlock& block, const QFont& font, QPaintDevice* paper)
{
    QString text = block.text();
    for (QChar& c : text)
        if (c.isSpace())
            c = QChar::LineSeparator;
    QTextLayout layout(text, font, paper);
    QList<QTextLayout::FormatRange> formats;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        formats.append({it.fragment().position() - block.position(), it.fragment().length(),
                        it.fragment().charFormat()});
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(0);
    layout.endLayout();
    TInk past;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const double width = line.naturalTextWidth();
        widest = std::max(widest, width);
        QRectF ink;
        for (const QGlyphRun& run : line.glyphRuns())
            ink |= run.boundingRect();
        if (!ink.isEmpty())
            past.Grow({line.x() - ink.left(), ink.right() - line.x() - width});
    }
    return {widest, past};
}

// Whether the character parts a paragraph's words: a space, a tab, a line
// break or a picture.
bool PartsWords(QChar c)
{
    return IsLead(c) || c.isSpace() || c == QChar::ObjectReplacementCharacter;
}

// How far the glyphs of the paragraph `text` (each character's advance
// `advances` and ink past it `inks`, values `values`) that may start or end
// one of its lines draw past their advances: where a letter may stand on
// each line, any; where no piece of a value is wider than `piece` and none
// is parted but after a mark, the first and last of each word and value,
// of each piece of a value wider than that, and any of a word wider; where
// no value is wider than `value`, the same; where no line is narrower
// than `digits`, the same.
struct TLinesInk {
    TInk letters, digits, pieces, values;
};
TLinesInk LinesInk(const QString& text, const std::vector<double>& advances,
                   const std::vector<TInk>& inks, const std::vector<TTextValue>& values,
                   double digits, double piece, double value)
{
    TLinesInk lines;
    for (const TInk& ink : inks)
        lines.letters.Grow(ink);
    for (int from = 0, to = 0; from < text.size(); from = to) {
        if (PartsWords(text[from])) {
            to = from + 1;
            continue;
        }
        while (to < text.size() && !PartsWords(text[to]))
            ++to;
        const double width = std::accumulate(advances.begin() + from, advances.begin() + to, 0.0);
        const bool isValue = std::any_of(values.begin(), values.end(), [&](const TTextValue& v) {
            return v.from == from && v.length == to - from;
        });
        for (const auto& [level, widest] :
             {std::pair(&lines.digits, digits), {&lines.pieces, piece}, {&lines.values, value}}) {
            level->Grow({inks[from].left, inks[to - 1].right});
            if (width <= widest)
                continue;  // never parted
            for (int i = from; i < to; ++i)
                if (!isValue)
                    level->Grow(inks[i]);
                else if (IsValueMark(text[i]) && i + 1 < to)
                    level->Grow({inks[i + 1].left, inks[i].right});
        }
    }
    return lines;
}

// The smaller of two sizes, 0 standing for none.
double Smaller(double a, double b)
{
    return a <= 0 ? b : b <= 0 ? a : std::min(a, b);
}

// What a paragraph's letters of each size need, gathered.
class TSizes {
public:
    // Something of letters `pt` large needing `width` of `part`.
    void Grow(double pt, double TSizedNeed::*part, double width)
    {
        if (pt <= 0)
            return;
        auto it = std::find_if(sizes_.begin(), sizes_.end(),
                               [&](const TSizedNeed& sized) { return sized.pt == pt; });
        if (it == sizes_.end())
            it = sizes_.insert(it, TSizedNeed{pt});
        (*it).*part = std::max((*it).*part, width);
    }

    // Each size's needs added to `need`, at the paragraph's `indents` (of
    // which `blank` may give way, and last `number`): its pieces no less
    // than its letters, its values no less than those; the pieces of values
    // standing alone, where `digits`, too.
    void AddTo(TTextNeed& need, double indents, double blank, double number, bool digits) const
    {
        for (TSizedNeed sized : sizes_) {
            sized.pieces = std::max(sized.pieces, sized.letters);
            sized.values = std::max(sized.values, sized.pieces);
            sized.digits = digits ? std::max(sized.digits, sized.letters) : 0;
            sized.indents = indents;
            sized.blank = blank;
            sized.number = number;
            need.AddSize(sized);
        }
    }

private:
    std::vector<TSizedNeed> sizes_;
};

}  // namespace

void TInk::Grow(const TInk& other)
{
    left = std::max(left, other.left);
    right = std::max(right, other.right);
}

void TTextNeed::AddSize(const TSizedNeed& sized)
{
    constexpr double kSamePt = 0.01;
    const auto from = sizes.begin(), to = from + sizeCount;
    // Paragraphs of one size at other indents apart, as their indents give
    // way each for itself (ShedIndents); counted together only where the
    // parts are all taken.
    const auto same = [&](const TSizedNeed& a) {
        return std::abs(a.pt - sized.pt) < kSamePt && a.indents == sized.indents &&
               a.blank == sized.blank && a.number == sized.number;
    };
    auto into = std::find_if(from, to, same);
    if (into == to && sizeCount < kNeedSizes) {
        sizes[sizeCount++] = sized;
        return;
    }
    if (into == to)
        into = std::min_element(from, to, [&](const TSizedNeed& a, const TSizedNeed& b) {
            return std::abs(a.pt - sized.pt) < std::abs(b.pt - sized.pt);
        });
    if (sized.indents > into->indents) {
        into->blank = sized.blank;
        into->number = sized.number;
    } else if (sized.indents == into->indents) {
        into->blank = std::min(into->blank, sized.blank);
        into->number = std::max(into->number, sized.number);
    }
    into->pt = std::min(into->pt, sized.pt);
    into->least = std::max(into->least, sized.least);
    for (double TSizedNeed::*part : {&TSizedNeed::letters, &TSizedNeed::pieces, &TSizedNeed::values,
                                     &TSizedNeed::digits, &TSizedNeed::indents})
        into->*part = std::max(into->*part, sized.*part);
}

double TTextNeed::Smallest() const
{
    double smallest = 0;
    for (int i = 0; i < sizeCount; ++i)
        smallest = Smaller(smallest, sizes[i].pt);
    return smallest;
}

const TInk& TTextNeed::Ink(double TTextNeed::*part) const
{
    if (part == &TTextNeed::letters)
        return lettersInk;
    if (part == &TTextNeed::digits)
        return digitsInk;
    return part == &TTextNeed::pieces ? piecesInk : valuesInk;
}

std::vector<double> ColumnNeeds(const std::vector<TCellNeed>& cells,
                                const std::vector<double>& widths, double TTextNeed::*part)
{
    std::vector<double> needs(widths.size(), 0);
    std::vector<const TCellNeed*> spanning;
    for (const TCellNeed& cell : cells) {
        if (cell.columns == 1)
            needs[cell.column] = std::max(needs[cell.column], cell.need.*part);
        else
            spanning.push_back(&cell);
    }
    std::stable_sort(spanning.begin(), spanning.end(), [](const TCellNeed* a, const TCellNeed* b) {
        return a->columns < b->columns;
    });
    for (const TCellNeed* cell : spanning) {
        const auto from = needs.begin() + cell->column, to = from + cell->columns;
        const double lacking = cell->need.*part - std::accumulate(from, to, 0.0);
        if (lacking <= 0)
            continue;
        const auto width = widths.begin() + cell->column;
        const double total = std::accumulate(width, width + cell->columns, 0.0);
        for (int c = 0; c < cell->columns; ++c)
            from[c] += lacking * (total > 0 ? width[c] / total : 1.0 / cell->columns);
    }
    return needs;
}

TPaperNeeds::TPaperNeeds(const QFont& font, QPaintDevice* paper, TTableEdges& edges)
    : font_(font),
      paper_(paper),
      edges_(edges),
      scale_(double(paper->logicalDpiY()) / TabPositionDpi())
{
}

TTextNeed TPaperNeeds::OfCell(const QTextTable& table, const QTextTableCell& cell)
{
    TTextNeed need;
    const auto grow = [&](const TTextNeed& part) {
        need.letters = std::max(need.letters, part.letters);
        need.pieces = std::max(need.pieces, part.pieces);
        need.values = std::max(need.values, part.values);
        need.lettersInk.Grow(part.lettersInk);
        need.digitsInk.Grow(part.digitsInk);
        need.piecesInk.Grow(part.piecesInk);
        need.valuesInk.Grow(part.valuesInk);
        need.digits = std::max(need.digits, part.digits);
        for (int i = 0; i < part.sizeCount; ++i)
            need.AddSize(part.sizes[i]);
    };
    for (QTextBlock block = table.document()->findBlock(cell.firstPosition());
         block.isValid() && block.position() <= cell.lastPosition(); block = block.next())
        if (QTextCursor(block).currentTable() == &table)
            grow(OfBlock(block));
    for (QTextFrame* frame : table.childFrames()) {
        const auto* inner = qobject_cast<const QTextTable*>(frame);
        if (inner && inner->firstPosition() >= cell.firstPosition() &&
            inner->lastPosition() <= cell.lastPosition())
            grow(OfTable(*inner));
    }
    if (need.letters <= 0)
        return need;
    need.linesLeft = LineInside(table, cell, TCellSide::Left) * scale_;
    need.linesRight = LineInside(table, cell, TCellSide::Right) * scale_;
    need.left = LeastRoom(table, cell, TCellSide::Left, need.linesLeft);
    need.right = LeastRoom(table, cell, TCellSide::Right, need.linesRight);
    for (double TTextNeed::*part : {&TTextNeed::letters, &TTextNeed::pieces, &TTextNeed::values})
        need.*part += need.left + need.right + need.Ink(part).left + need.Ink(part).right;
    if (need.digits > 0)
        need.digits += need.left + need.right + need.digitsInk.left + need.digitsInk.right;
    return need;
}

// Its widest letter (or ligature) or piece of a value up to and with a
// mark, and its widest value, at its indents: the first line's and the
// others' left, and its right; not what a line draws before its first
// letter or value, its spaces of any kind (blank room, which gives way
// first: LaidOutText.h). A value, a piece
// or a letter after a line's lead with the ink its last glyph draws past
// its advance, which Qt's layout counts when it fits a line. The ink its
// glyphs draw past their advances reaching out of its indents.
TTextNeed TPaperNeeds::OfBlock(const QTextBlock& block)
{
    const QString text = block.text();
    std::vector<double> advances(text.size(), 0);
    std::vector<TInk> inks(text.size());
    std::vector<double> sizes(text.size(), 0);  // of its letters (pt)
    double letter = 0;
    double smallest = 0;  // pt
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QFont font = fragment.charFormat().font().resolve(font_);
        const QFontMetricsF& metrics = Metrics(font);
        const int start = fragment.position() - block.position();
        const QString part = fragment.text();
        for (int i = 0; i < part.size() && start + i < text.size(); ++i) {
            if (part[i] == QChar::ObjectReplacementCharacter)
                continue;
            const bool lead = IsLead(part[i]);
            if (part[i].isSpace() && !lead)
                continue;
            advances[start + i] = part[i] == QChar('\t') ? 0 : metrics.horizontalAdvance(part[i]);
            if (lead)
                continue;
            sizes[start + i] = SizeOf(font);
            smallest = Smaller(smallest, sizes[start + i]);
            letter = std::max(letter, advances[start + i]);
            inks[start + i] = {std::max(0.0, -metrics.leftBearing(part[i])),
                               std::max(0.0, -metrics.rightBearing(part[i]))};
        }
    }
    if (letter <= 0)
        return {};
    TSizes bySize;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        bySize.Grow(sizes[i], &TSizedNeed::letters, advances[i]);
    TInk joined;  // of its ligatures
    if (MayJoin(text)) {
        const auto [widest, ink] = WidestPiece(block, font_, paper_);
        letter = std::max(letter, widest);
        bySize.Grow(smallest, &TSizedNeed::letters, widest);
        joined = ink;
    }
    const auto sum = [&](int from, int length) {
        const auto first = advances.begin() + from;
        return std::accumulate(first, first + length, 0.0);
    };
    // What a line holding the characters needs to keep them together: their
    // advances and, as Qt's layout fits a line, the ink of the last past
    // its advance (an italic "0"'s overhang).
    const auto together = [&](int from, int length) {
        return sum(from, length) + inks[from + length - 1].right;
    };
    // A value's first piece up to and with its mark, from `from` on.
    const auto pieceEnd = [&](int from, int end) {
        while (from < end && !IsValueMark(text[from]))
            ++from;
        return std::min(end, from + 1);
    };
    // The size of the smallest of the characters' letters (pt).
    const auto sizeOf = [&](int from, int length) {
        return std::accumulate(sizes.begin() + from, sizes.begin() + from + length, 0.0, Smaller);
    };
    const std::vector<TTextValue> values = TextValues(text);
    double piece = letter, value = letter, digits = 0;
    for (const TTextValue& found : values) {
        const int end = found.from + found.length;
        const bool alone = found.from == 0 || !text[found.from - 1].isLetter();
        value = std::max(value, together(found.from, found.length));
        bySize.Grow(sizeOf(found.from, found.length), &TSizedNeed::values,
                    together(found.from, found.length));
        for (int from = found.from, to; from < end; from = to) {
            to = pieceEnd(from, end);
            const double width = together(from, to - from);
            piece = std::max(piece, width);
            bySize.Grow(sizeOf(from, to - from), &TSizedNeed::pieces, width);
            if (alone) {
                digits = std::max(digits, width);
                bySize.Grow(sizeOf(from, to - from), &TSizedNeed::digits, width);
            }
        }
    }
    piece = std::max(piece, letter);
    value = std::max(value, piece);
    const QTextBlockFormat format = block.blockFormat();
    const double left =
        std::max({0.0, format.leftMargin(), format.leftMargin() + format.textIndent()});
    const double right = std::max(0.0, format.rightMargin());
    const double indents = (left + right) * scale_ + kLetterSlackPx;
    // Where a line starts nearest to the text's left side.
    const double nearest =
        std::max(0.0, std::min(format.leftMargin(), format.leftMargin() + format.textIndent()));
    TLinesInk ink = LinesInk(text, advances, inks, values, std::max(digits, letter), piece, value);
    ink.letters.Grow(joined);
    const auto beyondIndents = [&](const TInk& past) {
        return TInk{std::max(0.0, past.left - nearest * scale_),
                    std::max(0.0, past.right - right * scale_)};
    };
    TTextNeed need;
    need.letters = indents + letter;
    need.pieces = indents + piece;
    need.values = indents + value;
    need.lettersInk = beyondIndents(ink.letters);
    need.piecesInk = beyondIndents(ink.pieces);
    need.valuesInk = beyondIndents(ink.values);
    need.digits = digits > 0 ? indents + std::max(digits, letter) : 0;
    need.digitsInk = beyondIndents(ink.digits);
    const double number = NumberBeforeTab(text, Metrics(FirstFont(block, font_)));
    const TSideRoom blank = IndentsBlank(format, number, scale_);
    bySize.AddTo(need, indents, blank.left + blank.right, NumberRoom(format, blank, scale_),
                 digits > 0);
    return need;
}

double LineInside(const QTextTable& table, const QTextTableCell& cell, TCellSide side)
{
    const auto inside = [](const TCellBorder& line) { return line.Drawn() ? line.width / 2 : 0; };
    const bool across = side == TCellSide::Left || side == TCellSide::Right;
    const bool before = side == TCellSide::Left || side == TCellSide::Top;
    const int at = across ? cell.column() : cell.row();
    const int span = across ? cell.columnSpan() : cell.rowSpan();
    const int beside = before ? at - 1 : at + span;
    double most = inside(CellBorder(table, cell, side));
    if (beside < 0 || beside >= (across ? table.columns() : table.rows()))
        return most;
    const TCellSide facing = across ? (before ? TCellSide::Right : TCellSide::Left)
                                    : (before ? TCellSide::Bottom : TCellSide::Top);
    const int from = across ? cell.row() : cell.column();
    const int to = from + (across ? cell.rowSpan() : cell.columnSpan());
    for (int i = from; i < to; ++i) {
        const QTextTableCell next = across ? table.cellAt(i, beside) : table.cellAt(beside, i);
        if (next.isValid())
            most = std::max(most, inside(CellBorder(table, next, facing)));
    }
    return most;
}

// What a cell's text keeps from its side at least (px): its own room, but
// no more than half the side's line and a gap; never less than `lines`,
// how far the lines there reach inside it (px).
double TPaperNeeds::LeastRoom(const QTextTable& table, const QTextTableCell& cell, TCellSide side,
                              double lines) const
{
    const TCellBorder line = CellBorder(table, cell, side);
    const double half = line.Drawn() ? line.width / 2 * scale_ : 0;
    const double gap = kLeastGapMm * paper_->logicalDpiX() / kMmPerInch;
    return std::max(lines, std::min(CellPadding(table, cell, side) * scale_, half + gap));
}

// Its columns' needs and half its outer lines.
TTextNeed TPaperNeeds::OfTable(const QTextTable& table)
{
    const std::vector<int> edges = edges_.Of(table, kRtfMostEdgeTwips);
    std::vector<double> widths;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
        widths.push_back(edges[i + 1] - edges[i]);
    widths.resize(table.columns(), 0);
    std::vector<TCellNeed> cells;
    double left = 0, right = 0;
    for (int row = 0; row < table.rows(); ++row)
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;
            cells.push_back({column, cell.columnSpan(), OfCell(table, cell)});
            const auto drawn = [&](TCellSide side) {
                const TCellBorder line = CellBorder(table, cell, side);
                return line.Drawn() ? line.width : 0.0;
            };
            if (column == 0)
                left = std::max(left, drawn(TCellSide::Left));
            if (column + cell.columnSpan() == table.columns())
                right = std::max(right, drawn(TCellSide::Right));
        }
    const double lines = (left + right) / 2 * scale_;
    const auto sum = [&](double TTextNeed::*part) {
        const std::vector<double> needs = ColumnNeeds(cells, widths, part);
        return std::accumulate(needs.begin(), needs.end(), lines);
    };
    const double letters = sum(&TTextNeed::letters);
    const double pieces = std::max(letters, sum(&TTextNeed::pieces));
    TTextNeed need;  // its cells' ink counted in their needs
    need.letters = letters;
    need.pieces = pieces;
    need.values = std::max(pieces, sum(&TTextNeed::values));
    double smallest = 0;
    for (const TCellNeed& cell : cells)
        smallest = Smaller(smallest, cell.need.Smallest());
    if (smallest > 0)
        need.AddSize({smallest, need.letters, need.pieces, need.values});
    return need;
}

double TPaperNeeds::SizeOf(const QFont& font) const
{
    return font.pointSizeF() > 0 ? font.pointSizeF()
                                 : font.pixelSize() * kPointsPerInch / paper_->logicalDpiY();
}

const QFontMetricsF& TPaperNeeds::Metrics(const QFont& font)
{
    for (const auto& [known, metrics] : metrics_)
        if (known == font)
            return metrics;
    return metrics_.emplace_back(font, QFontMetricsF(font, paper_)).second;
}
