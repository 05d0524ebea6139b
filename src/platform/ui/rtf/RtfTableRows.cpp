/*
 * Turns one row of a QTextTable into the RTF words that define it, and measures the room a cell
 * leaves its text. RowDefinitionRtf writes the row's own words and then, column by column,
 * CellRtf's words closed by the column's right edge. A spanning cell is therefore written once for
 * each grid place it covers, as parts marked to merge. Edges and widths are in twips, while
 * paddings are converted from Qt's unit.
 */
#include "platform/ui/rtf/RtfTableRows.h"

#include <QTextTable>

#include <algorithm>

#include "platform/rtl/Strings.h"
#include "platform/ui/rtf/RtfCharFormat.h"
#include "platform/ui/rtf/RtfRowDefinition.h"
#include "platform/ui/rtf/RtfTabStops.h"
#include "platform/ui/rtf/TableCellBorders.h"

namespace {

const char* SideLetter(TCellSide side)
{
    switch (side) {
    case TCellSide::Top: return "t";
    case TCellSide::Bottom: return "b";
    case TCellSide::Left: return "l";
    case TCellSide::Right: return "r";
    }
    return "";
}

// Whether a side of the part of `cell` at `row` and `column` is one of the
// cell's own sides, not one between its parts.
bool OuterSide(const QTextTableCell& cell, int row, int column, TCellSide side)
{
    // A cell without spans has all four sides outer, as its first and last row and column
    // coincide.
    switch (side) {
    case TCellSide::Top: return row == cell.row();
    case TCellSide::Bottom: return row == cell.row() + cell.rowSpan() - 1;
    case TCellSide::Left: return column == cell.column();
    case TCellSide::Right: return column == cell.column() + cell.columnSpan() - 1;
    }
    return false;
}

// The definition of the part at `row` and `column` of its cell.
std::string CellRtf(const QTextTable& table, int row, int column,
                    const std::function<int(QColor)>& colorIndex)
{
    const QTextTableCell cell = table.cellAt(row, column);
    std::string out;
    // The two directions are marked independently. A cell spanning two rows and two columns gives
    // \clvmgf\clmgf and \clvmgf\clmrg in its first row, then \clvmrg\clmgf and \clvmrg\clmrg in
    // its second.
    if (cell.rowSpan() > 1)
        out += row == cell.row() ? "\\clvmgf" : "\\clvmrg";
    if (cell.columnSpan() > 1)
        out += column == cell.column() ? "\\clmgf" : "\\clmrg";
    const QBrush background = cell.format().background();
    if (PaintsBackground(background))
        out += Format("\\clcbpat%d", colorIndex(background.color()));
    out += CarriedCellWords(cell.format().toTableCellFormat());
    const QTextCharFormat::VerticalAlignment vertical = cell.format().verticalAlignment();
    if (vertical == QTextCharFormat::AlignMiddle)
        out += "\\clvertalc";
    else if (vertical == QTextCharFormat::AlignBottom)
        out += "\\clvertalb";
    for (TCellSide side : kCellSides) {
        const TCellBorder border = CellBorder(table, cell, side);
        // Lines between parts of one cell are left out, or they would be defined inside the merged
        // cell; the padding below is written for each part.
        if (border.Drawn() && OuterSide(cell, row, column, side))
            out += Format("\\clbrdr%s", SideLetter(side)) + BorderRtf(border, colorIndex);
        out += Format("\\clpad%s%d\\clpadf%s3", CellPaddingLetter(side),
                      TwipsOfPosition(CellPadding(table, cell, side)), CellPaddingLetter(side));
    }
    return out;
}

}  // namespace

std::string RowDefinitionRtf(const QTextTable& table, int row, const std::vector<int>& edges,
                             const std::function<int(QColor)>& colorIndex)
{
    std::string out = Format("\\trowd\\trgaph0\\trleft%d", edges.front());
    // The row's words kept unread, from a cell that starts in it.
    for (int column = 0; column < table.columns(); ++column)
        if (const QTextTableCell cell = table.cellAt(row, column); cell.row() == row) {
            // One cell is enough, as the table reader stores the row's words on each cell it
            // makes. A cell reaching down from above is passed over because it carries the words
            // of the row it starts in.
            out += CarriedRowWords(cell.format().toTableCellFormat());
            break;
        }
    // \cellx ends a cell's definition, so it must follow that cell's words. `edges` needs one
    // entry more than the columns, the first being the row's left edge.
    for (int column = 0; column < table.columns(); ++column)
        out += CellRtf(table, row, column, colorIndex) + Format("\\cellx%d", edges[column + 1]);
    return out;
}

int CellTextTwips(const QTextTable& table, const QTextTableCell& cell,
                  const std::vector<int>& edges)
{
    const int end = std::min(cell.column() + cell.columnSpan(), table.columns());
    // Each side is rounded by itself, as CellRtf writes it, so the width agrees with the paddings
    // in the RTF.
    const int room = TwipsOfPosition(CellPadding(table, cell, TCellSide::Left)) +
                     TwipsOfPosition(CellPadding(table, cell, TCellSide::Right));
    // With edges 0, 2880 and 5760, a cell across both columns with 108 on each side has 5544 left;
    // paddings wider than the cell still give 1.
    return std::max(1, edges[end] - edges[cell.column()] - room);
}
