#include "controls/paper/PaperTable.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

#include "controls/paper/PaperGivingWay.h"
#include "controls/paper/PaperNeeds.h"
#include "controls/paper/PaperText.h"
#include "controls/paper/PaperUnits.h"
#include "platform/ui/rtf/RtfCharFormat.h"
#include "platform/ui/rtf/RtfTabStops.h"
#include "platform/ui/rtf/TableGrid.h"

namespace {

constexpr double kTwipsPerInch = 1440;
// Beyond any table's left and right edge (px).
constexpr double kFar = 1e7;
// How far the letters of a row parted are drawn past the part they stand
// in, where the row goes on from it or on in it (mm): what of a line's
// last letters reaches below its descent, or of its first above its
// ascent, and the rounding of the part's edge at a printer's resolution.
constexpr double kPartSlackMm = 0.2;
// Lines no wider (pt) reach into a row's text no further than its letters'
// ascent and descent leave room for: the row keeps its height beside them.
constexpr double kThinLinePt = 1;

int Side(TCellSide side)
{
    return static_cast<int>(side);
}

Qt::PenStyle PenStyle(QTextFrameFormat::BorderStyle style)
{
    switch (style) {
    case QTextFrameFormat::BorderStyle_Dotted: return Qt::DotLine;
    case QTextFrameFormat::BorderStyle_Dashed: return Qt::DashLine;
    case QTextFrameFormat::BorderStyle_DotDash: return Qt::DashDotLine;
    case QTextFrameFormat::BorderStyle_DotDotDash: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// A cell's line from `from` to `to`, across it `normal` (a unit vector): in
// its width, centred on the cell's side; a double one as two lines a third
// as wide.
void DrawLine(QPainter& painter, const TCellBorder& line, QPointF from, QPointF to, QPointF normal)
{
    QPen pen(line.color, line.width, PenStyle(line.style), Qt::SquareCap);
    if (line.style != QTextFrameFormat::BorderStyle_Double) {
        painter.setPen(pen);
        painter.drawLine(from, to);
        return;
    }
    pen.setWidthF(line.width / 3);
    painter.setPen(pen);
    for (double side : {-1.0, 1.0}) {
        const QPointF shift = normal * (side * line.width / 3);
        painter.drawLine(from + shift, to + shift);
    }
}

// A cell's room above or below its text `room` (px, `scale` px to Qt's
// unit) no less than how far the lines drawn there reach inside it
// (LineInside), where those are wider than thin lines: its letters kept
// off them, as off the lines on its sides.
void KeepOffLines(double& room, const QTextTable& table, const QTextTableCell& cell, TCellSide side,
                  double scale)
{
    const double inside = LineInside(table, cell, side) * scale;
    const double thin = kThinLinePt / 2 * TabPositionDpi() / kPointsPerInch * scale;
    if (inside > thin)
        room = std::max(room, inside);
}

// What a need's letters take without its room but its lines' inside (px).
double LettersInsideLines(const TTextNeed& need)
{
    return need.letters - need.left - need.right + need.linesLeft + need.linesRight;
}

}  // namespace

double TPaperTable::TCell::Needs() const
{
    return padding[Side(TCellSide::Top)] + Height() + padding[Side(TCellSide::Bottom)];
}

double TPaperTable::TCell::LettersAlone() const
{
    return LettersInsideLines(need);
}

double TPaperTable::TCell::LeastLetters() const
{
    constexpr double kAll = std::numeric_limits<double>::infinity();
    TTextNeed least = written;
    ShedIndents(least, 1, kAll);                    // every blank indent
    ShedIndents(least, 1, kAll, /*numbers=*/true);  // and every number's room
    return LettersInsideLines(Scaled(least, this->least));
}

double TPaperTable::TCell::Top(int i) const
{
    return text->Top(i) * scale;
}

double TPaperTable::TCell::Bottom(int i) const
{
    return text->Bottom(i) * scale;
}

double TPaperTable::TCell::Rise(int i) const
{
    return text->Rise(i) * scale;
}

double TPaperTable::TCell::Height() const
{
    return text->Height() * scale;
}

TPaperTable::TPaperTable(const QTextTable& table, const QFont& font, double width,
                         QPaintDevice* paper, double tallest, double drawn)
{
    const double dpi = paper->logicalDpiY();
    const double scale = dpi / TabPositionDpi();  // px of Qt's unit
    slack_ = kPartSlackMm * dpi / kMmPerInch;
    for (int row = 0; row < table.rows(); ++row)
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;
            TCell placed{row,
                         column,
                         cell.rowSpan(),
                         cell.columnSpan(),
                         nullptr,
                         {},
                         {},
                         cell.format().verticalAlignment(),
                         cell.format().background(),
                         {},
                         {},
                         {}};
            for (TCellSide side : kCellSides) {
                placed.padding[Side(side)] = CellPadding(table, cell, side) * scale;
                TCellBorder line = CellBorder(table, cell, side);
                line.width = line.Drawn() ? line.width * scale : 0;
                placed.lines[Side(side)] = line;
            }
            for (TCellSide side : {TCellSide::Top, TCellSide::Bottom})
                KeepOffLines(placed.padding[Side(side)], table, cell, side, scale);
            cells_.push_back(std::move(placed));
        }
    rows_ = table.rows();
    outerTop_ = HalfOuterLine(TCellSide::Top);
    outerBottom_ = HalfOuterLine(TCellSide::Bottom);
    TTableEdges edges(*table.document());
    const double limit = PlaceColumns(table, edges, width, kTwipsPerInch / dpi);
    TPaperNeeds needs(font, paper, edges);
    for (TCell& cell : cells_) {
        cell.need = needs.OfCell(table, table.cellAt(cell.row, cell.column));
        FloorSizes(cell.need, drawn);
        cell.written = cell.need;
        cell.least = LeastScale(cell.need);
    }
    ShareLetters(limit);
    PlaceCells(WidenColumns(limit), limit);
    for (TCell& cell : cells_) {
        Shrink(cell);
        cell.cut = cell.right - cell.left + kRoundingPx < cell.LettersAlone();
        const double own = own_[cell.column + cell.columns] - own_[cell.column];
        double& left = cell.padding[Side(TCellSide::Left)];
        double& right = cell.padding[Side(TCellSide::Right)];
        const TSideRoom room = FitRoom(cell.need, cell.right - cell.left, own, {left, right});
        left = room.left;
        right = room.right;
        const double textWidth =
            std::max(1.0, cell.right - cell.left - room.left - room.right) / cell.scale;
        const double textTallest = std::max(1.0, TextTallest(cell, tallest)) / cell.scale;
        const QTextTableCell source = table.cellAt(cell.row, cell.column);
        const std::unique_ptr<QTextDocument> part =
            TextPart(*table.document(), source.firstPosition(), source.lastPosition());
        // Its indents given way as its need counts them, its numbers at
        // their own size; then its letters written larger.
        if (cell.shed > 0 || cell.shedNumbers > 0)
            ShedIndents(*part, cell.shed, cell.shedNumbers, font, paper, scale);
        if (cell.scale < 1)
            KeepLeastSizes(*part, font, dpi, cell.scale, drawn);
        cell.text =
            std::make_unique<TPaperText>(*part, font, textWidth, paper, textTallest,
                                         drawn * cell.scale, TKept{true, true, room.firstInk});
    }
    PlaceRows();
    PartRows(tallest);
}

TPaperTable::~TPaperTable() = default;

// The columns' edges inside the width less half the outer lines, and where
// they stand in the table itself; where that width ends.
double TPaperTable::PlaceColumns(const QTextTable& table, TTableEdges& edges, double width,
                                 double twipsPerPx)
{
    double left = 0, right = 0;
    for (const TCell& cell : cells_) {
        if (cell.column == 0)
            left = std::max(left, cell.lines[Side(TCellSide::Left)].width / 2);
        if (cell.column + cell.columns == table.columns())
            right = std::max(right, cell.lines[Side(TCellSide::Right)].width / 2);
    }
    const int box = static_cast<int>(std::floor((width - left - right) * twipsPerPx));
    for (int edge : edges.Of(table, std::max(box, table.columns())))
        x_.push_back(left + edge / twipsPerPx);
    for (int edge : edges.Of(table, std::numeric_limits<int>::max()))
        own_.push_back(left + edge / twipsPerPx);
    return width - right;
}

std::vector<double> TPaperTable::ColumnWidths() const
{
    std::vector<double> widths;
    for (std::size_t c = 0; c + 1 < x_.size(); ++c)
        widths.push_back(x_[c + 1] - x_[c]);
    return widths;
}

// Columns narrower than their cells' letters need (ColumnNeeds) widened to
// them, from what the others have beyond their values, then beyond the
// pieces of their values, then beyond their letters, then cell by cell
// (FitCells); then those narrower than the pieces of their values widened
// to these, from what the others have beyond their values, then beyond
// their pieces; then those narrower than their values need widened to
// these, from what is left beyond the others' values. The row groups
// (RowGroups) whose letters the columns cannot give.
std::vector<bool> TPaperTable::WidenColumns(double limit)
{
    const std::vector<double> widths = ColumnWidths();
    std::vector<TCellNeed> cells;
    for (const TCell& cell : cells_)
        cells.push_back({cell.column, cell.columns, cell.need});
    const std::vector<double> letters = ColumnNeeds(cells, widths, &TTextNeed::letters);
    std::vector<double> pieces = ColumnNeeds(cells, widths, &TTextNeed::pieces);
    std::vector<double> values = ColumnNeeds(cells, widths, &TTextNeed::values);
    for (std::size_t c = 0; c < values.size(); ++c) {
        pieces[c] = std::max(pieces[c], letters[c]);
        values[c] = std::max(values[c], pieces[c]);
    }
    Widen(letters, values, limit);
    Widen(letters, pieces, limit);
    Widen(letters, letters, limit);
    const std::vector<bool> lacking = FitCells(&TTextNeed::letters, limit);
    WidenToLeast(limit);
    Widen(pieces, values, limit, &TTextNeed::letters);
    Widen(pieces, pieces, limit, &TTextNeed::letters);
    FitCells(&TTextNeed::pieces, limit);
    Widen(values, values, limit, &TTextNeed::pieces);
    return lacking;
}

// Columns narrower than their cells' letters need at their least size,
// their indents' blank and their numbers' room given way (a letter would
// be cut there), widened to that from what the others have beyond it:
// their letters drawn smaller and their indents given way first.
void TPaperTable::WidenToLeast(double limit)
{
    const std::vector<double> widths = ColumnWidths();
    std::vector<TCellNeed> cells;
    for (const TCell& cell : cells_) {
        TTextNeed least;
        least.letters = cell.LeastLetters();
        cells.push_back({cell.column, cell.columns, least});
    }
    const std::vector<double> least = ColumnNeeds(cells, widths, &TTextNeed::letters);
    Widen(least, least, limit);
}

namespace {

// By their first column, the last column of cells and the width each
// keeps (px).
using TFloors = std::vector<std::vector<std::pair<int, double>>>;

// The columns `widths` scaled down as little as lets each of `floors` have
// its width inside `room`, a cell spanning columns widening its last: the
// longest way over columns and cells to each column's right edge; none
// where the floors do not fit the room.
std::vector<double> KeptEdges(const std::vector<double>& widths, const TFloors& floors, double room)
{
    constexpr int kHalvings = 40;
    const auto edges = [&](double scale) {
        std::vector<double> at(widths.size() + 1, 0);
        for (std::size_t c = 0; c < widths.size(); ++c) {
            at[c + 1] = std::max(at[c + 1], at[c] + widths[c] * scale);
            for (const auto& [end, keeps] : floors[c])
                at[end] = std::max(at[end], at[c] + keeps);
        }
        return at;
    };
    if (edges(0).back() > room + kRoundingPx)
        return {};
    if (edges(1).back() <= room)
        return edges(1);
    double low = 0, high = 1;
    for (int i = 0; i < kHalvings; ++i) {
        const double middle = (low + high) / 2;
        (edges(middle).back() > room ? high : low) = middle;
    }
    return edges(low);
}

// The first of the set `i` is in, each member of a set in `parent`
// leading to its first; the way there shortened on the way.
int Root(std::vector<int>& parent, int i)
{
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

}  // namespace

// The rows that cells spanning rows bind together: each row's first.
std::vector<int> TPaperTable::RowGroups() const
{
    std::vector<int> groups(rows_);
    for (int row = 0; row < rows_; ++row)
        groups[row] = row;
    for (const TCell& cell : cells_)
        for (int row = cell.row + 1; row < cell.row + cell.rows; ++row)
            groups[row] = groups[cell.row];
    for (int row = 1; row < rows_; ++row)
        groups[row] = std::min(groups[row], groups[groups[row]]);
    return groups;
}

// Where columns still lack `part` of their cells' needs (what a cell
// spanning columns needs spread over them may ask more than the cells
// beside it leave, a column more than its cells need row by row), the
// columns as they are scaled down as little as lets each cell of the row
// groups taken have it (KeptEdges). Groups whose cells' `part` fits up to
// `limit` row by row are taken, the least needing first, as long as the
// columns they share can give them all theirs. The cells of other groups
// keep their letters where they have them, beyond letters nothing. Those
// groups that fit but were not taken, by their first row.
std::vector<bool> TPaperTable::FitCells(double TTextNeed::*part, double limit)
{
    const std::vector<double> widths = ColumnWidths();
    const double room = limit - x_.front();
    const auto spanned = [&](const TCell& cell) {
        const auto first = widths.begin() + cell.column;
        return std::accumulate(first, first + cell.columns, 0.0);
    };
    const std::vector<int> groups = RowGroups();
    std::vector<double> needs(rows_, 0);  // of each row
    bool lacking = false;
    for (const TCell& cell : cells_) {
        for (int row = cell.row; row < cell.row + cell.rows; ++row)
            needs[row] += cell.need.*part;
        lacking = lacking || spanned(cell) + kRoundingPx < cell.need.*part;
    }
    std::vector<double> groupNeeds(rows_, 0);
    for (int row = 0; row < rows_; ++row)
        groupNeeds[groups[row]] = std::max(groupNeeds[groups[row]], needs[row]);
    std::vector<bool> left(rows_, false);  // groups that fit, not taken
    if (!lacking)
        return left;
    std::vector<bool> taken(rows_, false);
    TFloors floors(widths.size());
    const auto keep = [&] {
        for (auto& starting : floors)
            starting.clear();
        for (const TCell& cell : cells_) {
            const double others =
                part == &TTextNeed::letters ? 0 : std::min(spanned(cell), cell.need.letters);
            floors[cell.column].emplace_back(cell.column + cell.columns,
                                             taken[groups[cell.row]] ? cell.need.*part : others);
        }
        return KeptEdges(widths, floors, room);
    };
    std::vector<int> order;
    for (int row = 0; row < rows_; ++row)
        if (groups[row] == row && groupNeeds[row] <= room)
            order.push_back(row);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return groupNeeds[a] < groupNeeds[b]; });
    for (int group : order) {
        taken[group] = true;
        if (keep().empty()) {
            taken[group] = false;
            left[group] = true;
        }
    }
    const std::vector<double> at = keep();
    if (at.empty())
        return left;
    for (std::size_t c = 0; c + 1 < x_.size(); ++c)
        x_[c + 1] = x_.front() + at[c + 1];
    return left;
}

// Rows whose cells stand at the same edges (a cell spanning rows at its
// edges in each of them), by row: the first row of its grid.
std::vector<int> TPaperTable::RowGrids() const
{
    std::vector<std::vector<int>> edges(rows_);
    for (const TCell& cell : cells_)
        for (int row = cell.row; row < cell.row + cell.rows; ++row)
            edges[row].insert(edges[row].end(), {cell.column, cell.column + cell.columns});
    std::map<std::vector<int>, int> firsts;
    std::vector<int> grids(rows_);
    for (int row = 0; row < rows_; ++row) {
        std::sort(edges[row].begin(), edges[row].end());
        edges[row].erase(std::unique(edges[row].begin(), edges[row].end()), edges[row].end());
        grids[row] = firsts.try_emplace(std::move(edges[row]), row).first->second;
    }
    return grids;
}

// The rows that stand on one set of edges, by row: the first of them.
// Rows that cells spanning rows bind together (RowGroups), and the rows of
// one grid (RowGrids): a row whose columns others share keeps them with
// them.
std::vector<int> TPaperTable::RowsSharingEdges(const std::vector<int>& grids) const
{
    std::vector<int> shared = RowGroups();
    const auto find = [&](int row) { return Root(shared, row); };
    for (int row = 0; row < rows_; ++row) {
        const int one = find(row), other = find(grids[row]);
        shared[std::max(one, other)] = std::min(one, other);
    }
    for (int row = 0; row < rows_; ++row)
        shared[row] = find(row);
    return shared;
}

// Each cell at its columns' edges; but the cells of the rows sharing edges
// (RowsSharingEdges) of which a row group is in `own` at edges of their
// own, where those can let each cell hold its letters inside `limit`: each
// row's cells one beside the other (a cell spanning rows at the same edges
// in each of them, the rows of one grid at the same edges; where those
// cannot, each row group apart: PaperGivingWay.h), the columns' widths
// scaled down as little as that needs.
void TPaperTable::PlaceCells(const std::vector<bool>& own, double limit)
{
    const std::vector<int> grids = RowGrids();
    const std::vector<int> shared = RowsSharingEdges(grids);
    std::vector<std::vector<int>> members(rows_);  // each first row's rows
    std::vector<bool> moves(rows_, false);
    for (int row = 0; row < rows_; ++row) {
        members[shared[row]].push_back(row);
        moves[shared[row]] = moves[shared[row]] || own[row];
    }
    for (TCell& cell : cells_) {
        cell.left = x_[cell.column];
        cell.right = x_[cell.column + cell.columns];
    }
    std::vector<TCell*> cells;
    for (int first = 0; first < rows_; ++first) {
        if (!moves[first])
            continue;
        cells.clear();
        for (TCell& cell : cells_)
            if (shared[cell.row] == first)
                cells.push_back(&cell);
        if (!PlaceOwn(members[first], cells, &grids, limit))
            PlaceOwn(members[first], cells, nullptr, limit);
    }
}

// The cells `cells` of the rows `rows` at edges of their own, where those
// can let each hold its letters inside `limit` (PlaceCells), the rows of
// one grid (`grids`, where given) at the same edges; whether they could.
bool TPaperTable::PlaceOwn(const std::vector<int>& rows, const std::vector<TCell*>& cells,
                           const std::vector<int>* grids, double limit)
{
    constexpr int kHalvings = 40;
    const std::size_t columns = x_.size() - 1;
    std::vector<int> local(rows_, -1);  // a row's place among `rows`
    for (std::size_t i = 0; i < rows.size(); ++i)
        local[rows[i]] = int(i);
    // An edge of a row (its columns' edges): the edges a cell spanning
    // rows has in each of them, and those of rows of one grid, one.
    const auto node = [&](int row, int edge) { return local[row] * int(columns + 1) + edge; };
    std::vector<int> same(rows.size() * (columns + 1));
    for (std::size_t i = 0; i < same.size(); ++i)
        same[i] = int(i);
    const auto find = [&](int i) { return Root(same, i); };
    for (const TCell* cell : cells)
        for (int row = cell->row; row < cell->row + cell->rows; ++row)
            for (int edge : {cell->column, cell->column + cell->columns}) {
                same[find(node(row, edge))] = find(node(cell->row, edge));
                if (grids)
                    same[find(node((*grids)[row], edge))] = find(node(cell->row, edge));
            }
    // Where each edge stands at the least, the columns scaled by `scale`;
    // the cells' least room beside their letters given way where
    // `touching`.
    bool touching = false;
    const auto place = [&](double scale) {
        std::vector<double> at(same.size(), 0);
        for (int edge = 0; edge < int(columns); ++edge)
            for (const TCell* cell : cells) {
                if (cell->column != edge)
                    continue;
                const double letters = touching ? cell->LettersAlone() : cell->need.letters;
                const double keeps = std::max(
                    letters, scale * (x_[cell->column + cell->columns] - x_[cell->column]));
                for (int row = cell->row; row < cell->row + cell->rows; ++row) {
                    double& right = at[find(node(row, edge + cell->columns))];
                    right = std::max(right, at[find(node(row, edge))] + keeps);
                }
            }
        return at;
    };
    const auto widest = [&](const std::vector<double>& at) {
        double most = 0;
        for (int row : rows)
            most = std::max(most, at[find(node(row, int(columns)))]);
        return most;
    };
    const double room = limit - x_.front();
    touching = widest(place(0)) > room + kRoundingPx;
    if (touching && widest(place(0)) > room + kRoundingPx)
        return false;
    double low = 0, high = 1;
    for (int i = 0; i < kHalvings; ++i) {
        const double middle = (low + high) / 2;
        (widest(place(middle)) > room ? high : low) = middle;
    }
    const std::vector<double> at = place(widest(place(1)) <= room ? 1 : low);
    for (TCell* cell : cells) {
        cell->left = x_.front() + at[find(node(cell->row, cell->column))];
        cell->right = x_.front() + at[find(node(cell->row, cell->column + cell->columns))];
    }
    return true;
}

// Columns narrower than `needs` widened to them: from the room right of
// the table up to `limit`, then from what the others have beyond `keeps`
// (never less than `needs`), in proportion; and, where `held` is given,
// beyond what they hold of that part of their cells' needs (HeldShares):
// a cell spanning columns keeps it whatever the columns' needs apart ask.
void TPaperTable::Widen(const std::vector<double>& needs, std::vector<double> keeps, double limit,
                        double TTextNeed::*held)
{
    const std::size_t columns = x_.size() - 1;
    std::vector<double> widths = ColumnWidths();
    if (held) {
        const std::vector<double> shares = HeldShares(widths, held);
        for (std::size_t c = 0; c < columns; ++c)
            keeps[c] = std::max(keeps[c], shares[c]);
    }
    double missing = 0, spare = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        missing += std::max(0.0, needs[c] - widths[c]);
        spare += std::max(0.0, widths[c] - keeps[c]);
    }
    if (missing <= 0)
        return;
    const double grown = std::clamp(limit - x_.back(), 0.0, missing);
    const double given = std::min(missing - grown, spare);
    for (std::size_t c = 0; c < columns; ++c) {
        if (widths[c] < needs[c])
            widths[c] += (needs[c] - widths[c]) * (grown + given) / missing;
        else if (widths[c] > keeps[c] && spare > 0)
            widths[c] -= (widths[c] - keeps[c]) * given / spare;
        x_[c + 1] = x_[c] + widths[c];
    }
}

// What each of the columns `widths` wide keeps for `part` of the needs of
// the cells over it: each cell's need shared over its columns in
// proportion to their widths, no more than they have (a cell lacking it
// keeps all it has).
std::vector<double> TPaperTable::HeldShares(const std::vector<double>& widths,
                                            double TTextNeed::*part) const
{
    std::vector<double> held(widths.size(), 0);
    for (const TCell& cell : cells_) {
        const auto first = widths.begin() + cell.column;
        const double total = std::accumulate(first, first + cell.columns, 0.0);
        const double share = total > 0 ? std::min(1.0, cell.need.*part / total) : 0;
        for (int c = cell.column; c < cell.column + cell.columns; ++c)
            held[c] = std::max(held[c], widths[c] * share);
    }
    return held;
}

void TPaperTable::TCell::Shrink(double by)
{
    scale *= by;
    need = Scaled(written, scale);
}

double TPaperTable::TCell::ScaleFor(double TTextNeed::*part, double most) const
{
    return std::min(1.0, ::ScaleFor(written, part, most, least) / scale);
}

double TPaperTable::TCell::LettersScale(double most) const
{
    return ScaleFor(&TTextNeed::letters, most);
}

void TPaperTable::TCell::GiveIndents(double lacking, bool numbers)
{
    if (lacking <= 0)
        return;
    const double by = ShedIndents(written, scale, lacking + kRoundingPx, numbers);
    if (by <= 0)
        return;
    (numbers ? shedNumbers : shed) += by;
    Shrink(1);
}

TTextNeed TPaperTable::TCell::NeedAt(double by) const
{
    return Scaled(written, scale * by);
}

// The rows of one grid sharing their edges (RowsSharingEdges) whose
// columns cannot hold their letters inside `limit`, but can with their
// letters at their least size: the widest letters give way, each cell's
// whose letters need more than a width drawn smaller to it, the widest
// that lets the columns hold every letter.
void TPaperTable::ShareLetters(double limit)
{
    constexpr int kHalvings = 40;
    const std::vector<double> widths = ColumnWidths();
    const double room = limit - x_.front();
    const std::vector<int> grids = RowGrids();
    const std::vector<int> shared = RowsSharingEdges(grids);
    std::vector<std::vector<TCell*>> sharing(rows_);  // by the first row
    std::vector<bool> oneGrid(rows_, true);
    for (int row = 0; row < rows_; ++row)
        oneGrid[shared[row]] = oneGrid[shared[row]] && grids[row] == grids[shared[row]];
    for (TCell& cell : cells_)
        sharing[shared[cell.row]].push_back(&cell);
    for (int first = 0; first < rows_; ++first) {
        if (!oneGrid[first] || sharing[first].empty())
            continue;
        double widest = 0;
        for (const TCell* cell : sharing[first])
            widest = std::max(widest, cell->need.letters);
        const auto needs = [&](double most) {
            std::vector<TCellNeed> cells;
            for (const TCell* cell : sharing[first])
                cells.push_back(
                    {cell->column, cell->columns, cell->NeedAt(cell->LettersScale(most))});
            const std::vector<double> columns = ColumnNeeds(cells, widths, &TTextNeed::letters);
            return std::accumulate(columns.begin(), columns.end(), 0.0);
        };
        // Held whole as they are; or not even at their least size: then
        // its rows leave the grid's columns (PlaceCells), their letters
        // whole where they can be.
        if (needs(widest) <= room + kRoundingPx || needs(0) > room + kRoundingPx)
            continue;
        double low = 0, high = widest;
        for (int i = 0; i < kHalvings; ++i) {
            const double middle = (low + high) / 2;
            (needs(middle) > room ? high : low) = middle;
        }
        for (TCell* cell : sharing[first])
            cell->Shrink(cell->LettersScale(low));
    }
}

// A cell narrower than its letters need without its least room (where
// that room giving way holds them, it does), or than the pieces of its
// values need (of values standing as words of their own): its text drawn
// smaller, as much as lets its letters, and then those pieces, stand
// whole beside its least room, no smaller than its least; its paragraphs'
// blank indents given way for those pieces first, for its letters where
// they lack room at their least; at their least both, a hanging indent's
// room for its number given way for them too (PaperGivingWay.h).
void TPaperTable::Shrink(TCell& cell)
{
    const double width = cell.right - cell.left;
    const auto lettersLack = [&] { return cell.LettersAlone() - width - kRoundingPx; };
    const auto digitsLack = [&] { return cell.need.digits - width - kRoundingPx; };
    if (lettersLack() > 0)
        cell.Shrink(cell.LettersScale(width));
    cell.GiveIndents(lettersLack(), false);
    cell.GiveIndents(digitsLack(), false);
    if (digitsLack() > 0)
        cell.Shrink(cell.ScaleFor(&TTextNeed::digits, width));
    cell.GiveIndents(lettersLack(), true);
    cell.GiveIndents(digitsLack(), true);
}

// Half the widest of the table's lines on its top or bottom side (px).
double TPaperTable::HalfOuterLine(TCellSide side) const
{
    double half = 0;
    for (const TCell& cell : cells_)
        if (side == TCellSide::Top ? cell.row == 0 : cell.row + cell.rows == rows_)
            half = std::max(half, cell.lines[Side(side)].width / 2);
    return half;
}

// How high a line of the cell's text may be that a part of a parted row
// holds it whole below the table's top line, or its continuation above the
// table's bottom line: its room above and below its text is not room for it.
double TPaperTable::TextTallest(const TCell& cell, double tallest) const
{
    double room = cell.padding[Side(TCellSide::Top)] + cell.padding[Side(TCellSide::Bottom)];
    if (cell.row == 0)
        room += outerTop_;
    if (cell.row + cell.rows == rows_)
        room += outerBottom_;
    return tallest - room;
}

// Each row as high as its tallest cell, the last row of a cell spanning
// rows as high as that cell needs; half the outer lines above and below.
void TPaperTable::PlaceRows()
{
    const int count = rows_;
    std::vector<double> heights(count, 0);
    const double top = outerTop_, bottom = outerBottom_;
    for (const TCell& cell : cells_)
        if (cell.rows == 1)
            heights[cell.row] = std::max(heights[cell.row], cell.Needs());
    for (const TCell& cell : cells_) {
        if (cell.rows == 1)
            continue;
        double spanned = 0;
        for (int row = cell.row; row < cell.row + cell.rows; ++row)
            spanned += heights[row];
        heights[cell.row + cell.rows - 1] += std::max(0.0, cell.Needs() - spanned);
    }
    y_.assign(1, top);
    for (double height : heights)
        y_.push_back(y_.back() + height);
    height_ = y_.back() + bottom;
}

// The lines of the report: rows that cells spanning rows bind together,
// each cell's text drawn whole in them; such rows higher than `tallest`
// parted.
void TPaperTable::PartRows(double tallest)
{
    const int rows = static_cast<int>(y_.size()) - 1;
    std::size_t first = 0;  // the rows' first cell (cells_ go by rows)
    for (int from = 0; from < rows;) {
        int to = from + 1;
        std::size_t end = first;
        for (; end < cells_.size() && cells_[end].row < to; ++end)
            to = std::max(to, cells_[end].row + cells_[end].rows);
        const std::span<TCell> group(cells_.data() + first, end - first);
        const double top = from == 0 ? 0 : y_[from];
        const double bottom = to == rows ? height_ : y_[to];
        if (tallest > 0 && bottom - top > tallest) {
            FlowRows(from, to, group, tallest);
        } else {
            for (TCell& cell : group)
                if (cell.text->Count() > 0)
                    cell.pieces.push_back(
                        {Count(), 0, cell.text->Count(),
                         TextTop(cell, y_[cell.row] + cell.padding[Side(TCellSide::Top)])});
            lines_.push_back({from, to, top, bottom});
        }
        from = to;
        first = end;
    }
}

// Rows `from` to `to` (their cells `group`) parted into lines no higher
// than `tallest`: each cell's text goes on in the next line from the first
// of its lines that does not fit, each row's bottom edge where its cells
// end (the rows below moved down with it).
void TPaperTable::FlowRows(int from, int to, std::span<TCell> group, double tallest)
{
    const int rows = static_cast<int>(y_.size()) - 1;
    const double end = y_[to];
    // The table's last line holds half its bottom line below its rows.
    const double room = tallest - (to == rows ? height_ - end : 0);
    std::vector<TFlow> flows(group.size());
    int placed = from;  // the rows whose top edge is placed: to it
    double top = from == 0 ? 0 : y_[from];
    while (placed < to) {
        const double limit = top + room;
        double bottom = top;
        std::vector<bool> flowed(group.size(), false);
        for (bool grown = true; grown;) {
            grown = false;
            for (std::size_t i = 0; i < group.size(); ++i)
                if (!flowed[i] && !flows[i].done && group[i].row <= placed) {
                    flowed[i] = grown = true;
                    bottom = std::max(bottom, FlowCell(group[i], flows[i], top, limit));
                }
            for (bool ended = true; ended && placed < to;) {
                double edge = y_[placed];
                for (std::size_t i = 0; i < group.size(); ++i)
                    if (group[i].row + group[i].rows == placed + 1) {
                        ended = ended && flows[i].done;
                        edge = std::max(edge, flows[i].end);
                    }
                if (ended) {
                    y_[++placed] = edge;
                    grown = true;
                }
            }
        }
        if (placed < to) {
            lines_.push_back({from, to, top, bottom});
            top = bottom;
        }
    }
    const double moved = y_[to] - end;
    for (std::size_t row = to + 1; row < y_.size(); ++row)
        y_[row] += moved;
    height_ += moved;
    lines_.push_back({from, to, top, to == rows ? height_ : y_[to]});
    Align(group);
}

// Places the cell's lines that fit above `limit` in the line the table's
// lines end with, from `top` on: from the cell's top, or those left over
// at the line's top; the line leading to a picture that does not fit not
// among them, and one at least where nothing is above it (the cell goes
// on). A cell whose first line does not fit below its top starts in the
// next line, as low there as below its top and its room above its text
// where the line holds it so. How far down the cell takes the line.
double TPaperTable::FlowCell(TCell& cell, TFlow& flow, double top, double limit)
{
    const TPaperText& text = *cell.text;
    const bool fresh = !flow.started;
    flow.started = true;
    const double cellTop = y_[cell.row];
    const double own = cellTop + cell.padding[Side(TCellSide::Top)];
    // A line going on in a part of its own keeps what it rises above its top.
    double base = fresh ? own : top - cell.Top(flow.next) + cell.Rise(flow.next);
    if (!fresh && flow.next == 0 && text.Count() > 0 && own + cell.Bottom(0) <= limit)
        base = std::max(base, own);
    int last = flow.next;
    while (last < text.Count() && base + cell.Bottom(last) <= limit)
        ++last;
    if (last < text.Count() && last - flow.next > 1 && LeadsToPicture(text, last))
        --last;
    if (last == flow.next && last < text.Count() && !fresh)
        ++last;  // higher than a line of the table: cut where the report cuts it
    double reached = fresh ? cellTop : top;
    if (last > flow.next) {
        cell.pieces.push_back({Count(), flow.next, last, base});
        reached = base + cell.Bottom(last - 1);
    }
    flow.next = last;
    if (last < text.Count())
        return reached;
    flow.done = true;
    flow.end = std::max(
        reached, std::min(limit, base + cell.Height() + cell.padding[Side(TCellSide::Bottom)]));
    return flow.end;
}

// Each cell of a parted row drawn whole in one of its lines at its top,
// in its middle or at its bottom, from where that line placed it.
void TPaperTable::Align(std::span<TCell> group)
{
    for (TCell& cell : group) {
        if (cell.pieces.size() != 1)
            continue;
        TPiece& piece = cell.pieces.front();
        const TLine& line = lines_[piece.line];
        if (line.top <= y_[cell.row] && y_[cell.row + cell.rows] <= line.bottom)
            piece.top = TextTop(cell, piece.top);
    }
}

// Where the cell's text placed at `top` starts (px from the table's top):
// there, in the middle or at the bottom of the cell's room below it.
double TPaperTable::TextTop(const TCell& cell, double top) const
{
    const double room = y_[cell.row + cell.rows] - cell.padding[Side(TCellSide::Bottom)] - top;
    const double spare = std::max(0.0, room - cell.Height());
    if (cell.vertical == QTextCharFormat::AlignMiddle)
        return top + spare / 2;
    if (cell.vertical == QTextCharFormat::AlignBottom)
        return top + spare;
    return top;
}

std::span<const TPaperTable::TCell> TPaperTable::CellsOf(const TLine& line) const
{
    const auto byRow = [](const TCell& cell, int row) { return cell.row < row; };
    const auto first = std::lower_bound(cells_.begin(), cells_.end(), line.from, byRow);
    const auto end = std::lower_bound(first, cells_.end(), line.to, byRow);
    return {first, end};
}

// Each line in its own height, the lines of the cells' boxes reaching out
// of it only at the top and bottom of rows.
void TPaperTable::Draw(QPainter& painter, QPointF at, double origin, int first, int last) const
{
    double reach = 0;  // of the widest line beyond the rows
    for (const TCell& cell : cells_)
        for (const TCellBorder& line : cell.lines)
            reach = std::max(reach, line.width / 2);
    for (int i = first; i < last; ++i) {
        const TLine& line = lines_[i];
        const bool opens = i == 0 || lines_[i - 1].from != line.from;
        const bool closes = i + 1 == Count() || lines_[i + 1].from != line.from;
        const double above = opens ? 0 : slack_, below = closes ? 0 : slack_;
        const double top = at.y() + line.top - origin - (opens ? reach : above);
        const double bottom = at.y() + line.bottom - origin + (closes ? reach : below);
        painter.save();
        painter.setClipRect(QRectF(at.x() - kFar, top, 2 * kFar, bottom - top), Qt::IntersectClip);
        for (const TCell& cell : CellsOf(line))
            DrawCell(painter, at, origin, cell, i, above, below);
        painter.restore();
    }
}

// The cell's background inside the part of the cell in line `index`, its
// text's lines there reaching `above` and `below` it, and the cell's lines.
void TPaperTable::DrawCell(QPainter& painter, QPointF at, double origin, const TCell& cell,
                           int index, double above, double below) const
{
    const TLine& line = lines_[index];
    const QRectF box(at.x() + cell.left, at.y() + y_[cell.row] - origin, cell.right - cell.left,
                     y_[cell.row + cell.rows] - y_[cell.row]);
    const QRectF shown =
        box & QRectF(box.left(), at.y() + line.top - origin, box.width(), line.bottom - line.top);
    painter.save();
    painter.setClipRect(box & shown.adjusted(0, -above, 0, below), Qt::IntersectClip);
    if (PaintsBackground(cell.background))
        painter.fillRect(shown, cell.background);
    // A letter wider than its cell is cut inside the lines on its sides
    // (a double line's inner stroke), not at their middle.
    if (cell.cut)
        painter.setClipRect(box.adjusted(cell.need.linesLeft, 0, -cell.need.linesRight, 0),
                            Qt::IntersectClip);
    const double textLeft = box.left() + cell.padding[Side(TCellSide::Left)];
    for (const TPiece& piece : cell.pieces) {
        if (piece.line != index)
            continue;
        if (cell.scale == 1) {
            cell.text->Draw(painter, QPointF(textLeft, at.y()), origin - piece.top, piece.first,
                            piece.last);
            continue;
        }
        painter.save();
        painter.translate(textLeft, at.y() - origin + piece.top);
        painter.scale(cell.scale, cell.scale);
        cell.text->Draw(painter, QPointF(0, 0), 0, piece.first, piece.last);
        painter.restore();
    }
    painter.restore();
    painter.save();
    const struct {
        TCellSide side;
        QPointF from, to, normal;
    } sides[] = {{TCellSide::Top, box.topLeft(), box.topRight(), {0, 1}},
                 {TCellSide::Bottom, box.bottomLeft(), box.bottomRight(), {0, 1}},
                 {TCellSide::Left, box.topLeft(), box.bottomLeft(), {1, 0}},
                 {TCellSide::Right, box.topRight(), box.bottomRight(), {1, 0}}};
    for (const auto& side : sides)
        if (cell.lines[Side(side.side)].width > 0)
            DrawLine(painter, cell.lines[Side(side.side)], side.from, side.to, side.normal);
    painter.restore();
}
