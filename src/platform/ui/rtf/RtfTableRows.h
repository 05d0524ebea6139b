#pragma once
// Tables the editor shows (pasted as HTML) as the RTF writer writes them,
// as rows the reader reads back: each row a paragraph of its cells' text,
// a tab before each cell but the first, at a stop where the cell's column
// starts; each column as wide as the widest text of its cells, a gap
// between the columns.

#include <QTextTable>

#include <vector>

class QTextBlock;

// The table (not one inside another's cell) the block stands in; null for
// a block of no table.
QTextTable* OutermostTableOf(const QTextBlock& block);

// The paragraphs of a cell (those of tables inside it too), in order.
std::vector<QTextBlock> CellBlocks(const QTextTableCell& cell);

// Where each column of the table starts, the first at 0 (Qt's unit, from
// the row's start).
std::vector<double> ColumnStarts(const QTextTable& table);
