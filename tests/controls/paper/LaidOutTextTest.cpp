// Paragraphs laid out on paper and drawn into an image of a printer's
// 1200 dpi, in each font the layout checks use: italic words whose last
// glyphs draw past their advances, set right, centred and justified, each
// line moved left by that ink where it has the blank for it before its
// first glyph; set left, moved right by its first glyph's ink before its
// start where it has the blank for it after its last.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>

#include <string>

#include "controls/paper/LaidOutText.h"
#include "platform/ui/rtf/Rtf.h"
#include "support/ReportFonts.h"

namespace {

constexpr double kDpi = 1200;
constexpr int kMarginPx = 200;
// How far a glyph's ink may stand off its place by the image's rounding.
constexpr int kRoundingPx = 2;

// The left and right ends of the ink the text draws laid out `width` px
// wide, from the text's left edge (px).
std::pair<int, int> InkEnds(const std::string& rtf, const char* family, double width)
{
    QImage paper(int(width) + 2 * kMarginPx, 4000, QImage::Format_RGB32);
    paper.setDotsPerMeterX(int(kDpi / 0.0254 + 0.5));
    paper.setDotsPerMeterY(int(kDpi / 0.0254 + 0.5));
    paper.fill(Qt::white);
    QTextDocument text;
    RtfToDocument(rtf, text);
    QFont font(family);
    font.setPointSizeF(10);
    const TLaidOutText laid(text, font, width, &paper, TLaidOutText::kNoLimit,
                            TKept{false, false, /*firstInk=*/true});
    {
        QPainter painter(&paper);
        laid.Draw(painter, QPointF(kMarginPx, 0), 0, 0, laid.Count());
    }
    int left = paper.width(), right = -1;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x)
            if (qGray(paper.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left - kMarginPx, right + 1 - kMarginPx};
}

// `count` words `word` apart.
std::string Words(const std::string& word, int count)
{
    std::string words;
    for (int i = 0; i < count; ++i)
        words += word + " ";
    return words;
}

}  // namespace

// Lines of italic words ending in an "f" after a no-break space (a blank
// before each line's first glyph), set right, centred and justified, and
// lines of italic words starting with a "j" (its hook left of its advance)
// set left, in a width of 30 mm: each keeps its ink inside the width.
TEST(LaidOutText, EachLineKeepsItsGlyphsInkInsideItsWidth)
{
    const double width = 30 / 25.4 * kDpi;
    int fonts = 0;
    for (const char* family : kSchriften) {
        if (!QFontDatabase::hasFamily(family))
            continue;
        ++fonts;
        const struct {
            const char* align;
            const char* word;
        } cases[] = {{"\\ql", "jo"}, {"\\qr", "\\~kf"}, {"\\qc", "\\~kf"}, {"\\qj", "\\~kf"}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(family) + ", " + c.align);
            const auto [left, right] = InkEnds(std::string("{\\rtf1\\ansi\\pard") + c.align +
                                                   "\\i\\fs32 " + Words(c.word, 16) + "\\par}",
                                               family, width);
            EXPECT_GE(left, -kRoundingPx);
            EXPECT_LE(right, width + kRoundingPx);
        }
    }
    EXPECT_GT(fonts, 0);
}
