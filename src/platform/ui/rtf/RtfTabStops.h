#pragma once
// Tab stops of the RTF reader and writer. RTF places a stop in twips from
// the text's left edge, whatever the paragraph's indents; Qt in pixels of
// its default resolution (the screen's logical one), which it scales to the
// device a text is laid out on, so the same stops hold on the screen and on
// paper, and from the start of each of a paragraph's lines.

#include <QList>
#include <QTextOption>

#include <string>
#include <vector>

class QTextBlockFormat;
class QTextDocument;

// The resolution (dpi) Qt gives tab positions in.
int TabPositionDpi();
// An RTF length (twips) in Qt's unit, and back.
double PositionOfTwips(int twips);
int TwipsOfPosition(double position);
// The furthest RTF lengths reach on a page (22 inches).
inline constexpr int kRtfMaxTwips = 22 * 1440;

// The character a decimal stop aligns: the decimal comma.
inline constexpr char16_t kDecimalTabDelimiter = u',';

// A stop as RTF gives it: \txN after \tqr, \tqc or \tqdec, or alone.
struct TRtfTabStop {
    int twips;
    QTextOption::TabType type;
};

// The stops a paragraph keeps: in the order of their places, the last of
// stops at the same place, at most 64 (a word processor's limit); stops
// left of the paragraph or further right than 22 inches are dropped.
QList<QTextOption::Tab> ParagraphTabStops(std::vector<TRtfTabStop> stops);
// The stops as RTF control words (\tqr\tx2835...).
std::string TabStopsRtf(const QList<QTextOption::Tab>& stops);

// Gives `block` the stops `stops` (ParagraphTabStops) of a paragraph whose
// first line starts `start` right of the text's left edge and whose further
// lines start at `left` (Qt's unit). Qt is given them from the first line's
// start: each moved by `start` (those not right of it dropped); the left
// indent of a hanging indent a stop as well; and where the line starts off
// the text's edge, the document's default stops every `distance` from that
// edge past the last stop (at most 64 stops in all). Qt measures the same
// stops from the start of each line: where a first-line indent makes a
// further line start elsewhere, a tab on that line misses its stop (on
// paper each line is given stops of its own: PaperTabStops.h).
void SetParagraphTabStops(QTextBlockFormat& block, const QList<QTextOption::Tab>& stops,
                          double start, double left, double distance);
// The stops the block was given (SetParagraphTabStops), as RTF places them.
QList<QTextOption::Tab> RtfTabStopsOf(const QTextBlockFormat& block);
// The stops a tab of the block reaches, from the text's left edge: those it
// was given and, where it has a hanging indent, its left indent.
QList<QTextOption::Tab> TextTabStopsOf(const QTextBlockFormat& block);

// The distance of a document's default stops where it names none.
inline constexpr int kRtfDefaultTabTwips = 720;
// Gives the document default stops every `twips` (\deftabN), a tab past a
// paragraph's stops going to the next of them; a distance that is no place
// on a page (not above 0, past 22 inches) gives kRtfDefaultTabTwips.
void SetDefaultTabStops(QTextDocument& document, int twips);
// The document's default tab distance as RTF (\deftab720).
std::string DefaultTabStopsRtf(const QTextDocument& document);
