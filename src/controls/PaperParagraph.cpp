#include "controls/PaperParagraph.h"

#include <QTextFormat>
#include <QTextLayout>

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
    // At least a quarter of the width stays for text: with width 400 and a scaled left margin of
    // 350, left_ is 300 and right_ can only be 0, leaving 100.
    const double most = width * (1 - kLeastWidth);
    left_ = std::clamp(format.leftMargin() * scale, 0.0, most);
    first_ = std::clamp((format.leftMargin() + format.textIndent()) * scale, 0.0, most);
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
    // Neighbouring margins overlap instead of adding up: 12 and 8 give 12.
    return std::max(before_, above.after_);
}

double TPaperParagraph::LineHeight(const QTextLine& line) const
{
    QTextBlockFormat format;
    if (lineHeightType_ != QTextBlockFormat::SingleHeight)
        format.setLineHeight(lineHeight_, lineHeightType_);
    return format.lineHeight(std::ceil(line.ascent() + line.descent() + line.leading()), scale_);
}

double TPaperParagraph::Shift(const QTextLine& line) const
{
    switch (lineHeightType_) {
    case QTextBlockFormat::FixedHeight:
        // The baseline four fifths down the line's place.
        return LineHeight(line) * 4 / 5 - line.ascent() - std::max(line.leading(), 0.0);
    // Height gained over the line's own goes above the text.
    case QTextBlockFormat::MinimumHeight: return LineHeight(line) - line.height();
    default: return 0;
    }
}

double TPaperParagraph::Advance(const QTextLine& line) const
{
    return LineHeight(line);
}

double TPaperParagraph::Height(const QTextLine& line) const
{
    // Single height takes the line's own height, without adding its leading as Advance does.
    return lineHeightType_ == QTextBlockFormat::SingleHeight ? std::ceil(line.height())
                                                             : LineHeight(line);
}
