#pragma once
// The definition of a table row in RTF (\trowd ... \cellxN for each cell):
// the row's left edge (\trleft), the room between its cells and their text
// (\trgaph, \trpadd*, \clpad*), its background (\trcbpat, \clcbpat), its
// lines (\trbrdr*, \clbrdr* with \brdr*
// styles, \brdrw widths and \brdrcf colours), and of each cell its right
// edge, its merging with the cells beside it (\clmgf \clmrg) and below it
// (\clvmgf \clvmrg) and where its text stands (\clvertal*); read word by
// word, and the same words for a row of a table the editor shows. Its other
// words (a row's height and alignment, a header row, a cell's text flow)
// are kept as they came, to be written back.

#include <QTextFormat>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/rtf/TableCellBorders.h"

class QTextTable;

// The most columns a table is read with (a word processor's limit is 63).
inline constexpr int kRtfMaxColumns = 64;

// A line as RTF gives it: its width in twips, style and colour (an entry
// of the colour table, 0 none).
struct TRtfBorder {
    bool set = false;
    int width = 0;
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_Solid;
    int color = 0;
};

// Room around a cell's text (twips); unset where the RTF gives none.
using TRtfPadding = std::array<std::optional<int>, 4>;  // by TCellSide

struct TRtfCellDefinition {
    int right = 0;
    bool mergeFirst = false, merged = false;    // \clmgf \clmrg
    bool vMergeFirst = false, vMerged = false;  // \clvmgf \clvmrg
    Qt::Alignment vertical = Qt::AlignTop;
    std::array<TRtfBorder, 4> borders;  // by TCellSide
    TRtfPadding padding;
    int shading = 0;    // \clcbpat: its background, an entry of the colour table; 0 none
    std::string words;  // of its definition the reader does not show (Carry)
};

class TRtfRowDefinition {
public:
    // Takes a word of a row's definition; whether it was one.
    bool Read(std::string_view word, bool hasParam, int param);

    int Left() const { return left_; }
    const std::vector<TRtfCellDefinition>& Cells() const { return cells_; }
    // The lines of cell `index` (of `count` in its row) where it has none
    // of its own: the row's outer lines at its outer sides, the row's inner
    // lines between cells.
    TRtfBorder Border(const TRtfCellDefinition& cell, TCellSide side, int index, int count) const;
    // The room between a side of the cell and its text (twips).
    int Padding(const TRtfCellDefinition& cell, TCellSide side) const;
    // The cell's background (an entry of the colour table, 0 none): its
    // own, else the row's (\trcbpat).
    int Shading(const TRtfCellDefinition& cell) const
    {
        return cell.shading ? cell.shading : rowShading_;
    }
    // The words of the row's own definition the reader does not show.
    const std::string& Words() const { return rowWords_; }

private:
    enum class TTarget { None, Cell, Row };
    TRtfBorder* Target();
    bool Carry(std::string_view word, bool hasParam, int param);

    int left_ = 0;
    std::optional<int> gap_;                // \trgaph: left and right room of each cell
    std::array<TRtfBorder, 6> rowBorders_;  // top, bottom, left, right, inside h, inside v
    TRtfPadding rowPadding_;
    int rowShading_ = 0;
    std::string rowWords_;
    std::array<int, 4> rowPaddingUnit_{3, 3, 3, 3};
    std::array<int, 4> cellPaddingUnit_{3, 3, 3, 3};
    std::vector<TRtfCellDefinition> cells_;
    TRtfCellDefinition pending_;  // of the next \cellx
    TTarget target_ = TTarget::None;
    int targetSide_ = 0;  // of the cell's or the row's lines
};

// The letter of a side in a cell's padding words (\clpadX, \clpadfX).
// Word processors read and write them with top and left changed round
// (\clpadl the top, \clpadt the left), unlike the row's (\trpaddX).
const char* CellPaddingLetter(TCellSide side);

// The words of a row's and of a cell's definition the reader does not
// show, kept in the format of each of the row's cells (the row's) and of
// the cell (its own), to be written back with them.
void SetCarriedDefinition(QTextTableCellFormat& format, const std::string& row,
                          const std::string& cell);
std::string CarriedRowWords(const QTextTableCellFormat& format);
std::string CarriedCellWords(const QTextTableCellFormat& format);

// The RTF of a line ("\brdrs\brdrw15\brdrcf1"); `colorIndex` gives a
// colour's entry in the colour table.
std::string BorderRtf(const TCellBorder& border, const std::function<int(QColor)>& colorIndex);
// A line in Qt's unit, the colour table `colors` giving its colour; the
// thinnest a device draws at least 3/4 pt (a hairline, \brdrhair).
TCellBorder CellBorderOf(const TRtfBorder& border,
                         const std::function<std::optional<QColor>(int)>& colors);
