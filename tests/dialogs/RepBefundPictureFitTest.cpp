// Pictures larger than a findings text's box, and lines of exact spacing
// or of spacing closer than single lower than what they hold, in the
// findings report: a picture scaled down to its line's width and the
// detail band's height, printed whole, every word beside and around it
// printed, the continuation mark never on it; such a line cut to its place
// or grown to hold its picture, nothing of it over the lines above or
// above its box, nothing of the lines below over its picture. In two
// fonts, at a printer's 300 dpi and the PDF's 1200.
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
using Page = PrintedPage;

std::vector<Page> Printed(const std::string& pdf)
{
    return PrintedPages(pdf, kRenderDpi);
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

// The rendered pixels of a place on the page (mm).
QRect PixelsOf(const QRectF& mm)
{
    const double pxPerMm = kRenderDpi / 25.4;
    return QRect(int(mm.left() * pxPerMm), int(mm.top() * pxPerMm), int(mm.width() * pxPerMm),
                 int(mm.height() * pxPerMm));
}

// Whether nothing is drawn between the heading "Befund" and the top of the
// findings text's box.
bool NothingAboveTheBox(const Page& page)
{
    const Word* heading = Find(page.words, "Befund");
    return heading && InkBox(page.image, kRenderDpi,
                             QRectF(QPointF(kBefundBox.left(), heading->bottom + 0.2),
                                    QPointF(kBefundBox.right(), kBefundBox.top() - kPixelMm)))
                          .isEmpty();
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

namespace {

constexpr double kMarkRenderDpi = 300;

// Whether the pixel is of the paper of a picture's mark.
bool MarkPaper(QColor c)
{
    return c.red() >= 236 && c.red() <= 251 && std::abs(c.red() - c.green()) < 4 &&
           std::abs(c.red() - c.blue()) < 4;
}

// The height (mm) of the ink of the first line of the words inside `box`
// (mm) of the page at kMarkRenderDpi; 0 without words. `words` their box.
double FirstLineInkMm(const QImage& page, const QRectF& box, QRectF& words)
{
    const double pxPerMm = kMarkRenderDpi / 25.4;
    const QRect area = QRectF(box.topLeft() * pxPerMm, box.size() * pxPerMm)
                           .toAlignedRect()
                           .adjusted(3, 3, -3, -3)
                           .intersected(page.rect());
    int first = -1, rows = 0;
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool any = false;
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(page.pixel(x, y)) < 130) {
                any = true;
                ink |= QRect(x, y, 1, 1);
            }
        if (any && first < 0)
            first = y;
        if (any && y == first + rows)
            ++rows;
    }
    words = QRectF(ink.topLeft() / pxPerMm, ink.size() / pxPerMm);
    return rows / pxPerMm;
}

}  // namespace

// The mark of a picture that is not decoded (of 20000 x 20000 pixels
// without a goal size, a damaged screenshot, metafiles of 60 x 30, 20 x 10
// and 5 x 5 mm) in a text of 10 points, printed at 300 and 1200 dpi: its
// box inside the text's box or column; its words inside its box,
// lettered as high as the words around it are (their ink within a fifth),
// in the box of 20 x 10 mm smaller but not below 6 points, in that of 5 x 5
// mm none.
TEST_F(RepBefundBildGroesse, TheMarkOfAPictureNotShownIsLetteredAsTheTextAroundIt)
{
    std::string damaged = testrtf::Png(Qt::red, 1920, 1080);
    damaged[damaged.size() / 2] ^= 0x55;
    const auto metafile = [](int widthTwips, int heightTwips) {
        return testrtf::Pict("\\wmetafile8\\picwgoal" + std::to_string(widthTwips) + "\\pichgoal" +
                                 std::to_string(heightTwips),
                             testrtf::Metafile());
    };
    struct Case {
        const char* name;
        std::string pict;
        double least;  // the words' ink to that around at least
    };
    const Case cases[] = {
        {"20000 x 20000 Pixel", testrtf::Pict("\\dibitmap\\picw20000\\pich20000", ""), 0.8},
        {"beschädigtes Bildschirmfoto", testrtf::Pict("\\pngblip", damaged), 0.8},
        {"60 x 30 mm", metafile(3402, 1701), 0.8},
        {"20 x 10 mm", metafile(1134, 567), 0.8 * 6 / 10},
        {"5 x 5 mm", metafile(283, 283), 0},
    };
    const QRectF column(kBefundBox.left(), kBand.top(), kBefundBox.width(), kBand.height());
    form_.qrrtKommentar->SetRtf("kurz");
    for (const Case& c : cases) {
        form_.qrrtBefund->SetRtf("{\\rtf1\\ansi\\fs20 Vor " + c.pict + " Nach\\par}");
        for (int dpi : {300, 1200}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(dpi) + " dpi");
            PrintAt(dpi);
            double width = 0, height = 0;
            int pages = 1, marks = 0;
            for (int p = 0; p < pages; ++p) {
                const std::vector<Word> words = Words(pdf_, width, height, pages, p);
                const QImage page = RenderedPdfPage(pdf_, p, kMarkRenderDpi);
                const QRectF box =
                    PixelBoxMm(page, kMarkRenderDpi, QRectF(0, 0, 297, 210), MarkPaper);
                const Word* nach = Find(words, "Nach");
                if (box.isEmpty() || !nach)
                    continue;
                ++marks;
                EXPECT_TRUE(Inside(box, p == 0 ? kBefundBox : column)) << p;
                QRectF ink;
                const double letters = FirstLineInkMm(page, box, ink);
                // The ink of the black word after it, whatever is beside it.
                const double around = PixelBoxMm(page, kMarkRenderDpi,
                                                 QRectF(QPointF(nach->left, nach->top),
                                                        QPointF(nach->right, nach->bottom)),
                                                 [](QColor c) { return qGray(c.rgb()) < 100; })
                                          .height();
                if (c.least == 0) {
                    EXPECT_EQ(letters, 0);
                    continue;
                }
                EXPECT_TRUE(Inside(ink, box, 0)) << p;
                EXPECT_GT(letters, around * c.least);
                EXPECT_LT(letters, around * 1.2);
            }
            EXPECT_EQ(marks, 1);
        }
    }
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

// A picture of 30 mm on a line below lines of exactly 12 points, as
// letter templates set them, and below lines spaced at three quarters of
// single (\sl180\slmult1): its line grows to hold it, the lines above it
// uncovered (their descenders too), nothing of the lines below it drawn
// over it, the words beside it on its line; in two fonts at 300 and 1200
// dpi.
TEST_F(RepBefundBildGroesse, ALineOfCloseSpacingGrowsToHoldItsPicture)
{
    const QColor green(0, 160, 0);
    form_.qrrtKommentar->SetRtf("kurz");
    for (const char* spacing : {"\\sl-240\\slmult0", "\\sl180\\slmult1"}) {
        std::string rtf = std::string("{\\rtf1\\ansi\\pard") + spacing + "\\fs20 ";
        for (int i = 1; i <= 12; ++i)
            rtf += "Zeile " + std::to_string(i) + " gypsy Befundtext\\par ";
        rtf += "Vor " + Picture(green, {30, 30}, {30, 30}) +
               " Nach\\par Schluss gypsy\\par Ende\\par}";
        form_.qrrtBefund->SetRtf(rtf);
        const int fonts = InTwoFonts(*form_.qrrtBefund, [&](const std::string& schrift) {
            for (int dpi : {300, 1200}) {
                SCOPED_TRACE(schrift + ", " + spacing + ", " + std::to_string(dpi) + " dpi");
                PrintAt(dpi);
                const std::vector<Page> pages = Printed(pdf_);
                ASSERT_EQ(pages.size(), 2u);
                const Page& page = pages[1];
                const QRectF picture = ColourBox(page, green);
                ASSERT_FALSE(picture.isEmpty());
                EXPECT_NEAR(picture.width(), 30, 0.3);
                EXPECT_NEAR(picture.height(), 30, 0.3);
                EXPECT_TRUE(Inside(picture, kBand));
                EXPECT_GT(Filled(page, green, picture.adjusted(0.3, 0.3, -0.3, -0.3)), 0.999);
                int above = 0;
                for (const Word& w : page.words) {
                    if (w.text == "gypsy" && w.bottom < picture.center().y()) {
                        ++above;
                        EXPECT_LE(w.bottom, picture.top() + kPixelMm);
                    }
                    if (w.text == "Schluss" || w.text == "Ende")
                        EXPECT_GE(w.top, picture.bottom() - kPixelMm) << w.text;
                    EXPECT_FALSE(Meets(w, picture.adjusted(0.3, 0.3, -0.3, -0.3))) << w.text;
                }
                EXPECT_GE(above, 3);
                const Word* nach = Find(page.words, "Nach");
                ASSERT_NE(nach, nullptr);
                EXPECT_NEAR(nach->bottom, picture.bottom(), 1.5);  // on the picture's line
                EXPECT_NE(Find(page.words, "Ende"), nullptr);
            }
        });
        EXPECT_EQ(fonts, 2);
    }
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
    const QRect second = PixelsOf(
        QRectF(kBefundBox.left(), kBefundBox.top() + line + kPixelMm, 60, line - kPixelMm));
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
            EXPECT_TRUE(NothingAboveTheBox(pages[0]));
            EXPECT_FALSE(
                InkBox(pages[0].image, kRenderDpi, QRectF(kBefundBox.topLeft(), QSizeF(60, line)))
                    .isEmpty());
            EXPECT_EQ(pages[0].image.copy(second), alone[0].image.copy(second));
            EXPECT_NE(Find(pages[0].words, "Gypsy"), nullptr);
        }
    });
    EXPECT_EQ(fonts, 2);
}

// Lines spaced at three quarters of single (\sl180\slmult1), the first of
// 20 points: nothing of it above the box; its descenders reach into the
// line of 10 points below no further than that line's own size lets a
// line reach into it, the rest of them cut (below that, the line prints
// as under a first line without descenders); a line of the text's size
// keeps its descenders whole over the line below (it prints as when
// nothing follows it); in two fonts at 300 and 1200 dpi.
TEST_F(RepBefundBildGroesse, ALineOfCloseProportionalSpacingIsCutWhereItMeetsASmallerLine)
{
    // The first line, the second, and what follows it.
    const auto text = [](const char* first, const char* after) {
        return std::string("{\\rtf1\\ansi\\pard\\sl180\\slmult1{\\fs40 ") + first +
               "}\\par\\fs20 Zweite Zeile gypsy" + after + "}";
    };
    const char* third = "\\par\\qr .\\par";
    const auto printed = [this](const std::string& rtf, int dpi) {
        form_.qrrtBefund->SetRtf(rtf);
        PrintAt(dpi);
        return Printed(pdf_);
    };
    form_.qrrtKommentar->SetRtf("kurz");
    const int fonts = InTwoFonts(*form_.qrrtBefund, [&](const std::string& schrift) {
        for (int dpi : {300, 1200}) {
            SCOPED_TRACE(schrift + ", " + std::to_string(dpi) + " dpi");
            const std::vector<Page> plain = printed(text("Hallo HOHL", third), dpi);
            const std::vector<Page> pages = printed(text("Gypsy gyp", third), dpi);
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_TRUE(NothingAboveTheBox(pages[0]));
            EXPECT_NE(Find(pages[0].words, "Gypsy"), nullptr);
            const Word* zweite = Find(pages[0].words, "Zweite");
            ASSERT_NE(zweite, nullptr);
            // Below a quarter of the second line's height and a pixel.
            const QRect below = PixelsOf(QRectF(QPointF(kBefundBox.left(), zweite->top + 1.3),
                                                QPointF(kBefundBox.left() + 100, zweite->bottom)));
            EXPECT_TRUE(pages[0].image.copy(below) == plain[0].image.copy(below));
            // The second line's descenders, and the third line's place.
            const std::vector<Page> last = printed(text("Hallo HOHL", ""), dpi);  // ends the text
            const QRect descenders =
                PixelsOf(QRectF(QPointF(kBefundBox.left(), zweite->top),
                                QPointF(kBefundBox.left() + 100, zweite->bottom + 5)));
            EXPECT_TRUE(plain[0].image.copy(descenders) == last[0].image.copy(descenders));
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
