#pragma once
// Character formats of the RTF reader and writer beyond font, size, weight,
// italics, underline and colour: strike-through (\strike, \striked1, shown
// single), the text's vertical place (\super, \sub: smaller, raised or
// lowered; \upN, \dnN: raised or lowered N half-points), capitals
// (\caps: all letters, \scaps: small ones) and the text's background where
// it is no highlight (\chcbpatN, \cbN: the colour table's entry N), shown
// as a highlight is.

#include <QTextFormat>

#include <string>

enum class TRtfScript { Normal, Super, Sub };
enum class TRtfCaps { None, All, Small };

struct TRtfCharExtras {
    bool Strike = false;
    bool DoubleStrike = false;
    TRtfScript Script = TRtfScript::Normal;
    int Raise = 0;  // half-points up (\upN), below 0 down (\dnN)
    TRtfCaps Caps = TRtfCaps::None;
    int Background = 0;  // an entry of the colour table, 0 none
};

// Gives `format`, of text `halfPoints` high, the extras.
void SetCharExtras(QTextCharFormat& format, const TRtfCharExtras& extras, int halfPoints);
// The format's extras as RTF control words ("\strike\super\caps"); none
// without.
std::string CharExtrasRtf(const QTextCharFormat& format, int halfPoints);
// Whether a background (of words, a paragraph, a table or a cell) paints
// anything: one without a brush, of no valid colour (as Qt's HTML reader
// gives "inherit" or "currentcolor") or of a transparent one is none.
bool PaintsBackground(const QBrush& brush);
