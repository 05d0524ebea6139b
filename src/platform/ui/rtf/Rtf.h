#pragma once
// Rich text of the findings editors, stored as RTF documents.
//
// The reader maps what a rich-text editor or a word processor writes
// (paragraphs with their alignment, indents, spacing, line spacing and tab
// stops; line breaks, tabs; bold, italic, underline, strike-through, super-
// and subscript, font name and size, colour, highlight; the numbers and
// bullets of lists as the text they are; tables (RtfTableReader.h); text in
// the code page of its font or document, with \'xx escapes and \uN
// characters) into a QTextDocument, keeps pictures, embedded objects and
// hidden text as the editor shows them, fields' instructions around their
// results, footnotes, annotations, headers, footers and bookmarks unshown
// (RtfCarried.h), and skips the document's own tables it does not show
// (style sheets, document information),
// keeping all body text. Unbalanced braces are tolerated: text after the
// document's closing brace is read on; parts cut off by the text's end are
// kept as if closed there; a table or skipped part that lost its closing
// brace and took the text's paragraphs is read as text.
// Text without an RTF header is read as plain text (UTF-8 when it is valid
// UTF-8, else CP1252).
//
// The writer produces RTF whose groups close where they open, that the
// reader reads back to the same text and formatting, what the reader kept
// written back as it came (closed where the text cut it off); a list the
// editor shows (pasted) as the reader reads lists (RtfListItem.h), a table
// as an RTF table (RtfTableRows.h); characters outside CP1252 are written
// as \uN.

#include <QString>

#include <string>
#include <string_view>

#include "platform/rtl/Exception.h"

class QTextDocument;
class TPictureBudget;

ORVANO_DECLARE_EXCEPTION(ERtfError, Exception);

// True when the bytes start (after blanks) with an RTF header "{\rtf".
bool IsRtf(std::string_view bytes);
// Replaces the document's content with the text. Raises ERtfError for a
// document nested too deeply to be a real one.
void RtfToDocument(std::string_view bytes, QTextDocument& document);
// The same, its pictures decoded within `pictures` (RtfPicture.h) rather
// than for the screen.
void RtfToDocument(std::string_view bytes, QTextDocument& document, const TPictureBudget& pictures);
std::string DocumentToRtf(const QTextDocument& document);
// The text of an RTF document (or plain text) without formatting, without
// pictures and hidden text; its pictures are not decoded.
QString RtfToPlainText(std::string_view bytes);

// The 8-bit bytes of a findings text (UTF-8) for a blob the findings editors
// read: a text CP1252 can hold as CP1252 bytes; otherwise an RTF document in
// which the characters outside CP1252 are \uN? escapes (a plain text becomes
// a document of its lines, an RTF text keeps its own markup). Read back with
// RtfToDocument or RtfToPlainText, the text is unchanged.
std::string FindingsTextBytes(std::string_view utf8);
