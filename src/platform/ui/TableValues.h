#pragma once
// Values in the editor's tables shown whole: Qt parts a value that stands
// first in its paragraph after its decimal mark ("4,|1") and then shows
// its column no narrower than "4,". A paragraph of a table's cell that is
// one value (TextValues.h) is laid out as one line, its column no narrower
// than it. The mark is the layout's alone: it is set beside the document's
// undo history (no step to undo, the text's modified state untouched), and
// the RTF writer writes nothing for it.

class QTextDocument;

// Marks the document's paragraphs so now and each time they change:
// loaded, typed, pasted, undone or redone. Once for each document.
void KeepValuesWhole(QTextDocument& document);
