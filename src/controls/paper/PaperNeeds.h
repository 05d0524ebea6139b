#pragma once
// What the text of a table's cell needs of its width on paper: first its
// widest letter (or letters its font joins into one glyph), which a line
// never parts; then the widest piece of a value up to and with its mark
// ("10," of "10,1", "<10," of "<10,5"), where alone a line parts a value;
// then, where the table has the room, its widest value (TextValues.h: with
// the signs and units the line keeps with it), which a line then
// does not part either, nor its first letter or value after the spaces of
// any kind and tabs a line draws before it (blank room, which gives way
// first: PaperGivingWay.h); each beside its paragraphs' own indents; and
// besides, on either side, the ink past its
// advance of a glyph that may start or end a line there (as shaped: a
// ligature's own): of any where a letter stands on each line, else of
// the first and last of each word and value, of a value's piece where
// values part, of every letter of a word wider than the line, which a line
// parts anywhere. A table inside it needs what its columns need. A
// cell spanning columns spreads what they lack of its need over them, in
// proportion to their widths.

#include <QFont>
#include <QFontMetricsF>

#include <array>
#include <deque>
#include <utility>
#include <vector>

#include "platform/ui/rtf/TableCellBorders.h"

class QPaintDevice;
class QTextBlock;
class QTextTable;
class QTextTableCell;
class TTableEdges;

// What a text needs of its width (px): its letters whole, the pieces of its
// values up to and with their marks whole, and its values whole too (each
// never less than the one before). A cell's need holds the least room its text
// keeps from its left and right side (`left`, `right`, px): the smaller
// of its own room and half its line and a gap beside, so that the texts
// of two cells never touch; and, beyond that, the ink its lines' first and
// last glyphs may draw past their advances and its indents (a "j"'s hook,
// an "ff"'s or an italic "W"'s overhang) where its letters, the pieces of
// its values or its values are whole: each of those needs holds its ink.
struct TInk {
    double left = 0, right = 0;  // px
    void Grow(const TInk& other);
};
// The part of a text's need whose letters are of one size (`pt`): what its
// letters, the pieces of its values, its values and the pieces of its
// values standing as words of their own need (px), without their
// paragraphs' indents (the widest of these `indents`, of which `blank`
// may give way, and last a hanging indent's room for its number,
// `number`), the room and the ink beside them; and the least scale these
// letters are drawn at (PaperGivingWay.h). Something of several sizes is
// counted with its smallest.
struct TSizedNeed {
    double pt = 0;
    double letters = 0, pieces = 0, values = 0, digits = 0;
    double indents = 0;
    double blank = 0;   // of those indents, what may give way (IndentsBlank)
    double number = 0;  // of them, a hanging indent's room for its number
    double least = 1;
};
// How many parts a need tells apart, by size and by their paragraphs'
// indents: more are counted with the part of the nearest size, at the
// smaller of the two.
inline constexpr int kNeedSizes = 8;

struct TTextNeed {
    double letters = 0, pieces = 0, values = 0;
    double left = 0, right = 0;
    TInk lettersInk, piecesInk, valuesInk;
    double linesLeft = 0, linesRight = 0;  // how far a cell's side lines reach into it
    // Its widest piece of a value that stands as a word of its own (not
    // digits after a letter, "b12"), beside its room and the ink of its
    // lines where they are no narrower; 0 without any.
    double digits = 0;
    TInk digitsInk;
    // Its parts by the size of their letters.
    std::array<TSizedNeed, kNeedSizes> sizes{};
    int sizeCount = 0;
    // The ink of `part` (letters, digits, pieces or values).
    const TInk& Ink(double TTextNeed::*part) const;
    // Counts `sized` with the part of its size.
    void AddSize(const TSizedNeed& sized);
    // The size of its smallest letters (pt), 0 without.
    double Smallest() const;
};

// A cell's columns and what its text needs.
struct TCellNeed {
    int column, columns;
    TTextNeed need;
};

// What each of the columns `widths` wide needs (px) of `part` of its cells'
// needs: the most any of its cells needs, a cell spanning columns the rest
// of its need spread over them.
std::vector<double> ColumnNeeds(const std::vector<TCellNeed>& cells,
                                const std::vector<double>& widths, double TTextNeed::*part);

// How far the lines drawn on a cell's side reach inside it (Qt's unit):
// half the widest of its own line and the lines of the cells beside it
// there (above or below it for its top and bottom), a thick line's inner
// half as a double line's inner stroke.
double LineInside(const QTextTable& table, const QTextTableCell& cell, TCellSide side);

class TPaperNeeds {
public:
    // Letters in `font` where a text names none, on `paper`; the columns
    // of tables inside cells in proportion as `edges` places them.
    TPaperNeeds(const QFont& font, QPaintDevice* paper, TTableEdges& edges);

    // What the text of the table's cell needs: its own paragraphs' and the
    // tables' inside it.
    TTextNeed OfCell(const QTextTable& table, const QTextTableCell& cell);

private:
    TTextNeed OfBlock(const QTextBlock& block);
    double LeastRoom(const QTextTable& table, const QTextTableCell& cell, TCellSide side,
                     double lines) const;
    TTextNeed OfTable(const QTextTable& table);
    const QFontMetricsF& Metrics(const QFont& font);
    // Its size (pt).
    double SizeOf(const QFont& font) const;

    QFont font_;
    QPaintDevice* paper_;
    TTableEdges& edges_;
    double scale_;  // px of Qt's unit
    std::deque<std::pair<QFont, QFontMetricsF>> metrics_;
};
