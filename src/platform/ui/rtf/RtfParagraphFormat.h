#pragma once
// Paragraph formats of the RTF reader and writer: indents (\li \ri \fi),
// space before and after (\sb \sa) and line spacing (\sl \slmult), with the
// paragraph's tab stops, in a QTextBlockFormat as Qt shows them.

#include <QTextFormat>

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/rtf/RtfTabStops.h"

// A paragraph's format as RTF gives it (twips).
struct TRtfParagraphFormat {
    int Left = 0;       // \li, from the text's left edge
    int Right = 0;      // \ri, from its right edge
    int FirstLine = 0;  // \fi, from Left; below 0 a hanging indent
    int Before = 0;     // \sb
    int After = 0;      // \sa
    // \sl: 0 single; above 0 at least, below 0 exactly that much from one
    // line to the next; with Multiple (\slmult1) 240ths of a single line.
    int LineSpacing = 0;
    bool Multiple = false;
};

// Takes a paragraph's control word into `format`; whether it was one (\pard
// is not: it starts a fresh format). A length no page holds is left out.
bool ReadParagraphWord(std::string_view word, int param, TRtfParagraphFormat& format);

// Gives `block` the format and the tab stops `tabs`, the document's default
// stops every `distance` (Qt's unit).
void SetParagraphFormat(QTextBlockFormat& block, const TRtfParagraphFormat& format,
                        std::vector<TRtfTabStop> tabs, double distance);

// The block's indents, spacing, line spacing and tab stops as RTF control
// words ("\fi-360\li720\sa120\tx2880"); none where it has none.
std::string ParagraphFormatRtf(const QTextBlockFormat& block);
