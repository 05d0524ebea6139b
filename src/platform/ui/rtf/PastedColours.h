#pragma once
// The colours of pasted HTML as Qt's reader made them, held to what the
// HTML says. A background that paints nothing (PaintsBackground,
// RtfCharFormat.h) is dropped: Qt's reader gives a background of "inherit",
// "initial", "unset" or "currentcolor" a brush of no valid colour, which it
// shows, and the writer would store, as black; "transparent" (as a colour
// of no alpha is written for it, HtmlColours.h) a brush of no alpha. So is
// a background or a text colour that is partly transparent or none of
// those read from the HTML (links aside, which Qt colours itself): Qt's
// reader made it of a notation it misreads.

#include <QColor>

#include <set>

class QTextDocument;

// Drops every such colour from the document's words, paragraphs, tables
// and cells; `read` holds the colours read from the HTML.
void KeepReadColours(QTextDocument& document, const std::set<QRgb>& read);
