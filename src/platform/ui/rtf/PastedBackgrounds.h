#pragma once
// Backgrounds of pasted HTML that paint nothing (PaintsBackground,
// RtfCharFormat.h): Qt's reader gives a background of "inherit", "initial",
// "unset" or "currentcolor" a brush of no valid colour, which it shows, and
// the writer would store, as black; "transparent" (as a colour of no alpha
// is written for it, HtmlColours.h) a brush of no alpha.

class QTextDocument;

// Takes every background that paints nothing from the document's words,
// paragraphs, tables and cells.
void DropUnpaintedBackgrounds(QTextDocument& document);
