#pragma once
// Tab stops of the RTF reader and writer. RTF places a stop in twips from
// the paragraph's left edge; Qt in pixels of its default resolution (the
// screen's logical one), which it scales to the device a text is laid out
// on, so the same stops hold on the screen and on paper.

#include <QList>
#include <QTextOption>

#include <string>
#include <vector>

class QTextDocument;

// The resolution (dpi) Qt gives tab positions in.
int TabPositionDpi();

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

// The distance of a document's default stops where it names none.
inline constexpr int kRtfDefaultTabTwips = 720;
// Gives the document default stops every `twips` (\deftabN), a tab past a
// paragraph's stops going to the next of them; a distance that is no place
// on a page (not above 0, past 22 inches) gives kRtfDefaultTabTwips.
void SetDefaultTabStops(QTextDocument& document, int twips);
// The document's default tab distance as RTF (\deftab720).
std::string DefaultTabStopsRtf(const QTextDocument& document);
