/*
 * Carries paragraph formats between RTF control words and Qt block formats, in both directions. On
 * reading, ReadParagraphWord gathers one word at a time into a TRtfParagraphFormat in twips, and
 * SetParagraphFormat then turns the gathered values into block properties in Qt's unit. On
 * writing, ParagraphFormatRtf works from the block's properties alone, so only what was set there
 * comes back as words.
 */
#include "platform/ui/rtf/RtfParagraphFormat.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/rtl/Strings.h"

namespace {

// \slN\slmult1: N 240ths of a line.
constexpr double kSingleLine = 240;

// Sets a length, or clears it where it is none.
void SetLength(QTextBlockFormat& block, int property, int twips)
{
    if (twips == 0)
        block.clearProperty(property);
    else
        block.setProperty(property, PositionOfTwips(twips));
}

void SetLineSpacing(QTextBlockFormat& block, const TRtfParagraphFormat& format)
{
    const int n = format.LineSpacing;
    // Both properties go together: a type left behind without its height would still be taken for
    // a line spacing by LineSpacingRtf.
    if (n == 0) {
        block.clearProperty(QTextFormat::LineHeight);
        block.clearProperty(QTextFormat::LineHeightType);
    } else if (n > 0 && format.Multiple) {
        // 360 becomes 150 percent; LineSpacingRtf turns 150 back into 360.
        block.setLineHeight(n * 100 / kSingleLine, QTextBlockFormat::ProportionalHeight);
    } else {
        // The block holds the distance without its sign; the height type keeps it, and
        // LineSpacingRtf writes the minus again from FixedHeight. A negative value comes here even
        // with Multiple set.
        block.setLineHeight(PositionOfTwips(std::abs(n)), n > 0 ? QTextBlockFormat::MinimumHeight
                                                                : QTextBlockFormat::FixedHeight);
    }
}

std::string LineSpacingRtf(const QTextBlockFormat& block)
{
    switch (block.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Rounded, not cut off: 275 is held as 114.58... percent, which may come back as slightly
        // less than 275.
        return Format("\\sl%d\\slmult1", int(std::lround(block.lineHeight() * kSingleLine / 100)));
    case QTextBlockFormat::MinimumHeight:
        return Format("\\sl%d", TwipsOfPosition(block.lineHeight()));
    case QTextBlockFormat::FixedHeight:
        return Format("\\sl-%d", TwipsOfPosition(block.lineHeight()));
    default: return {};  // single, or a distance RTF has no word for
    }
}

// A control word for a length of the block, where it has one.
std::string LengthRtf(const QTextBlockFormat& block, int property, const char* word)
{
    // A property not set reads as 0, so it gives no word, like a length that rounds to 0 twips.
    const int twips = TwipsOfPosition(block.doubleProperty(property));
    return twips != 0 ? Format("\\%s%d", word, twips) : std::string();
}

}  // namespace

bool ReadParagraphWord(std::string_view word, int param, TRtfParagraphFormat& format)
{
    static const std::map<std::string_view, int TRtfParagraphFormat::*> lengths = {
        {"li", &TRtfParagraphFormat::Left},      {"ri", &TRtfParagraphFormat::Right},
        {"fi", &TRtfParagraphFormat::FirstLine}, {"sb", &TRtfParagraphFormat::Before},
        {"sa", &TRtfParagraphFormat::After},     {"sl", &TRtfParagraphFormat::LineSpacing}};
    // Kept apart from \sl, so the two words may come in either order; SetLineSpacing combines
    // them.
    if (word == "slmult") {
        format.Multiple = param != 0;
        return true;
    }
    const auto it = lengths.find(word);
    if (it == lengths.end())
        return false;
    const bool spacing = word == "sb" || word == "sa";
    // A value out of range leaves the earlier one standing, yet the word still counts as taken.
    // Indents and \sl may be negative, space before and after may not.
    if (std::abs(param) <= kRtfMaxTwips && !(spacing && param < 0))
        format.*(it->second) = param;
    return true;
}

void SetParagraphFormat(QTextBlockFormat& block, const TRtfParagraphFormat& format,
                        std::vector<TRtfTabStop> tabs, double distance)
{
    SetLength(block, QTextFormat::BlockLeftMargin, format.Left);
    SetLength(block, QTextFormat::BlockRightMargin, format.Right);
    SetLength(block, QTextFormat::TextIndent, format.FirstLine);
    SetLength(block, QTextFormat::BlockTopMargin, format.Before);
    SetLength(block, QTextFormat::BlockBottomMargin, format.After);
    SetLineSpacing(block, format);
    // With \li720\fi-360 the first line starts at 360 twips and the others at 720.
    SetParagraphTabStops(block, ParagraphTabStops(std::move(tabs)),
                         PositionOfTwips(format.Left + format.FirstLine),
                         PositionOfTwips(format.Left), distance);
}

std::string ParagraphFormatRtf(const QTextBlockFormat& block)
{
    return LengthRtf(block, QTextFormat::TextIndent, "fi") +
           LengthRtf(block, QTextFormat::BlockLeftMargin, "li") +
           LengthRtf(block, QTextFormat::BlockRightMargin, "ri") +
           LengthRtf(block, QTextFormat::BlockTopMargin, "sb") +
           LengthRtf(block, QTextFormat::BlockBottomMargin, "sa") + LineSpacingRtf(block) +
           TabStopsRtf(RtfTabStopsOf(block));
}
