#pragma once
// A table of a findings text laid out on paper. Its columns stand at the
// table's edges (TableGrid.h) inside the text's width, less half its outer
// lines on either side (a table wider scaled down to it, its columns in
// proportion); each cell's text (PaperText.h, a table inside it too) is
// laid out in its columns less its room, and stands at its top, middle or
// bottom. A row is as high as its tallest cell (a cell spanning rows makes
// the last of them as high as it needs); rows that cells spanning rows
// bind go to a page together. The table's lines for the report are its
// rows (or such bound rows); one higher than `tallest` is parted into
// lines no higher, between the lines of its cells' texts where it can.
// Each cell's background and text are drawn inside its cell, and each
// cell's lines where the table has them, in their width, style and colour.

#include <QBrush>
#include <QColor>
#include <QTextFormat>

#include <array>
#include <memory>
#include <vector>

#include "controls/PaperLines.h"
#include "platform/ui/rtf/TableCellBorders.h"

class QFont;
class QPaintDevice;
class QTextTable;
class TPaperText;

class TPaperTable : public TPaperLines {
public:
    TPaperTable(const QTextTable& table, const QFont& font, double width, QPaintDevice* paper,
                double tallest);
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
    struct TCell {
        int row, column, rows, columns;
        std::unique_ptr<TPaperText> text;
        std::array<double, 4> padding;     // px, by TCellSide
        std::array<TCellBorder, 4> lines;  // their widths in px, by TCellSide
        QTextCharFormat::VerticalAlignment vertical;
        QBrush background;
        double Needs() const;  // px, its text and its room
    };
    struct TLine {
        int from, to;  // its rows
        double top, bottom;
    };

    void PlaceColumns(const QTextTable& table, double width, double twipsPerPx);
    void PlaceRows();
    void PartRows(double tallest);
    double TextTop(const TCell& cell) const;
    void DrawCell(QPainter& painter, QPointF at, double origin, const TCell& cell, double top,
                  double bottom) const;

    std::vector<double> x_;  // the columns' edges, px
    std::vector<double> y_;  // the rows' edges, px
    std::vector<TCell> cells_;
    std::vector<TLine> lines_;
    double height_ = 0;
};
