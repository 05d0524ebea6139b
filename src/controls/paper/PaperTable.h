#pragma once
// A table of a findings text laid out on paper. Its columns stand at the
// table's edges (TableGrid.h) inside the text's width, less half its outer
// lines on either side (a table wider scaled down to it, its columns in
// proportion, each cell's room left and right with its column, but never
// below what its text needs (PaperNeeds.h): a column narrower than its
// letters is widened to them, into the room beside a narrower table, else
// the others giving way what they have beyond their values, then beyond
// the pieces of their values, then beyond their letters, and cell by cell:
// in each row whose cells' letters fit the width together, every cell
// holds its letters, the row placing its cells at edges of its own where
// the columns it shares with other rows cannot give them (the rows of one
// grid, whose cells stand at the same edges, keep one set of edges: a
// column read down stays one column); a column that cannot hold its
// cells' letters even at their least size, their indents given way,
// widened to that from what the others have beyond theirs; then, from
// what is left, to the pieces of its values, and to its values). What
// gives way beyond that,
// and in which order (the room beside the text, then words, then values
// after their marks, then the letters' size, never below a size a person
// reads), is written down once in PaperGivingWay.h: where the columns of
// rows of one grid cannot hold their letters, each cell whose letters
// need more than a width is drawn smaller to it, the widest width that
// lets the columns hold every letter; where a cell's columns still
// cannot hold its letters or its values' pieces, its text too, as much as
// lets them stand whole beside its least room. No letter reaches into the
// lines on its cell's sides, its neighbours' included, nor into lines
// wider than thin ones above and below it. Each cell's text (PaperText.h,
// a table inside it too, drawn as much smaller) is laid out in its
// columns less its room, and stands at its top, middle or bottom, what
// its first line of exact spacing rises above its place kept. A row is as
// high as its tallest cell (a cell
// spanning rows makes the last of them as high as it needs); rows that
// cells spanning rows bind go to a page together. The
// table's lines for the report are its rows (or such bound rows); one
// higher than `tallest` is parted into lines no higher, each cell going on
// at a line of its own text (a picture's too), which is drawn whole in one
// of them: such a row is as high as its parts, whose letters are drawn a
// little past them where the row goes on. Each cell's background and text
// are drawn inside its cell, and each cell's lines where the table has
// them, in their width, style and colour.

#include <QBrush>
#include <QColor>
#include <QTextFormat>

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "controls/paper/PaperLines.h"
#include "controls/paper/PaperNeeds.h"
#include "platform/ui/rtf/TableCellBorders.h"

class QFont;
class QPaintDevice;
class QTextTable;
class TPaperText;
class TTableEdges;

class TPaperTable : public TPaperLines {
public:
    // Its letters drawn at `drawn` of their size (a table inside a cell
    // drawn smaller).
    TPaperTable(const QTextTable& table, const QFont& font, double width, QPaintDevice* paper,
                double tallest, double drawn = 1);
    ~TPaperTable() override;

    int Count() const override { return static_cast<int>(lines_.size()); }
    double Top(int i) const override { return lines_[i].top; }
    double Bottom(int i) const override { return lines_[i].bottom; }
    bool HoldsPicture(int) const override { return false; }
    // Its cells' texts are cut at their cells.
    bool Overruns() const override { return false; }
    void Draw(QPainter& painter, QPointF at, double origin, int first, int last) const override;
    // From its top line's top to its bottom line's bottom (px).
    double Height() const { return height_; }

private:
    // The lines of its text drawn in one of the table's lines, line
    // `first` at `top` below the table's top less its own top (px).
    struct TPiece {
        int line;
        int first, last;
        double top;
    };
    struct TCell {
        int row, column, rows, columns;
        std::unique_ptr<TPaperText> text;
        std::array<double, 4> padding;     // px, by TCellSide
        std::array<TCellBorder, 4> lines;  // their widths in px, by TCellSide
        QTextCharFormat::VerticalAlignment vertical;
        QBrush background;
        std::vector<TPiece> pieces;
        TTextNeed need;              // of its text's width, as drawn
        TTextNeed written;           // of its text's width at its own sizes
        double left = 0, right = 0;  // its edges, px
        double scale = 1;            // its text drawn smaller by
        double least = 1;            // the least scale its letters are drawn at
        double shed = 0;             // px its paragraphs' blank indents gave way, as written
        double shedNumbers = 0;      // px their numbers' room gave way besides
        bool cut = false;            // its letters wider than it even so
        double Needs() const;        // px, its text and its room
        void Shrink(double by);      // its text and its need
        // Its paragraphs' blank indents, or where `numbers` a hanging
        // indent's room for its number, given way for `lacking` (px).
        void GiveIndents(double lacking, bool numbers);
        // How much smaller for `part` of its need to be no more than
        // `most` (px), or its letters; its need drawn smaller by `by`.
        double ScaleFor(double TTextNeed::*part, double most) const;
        double LettersScale(double most) const;
        TTextNeed NeedAt(double by) const;
        // Its letters' need without its room but its lines' inside (px).
        double LettersAlone() const;
        // What its letters need at their least size, its indents' blank
        // and its numbers' room given way, as LettersAlone (px).
        double LeastLetters() const;
        // Its text's lines and height as drawn (px).
        double Top(int i) const;
        double Bottom(int i) const;
        double Rise(int i) const;
        double Height() const;
    };
    struct TLine {
        int from, to;  // its rows
        double top, bottom;
    };
    // How far a cell's text has gone in a parted row.
    struct TFlow {
        int next = 0;  // its first line not yet placed
        bool started = false, done = false;
        double end = 0;  // where the cell ends, once done
    };

    double PlaceColumns(const QTextTable& table, TTableEdges& edges, double width,
                        double twipsPerPx);
    std::vector<double> ColumnWidths() const;
    std::vector<bool> WidenColumns(double limit);
    void WidenToLeast(double limit);
    void Widen(const std::vector<double>& needs, std::vector<double> keeps, double limit,
               double TTextNeed::*held = nullptr);
    std::vector<double> HeldShares(const std::vector<double>& widths,
                                   double TTextNeed::*part) const;
    std::vector<bool> FitCells(double TTextNeed::*part, double limit);
    void PlaceCells(const std::vector<bool>& own, double limit);
    bool PlaceOwn(const std::vector<int>& rows, const std::vector<TCell*>& cells,
                  const std::vector<int>* grids, double limit);
    std::vector<int> RowGroups() const;
    std::vector<int> RowGrids() const;
    std::vector<int> RowsSharingEdges(const std::vector<int>& grids) const;
    void ShareLetters(double limit);
    static void Shrink(TCell& cell);
    double HalfOuterLine(TCellSide side) const;
    double TextTallest(const TCell& cell, double tallest) const;
    void PlaceRows();
    void PartRows(double tallest);
    void FlowRows(int from, int to, std::span<TCell> group, double tallest);
    double FlowCell(TCell& cell, TFlow& flow, double top, double limit);
    void Align(std::span<TCell> group);
    double TextTop(const TCell& cell, double top) const;
    std::span<const TCell> CellsOf(const TLine& line) const;
    void DrawCell(QPainter& painter, QPointF at, double origin, const TCell& cell, int line,
                  double above, double below) const;

    std::vector<double> x_;    // the columns' edges, px
    std::vector<double> own_;  // where they stand in the table itself, px
    std::vector<double> y_;    // the rows' edges, px
    int rows_ = 0;
    double outerTop_ = 0, outerBottom_ = 0;  // half the outer lines, px
    std::vector<TCell> cells_;
    std::vector<TLine> lines_;
    double height_ = 0;
    double slack_ = 0;  // px the letters of a parted row reach past their part
};
