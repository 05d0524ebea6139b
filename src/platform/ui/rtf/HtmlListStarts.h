#pragma once
// Numbered lists of HTML that start at another number than 1 (a browser's
// <ol start=3>), which Qt's HTML reader numbers from 1: read with the
// numbers the source shows, as text before a tab at the hanging indent of
// the item's text, as the RTF reader reads a stored list (RtfListItem.h),
// so that the editor shows what is stored, shown again and printed.

#include <QString>

#include <vector>

class QTextDocument;

// HTML whose lists starting elsewhere than at 1 are marked for Qt's reader
// to keep apart, and the start of each marked list.
struct TMarkedListStarts {
    QString html;
    std::vector<int> starts;
};
TMarkedListStarts MarkListStarts(const QString& html);

// Numbers each list of `document`, read from the marked HTML, that was
// marked, from its start: each item's number as text before a tab.
void NumberFromStarts(QTextDocument& document, const std::vector<int>& starts);
