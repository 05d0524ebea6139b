#pragma once
// What gives way on paper where a table's columns cannot give a cell's
// text all it asks, in one order: each only where all before it cannot
// make the room.
//  1. The blank room beside the text: the cell's room left and right (its
//     padding, the row's gap) down to its least, a gap off its lines,
//     and for its values' pieces the ink room on its right and its left,
//     each line keeping its own glyphs' ink inside it (FitRoom,
//     LaidOutText); the spaces before a line's first letter (a flag's
//     blank: its letter is kept whole, not its lead; LaidOutText.h); and
//     its paragraphs' indents where the pieces of its values standing as
//     words of their own lack room, all but a hanging indent's room for
//     its number and a blank: the list still reads as one (ShedIndents;
//     after the cell's room, before its text is drawn smaller for them;
//     for its letters where they lack room at their least size).
//     Blank paper tells a reader nothing.
//  2. A word, parted between its letters where its column is narrower
//     than it: read over two lines it is still the word.
//  3. A value, parted after its mark ("138," over "2"): each piece reads
//     as the number written. Never between its digits, nor from its sign
//     or unit: "13" over "8,2" reads as thirteen.
//  4. The size of the letters: the text drawn smaller (ScaleFor), as
//     little as keeps its letters whole, and its values' pieces (of values
//     standing as words of their own; digits inside a word, "b12", part
//     as its letters do), the rows of one grid alike where their columns
//     can hold them so; never below kLeastDrawnPt as drawn, a table
//     inside a cell drawn smaller counted with it (LeastScale), and a
//     text written smaller than that not drawn smaller at all. A letter
//     drawn smaller still reads as itself; drawn at a third it is a speck.
//  5. Where even that cannot hold them (a column narrower than a letter
//     drawn at that size), the other columns give what they have beyond
//     their own letters at that size, their blank indents and their
//     numbers' room given way (PaperTable.h); rows of one grid leave their
//     shared columns for edges of their own where those hold their
//     letters; a hanging indent's room for its number gives way for its
//     letters and its values' pieces (its lines go on under the number: a
//     number parted reads as a number, a list less as one); beyond that,
//     a value's piece parts between its digits, and a letter wider than
//     its cell is drawn at that size and cut inside the lines on the
//     cell's sides: every character stays on paper, inside its cell and
//     the box.
// The columns give what they have beyond their values, then beyond their
// values' pieces, then beyond their letters (PaperTable.h): a value whole
// is read before a value parted, and a whole letter before either.
// Every step ends: each gives way a measured amount, once, or halves a
// range a fixed number of times.

#include <QString>

#include <vector>

class QFont;
class QFontMetricsF;
class QPaintDevice;
class QTextBlock;
class QTextBlockFormat;
class QTextDocument;

#include "controls/paper/PaperNeeds.h"

// Where a line of the paragraph `text` starts whatever its width: at the
// paragraph's start and after each line break (Shift+Return). The spaces
// a line draws there before its first letter are blank room.
std::vector<int> ForcedLineStarts(const QString& text);

// The least size letters are drawn at (pt): read at arm's length.
inline constexpr double kLeastDrawnPt = 6;

// The need's sizes each given the least scale its letters are drawn at
// inside tables drawn at `drawn` of their size: the scale that draws them
// at kLeastDrawnPt, 1 where they are drawn at no more than that anyway.
void FloorSizes(TTextNeed& need, double drawn);

// The least scale a text of the need is drawn at: where its largest
// letters come to their least size (1 without letters).
double LeastScale(const TTextNeed& need);

// What a text whose need is `written` needs drawn at `scale` (no less than
// its LeastScale): beside the same least room, each size of its letters
// drawn smaller as far as its least scale, no further.
TTextNeed Scaled(const TTextNeed& written, double scale);

// The scale a text whose need is `written` is drawn at for `part` of its
// need (its letters, or its values' pieces) to be no more than `most` (px)
// beside its least room: as large as does, never below `least`.
double ScaleFor(const TTextNeed& written, double TTextNeed::*part, double most, double least);

// Each run of `text` (in `font` where it names none, its sizes in points,
// or pixels of a paper at `dpi`) written larger where its letters drawn
// at `scale`, inside tables drawn at `drawn`, would come out below their
// least size (FloorSizes): drawn at `scale` they come to that size; a
// line height of their paragraph's own (exact or at least) as much larger
// as its largest run is.
void KeepLeastSizes(QTextDocument& text, const QFont& font, double dpi, double scale, double drawn);

// A cell's room left and right of its text (px).
struct TSideRoom {
    double left = 0, right = 0;
    // Whether the room of the ink of its lines' first glyphs gave way:
    // each line keeps that ink inside itself (TKept).
    bool firstInk = false;
};

// The room left and right of a text that needs `need` in a cell `width`
// wide whose columns are `own` wide in the table itself, its room there
// `room`: scaled down as its columns are, but never less than the least
// its text keeps from the cell's sides and the ink its glyphs draw past
// their advances there; less where it would leave its text less than it
// needs: its values where the cell is as wide as they (to rounding), else
// the pieces of its values where it is as wide as these, else its
// letters. The room gives way down to that least first, below that only
// where the cell is narrower than its letters need: the least room
// first, the room of the ink last; never into the cell's lines
// (LineInside).
TSideRoom FitRoom(const TTextNeed& need, double width, double own, TSideRoom room);

// The font of the paragraph's first character (its own format where it
// is empty), in `font` where it names none.
QFont FirstFont(const QTextBlock& block, const QFont& font);

// How wide the number before the first tab of a paragraph `text` is with
// a blank after it, each character in `metrics` (px): 0 without a tab.
double NumberBeforeTab(const QString& text, const QFontMetricsF& metrics);

// What of the left and right indents of a paragraph of `format` (its unit
// `unitPx` px) may give way (px): all but a hanging indent's room for its
// first line's number before its tab and a blank, `number` (px) wide; none
// of a hanging indent narrower than that.
TSideRoom IndentsBlank(const QTextBlockFormat& format, double number, double unitPx);

// What of the left indent of a paragraph of `format` a hanging indent
// keeps for its number beside its blank `blank` (IndentsBlank, px).
double NumberRoom(const QTextBlockFormat& format, const TSideRoom& blank, double unitPx);

// The indents of a text whose need is `written`, drawn at `scale`, given
// way for `lacking` (px, as drawn), as far as their blank goes, or where
// `numbers`, as far as a hanging indent's room for its number goes. How
// much they gave way (px, as written).
double ShedIndents(TTextNeed& written, double scale, double lacking, bool numbers = false);

// Each paragraph of `text` (not of its tables; in `font` where it names
// none) on `paper`, its unit `unitPx` px, indented `by` (px) less, as far
// as its blank goes, and then `numbers` (px) less, as far as a hanging
// indent's room for its number goes: its left indent and its first line's
// first, then its right one.
void ShedIndents(QTextDocument& text, double by, double numbers, const QFont& font,
                 QPaintDevice* paper, double unitPx);
