/*
 * Reads and writes the border and padding of one side of a table cell as Qt format properties, the
 * side picking the property by its offset. The getters fall back from the cell's format to the
 * table's. The setters change only the format passed in, which the caller still has to apply to a
 * cell.
 */
#include "platform/ui/rtf/TableCellBorders.h"

#include <QTextTable>

namespace {

// Relies on TCellSide's order: Left is 2, and TableCellTopBorder + 2 is TableCellLeftBorder.
int Offset(TCellSide side)
{
    return static_cast<int>(side);
}

int WidthProperty(TCellSide side)
{
    return QTextFormat::TableCellTopBorder + Offset(side);
}

int StyleProperty(TCellSide side)
{
    return QTextFormat::TableCellTopBorderStyle + Offset(side);
}

int BrushProperty(TCellSide side)
{
    return QTextFormat::TableCellTopBorderBrush + Offset(side);
}

int PaddingProperty(TCellSide side)
{
    return QTextFormat::TableCellTopPadding + Offset(side);
}

// A brush's colour; Qt draws a border without one dark grey.
QColor ColorOf(const QTextFormat& format, int property)
{
    const QBrush brush = format.brushProperty(property);
    return brush.style() == Qt::NoBrush ? QColor(Qt::darkGray) : brush.color();
}

}  // namespace

TCellBorder CellBorder(const QTextTable& table, const QTextTableCell& cell, TCellSide side)
{
    const QTextCharFormat own = cell.format();
    // The width alone decides: a stored 0 counts as the cell's own, so the table's border does not
    // come back.
    if (own.hasProperty(WidthProperty(side))) {
        const auto style = own.hasProperty(StyleProperty(side))
                               ? QTextFrameFormat::BorderStyle(own.intProperty(StyleProperty(side)))
                               : table.format().borderStyle();
        // Without a brush of its own the line is dark grey, not the table's colour.
        return {own.doubleProperty(WidthProperty(side)), style, ColorOf(own, BrushProperty(side))};
    }
    const QTextTableFormat format = table.format();
    return {format.border(), format.borderStyle(), ColorOf(format, QTextFormat::FrameBorderBrush)};
}

void SetCellBorder(QTextTableCellFormat& format, TCellSide side, const TCellBorder& border)
{
    const bool drawn = border.Drawn();
    // Written as 0 rather than left out, since CellBorder takes a missing width for the table's
    // border.
    format.setProperty(WidthProperty(side), drawn ? border.width : 0.0);
    format.setProperty(StyleProperty(side),
                       drawn ? border.style : QTextFrameFormat::BorderStyle_None);
    format.setProperty(BrushProperty(side), QBrush(border.color));
}

double CellPadding(const QTextTable& table, const QTextTableCell& cell, TCellSide side)
{
    const QTextCharFormat own = cell.format();
    // A padding of 0 set on the cell also overrides the table's.
    return own.hasProperty(PaddingProperty(side)) ? own.doubleProperty(PaddingProperty(side))
                                                  : table.format().cellPadding();
}

void SetCellPadding(QTextTableCellFormat& format, TCellSide side, double padding)
{
    format.setProperty(PaddingProperty(side), padding);
}
