#pragma once
// Where the columns of a findings text's tables part, as the RTF reader
// reads them and the writer and paper place them: a table's edges, one
// more than its columns, in twips from the left edge of the box it stands
// in (the text's, or its cell's for a table inside a cell). They lie inside
// the box: a table wider than it is scaled down to it, its columns in
// proportion, one reaching left of it moved right into it.

#include <QTextFormat>

#include <memory>
#include <vector>

class QTextDocument;
class QTextTable;

// The width of the box the findings report prints a text in (246.1 mm):
// the box the editor's tables are written for.
inline constexpr int kRtfTextBoxTwips = 13952;
// The furthest a row's edge (\trleft, \cellx) is read from the text's left
// (twips, about 74 m): no word processor writes one further, and sums of
// edges stay within an int.
inline constexpr int kRtfMostEdgeTwips = 1 << 22;

// Gives a table read from RTF its edges, and the column widths Qt shows it
// with: those of its edges, the table where they put it; a table as wide
// as the box it stands in (`box` twips: the text's, or its cell's text; 0
// where not known) as wide as the editor's text or its cell, each column
// its share of it. Qt shows no column narrower than its longest word.
void SetTableEdges(QTextTableFormat& format, const std::vector<int>& edges, int box);

// The edges inside a box `box` twips wide (at least 1 twip apart).
std::vector<int> FittedEdges(std::vector<int> edges, int box);

// The edges of the tables of a document.
class TTableEdges {
public:
    explicit TTableEdges(const QTextDocument& document);
    ~TTableEdges();
    TTableEdges(const TTableEdges&) = delete;
    TTableEdges& operator=(const TTableEdges&) = delete;

    // Of `table` (of the document) in a box `box` twips wide: those it was
    // read with; of a table the editor built (pasted as HTML), where Qt lays
    // it out in a text kRtfTextBoxTwips wide, whatever the editor's width,
    // one as wide as its share of the text or cell it stands in (or as wide
    // as Qt lays it, the whole) that share of the box.
    std::vector<int> Of(const QTextTable& table, int box);

private:
    std::vector<int> LaidOut(const QTextTable& table, int box);
    void LayOutCopy();

    const QTextDocument& document_;
    std::unique_ptr<QTextDocument> laidOut_;  // a copy laid out for it, once needed
    std::vector<const QTextTable*> tables_;   // of the document and
    std::vector<QTextTable*> copies_;         // of the copy, in the same order
};
