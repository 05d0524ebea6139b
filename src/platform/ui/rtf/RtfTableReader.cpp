#include "platform/ui/rtf/RtfTableReader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>

#include "platform/ui/rtf/RtfTabStops.h"
#include "platform/ui/rtf/TableGrid.h"

namespace {

// A cell's text as it stood before the table was made: its paragraphs and
// the format of the first (which a part of a document does not carry).
struct TMovedText {
    QTextDocumentFragment paragraphs;
    QTextBlockFormat format;
    QTextCharFormat charFormat;
    bool empty;
};

// A cell of the table made: its place, its span, what goes into it and
// its format.
struct TPlacedCell {
    int row, column, rows, columns;
    std::vector<int> texts;  // of the row's cells merged into it, in order
    QTextTableCellFormat format;
    bool mergesDown;  // \clvmgf or \clvmrg: a cell below may merge into it
};

// Cells of a row merged across: the columns they span, the first's and
// the last's definitions and places in the row.
struct TGroup {
    int from, to;  // columns
    const TRtfCellDefinition* first;
    const TRtfCellDefinition* last;
    int firstIndex, lastIndex;
    std::vector<int> texts;
};

const TRtfCellDefinition kNoDefinition{};

// Each row's edges: its left edge and its cells' right edges, at least a
// twip apart; a cell its definition lacks as wide as the one before it
// (as the text box's share of each, where the row defines none).
std::vector<int> RowEdges(const TRtfRowDefinition& definition, std::size_t cells)
{
    const std::vector<TRtfCellDefinition>& defined = definition.Cells();
    std::vector<int> edges{definition.Left()};
    const int even = std::max(1, kRtfTextBoxTwips / std::max(1, int(cells)));
    for (std::size_t i = 0; i < cells; ++i) {
        int right = 0;
        if (i < defined.size())
            right = defined[i].right;
        else if (i > 0)
            right = edges.back() + (edges.back() - edges[edges.size() - 2]);
        else
            right = edges.back() + even;
        right = std::clamp(right, -kRtfMostEdgeTwips, kRtfMostEdgeTwips);
        edges.push_back(std::max(right, edges.back() + 1));
    }
    return edges;
}

// The columns the rows' edges part: at each edge of any row; where those
// are more than a table holds, as many even columns as the row with the
// most cells has (at most kRtfMaxColumns), each cell in the next of them.
class TGridColumns {
public:
    explicit TGridColumns(const std::vector<std::vector<int>>& rows)
    {
        for (const std::vector<int>& edges : rows)
            edges_.insert(edges_.end(), edges.begin(), edges.end());
        std::sort(edges_.begin(), edges_.end());
        edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());
        if (edges_.size() <= std::size_t(kRtfMaxColumns) + 1)
            return;
        std::size_t most = 0;
        for (const std::vector<int>& edges : rows)
            most = std::max(most, edges.size() - 1);
        const int count = static_cast<int>(std::min<std::size_t>(most, kRtfMaxColumns));
        const int left = edges_.front(), right = edges_.back();
        edges_.clear();
        for (int i = 0; i <= count; ++i)
            edges_.push_back(left + int((long long)(right - left) * i / count));
        even_ = true;
    }

    const std::vector<int>& Edges() const { return edges_; }
    int Count() const { return static_cast<int>(edges_.size()) - 1; }
    // The columns cell `index` of a row with `edges` spans.
    std::pair<int, int> Span(const std::vector<int>& edges, int index) const
    {
        if (even_) {
            const int column = std::min(index, Count() - 1);
            return {column, column + 1};
        }
        return {Column(edges[index]), std::max(Column(edges[index + 1]), Column(edges[index]) + 1)};
    }

private:
    int Column(int edge) const
    {
        return static_cast<int>(std::lower_bound(edges_.begin(), edges_.end(), edge) -
                                edges_.begin());
    }

    std::vector<int> edges_;
    bool even_ = false;
};

// The cells of a row grouped as they merge across: a cell after one that
// starts (\clmgf) or continues a merge and marked as continuing it
// (\clmrg) goes into it; cells past the table's columns go into its last.
std::vector<TGroup> Groups(const std::vector<int>& edges, const TRtfRowDefinition& definition,
                           const TGridColumns& grid, int firstText)
{
    std::vector<TGroup> groups;
    const int cells = static_cast<int>(edges.size()) - 1;
    for (int i = 0; i < cells; ++i) {
        const TRtfCellDefinition& cell =
            i < int(definition.Cells().size()) ? definition.Cells()[i] : kNoDefinition;
        const auto [from, to] = grid.Span(edges, i);
        const bool continues = !groups.empty() && cell.merged &&
                               (groups.back().first->mergeFirst || groups.back().last->merged);
        if (!groups.empty() && (continues || from < groups.back().to)) {
            TGroup& group = groups.back();
            group.to = std::max(group.to, to);
            group.last = &cell;
            group.lastIndex = i;
            group.texts.push_back(firstText + i);
            continue;
        }
        groups.push_back({from, to, &cell, &cell, i, i, {firstText + i}});
    }
    return groups;
}

// The format of a cell made of a group of a row: its lines (the right one
// of the group's last cell), its room, its background and where its text
// stands.
QTextTableCellFormat CellFormat(const TGroup& group, const TRtfRowDefinition& definition, int cells,
                                const TRtfColors& colors)
{
    QTextTableCellFormat format;
    for (TCellSide side : kCellSides) {
        const bool right = side == TCellSide::Right;
        const TRtfCellDefinition& cell = right ? *group.last : *group.first;
        const int index = right ? group.lastIndex : group.firstIndex;
        SetCellBorder(format, side,
                      CellBorderOf(definition.Border(cell, side, index, cells), colors));
        SetCellPadding(format, side, PositionOfTwips(definition.Padding(*group.first, side)));
    }
    SetCarriedDefinition(format, definition.Words(), group.first->words);
    if (const std::optional<QColor> shading = colors(definition.Shading(*group.first)))
        format.setBackground(*shading);
    if (group.first->vertical & Qt::AlignVCenter)
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (group.first->vertical & Qt::AlignBottom)
        format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    return format;
}

// The text of a cell, taken from the document.
TMovedText Moved(QTextDocument& document, int from, int to)
{
    QTextCursor selection(&document);
    selection.setPosition(from);
    selection.setPosition(to, QTextCursor::KeepAnchor);
    const QTextBlock first = document.findBlock(from);
    return {selection.selection(), first.blockFormat(), first.charFormat(), from == to};
}

// The texts into the cell, the first where its empty paragraph stands,
// each further one (unless empty) as paragraphs after the ones before.
void Fill(const QTextTableCell& cell, const std::vector<int>& texts,
          const std::vector<TMovedText>& moved)
{
    bool first = true;
    for (int index : texts) {
        const TMovedText& text = moved[index];
        if (!first && text.empty)
            continue;
        QTextCursor cursor = first ? cell.firstCursorPosition() : cell.lastCursorPosition();
        if (first)
            cursor.setBlockFormat(text.format);  // its character format is the cell's
        else
            cursor.insertBlock(text.format, text.charFormat);
        if (!text.empty)
            cursor.insertFragment(text.paragraphs);
        first = false;
    }
}

}  // namespace

int TRtfTables::Level(int depth)
{
    return std::clamp(depth, 1, kRtfMaxTableDepth) - 1;
}

bool TRtfTables::DefinitionWord(std::string_view word, bool hasParam, int param, int depth)
{
    return definitions_[Level(depth)].Read(word, hasParam, param);
}

void TRtfTables::InTable(int depth, const QTextCursor& cursor)
{
    const int start = cursor.block().position();
    for (int level = 0; level <= Level(depth); ++level)
        if (!tables_[level])
            tables_[level] = TTable{level + 1, start, start, -1, {}, {}};
}

void TRtfTables::CellEnd(int depth, const QTextCursor& cursor)
{
    InTable(depth, cursor);
    TTable& table = *tables_[Level(depth)];
    table.cells.push_back({table.cellStart, cursor.position()});
    table.cellStart = cursor.position() + 1;  // after the paragraph end that follows
    table.contentEnd = -1;
}

void TRtfTables::RowEnd(int depth)
{
    std::optional<TTable>& table = tables_[Level(depth)];
    if (!table || table->cells.empty())
        return;
    table->rows.push_back({definitions_[Level(depth)], std::move(table->cells)});
    table->cells.clear();
}

void TRtfTables::ParagraphEnd(int depth, const QTextCursor& cursor)
{
    if (depth <= 0)
        return;
    if (std::optional<TTable>& table = tables_[Level(depth)])
        table->contentEnd = cursor.position();
}

void TRtfTables::End(int depth, const TRtfColors& colors)
{
    for (int level = kRtfMaxTableDepth - 1; level >= std::max(depth, 0); --level) {
        std::optional<TTable>& table = tables_[level];
        if (!table)
            continue;
        if (table->contentEnd >= table->cellStart)
            table->cells.push_back({table->cellStart, table->contentEnd});
        RowEnd(level + 1);
        const TTable ended = std::move(*table);
        table.reset();
        if (!ended.rows.empty())
            Build(ended, colors);
    }
}

int TRtfTables::CellBox(int depth) const
{
    const std::optional<TTable>& outer = tables_[Level(depth - 1)];
    const TRtfRowDefinition& definition = definitions_[Level(depth - 1)];
    const std::vector<TRtfCellDefinition>& cells = definition.Cells();
    if (!outer || outer->cells.size() >= cells.size())
        return 0;
    const std::size_t index = outer->cells.size();
    const TRtfCellDefinition& cell = cells[index];
    const int left = index == 0 ? definition.Left() : cells[index - 1].right;
    return std::max(0, cell.right - left - definition.Padding(cell, TCellSide::Left) -
                           definition.Padding(cell, TCellSide::Right));
}

void TRtfTables::Build(const TTable& table, const TRtfColors& colors)
{
    std::vector<std::vector<int>> rowEdges;
    std::vector<TMovedText> moved;
    for (const TRow& row : table.rows) {
        rowEdges.push_back(RowEdges(row.definition, row.cells.size()));
        for (const TCellText& cell : row.cells)
            moved.push_back(Moved(document_, cell.from, cell.to));
    }
    const TGridColumns grid(rowEdges);

    // The cells made: each group of a row, or merged down into the cell
    // above it that spans the same columns.
    std::vector<TPlacedCell> placed;
    std::vector<int> above(grid.Count(), -1);  // the cell made of each column in the row above
    int firstText = 0;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const TRtfRowDefinition& definition = table.rows[r].definition;
        const int cells = static_cast<int>(rowEdges[r].size()) - 1;
        std::vector<int> here(grid.Count(), -1);
        for (TGroup& group : Groups(rowEdges[r], definition, grid, firstText)) {
            const int up = above[group.from];
            const bool mergesDown = group.first->vMergeFirst || group.first->vMerged;
            if (group.first->vMerged && up >= 0 && placed[up].mergesDown &&
                placed[up].column == group.from && placed[up].columns == group.to - group.from) {
                TPlacedCell& cell = placed[up];
                ++cell.rows;
                cell.texts.insert(cell.texts.end(), group.texts.begin(), group.texts.end());
                SetCellBorder(cell.format, TCellSide::Bottom,
                              CellBorderOf(definition.Border(*group.first, TCellSide::Bottom,
                                                             group.firstIndex, cells),
                                           colors));
                std::fill(here.begin() + group.from, here.begin() + group.to, up);
                continue;
            }
            placed.push_back({int(r), group.from, 1, group.to - group.from, group.texts,
                              CellFormat(group, definition, cells, colors), mergesDown});
            std::fill(here.begin() + group.from, here.begin() + group.to, int(placed.size()) - 1);
        }
        above = here;
        firstText += cells;
    }

    QTextCursor at(&document_);
    at.setPosition(table.start);
    at.setPosition(std::min(table.rows.back().cells.back().to + 1, document_.characterCount() - 1),
                   QTextCursor::KeepAnchor);
    at.removeSelectedText();
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setMargin(0);
    SetTableEdges(format, grid.Edges(), table.depth == 1 ? kRtfTextBoxTwips : CellBox(table.depth));
    QTextTable* made = at.insertTable(int(table.rows.size()), grid.Count(), format);
    for (const TPlacedCell& cell : placed) {
        if (cell.rows > 1 || cell.columns > 1)
            made->mergeCells(cell.row, cell.column, cell.rows, cell.columns);
        QTextTableCell into = made->cellAt(cell.row, cell.column);
        Fill(into, cell.texts, moved);
        into.setFormat(cell.format);
    }
}
