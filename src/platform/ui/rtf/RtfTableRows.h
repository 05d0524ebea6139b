#pragma once
// The rows of the editor's tables as the RTF writer writes them: each row
// defined (RtfRowDefinition.h) by its columns' edges, one RTF cell for
// each column, a cell spanning columns as cells merged across (\clmgf
// \clmrg), one spanning rows as cells merged down (\clvmgf \clvmrg), each
// with its lines, its room, its background and where its text stands.

#include <QColor>

#include <functional>
#include <string>
#include <vector>

class QTextTable;
class QTextTableCell;

// The definition of row `row` of the table whose columns have `edges`
// (twips, one more than its columns); `colorIndex` gives a colour's entry
// in the colour table.
std::string RowDefinitionRtf(const QTextTable& table, int row, const std::vector<int>& edges,
                             const std::function<int(QColor)>& colorIndex);
// The width of the text of the cell (twips): its columns' less its room.
int CellTextTwips(const QTextTable& table, const QTextTableCell& cell,
                  const std::vector<int>& edges);
