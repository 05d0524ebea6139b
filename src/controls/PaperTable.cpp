/*
 * Lays out a text table's cells, columns and rows in paper pixels, parts them into report lines
 * and draws a range of those lines. The constructor runs the steps in a fixed order: cells with
 * their padding and borders, column edges, cell texts, row edges, report lines. Each step reads
 * what the ones before it stored, since a text needs its columns' width and a row needs its texts'
 * heights. Positions are kept from the table's top, and drawing only shifts them by `origin`, the
 * height that falls on the given point.
 */
#include "controls/PaperTable.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <cmath>

#include "controls/PaperText.h"
#include "platform/ui/rtf/RtfTabStops.h"
#include "platform/ui/rtf/TableGrid.h"

namespace {

constexpr double kTwipsPerInch = 1440;
// Beyond any table's left and right edge (px).
constexpr double kFar = 1e7;
// Where two places count as one (px).
constexpr double kRoundingPx = 0.5;

// The index into a cell's `padding` and `lines`, which hold four entries, so the sides' values
// must stay within 0 to 3.
int Side(TCellSide side)
{
    return static_cast<int>(side);
}

Qt::PenStyle PenStyle(QTextFrameFormat::BorderStyle style)
{
    switch (style) {
    case QTextFrameFormat::BorderStyle_Dotted: return Qt::DotLine;
    case QTextFrameFormat::BorderStyle_Dashed: return Qt::DashLine;
    case QTextFrameFormat::BorderStyle_DotDash: return Qt::DashDotLine;
    case QTextFrameFormat::BorderStyle_DotDotDash: return Qt::DashDotDotLine;
    // A double line lands here too: DrawLine makes it of two solid ones.
    default: return Qt::SolidLine;
    }
}

// A cell's line from `from` to `to`, across it `normal` (a unit vector): in
// its width, centred on the cell's side; a double one as two lines a third
// as wide.
void DrawLine(QPainter& painter, const TCellBorder& line, QPointF from, QPointF to, QPointF normal)
{
    // The square cap carries a line half its width past both ends, so that two sides meeting at a
    // corner fill it.
    QPen pen(line.color, line.width, PenStyle(line.style), Qt::SquareCap);
    if (line.style != QTextFrameFormat::BorderStyle_Double) {
        painter.setPen(pen);
        painter.drawLine(from, to);
        return;
    }
    pen.setWidthF(line.width / 3);
    painter.setPen(pen);
    for (double side : {-1.0, 1.0}) {
        const QPointF shift = normal * (side * line.width / 3);
        painter.drawLine(from + shift, to + shift);
    }
}

}  // namespace

// Valid only once the cell's text is laid out; `text` is null until the constructor's second loop.
double TPaperTable::TCell::Needs() const
{
    return padding[Side(TCellSide::Top)] + text->Height() + padding[Side(TCellSide::Bottom)];
}

TPaperTable::TPaperTable(const QTextTable& table, const QFont& font, double width,
                         QPaintDevice* paper, double tallest)
{
    const double dpi = paper->logicalDpiY();
    const double scale = dpi / TabPositionDpi();  // px of Qt's unit
    for (int row = 0; row < table.rows(); ++row)
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            // Qt returns a spanning cell for every place it covers; only its top left place makes
            // an entry, so no cell is laid out or drawn twice.
            if (cell.row() != row || cell.column() != column)
                continue;
            TCell placed{row,
                         column,
                         cell.rowSpan(),
                         cell.columnSpan(),
                         nullptr,
                         {},
                         {},
                         cell.format().verticalAlignment(),
                         cell.format().background()};
            for (TCellSide side : kCellSides) {
                placed.padding[Side(side)] = CellPadding(table, cell, side) * scale;
                TCellBorder line = CellBorder(table, cell, side);
                // A width of 0 marks a side without a line, for the column and row edges as well
                // as for drawing.
                line.width = line.Drawn() ? line.width * scale : 0;
                placed.lines[Side(side)] = line;
            }
            cells_.push_back(std::move(placed));
        }
    // The last argument is twips per pixel: 1.2 on paper of 1200 dpi.
    PlaceColumns(table, width, kTwipsPerInch / dpi);
    for (TCell& cell : cells_) {
        const QTextTableCell source = table.cellAt(cell.row, cell.column);
        const double room =
            cell.padding[Side(TCellSide::Left)] + cell.padding[Side(TCellSide::Right)];
        // At least a pixel, even where the padding takes up the whole of the columns' width.
        const double textWidth =
            std::max(1.0, x_[cell.column + cell.columns] - x_[cell.column] - room);
        const double textTallest = std::max(1.0, tallest - cell.padding[Side(TCellSide::Top)] -
                                                     cell.padding[Side(TCellSide::Bottom)]);
        const std::unique_ptr<QTextDocument> part =
            TextPart(*table.document(), source.firstPosition(), source.lastPosition());
        cell.text = std::make_unique<TPaperText>(*part, font, textWidth, paper, textTallest);
    }
    PlaceRows();
    PartRows(tallest);
}

// Defined here, where TPaperText is complete; the header only declares it, and the cells'
// unique_ptr must be able to delete it.
TPaperTable::~TPaperTable() = default;

// The columns' edges inside the width less half the outer lines.
void TPaperTable::PlaceColumns(const QTextTable& table, double width, double twipsPerPx)
{
    double left = 0, right = 0;
    for (const TCell& cell : cells_) {
        if (cell.column == 0)
            left = std::max(left, cell.lines[Side(TCellSide::Left)].width / 2);
        if (cell.column + cell.columns == table.columns())
            right = std::max(right, cell.lines[Side(TCellSide::Right)].width / 2);
    }
    const int box = static_cast<int>(std::floor((width - left - right) * twipsPerPx));
    TTableEdges edges(*table.document());
    for (int edge : edges.Of(table, std::max(box, table.columns())))
        x_.push_back(left + edge / twipsPerPx);
}

// Each row as high as its tallest cell, the last row of a cell spanning
// rows as high as that cell needs; half the outer lines above and below.
void TPaperTable::PlaceRows()
{
    int count = 0;
    for (const TCell& cell : cells_)
        count = std::max(count, cell.row + cell.rows);
    std::vector<double> heights(count, 0);
    double top = 0, bottom = 0;
    for (const TCell& cell : cells_) {
        if (cell.rows == 1)
            heights[cell.row] = std::max(heights[cell.row], cell.Needs());
        if (cell.row == 0)
            top = std::max(top, cell.lines[Side(TCellSide::Top)].width / 2);
        if (cell.row + cell.rows == count)
            bottom = std::max(bottom, cell.lines[Side(TCellSide::Bottom)].width / 2);
    }
    // Runs after the cells of a single row have set the heights. With rows of 100 and 50 px, a
    // cell over both that needs 180 px raises the second to 80. Heights only grow here, so cells
    // already fitted still fit.
    for (const TCell& cell : cells_) {
        if (cell.rows == 1)
            continue;
        double spanned = 0;
        for (int row = cell.row; row < cell.row + cell.rows; ++row)
            spanned += heights[row];
        heights[cell.row + cell.rows - 1] += std::max(0.0, cell.Needs() - spanned);
    }
    y_.assign(1, top);
    for (double height : heights)
        y_.push_back(y_.back() + height);
    height_ = y_.back() + bottom;
}

// The lines of the report: rows that cells spanning rows bind together; a
// line higher than `tallest` parted where no line of a cell's text is cut,
// else at `tallest`.
void TPaperTable::PartRows(double tallest)
{
    const int rows = static_cast<int>(y_.size()) - 1;
    for (int from = 0; from < rows;) {
        int to = from + 1;
        // Repeated until nothing changes, because a row taken in may hold a cell reaching further:
        // with cells over rows 0 to 1 and 1 to 2, `to` goes from 1 to 2 to 3.
        for (bool grown = true; grown;) {
            grown = false;
            for (const TCell& cell : cells_)
                if (cell.row < to && cell.row + cell.rows > to) {
                    to = cell.row + cell.rows;
                    grown = true;
                }
        }
        const double top = from == 0 ? 0 : y_[from];
        const double bottom = to == rows ? height_ : y_[to];
        std::vector<std::pair<double, double>> textLines;
        for (const TCell& cell : cells_)
            if (cell.row >= from && cell.row < to)
                for (int i = 0; i < cell.text->Count(); ++i)
                    textLines.emplace_back(TextTop(cell) + cell.text->Top(i),
                                           TextTop(cell) + cell.text->Bottom(i));
        // Tests the texts of all cells in the bound rows, as a height between two lines of one
        // cell may run through a line of its neighbour. Touching a line's edge within the rounding
        // does not count as a cut.
        const auto cuts = [&](double y) {
            return std::any_of(textLines.begin(), textLines.end(), [&](const auto& line) {
                return line.first + kRoundingPx < y && y < line.second - kRoundingPx;
            });
        };
        double at = top;
        // With `tallest` 100 and text lines ending at 40, 80 and 120, the first part ends at 80
        // and the rest, 40 px, becomes the last. Without a positive `tallest` nothing is parted,
        // as the steps could not advance.
        while (tallest > 0 && bottom - at > tallest) {
            double best = at;
            for (const auto& [lineTop, lineBottom] : textLines)
                for (double y : {lineTop, lineBottom})
                    if (y > best && y <= at + tallest && !cuts(y))
                        best = y;
            // No usable place below `at`: a full step is taken through the text, which also keeps
            // the loop moving.
            if (best <= at + kRoundingPx)
                best = at + tallest;
            lines_.push_back({from, to, at, best});
            at = best;
        }
        lines_.push_back({from, to, at, bottom});
        from = to;
    }
}

// Where the cell's text starts (px from the table's top): at its top, in
// its middle or at its bottom.
double TPaperTable::TextTop(const TCell& cell) const
{
    const double top = y_[cell.row] + cell.padding[Side(TCellSide::Top)];
    const double room = y_[cell.row + cell.rows] - cell.padding[Side(TCellSide::Bottom)] - top;
    // In a cell 100 px high with 5 px padding above and below, a text of 30 px leaves 60 px spare:
    // it starts at 5, in the middle at 35, at the bottom at 65. PartRows and DrawCell both place
    // text through this method, so the parts' edges match the lines drawn.
    const double spare = std::max(0.0, room - cell.text->Height());
    if (cell.vertical == QTextCharFormat::AlignMiddle)
        return top + spare / 2;
    if (cell.vertical == QTextCharFormat::AlignBottom)
        return top + spare;
    return top;
}

void TPaperTable::Draw(QPainter& painter, QPointF at, double origin, int first, int last) const
{
    if (first >= last)
        return;
    // Borders are centred on the cells' sides, so half of one lies outside the rows; the clip is
    // widened by that much to keep it whole.
    double reach = 0;  // of the widest line beyond the rows
    for (const TCell& cell : cells_)
        for (const TCellBorder& line : cell.lines)
            reach = std::max(reach, line.width / 2);
    const double top = at.y() + lines_[first].top - origin - reach;
    const double bottom = at.y() + lines_[last - 1].bottom - origin + reach;
    painter.save();
    // Cuts only above and below; the sides are left to the caller's clip, which stays in force.
    painter.setClipRect(QRectF(at.x() - kFar, top, 2 * kFar, bottom - top), Qt::IntersectClip);
    for (const TCell& cell : cells_)
        if (cell.row < lines_[last - 1].to && cell.row + cell.rows > lines_[first].from)
            DrawCell(painter, at, origin, cell, lines_[first].top, lines_[last - 1].bottom);
    painter.restore();
}

// The cell's background and text inside the cell, the lines of its text
// between `top` and `bottom` (px from the table's top), and the cell's
// lines.
void TPaperTable::DrawCell(QPainter& painter, QPointF at, double origin, const TCell& cell,
                           double top, double bottom) const
{
    const double textTop = TextTop(cell);
    int from = 0, to = 0;
    // A text line cut by a part's edge counts for both parts, and the clip set in Draw shows each
    // its slice. Where no line falls in the range, `to` can be less than `from`, hence the maximum
    // below, which makes the range empty.
    for (int i = 0; i < cell.text->Count(); ++i) {
        if (textTop + cell.text->Bottom(i) <= top + kRoundingPx)
            from = i + 1;
        if (textTop + cell.text->Top(i) < bottom - kRoundingPx)
            to = i + 1;
    }
    const QRectF box(at.x() + x_[cell.column], at.y() + y_[cell.row] - origin,
                     x_[cell.column + cell.columns] - x_[cell.column],
                     y_[cell.row + cell.rows] - y_[cell.row]);
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    if (cell.background.style() != Qt::NoBrush)
        painter.fillRect(box, cell.background);
    // The text counts heights from its own top, so `origin` is moved by `textTop`: with `origin` 0
    // and `textTop` 5 it gets -5 and starts 5 px below `at`.
    cell.text->Draw(painter, QPointF(box.left() + cell.padding[Side(TCellSide::Left)], at.y()),
                    origin - textTop, from, std::max(from, to));
    // The cell's clip must go before its borders are drawn, or it would take off their outer
    // halves.
    painter.restore();
    painter.save();
    const struct {
        TCellSide side;
        QPointF from, to, normal;
    } sides[] = {{TCellSide::Top, box.topLeft(), box.topRight(), {0, 1}},
                 {TCellSide::Bottom, box.bottomLeft(), box.bottomRight(), {0, 1}},
                 {TCellSide::Left, box.topLeft(), box.bottomLeft(), {1, 0}},
                 {TCellSide::Right, box.topRight(), box.bottomRight(), {1, 0}}};
    // The test for a width matters: Qt draws a pen of width 0 as a line one device pixel wide, not
    // as none.
    for (const auto& side : sides)
        if (cell.lines[Side(side.side)].width > 0)
            DrawLine(painter, cell.lines[Side(side.side)], side.from, side.to, side.normal);
    painter.restore();
}
