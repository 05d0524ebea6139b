#pragma once
// Values in the editor's tables shown whole: Qt parts a value that stands
// first in its paragraph after its decimal mark ("4,|1") and then shows
// its column no narrower than "4,". A paragraph of a table's cell that is
// one value (TextValues.h) is laid out as one line, its column no narrower
// than it. The mark is the editor's alone: the RTF writer writes nothing
// for it.

class QTextBlock;
class QTextDocument;

// Marks the paragraph if it stands in a table and is one value, and
// unmarks it if it stands in a table and is no longer one.
void KeepValueWhole(const QTextBlock& block);

// The same for every paragraph of the document's tables, in the edit step
// before (or one of their own).
void KeepValuesWhole(QTextDocument& document);
