#pragma once
// Copy and paste of the findings editors. A copy carries, beside what Qt
// offers of the selection, its RTF as the writer writes it, so that a paste
// into a findings editor (the same or another) brings its pictures,
// objects and hidden text along; its plain text shows none of them. A paste
// reads RTF by the project's own reader: a findings editor's copy first,
// then the RTF another program offers, before Qt reads its HTML or text.
// Where another program's RTF holds pictures the program does not decode,
// the HTML beside it is pasted where it shows as many pictures; else the
// RTF is, its pictures kept and marked, and the user is told.

class QMimeData;
class QTextCursor;

// `mime`, Qt's copy of the selection, with the selection's RTF and its
// plain text without pictures and hidden text. Null stays null.
QMimeData* WithSelectionRtf(QMimeData* mime, const QTextCursor& selection);
// Whether the data is offered in a format of RTF documents.
bool HasRtf(const QMimeData& mime);
// Pastes the RTF document the data offers at the cursor (in place of its
// selection), its pictures undecoded, for the editor to decode where it
// shows them (DrawnPictures.h); false when it offers none the reader reads,
// or its HTML is to be pasted in its place.
bool PasteRtf(QTextCursor& cursor, const QMimeData& mime);
// Pastes the HTML the data offers as Qt reads it, but as its source shows
// it where Qt's reader would not: colours in notations it misreads
// (HtmlColours.h, PastedColours.h), lists starting at other numbers than 1
// (HtmlListStarts.h), backgrounds of no colour; false where it offers
// none, or Qt's own copy, which Qt pastes.
bool PasteHtml(QTextCursor& cursor, const QMimeData& mime);
