#include "platform/ui/rtf/TableGrid.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/ui/rtf/RtfTabStops.h"
#include "platform/ui/rtf/TableCellBorders.h"

namespace {

// The edges a table was read with, as a text of numbers.
constexpr int kTableEdges = QTextFormat::UserProperty + 0x110;

// The edges the table was read with, where they still fit its columns.
std::optional<std::vector<int>> ReadEdges(const QTextTable& table)
{
    const QStringList numbers =
        table.format().stringProperty(kTableEdges).split(QChar(' '), Qt::SkipEmptyParts);
    if (numbers.size() != table.columns() + 1)
        return std::nullopt;
    std::vector<int> edges;
    for (const QString& number : numbers) {
        bool ok = false;
        edges.push_back(number.toInt(&ok));
        if (!ok)
            return std::nullopt;
    }
    return edges;
}

// The table of `copy` that is `table` of the document copied.
const QTextTable* CopyOf(const QTextDocument& copy, const QTextTable& table)
{
    QTextCursor at(const_cast<QTextDocument*>(&copy));
    at.setPosition(std::min(table.firstPosition(), copy.characterCount() - 1));
    for (QTextFrame* frame = at.currentFrame(); frame; frame = frame->parentFrame()) {
        const auto* found = qobject_cast<const QTextTable*>(frame);
        if (found && found->firstPosition() == table.firstPosition() &&
            found->rows() == table.rows() && found->columns() == table.columns())
            return found;
    }
    return nullptr;
}

// Where the columns of a table laid out part (Qt's unit): midway between
// the boxes of its cells, the outer edges as far out; an edge no cell
// starts or ends at parts the columns around it evenly.
std::vector<double> LaidOutEdges(const QTextTable& table)
{
    QAbstractTextDocumentLayout& layout = *table.document()->documentLayout();
    const QTextTableFormat format = table.format();
    const double gap = format.borderCollapse() ? 0 : 2 * format.border() + format.cellSpacing();
    const int columns = table.columns();
    std::vector<std::optional<double>> found(columns + 1);
    for (int row = 0; row < table.rows(); ++row)
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;
            const QRectF text = layout.blockBoundingRect(cell.firstCursorPosition().block());
            const int end = std::min(column + cell.columnSpan(), columns);
            if (!found[column])
                found[column] = text.left() - CellPadding(table, cell, TCellSide::Left) - gap / 2;
            if (!found[end])
                found[end] = text.right() + CellPadding(table, cell, TCellSide::Right) + gap / 2;
        }
    // The first and last are found (the first row's cells reach from one
    // to the other).
    found.front() = found.front().value_or(0);
    std::vector<double> edges(columns + 1, *found.front());
    int known = 0;
    for (int i = 1; i <= columns; ++i) {
        if (!found[i] && i < columns)
            continue;
        const double at = found[i].value_or(edges[known] + (i - known));
        for (int j = known + 1; j < i; ++j)
            edges[j] = edges[known] + (at - edges[known]) * (j - known) / (i - known);
        edges[i] = at;
        known = i;
    }
    return edges;
}

}  // namespace

void SetTableEdges(QTextTableFormat& format, const std::vector<int>& edges, int box)
{
    QStringList numbers;
    for (int edge : edges)
        numbers << QString::number(edge);
    format.setProperty(kTableEdges, numbers.join(QChar(' ')));
    const int total = std::max(1, edges.back() - edges.front());
    const bool fills = box > 0 && total >= box;
    QList<QTextLength> widths;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const int width = edges[i + 1] - edges[i];
        widths << (fills ? QTextLength(QTextLength::PercentageLength, 100.0 * width / total)
                         : QTextLength(QTextLength::FixedLength, PositionOfTwips(width)));
    }
    format.setColumnWidthConstraints(widths);
    if (fills) {
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    } else {
        format.setWidth(QTextLength(QTextLength::FixedLength, PositionOfTwips(total)));
        format.setLeftMargin(PositionOfTwips(std::max(0, edges.front())));
    }
}

std::vector<int> FittedEdges(std::vector<int> edges, int box)
{
    if (edges.empty())
        return edges;
    const int n = static_cast<int>(edges.size()) - 1;
    box = std::max(box, n);
    for (int i = 1; i <= n; ++i)
        edges[i] = std::max(edges[i], edges[i - 1] + 1);
    const int shift = std::max(0, -edges.front());
    for (int& edge : edges)
        edge += shift;
    if (edges.back() <= box)
        return edges;
    const double scale = double(box) / edges.back();
    for (int& edge : edges)
        edge = static_cast<int>(std::lround(edge * scale));
    for (int i = 1; i <= n; ++i)
        edges[i] = std::max(edges[i], edges[i - 1] + 1);
    for (int i = n; i >= 0; --i)
        edges[i] = std::min(edges[i], box - (n - i));
    return edges;
}

TTableEdges::TTableEdges(const QTextDocument& document) : document_(document) {}

TTableEdges::~TTableEdges() = default;

std::vector<int> TTableEdges::Of(const QTextTable& table, int box)
{
    const std::optional<std::vector<int>> read = ReadEdges(table);
    return FittedEdges(read ? *read : LaidOut(table), box);
}

std::vector<int> TTableEdges::LaidOut(const QTextTable& table)
{
    if (!laidOut_) {
        laidOut_.reset(document_.clone());
        laidOut_->setDocumentMargin(0);
        laidOut_->setTextWidth(PositionOfTwips(kRtfTextBoxTwips));
        laidOut_->documentLayout()->documentSize();  // laid out whole
    }
    const QTextTable* copy = CopyOf(*laidOut_, table);
    std::vector<int> edges;
    if (!copy) {  // not found: even columns
        for (int i = 0; i <= table.columns(); ++i)
            edges.push_back(kRtfTextBoxTwips * i / std::max(1, table.columns()));
        return edges;
    }
    // A table as wide as a share of the text is as wide as that share of
    // the box (without the margins Qt keeps around it).
    const std::vector<double> laid = LaidOutEdges(*copy);
    const QTextLength width = copy->format().width();
    const double scale = width.type() == QTextLength::PercentageLength && laid.back() > laid.front()
                             ? PositionOfTwips(kRtfTextBoxTwips) *
                                   std::min(width.rawValue(), 100.0) / 100 /
                                   (laid.back() - laid.front())
                             : 1;
    for (double edge : laid)
        edges.push_back(TwipsOfPosition((edge - laid.front()) * scale));
    return edges;
}
