/*
 * Converts character extras from the reader's struct to Qt's format and from there back to RTF.
 * CharExtrasRtf has to recognise what SetCharExtras stored, so both use the same private property
 * for double strike and inverse formulas for the raise. The background in the extras is not
 * applied here.
 */
#include "platform/ui/rtf/RtfCharFormat.h"

#include <cmath>
#include <cstdlib>

#include "platform/rtl/Strings.h"

namespace {

// A strike-through RTF draws double (Qt draws it single).
constexpr int kDoubleStrike = QTextFormat::UserProperty + 0x101;

}  // namespace

void SetCharExtras(QTextCharFormat& format, const TRtfCharExtras& extras, int halfPoints)
{
    if (extras.Strike || extras.DoubleStrike)
        format.setFontStrikeOut(true);
    if (extras.DoubleStrike)
        format.setProperty(kDoubleStrike, true);
    if (extras.Script == TRtfScript::Super)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (extras.Script == TRtfScript::Sub)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // The baseline alignment marks a raise without \super or \sub: CharExtrasRtf ignores the
    // offset under normal alignment, so the raise would otherwise not be written back.
    if (extras.Raise != 0) {
        // Qt raises by a share of the font's height: the share the raise
        // is of the text's size.
        if (extras.Script == TRtfScript::Normal)
            format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
        format.setBaselineOffset(100.0 * extras.Raise / halfPoints);
    }
    if (extras.Caps != TRtfCaps::None)
        format.setFontCapitalization(extras.Caps == TRtfCaps::All ? QFont::AllUppercase
                                                                  : QFont::SmallCaps);
}

std::string CharExtrasRtf(const QTextCharFormat& format, int halfPoints)
{
    std::string out;
    if (format.fontStrikeOut())
        out += format.boolProperty(kDoubleStrike) ? "\\striked1" : "\\strike";
    const QTextCharFormat::VerticalAlignment align = format.verticalAlignment();
    if (align == QTextCharFormat::AlignSuperScript)
        out += "\\super";
    else if (align == QTextCharFormat::AlignSubScript)
        out += "\\sub";
    const bool shifted = align == QTextCharFormat::AlignSuperScript ||
                         align == QTextCharFormat::AlignSubScript ||
                         align == QTextCharFormat::AlignBaseline;
    const int raise = shifted ? int(std::lround(format.baselineOffset() * halfPoints / 100)) : 0;
    if (raise != 0)
        out += Format(raise > 0 ? "\\up%d" : "\\dn%d", std::abs(raise));
    if (format.fontCapitalization() == QFont::AllUppercase)
        out += "\\caps";
    else if (format.fontCapitalization() == QFont::SmallCaps)
        out += "\\scaps";
    return out;
}

bool PaintsBackground(const QBrush& brush)
{
    // A default QBrush has a valid, opaque black colour but no style, so the colour alone does not
    // tell.
    return brush.style() != Qt::NoBrush && brush.color().isValid() && brush.color().alpha() != 0;
}
