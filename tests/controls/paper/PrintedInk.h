#pragma once
// Where a printed letter's ink lies by its glyph, and how much of a
// descender a printed page cuts off.

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "PaperTablesFixture.h"
#include "support/PdfRendered.h"
#include "support/ReportFonts.h"

#ifdef ORVANO_HAVE_POPPLER

constexpr double kMmPerPoint = 25.4 / 72;

// Whether the letter is printed bold; slanted.
inline bool PrintedBold(const PrintedLetter& letter)
{
    return QString::fromStdString(letter.font).contains("Bold");
}
inline bool PrintedSlanted(const PrintedLetter& letter)
{
    const QString name = QString::fromStdString(letter.font);
    return name.contains("Italic") || name.contains("Oblique");
}

// The size fonts are measured at (pt): a large size, that the metrics are
// fine.
constexpr double kMeasuredPt = 400;

// The metrics of the font of `family`, bold and slanted as given, at
// kMeasuredPt, in points.
inline QFontMetricsF MeasuredMetrics(const QString& family, bool bold, bool italic)
{
    static const QImage points = [] {
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(int(std::lround(72 / 0.0254)));
        device.setDotsPerMeterY(int(std::lround(72 / 0.0254)));
        return device;
    }();
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPointSizeF(kMeasuredPt);
    return QFontMetricsF(font, &points);
}

// A printed letter's glyph on the page (mm): where its ink lies, and its
// baseline.
struct TGlyphInk {
    QRectF ink;
    double baseline = 0;
};

// The glyph of the letter in its font of `family` (bold and slanted as
// printed), from where it is drawn. Its box reaches as far as its
// advance, which may be more (a "T" kerned to the letter after it, at a
// line's end), and from its font's ascent to its descent; a box of more
// than one letter stands for its ink.
inline TGlyphInk GlyphOf(const PrintedLetter& letter, const QString& family)
{
    const QString text = QString::fromStdString(letter.text);
    if (letter.size <= 0 || text.size() != 1)
        return {{QPointF(letter.leftMm, letter.topMm), QPointF(letter.rightMm, letter.bottomMm)},
                letter.bottomMm};
    const bool bold = PrintedBold(letter), italic = PrintedSlanted(letter);
    // Of a glyph of 1 pt (mm): its ink from its origin on its baseline, and
    // its font's descent; each measured once.
    static std::map<std::tuple<QString, bool, bool, QChar>, std::pair<QRectF, double>> known;
    auto [at, fresh] = known.try_emplace({family, bold, italic, text.front()});
    if (fresh) {
        const QFontMetricsF metrics = MeasuredMetrics(family, bold, italic);
        const QRectF ink = metrics.boundingRect(text.front());
        const double mm = kMmPerPoint / kMeasuredPt;
        at->second = {QRectF(ink.topLeft() * mm, ink.bottomRight() * mm), metrics.descent() * mm};
    }
    const auto& [ink, descent] = at->second;
    const QPointF baseline(letter.leftMm, letter.bottomMm - descent * letter.size);
    return {{baseline + ink.topLeft() * letter.size, baseline + ink.bottomRight() * letter.size},
            baseline.y()};
}

// Where the letter's ink lies (mm).
inline QRectF InkOf(const PrintedLetter& letter, const QString& family)
{
    return GlyphOf(letter, family).ink;
}

// Whether the pixel is a letter's ink: dark, and not the blue of a table's
// lines.
inline bool LetterInk(QRgb pixel)
{
    return !IsBlueLine(pixel) && qGray(pixel) < 192;
}

// Whether the letter is printed in a font of `family`.
inline bool InFamily(const PrintedLetter& letter, const QString& family)
{
    return QString::fromStdString(letter.font).remove(' ').startsWith(QString(family).remove(' '));
}

// The family of the fonts the layout checks use the letter is printed in;
// else the family its font's name in the file gives ("LiberationSerif" of
// "LiberationSerif-Italic", which fonts are found by without blanks too);
// `otherwise` where it has none.
inline QString FamilyOf(const PrintedLetter& letter, const QString& otherwise)
{
    for (const char* family : kSchriften)
        if (InFamily(letter, family))
            return family;
    QString name = QString::fromStdString(letter.font);
    name = name.mid(name.indexOf('+') + 1);  // its subset's tag
    name = name.left(name.indexOf('-'));     // its style
    return name.isEmpty() ? otherwise : name;
}

// Whether the glyph of a letter of `size` (pt) reaches below its baseline:
// as far as a tenth of its size.
inline bool HasDescender(const TGlyphInk& glyph, double size)
{
    constexpr double kDescenderShare = 0.1;
    return glyph.ink.bottom() - glyph.baseline >= kDescenderShare * size * kMmPerPoint;
}

// How far above the lowest point of its glyph (mm) the ink of each letter
// of `family` reaching below its baseline ends on page `index` of the PDF
// file, read at `dpi`: what of its descender is cut off. Each with its
// letter.
inline std::vector<std::pair<PrintedLetter, double>> DescendersCut(
    const std::string& pdf, int index, const std::vector<PrintedLetter>& letters,
    const QString& family, double dpi)
{
    std::vector<std::pair<PrintedLetter, TGlyphInk>> descending;
    QRectF area;
    for (const PrintedLetter& letter : letters) {
        const TGlyphInk glyph = GlyphOf(letter, family);
        if (InFamily(letter, family) && letter.text.size() == 1 &&
            HasDescender(glyph, letter.size)) {
            descending.emplace_back(letter, glyph);
            area |= glyph.ink.adjusted(-1, -1, 1, 1);
        }
    }
    if (descending.empty())
        return {};
    const QImage image = RenderedPdfArea(pdf, index, dpi, area);
    const double pxPerMm = dpi / 25.4;
    const QPoint origin(int(area.left() * pxPerMm), int(area.top() * pxPerMm));  // px
    std::vector<std::pair<PrintedLetter, double>> cut;
    for (const auto& [letter, glyph] : descending) {
        const QRectF& ink = glyph.ink;
        const int left = std::max(0, int(ink.left() * pxPerMm) - origin.x());
        const int right = std::min(image.width() - 1, int(ink.right() * pxPerMm) - origin.x());
        const int top = std::max(0, int(ink.top() * pxPerMm) - origin.y());
        const int bottom =
            std::min(image.height() - 1, int(ink.bottom() * pxPerMm) - origin.y() + 1);
        int lowest = -1;
        for (int y = top; y <= bottom; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = left; x <= right; ++x)
                if (LetterInk(line[x]))
                    lowest = y;
        }
        const double end = (origin.y() + lowest + 1) / pxPerMm;
        cut.emplace_back(letter, lowest < 0 ? ink.height() : std::max(0.0, ink.bottom() - end));
    }
    return cut;
}

#endif
