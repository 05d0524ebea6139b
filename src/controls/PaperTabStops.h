#pragma once
// The tab stops of a text laid out on paper: each paragraph's own and,
// past them, the document's default stops up to the text's width, each
// given to Qt as a stop of its own (placed exactly, not on Qt's rounded
// grid) in a form whose tabs Qt places without measuring the rest of the
// paragraph. A decimal stop is placed by the report itself (Qt's looks for
// the comma in the rest of the paragraph, a later column's, and sets it
// half a character off): the digits before the decimal comma of the value
// after its tab end at the stop ("47,5 mg"), or those of the number the
// value starts with where it holds no comma ("100 mg"), or else the value.

#include <QList>
#include <QTextOption>

#include <map>

class QTextDocument;

class TPaperTabStops {
public:
    // The stops of each paragraph of `doc` that holds a tab, for a text
    // `width` wide (Qt's unit of tab positions), given to Qt with each
    // decimal stop as a right stop at its place.
    TPaperTabStops(QTextDocument& doc, double width);

    // After `doc` was laid out on a device of `dpi`: each decimal stop a
    // tab reaches becomes a right stop where the paragraph's first value
    // reaching it is to end. Whether any paragraph changed.
    bool PlaceDecimalValues(QTextDocument& doc, double dpi) const;

private:
    std::map<int, QList<QTextOption::Tab>> stops_;  // block number: its stops
};
