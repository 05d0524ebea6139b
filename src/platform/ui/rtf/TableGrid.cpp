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
// How much narrower than its text or cell a table Qt lays out as wide as
// it may be (Qt's unit).
constexpr double kFillingPx = 2;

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

// The tables inside the frame, tables inside them too, in the order of
// the text.
template <class Table, class Frame>
void CollectTables(Frame* frame, std::vector<Table*>& tables)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.push_back(table);
        CollectTables(child, tables);
    }
}

// Gives each cell of the table a first paragraph of no indent and no
// list, empty, that Qt lays out across the whole of the cell's text:
// where its columns part is measured at it.
void AddMeasuredParagraphs(QTextTable& table)
{
    for (int row = 0; row < table.rows(); ++row)
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;
            QTextCursor at = cell.firstCursorPosition();
            at.insertBlock(at.blockFormat(), at.charFormat());
            at.movePosition(QTextCursor::PreviousBlock);
            at.setBlockFormat(QTextBlockFormat());
        }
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

// The width of the text, or of the cell's text, a table of a laid-out
// document stands in (Qt's unit).
double AroundWidth(const QTextTable& table)
{
    const auto* outer = qobject_cast<const QTextTable*>(table.parentFrame());
    if (!outer)
        return table.document()->textWidth();
    const QTextTableCell cell = outer->cellAt(table.firstPosition());
    return table.document()
        ->documentLayout()
        ->blockBoundingRect(cell.firstCursorPosition().block())
        .width();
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
    return FittedEdges(read ? *read : LaidOut(table, box), box);
}

void TTableEdges::LayOutCopy()
{
    laidOut_.reset(document_.clone());
    laidOut_->setDocumentMargin(0);
    laidOut_->setTextWidth(PositionOfTwips(kRtfTextBoxTwips));
    CollectTables(document_.rootFrame(), tables_);
    CollectTables(laidOut_->rootFrame(), copies_);
    for (QTextTable* copy : copies_)
        AddMeasuredParagraphs(*copy);
    laidOut_->documentLayout()->documentSize();  // laid out whole
}

std::vector<int> TTableEdges::LaidOut(const QTextTable& table, int box)
{
    if (!laidOut_)
        LayOutCopy();
    const auto found = std::find(tables_.begin(), tables_.end(), &table);
    std::vector<int> edges;
    if (found == tables_.end() || tables_.size() != copies_.size()) {  // even columns
        for (int i = 0; i <= table.columns(); ++i)
            edges.push_back(box * i / std::max(1, table.columns()));
        return edges;
    }
    const QTextTable& copy = *copies_[found - tables_.begin()];
    // A table as wide as a share of the text or of the cell it stands in
    // (or laid out as wide as that) is as wide as that share of the box
    // (without the margins Qt keeps around it).
    QAbstractTextDocumentLayout& layout = *laidOut_->documentLayout();
    const std::vector<double> laid = LaidOutEdges(copy);
    const QTextLength width = copy.format().width();
    double share = 0;
    if (width.type() == QTextLength::PercentageLength)
        share = std::min(width.rawValue(), 100.0) / 100;
    else if (layout.frameBoundingRect(const_cast<QTextTable*>(&copy)).width() >=
             AroundWidth(copy) - kFillingPx)
        share = 1;
    const double scale = share > 0 && laid.back() > laid.front()
                             ? PositionOfTwips(box) * share / (laid.back() - laid.front())
                             : 1;
    for (double edge : laid)
        edges.push_back(TwipsOfPosition((edge - laid.front()) * scale));
    return edges;
}
