#pragma once
// Paragraphs of lists and indent levels the editor shows (pasted as HTML)
// as the RTF writer writes them, as the reader reads lists back: a list
// item's number or bullet as text before a tab, at a hanging indent the
// item's text stands at.

#include <QString>
#include <QTextFormat>

#include <map>

class QTextBlock;
class QTextList;

// The number or bullet the editor shows before a list item ("1.", "a)",
// "•"), counted from the list's start; empty for a paragraph of no list.
QString ListMarkOf(const QTextBlock& block);
// Has the list counted from `start` (Qt counts each from 1).
void SetListStart(QTextListFormat& format, int start);
// The formats of a document's paragraphs with their texts where the editor
// shows them.
class TShownParagraphs {
public:
    // The paragraph's format: its own and its list's indent levels in its
    // left indent; a list item's first line a hanging indent wide enough
    // for the widest mark of its list.
    QTextBlockFormat Format(const QTextBlock& block);

private:
    std::map<const QTextList*, double> hanging_;  // of each list, once measured
};
