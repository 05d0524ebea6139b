#pragma once
// Copy and paste of the findings editors. A copy carries, beside what Qt
// offers of the selection, its RTF as the writer writes it, so that a paste
// into a findings editor (the same or another) brings its pictures,
// objects and hidden text along; its plain text shows none of them.

class QMimeData;
class QTextCursor;

// `mime`, Qt's copy of the selection, with the selection's RTF and its
// plain text without pictures and hidden text. Null stays null.
QMimeData* WithSelectionRtf(QMimeData* mime, const QTextCursor& selection);
// Pastes the RTF a copy of a findings editor carries at the cursor (in
// place of its selection); false when the copy carries none.
bool PasteSelectionRtf(QTextCursor& cursor, const QMimeData& mime);
