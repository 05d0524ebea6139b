#include "platform/ui/rtf/RtfTableRows.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

#include "platform/ui/rtf/RtfTabStops.h"

namespace {

// The gap between two columns at least (twips).
constexpr int kColumnGapTwips = 283;

// The width of the cell's text on one line (Qt's unit).
double TextWidth(const QTextTableCell& cell, QAbstractTextDocumentLayout& layout)
{
    double width = 0;
    for (const QTextBlock& block : CellBlocks(cell)) {
        layout.blockBoundingRect(block);  // laid out
        width += block.layout()->maximumWidth();
    }
    return width;
}

}  // namespace

QTextTable* OutermostTableOf(const QTextBlock& block)
{
    QTextFrame* frame = QTextCursor(block).currentFrame();
    QTextTable* table = nullptr;
    for (; frame && frame->parentFrame(); frame = frame->parentFrame())
        if (auto* found = qobject_cast<QTextTable*>(frame))
            table = found;
    return table;
}

std::vector<QTextBlock> CellBlocks(const QTextTableCell& cell)
{
    std::vector<QTextBlock> blocks;
    const QTextBlock last = cell.lastCursorPosition().block();
    for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid();
         block = block.next()) {
        blocks.push_back(block);
        if (block == last)
            break;
    }
    return blocks;
}

std::vector<double> ColumnStarts(const QTextTable& table)
{
    QAbstractTextDocumentLayout& layout = *table.document()->documentLayout();
    const int columns = table.columns();
    std::vector<double> widths(columns, 0);
    std::vector<QTextTableCell> spanning;
    for (int row = 0; row < table.rows(); ++row)
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;  // part of a cell before
            if (cell.columnSpan() > 1)
                spanning.push_back(cell);
            else
                widths[column] = std::max(widths[column], TextWidth(cell, layout));
        }
    const QTextTableFormat format = table.format();
    const double gap =
        std::max(PositionOfTwips(kColumnGapTwips), 2 * (format.cellPadding() + format.border()));
    // A cell spanning columns widens the last of them as far as it needs.
    for (const QTextTableCell& cell : spanning) {
        const auto first = widths.begin() + cell.column();
        const auto end = first + std::min(cell.columnSpan(), columns - cell.column());
        const double spanned = std::accumulate(first, end, 0.0) + gap * double(end - first - 1);
        *(end - 1) += std::max(0.0, TextWidth(cell, layout) - spanned);
    }
    std::vector<double> starts{0};
    for (int column = 0; column + 1 < columns; ++column)
        starts.push_back(starts.back() + widths[column] + gap);
    return starts;
}
