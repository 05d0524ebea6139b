#pragma once
// What the text of a table's cell needs of its width on paper: its widest
// letter, or its widest value (TextValues.h), which a line does not part,
// beside each of its paragraphs' own indents; a table inside it, what its
// columns need. A cell spanning columns spreads what they lack of its need
// over them, in proportion to their widths.

#include <QFont>
#include <QFontMetricsF>

#include <deque>
#include <utility>
#include <vector>

class QPaintDevice;
class QTextBlock;
class QTextTable;
class QTextTableCell;
class TTableEdges;

// A cell's columns and what its text needs (px).
struct TCellNeed {
    int column, columns;
    double need;
};

// What each of the columns `widths` wide needs (px): the most any of its
// cells needs, a cell spanning columns the rest of its need spread over
// them.
std::vector<double> ColumnNeeds(const std::vector<TCellNeed>& cells,
                                const std::vector<double>& widths);

class TPaperNeeds {
public:
    // Letters in `font` where a text names none, on `paper`; the columns
    // of tables inside cells in proportion as `edges` places them.
    TPaperNeeds(const QFont& font, QPaintDevice* paper, TTableEdges& edges);

    // What the text of the table's cell needs (px): its own paragraphs'
    // and the tables' inside it.
    double OfCell(const QTextTable& table, const QTextTableCell& cell);

private:
    double OfBlock(const QTextBlock& block);
    double OfTable(const QTextTable& table);
    const QFontMetricsF& Metrics(const QFont& font);

    QFont font_;
    QPaintDevice* paper_;
    TTableEdges& edges_;
    double scale_;  // px of Qt's unit
    std::deque<std::pair<QFont, QFontMetricsF>> metrics_;
};
