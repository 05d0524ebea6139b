#pragma once
// The lines and the room around the text of a table's cells, as Qt shows
// them and the RTF reader, writer and paper take them: a side's line the
// cell's own where it has one, else the table's border (which Qt draws
// around every cell); the room between a side and the text the cell's own
// padding, else the table's.

#include <QColor>
#include <QTextFormat>

class QTextTable;
class QTextTableCell;

// In the order of Qt's properties of a cell's sides.
enum class TCellSide { Top, Bottom, Left, Right };
inline constexpr TCellSide kCellSides[] = {TCellSide::Top, TCellSide::Bottom, TCellSide::Left,
                                           TCellSide::Right};

struct TCellBorder {
    double width = 0;  // Qt's unit
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_None;
    QColor color = Qt::black;
    bool Drawn() const { return width > 0 && style != QTextFrameFormat::BorderStyle_None; }
};

TCellBorder CellBorder(const QTextTable& table, const QTextTableCell& cell, TCellSide side);
// Gives the cell's format its own line on the side; none where it is not
// drawn.
void SetCellBorder(QTextTableCellFormat& format, TCellSide side, const TCellBorder& border);
// The room between the side and the text (Qt's unit).
double CellPadding(const QTextTable& table, const QTextTableCell& cell, TCellSide side);
void SetCellPadding(QTextTableCellFormat& format, TCellSide side, double padding);
