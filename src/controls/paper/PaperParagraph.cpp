/*
 * Turns one paragraph's block format into pixel positions for its lines. The constructor scales
 * and clamps the indents and spaces once; the const methods then answer from those fields, so one
 * object serves all lines of its paragraph. Place chooses by line height type and relies on
 * LineHeight, which hands the spacing rule to Qt.
 */
#include "controls/paper/PaperParagraph.h"

#include <QTextFormat>

#include <algorithm>
#include <cmath>

namespace {

// The share of the text's width a line keeps whatever its indents.
constexpr double kLeastWidth = 0.25;

}  // namespace

TPaperParagraph::TPaperParagraph(const QTextBlockFormat& format, double width, double scale)
    : width_(width),
      scale_(scale),
      lineHeightType_(format.lineHeightType()),
      lineHeight_(format.lineHeight())
{
    const double most = width * (1 - kLeastWidth);
    left_ = std::clamp(format.leftMargin() * scale, 0.0, most);
    first_ = std::clamp((format.leftMargin() + format.textIndent()) * scale, 0.0, most);
    // The right indent is clamped last, to what the larger left indent leaves: at width 400, a
    // left of 250 allows a right of at most 50, so 100 remain.
    right_ = std::clamp(format.rightMargin() * scale, 0.0, most - std::max(left_, first_));
    before_ = std::max(format.topMargin(), 0.0) * scale;
    after_ = std::max(format.bottomMargin(), 0.0) * scale;
}

double TPaperParagraph::Left(int index) const
{
    return index == 0 ? first_ : left_;
}

double TPaperParagraph::Width(int index) const
{
    return width_ - Left(index) - right_;
}

double TPaperParagraph::SpaceBelow(const TPaperParagraph& above) const
{
    return std::max(before_, above.after_);
}

double TPaperParagraph::LineHeight(const TLineMetrics& line) const
{
    QTextBlockFormat format;
    // The stored height is in Qt's unit or per cent, so the scale is passed to Qt below instead of
    // being applied here.
    if (lineHeightType_ != QTextBlockFormat::SingleHeight)
        format.setLineHeight(lineHeight_, lineHeightType_);
    return format.lineHeight(std::ceil(line.ascent + line.descent + line.leading), scale_);
}

// The place of a line of exact spacing: the baseline four fifths down it,
// or lower where the line holds a picture reaching higher, the line's place
// then grown by as much.
TPaperParagraph::TLinePlace TPaperParagraph::ExactPlace(const TLineMetrics& line,
                                                        bool holdsPicture) const
{
    const double spacing = LineHeight(line);
    const double above = line.ascent + std::max(line.leading, 0.0);
    const double baseline = holdsPicture ? std::max(spacing * 4 / 5, above) : spacing * 4 / 5;
    const double height = baseline + spacing / 5;
    // Negative where the text is taller than its share: spacing 20 and ascent 18 give baseline 16
    // and shift -2, so the line is clipped.
    const double shift = baseline - above;
    return {shift, height, height, shift < 0 || shift + line.Height() > height};
}

TPaperParagraph::TLinePlace TPaperParagraph::Place(const TLineMetrics& line,
                                                   bool holdsPicture) const
{
    switch (lineHeightType_) {
    case QTextBlockFormat::FixedHeight: return ExactPlace(line, holdsPicture);
    case QTextBlockFormat::MinimumHeight: {
        const double height = LineHeight(line);
        // The extra room goes above the text: a 15 px line with minimum 20 is shifted by 5.
        return {height - line.Height(), height, height, false};
    }
    // With ascent 12, descent 4 and leading -1, lines advance by 15, but the last one keeps its
    // full 16.
    case QTextBlockFormat::SingleHeight: return {0, LineHeight(line), std::ceil(line.Height())};
    default: return {0, LineHeight(line), LineHeight(line)};
    }
}

bool TPaperParagraph::Close() const
{
    return lineHeightType_ == QTextBlockFormat::ProportionalHeight && lineHeight_ < 100;
}

double TPaperParagraph::ReachBelow(const TLineMetrics& line) const
{
    return Close() ? std::max(0.0, line.Height() - LineHeight(line)) : 0;
}
