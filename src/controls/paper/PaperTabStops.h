#pragma once
// The tab stops of a text laid out on paper. Each line of a paragraph that
// holds a tab is laid out with stops of its own, which Qt places without
// measuring anything (Qt measures a right or centred value up to the
// paragraph's next tab, across a line break, a decimal one up to the
// paragraph's next comma, and gives a value wider than the room before its
// stop none): one where the value after each of its tabs that may reach a
// right, centred or decimal stop starts, then the paragraph's left stops
// past those and its default stops, each a stop of its own placed exactly
// (Qt's grid of default stops drifts by its rounding). Where the text's
// width holds more than 64 default stops past the paragraph's own, each
// of its lines is given only a stop where the value after each of its
// tabs starts, at the stop the tab reaches.
//
// Stops stand from the text's left edge, whatever a line's indent; a line
// is laid out at x 0, Qt placing its tabs from its start, and each line is
// given its stops moved by where it starts. A hanging indent's left edge is
// a stop of its own (RtfTabStops.h).
//
// A tab reaches the paragraph's first stop past the text before it on its
// line, past them the next of the document's default stops. The value
// after it reaches to the next tab or the end of its line; it starts at a
// left stop, ends at a right one, has its middle at a centred one, and at
// a decimal stop the comma of the number it starts with stands there
// ("47,5 mg", ",5"), or else that number's end ("100 mg"), or else its
// first comma, or else its end. A row (a line up to a line break or the
// paragraph's end) that fits the line with its values so placed stays on
// it whole. A value going on to the next line stands so by its first part:
// the number it starts with, or else its first word (at a decimal stop its
// first comma on the line before that). A value with no room left of its
// stop follows its tab directly.

#include <QList>
#include <QString>
#include <QTextOption>

#include <map>
#include <vector>

class QTextBlock;
class QTextDocument;
class QTextLayout;
class QTextLine;

class TPaperTabStops {
public:
    // The paragraphs of `doc` that hold a tab, to be laid out `width` px
    // wide on a device of `dpi`; Qt's document layout is given none of
    // their stops.
    TPaperTabStops(QTextDocument& doc, double width, double dpi);

    // Whether `block` holds a tab.
    bool Tabbed(const QTextBlock& block) const;
    // Lays out `line` of `block`, which starts `left` px right of the
    // text's left edge, `width` px wide, each value on it at its stop.
    void LayOut(const QTextBlock& block, QTextLine& line, double left, double width);
    // Gives the paragraph the stops of its line `index`, for Qt to draw
    // that line, placed at its start, as it was laid out.
    void Select(const QTextBlock& block, int index) const;

    // A tab of a line: where it stands and where the value after it starts
    // (Qt's unit, from the text's left edge).
    struct TPlace {
        double at, begin;
    };

private:
    using TStops = QList<QTextOption::Tab>;
    // A line as it was laid out: where the values that may reach a right,
    // centred or decimal stop start, its text's length and width.
    struct TLine {
        TStops placed;
        int length = -1;
        double width = -1;
    };
    struct TParagraph {
        QString text;
        TStops own;                  // its stops, in their order
        double measured;             // up to its last right, centred or decimal stop, or throughout
        QChar absent;                // a character it does not hold, none where it holds all
        TStops past;                 // its stops Qt is given past that
        std::map<int, TLine> lines;  // by their starts
        TStops latest;               // of the line laid out last
    };

    static bool Measures(const TParagraph& paragraph);
    TStops Past(const TParagraph& paragraph, double last) const;
    QTextOption::Tab Reached(const TParagraph& paragraph, double at) const;
    void Settle(TParagraph& paragraph, QTextLayout& layout, QTextLine& line, double left,
                double width);
    std::vector<TPlace> Measured(const TParagraph& paragraph, QTextLayout& layout, QTextLine& line,
                                 double left, double width, const QTextOption& option,
                                 const QTextOption& measuring) const;
    std::vector<TPlace> Placed(const TParagraph& paragraph, const QTextLine& line,
                               double lineLeft) const;

    std::map<int, TParagraph> paragraphs_;  // block number: the paragraph
    double scale_;                          // device px per unit of Qt's tab positions
    double width_;                          // of the text, in that unit
    double distance_;                       // of the default stops, in that unit
};
