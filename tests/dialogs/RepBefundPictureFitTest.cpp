// Pictures larger than a findings text's box, and lines of exact spacing
// lower than what they hold, in the findings report: a picture scaled down
// to its line's width and the detail band's height, printed whole, every
// word beside and around it printed, the continuation mark never on it; a
// line of exact spacing cut to its place or grown to hold its picture,
// nothing of it over the lines above or above its box. In two fonts, at a
// printer's 300 dpi and the PDF's 1200.
#include <gtest/gtest.h>

#include "RepBefundFixture.h"

#include <QColor>
#include <QFontDatabase>
#include <QImage>
#include <QRectF>

#include <functional>
#include <string>
#include <vector>

#include "support/PdfRendered.h"
#include "support/RtfPictures.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

using RepBefundBildGroesse = RepBefund;

constexpr double kRenderDpi = 100;
// A pixel of the rendered pages, which a box found on them may be off by.
constexpr double kPixelMm = 25.4 / kRenderDpi;
constexpr double kTwipsPerMm = 1440 / 25.4;

// Where the findings text qrrtBefund's box and the detail band lie (mm).
const QRectF kBefundBox(kLeft + 2.6, kDetailTop + 40.5, 246.1, 26.5);
const QRectF kBand(kLeft, kDetailTop, 252.1, 158.8);

// A PNG picture of one colour shown at `mm` (none: at its pixels).
std::string Picture(QColor colour, QSize pixels, QSizeF mm = {})
{
    const std::string size =
        mm.isEmpty() ? std::string()
                     : "\\picwgoal" + std::to_string(std::lround(mm.width() * kTwipsPerMm)) +
                           "\\pichgoal" + std::to_string(std::lround(mm.height() * kTwipsPerMm));
    return testrtf::Pict("\\pngblip" + size, testrtf::Png(colour, pixels.width(), pixels.height()));
}

std::function<bool(QColor)> Like(QColor wanted)
{
    return [wanted](QColor c) {
        return std::abs(c.red() - wanted.red()) < 40 && std::abs(c.green() - wanted.green()) < 40 &&
               std::abs(c.blue() - wanted.blue()) < 40;
    };
}

// The printed pages: each page's words and its picture at kRenderDpi.
struct Page {
    std::vector<Word> words;
    QImage image;
};

std::vector<Page> Printed(const std::string& pdf)
{
    std::vector<Page> pages;
    double width = 0, height = 0;
    int count = 1;
    for (int i = 0; i < count; ++i)
        pages.push_back({Words(pdf, width, height, count, i), RenderedPdfPage(pdf, i, kRenderDpi)});
    return pages;
}

// The box (mm) of the pixels of `colour` on the page; empty without.
QRectF ColourBox(const Page& page, QColor colour)
{
    return PixelBoxMm(page.image, kRenderDpi, QRectF(0, 0, 297, 210), Like(colour));
}

// The share of the box's pixels that are of `colour`.
double Filled(const Page& page, QColor colour, const QRectF& box)
{
    const double pxPerMm = kRenderDpi / 25.4;
    int all = 0, of = 0;
    for (int y = int(std::ceil(box.top() * pxPerMm)); y < int(box.bottom() * pxPerMm); ++y)
        for (int x = int(std::ceil(box.left() * pxPerMm)); x < int(box.right() * pxPerMm); ++x) {
            ++all;
            of += Like(colour)(page.image.pixelColor(x, y));
        }
    return all > 0 ? double(of) / all : 0;
}

bool Inside(const QRectF& inner, const QRectF& outer, double slack = 0.3)
{
    return outer.adjusted(-slack, -slack, slack, slack).contains(inner);
}

bool Meets(const Word& w, const QRectF& box)
{
    return QRectF(QPointF(w.left, w.top), QPointF(w.right, w.bottom)).intersects(box);
}

// The words of the pages' detail band in their order, the headings and
// the continuation mark left out.
std::vector<std::string> TextWords(const std::vector<Page>& pages)
{
    static const std::vector<std::string> around = {
        "Kommentar", "Befund", "Medikation", "Diagnose", "kurz",         "Fortsetzung",
        "auf",       "der",    "nächsten",   "Seite",    "(Fortsetzung)"};
    std::vector<std::string> all;
    for (const Page& page : pages)
        for (const Word& w : page.words)
            if (Meets(w, kBand) && std::find(around.begin(), around.end(), w.text) == around.end())
                all.push_back(w.text);
    return all;
}

// Calls each(font) for the first two installed fonts a practice's desktop
// may give the report.
template <class Each>
int InTwoFonts(TQRRichText& text, Each each)
{
    int fonts = 0;
    InEachFont(text, [&](const std::string& schrift) {
        if (++fonts <= 2)
            each(schrift);
    });
    return std::min(fonts, 2);
}

}  // namespace

// A picture wider than the box (352 mm), one higher than the detail band
// (282 mm), the high one in a line with its caption before and after it,
// and a screenshot as a rich-text control stores it (1920 x 1080 pixels,
// no goal size): each printed once, whole and in its proportions, inside
// the box on the first page or inside the band on a following one, within
// the text's width; every word of the text printed, in its order, the
// line before the picture no higher than its text (the second page holds
// the picture and what follows); the continuation mark on none of them.
TEST_F(RepBefundBildGroesse, LargePicturesPrintWholeWithEveryWord)
{
    struct Case {
        const char* name;
        std::string rtf;
        std::string words;
        QColor colour;
        double ratio;  // width to height
        std::size_t pages;
    };
    const QColor red(220, 0, 0), blue(0, 0, 220), green(0, 160, 0), violet(140, 0, 160);
    const Case cases[] = {
        {"breit", "Vor dem Bild\\par " + Picture(red, {70, 10}, {352, 50}) + "\\par Nach dem Bild",
         "Vor dem Bild Nach dem Bild", red, 352 / 50.0, 2},
        {"hoch", "Vor dem Bild\\par " + Picture(blue, {10, 28}, {100, 282}) + "\\par Nach dem Bild",
         "Vor dem Bild Nach dem Bild", blue, 100 / 282.0, 2},
        {"mit Bildunterschrift",
         "Abb. 1: " + Picture(green, {10, 28}, {100, 282}) +
             " Ruhe-EKG 12 Kan\\'e4le, Sinusrhythmus 72/min.\\par Beurteilung folgt",
         "Abb. 1: Ruhe-EKG 12 Kanäle, Sinusrhythmus 72/min. Beurteilung folgt", green, 100 / 282.0,
         3},
        {"Bildschirmfoto", "Vor " + Picture(violet, {1920, 1080}) + " Nach\\par Ende",
         "Vor Nach Ende", violet, 1920 / 1080.0, 2},
    };
    const QRectF column(kBefundBox.left(), kBand.top(), kBefundBox.width(), kBand.height());
    form_.qrrtKommentar->SetRtf("kurz");
    const int fonts = InTwoFonts(*form_.qrrtBefund, [&](const std::string& schrift) {
        for (const Case& c : cases) {
            form_.qrrtBefund->SetRtf("{\\rtf1\\ansi\\ansicpg1252\\fs20 " + c.rtf + "\\par}");
            for (int dpi : {300, 1200}) {
                SCOPED_TRACE(schrift + ", " + c.name + ", " + std::to_string(dpi) + " dpi");
                PrintAt(dpi);
                const std::vector<Page> pages = Printed(pdf_);
                EXPECT_EQ(pages.size(), c.pages);
                EXPECT_EQ(TextWords(pages), Split(c.words));
                int shown = 0;
                for (std::size_t p = 0; p < pages.size(); ++p) {
                    const QRectF picture = ColourBox(pages[p], c.colour);
                    if (picture.isEmpty())
                        continue;
                    ++shown;
                    EXPECT_TRUE(Inside(picture, p == 0 ? kBefundBox : column)) << p;
                    EXPECT_NEAR(picture.width() / picture.height(), c.ratio, c.ratio * 0.03);
                    EXPECT_GT(Filled(pages[p], c.colour, picture), 0.97);
                    for (const Word& w : pages[p].words)
                        EXPECT_FALSE(Meets(w, picture.adjusted(0.3, 0.3, -0.3, -0.3))) << w.text;
                }
                EXPECT_EQ(shown, 1);
            }
        }
    });
    EXPECT_EQ(fonts, 2);
}

// Ten photographs of 2400 x 1600 pixels at their size (wider than the
// box), each after a line naming it: each printed whole on a page of its
// own with the line before it (the first one's staying in the box on the
// first page), no page holding only that line, eleven pages in all.
TEST_F(RepBefundBildGroesse, APictureTakesTheLineLeadingToItToItsPage)
{
    std::string rtf = "{\\rtf1\\ansi\\fs20 ";
    const std::string photo = Picture(QColor(0, 0, 220), {240, 160}, {635, 423.3});
    for (int i = 1; i <= 10; ++i)
        rtf += "Bild " + std::to_string(i) + ": Ruhe-EKG\\par " + photo + "\\par ";
    form_.qrrtKommentar->SetRtf("kurz");
    form_.qrrtBefund->SetRtf(rtf + "}");
    for (int dpi : {300, 1200}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        PrintAt(dpi);
        const std::vector<Page> pages = Printed(pdf_);
        EXPECT_EQ(pages.size(), 11u);
        for (std::size_t p = 1; p < pages.size(); ++p) {
            SCOPED_TRACE(p);
            const QRectF picture = ColourBox(pages[p], QColor(0, 0, 220));
            ASSERT_FALSE(picture.isEmpty());
            EXPECT_TRUE(Inside(picture, kBand));
            EXPECT_NEAR(picture.width() / picture.height(), 1.5, 0.05);
            // The first picture's line stays in the box on the first page.
            const Word* named = Find(pages[p].words, std::to_string(p) + ":");
            ASSERT_EQ(named != nullptr, p > 1);
            if (named)
                EXPECT_LT(named->bottom, picture.top());
        }
    }
}

// A picture of 30 mm on the fourth of lines of exactly 12 points, as
// letter templates set them: its line grows to hold it, the three lines
// above it uncovered, the words beside it on its line; in two fonts at 300
// and 1200 dpi.
TEST_F(RepBefundBildGroesse, ALineOfExactSpacingGrowsToHoldItsPicture)
{
    const QColor green(0, 160, 0);
    std::string rtf = "{\\rtf1\\ansi\\pard\\sl-240\\slmult0\\fs20 ";
    for (int i = 1; i <= 8; ++i)
        rtf += "Zeile " + std::to_string(i) + " mit Befundtext\\par ";
    rtf += "Vor " + Picture(green, {30, 30}, {30, 30}) + " Nach\\par Schluss\\par}";
    form_.qrrtKommentar->SetRtf("kurz");
    form_.qrrtBefund->SetRtf(rtf);
    const int fonts = InTwoFonts(*form_.qrrtBefund, [&](const std::string& schrift) {
        for (int dpi : {300, 1200}) {
            SCOPED_TRACE(schrift + ", " + std::to_string(dpi) + " dpi");
            PrintAt(dpi);
            const std::vector<Page> pages = Printed(pdf_);
            ASSERT_EQ(pages.size(), 2u);
            const Page& page = pages[1];
            const QRectF picture = ColourBox(page, green);
            ASSERT_FALSE(picture.isEmpty());
            EXPECT_NEAR(picture.width(), 30, 0.3);
            EXPECT_NEAR(picture.height(), 30, 0.3);
            EXPECT_TRUE(Inside(picture, kBand));
            int above = 0;
            for (const Word& w : page.words) {
                if (w.text == "Zeile") {
                    ++above;
                    EXPECT_LE(w.bottom, picture.top() + kPixelMm);
                }
                EXPECT_FALSE(Meets(w, picture.adjusted(0.3, 0.3, -0.3, -0.3))) << w.text;
            }
            EXPECT_GE(above, 3);
            const Word* nach = Find(page.words, "Nach");
            ASSERT_NE(nach, nullptr);
            EXPECT_NEAR(nach->bottom, picture.bottom(), 1.5);  // on the picture's line
            EXPECT_NE(Find(page.words, "Schluss"), nullptr);
        }
    });
    EXPECT_EQ(fonts, 2);
}

// A first line of 20 points with descenders under exactly 10 points: cut
// to its place, nothing of it above the box (over the heading "Befund") nor
// over the line below, which prints as it does below a first line of
// nothing; in two fonts at 300 and 1200 dpi.
TEST_F(RepBefundBildGroesse, ALineOfExactSpacingIsCutToItsPlace)
{
    const auto text = [](const char* first) {
        return std::string("{\\rtf1\\ansi\\pard\\sl-200\\slmult0{\\fs40 ") + first +
               "}\\par\\fs20 Zweite Zeile mit Befundtext\\par}";
    };
    // The place of the second line, less the rendered pixel it shares with
    // the first's.
    const double line = 10 * 25.4 / 72;
    const QRectF second(kBefundBox.left(), kBefundBox.top() + line + kPixelMm, 60, line - kPixelMm);
    const double pxPerMm = kRenderDpi / 25.4;
    const QRect secondPx(int(second.left() * pxPerMm), int(second.top() * pxPerMm),
                         int(second.width() * pxPerMm), int(second.height() * pxPerMm));
    form_.qrrtKommentar->SetRtf("kurz");
    const int fonts = InTwoFonts(*form_.qrrtBefund, [&](const std::string& schrift) {
        for (int dpi : {300, 1200}) {
            SCOPED_TRACE(schrift + ", " + std::to_string(dpi) + " dpi");
            form_.qrrtBefund->SetRtf(text("\\~"));
            PrintAt(dpi);
            const std::vector<Page> alone = Printed(pdf_);
            form_.qrrtBefund->SetRtf(text("Gypsy gyp"));
            PrintAt(dpi);
            const std::vector<Page> pages = Printed(pdf_);
            ASSERT_EQ(pages.size(), 1u);
            const Word* heading = Find(pages[0].words, "Befund");
            ASSERT_NE(heading, nullptr);
            EXPECT_TRUE(InkBox(pages[0].image, kRenderDpi,
                               QRectF(QPointF(kBefundBox.left(), heading->bottom + 0.2),
                                      QPointF(kBefundBox.right(), kBefundBox.top() - kPixelMm)))
                            .isEmpty());
            EXPECT_FALSE(
                InkBox(pages[0].image, kRenderDpi, QRectF(kBefundBox.topLeft(), QSizeF(60, line)))
                    .isEmpty());
            EXPECT_EQ(pages[0].image.copy(secondPx), alone[0].image.copy(secondPx));
            EXPECT_NE(Find(pages[0].words, "Gypsy"), nullptr);
        }
    });
    EXPECT_EQ(fonts, 2);
}

// A line of text higher than a page (an "I" of 500 points, at the text's
// right edge) on a following page: cut above the continuation mark, which
// stands below it uncovered.
TEST_F(RepBefundBildGroesse, ALineHigherThanAPageIsCutAboveTheMark)
{
    form_.qrrtKommentar->SetRtf("kurz");
    form_.qrrtBefund->SetRtf(
        "{\\rtf1\\ansi\\fs20 Vorher\\par\\qr\\fs1000 I\\par\\ql\\fs20 Danach\\par}");
    for (int dpi : {300, 1200}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        PrintAt(dpi);
        const std::vector<Page> pages = Printed(pdf_);
        ASSERT_EQ(pages.size(), 3u);
        const Word* mark = Find(pages[1].words, "Fortsetzung");
        ASSERT_NE(mark, nullptr);
        const QRectF glyph = InkBox(pages[1].image, kRenderDpi,
                                    QRectF(QPointF(kBefundBox.right() - 60, kBand.top() + 10),
                                           QPointF(kBefundBox.right(), kBand.bottom() - 1)));
        ASSERT_FALSE(glyph.isEmpty());
        EXPECT_LT(glyph.bottom(), mark->top + kPixelMm);
        EXPECT_GT(glyph.bottom(), mark->top - 5);  // cut, not ending early
    }
}

#endif
