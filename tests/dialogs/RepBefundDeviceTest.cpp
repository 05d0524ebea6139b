// The findings report on devices of other resolutions than the paper's:
// printers of 300 and 600 dpi and the preview at 96 dpi draw the one layout
// at their own scale.
#include <gtest/gtest.h>

#include "RepBefundFixture.h"

#include <QColor>
#include <QFontDatabase>
#include <QImage>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "support/NumberedParagraphs.h"
#include "support/PdfPages.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

using RepBefundGeraete = RepBefund;

// The words of every page of a PDF file, page by page.
std::vector<std::vector<Word>> AllWords(const std::string& file, double& widthMm, double& heightMm)
{
    int pages = 0;
    std::vector<std::vector<Word>> all{Words(file, widthMm, heightMm, pages)};
    for (int page = 1; page < pages; ++page)
        all.push_back(Words(file, widthMm, heightMm, pages, page));
    return all;
}

// Whether the pixel is ink rather than paper.
bool Ink(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 160;
}

// The box (mm) of the ink of `image` (at `dpi`) within `area` (mm); empty
// without ink.
QRectF InkBox(const QImage& image, double dpi, const QRectF& area)
{
    const double pxPerMm = dpi / 25.4;
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = int(area.top() * pxPerMm); y < int(std::ceil(area.bottom() * pxPerMm)); ++y)
        for (int x = int(area.left() * pxPerMm); x < int(std::ceil(area.right() * pxPerMm)); ++x)
            if (Ink(image, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    if (right < 0)
        return {};
    return {left / pxPerMm, top / pxPerMm, (right - left) / pxPerMm, (bottom - top) / pxPerMm};
}

// A word of at least two letters or digits: its ink fills its box.
bool Inked(const Word& w)
{
    return std::count_if(w.text.begin(), w.text.end(),
                         [](unsigned char c) { return std::isalnum(c) || c >= 0x80; }) >= 2;
}

}  // namespace

// Every label, the header's, the footer's and the texts' headings, and
// every line of the texts and the continuation mark: printed through the
// printer component on devices of 300 and 600 dpi, each word where it is
// and as high as it is at the paper's 1200 dpi, on pages of 297 x 210 mm;
// previewed at 96 dpi, each word's ink filling its box of 1200 dpi.
TEST_F(RepBefundGeraete, EveryWordKeepsItsPlaceAndHeightOnEveryDevice)
{
    form_.qrlbKlinikStrasse->Caption = "Hauptstraße 12";
    form_.qrlbKlinikOrt->Caption = "01900 Großröhrsdorf";
    form_.qrlbPatientenGeburtsdatum->Caption = "geb. am: 31.12.1930";
    form_.qrlbGroesse->Caption = "178 cm, 81 kg";
    form_.qrlbUDatum->Caption = "U-Datum: 01.02.2024 08:15:30";
    form_.qrlbUArt->Caption = "Langzeit-EKG";
    form_.qrBefund.Print();
    double width = 0, height = 0;
    const std::vector<std::vector<Word>> paper = AllWords(pdf_, width, height);
    ASSERT_EQ(paper.size(), 2u);  // the comment goes on on a second page
    ASSERT_NE(Find(paper[0], "Fortsetzung"), nullptr);
    ASSERT_NE(Find(paper[1], "(Fortsetzung)"), nullptr);

    for (int dpi : {300, 600}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        PrintAt(dpi);
        const std::vector<std::vector<Word>> printed = AllWords(pdf_, width, height);
        EXPECT_NEAR(width, 297, 0.5);
        EXPECT_NEAR(height, 210, 0.5);
        ASSERT_EQ(printed.size(), paper.size());
        for (std::size_t page = 0; page < paper.size(); ++page) {
            ASSERT_EQ(printed[page].size(), paper[page].size()) << "page " << page + 1;
            for (std::size_t i = 0; i < paper[page].size(); ++i) {
                const Word &p = paper[page][i], &w = printed[page][i];
                EXPECT_EQ(w.text, p.text);
                EXPECT_NEAR(w.left, p.left, 0.2) << p.text;
                EXPECT_NEAR(w.right, p.right, 0.2) << p.text;
                EXPECT_NEAR(w.top, p.top, 0.2) << p.text;
                EXPECT_NEAR(w.bottom, p.bottom, 0.2) << p.text;
            }
        }
    }

    constexpr double kPreviewDpi = 96;
    const std::vector<QImage> preview = form_.qrBefund.PageImages(kPreviewDpi);
    ASSERT_EQ(preview.size(), paper.size());
    for (std::size_t page = 0; page < paper.size(); ++page) {
        for (const Word& w : paper[page]) {
            if (!Inked(w))
                continue;
            const QRectF box(QPointF(w.left, w.top), QPointF(w.right, w.bottom));
            const QRectF ink =
                InkBox(preview[page], kPreviewDpi, box.adjusted(-0.3, -0.3, 0.3, 0.3));
            SCOPED_TRACE("preview page " + std::to_string(page + 1) + ": " + w.text);
            EXPECT_NEAR(ink.left(), box.left(), 0.6);
            EXPECT_NEAR(ink.right(), box.right(), 0.6);
            EXPECT_GE(ink.top(), box.top() - 0.6);
            EXPECT_LE(ink.bottom(), box.bottom() + 0.6);
            EXPECT_GE(ink.height(), 0.3 * box.height());
        }
    }
}

// A justified paragraph with a tab after every 13th word, long enough to go
// on over the following pages, and a plain paragraph with one tab after
// lines of words with ligatures: printed at 1200, 300 and 600 dpi, in each
// installed font, every word inside its box, once and in order; previewed,
// no ink between the boxes and the detail band's right frame line.
TEST_F(RepBefundGeraete, TabLinesEndInsideTheirBoxesInEachFontOnEveryDevice)
{
    NumberedText blocksatz{"{\\rtf1\\qj ", {}, 1};
    for (int w = 1; w <= 700; ++w) {
        blocksatz.words.push_back("k1w" + std::to_string(w) + "abcde");
        blocksatz.bytes += blocksatz.words.back() + (w % 13 == 0 ? " \\tab " : " ");
    }
    blocksatz.bytes += "\\par }";
    NumberedText schlicht{"", {}, 1};
    for (int w = 1; w <= 100; ++w) {
        schlicht.words.push_back("b1w" + std::to_string(w));
        schlicht.bytes += schlicht.words.back() + (w == 45 ? " Griff \t" : " Griff ");
    }
    form_.qrrtKommentar->SetRtf(blocksatz.bytes);
    form_.qrrtBefund->SetRtf(schlicht.bytes);
    const double boxLeft = kLeft + form_.qrrtKommentar->Left;
    const double boxRight = boxLeft + form_.qrrtKommentar->Width;
    int geprueft = 0;
    for (const char* schrift : kSchriften) {
        if (!QFontDatabase::hasFamily(schrift))
            continue;
        ++geprueft;
        form_.qrrtKommentar->Font.Name = form_.qrrtBefund->Font.Name = schrift;
        for (int dpi : {1200, 300, 600}) {
            SCOPED_TRACE(std::string(schrift) + ", " + std::to_string(dpi) + " dpi");
            PrintAt(dpi);
            double width = 0, height = 0;
            int outside = 0;
            for (const std::vector<Word>& page : AllWords(pdf_, width, height))
                for (const Word& w : page)
                    if ((w.text.rfind("k1w", 0) == 0 || w.text.rfind("b1w", 0) == 0 ||
                         w.text.rfind("Gri", 0) == 0) &&
                        (w.left < boxLeft - 0.05 || w.right > boxRight + 0.05) && ++outside <= 5)
                        ADD_FAILURE() << w.text << " from " << w.left << " to " << w.right
                                      << " mm, the box from " << boxLeft << " to " << boxRight;
            EXPECT_EQ(outside, 0);
            const auto seiten = ReadPages(pdf_);
            EXPECT_TRUE(PrintedWords(seiten, 'k') == blocksatz.words);
            EXPECT_TRUE(PrintedWords(seiten, 'b') == schlicht.words);
        }
        constexpr double kPreviewDpi = 96;
        const double frame = kLeft + form_.qrBefund.BandWidth;
        const QRectF detail = form_.qrBefund.BandRect(*form_.QRBand1);
        const QRectF gap(QPointF(boxRight + 0.5, detail.top() + 0.5),
                         QPointF(frame - 0.5, detail.bottom() - 0.5));
        const std::vector<QImage> preview = form_.qrBefund.PageImages(kPreviewDpi);
        for (std::size_t page = 0; page < preview.size(); ++page)
            EXPECT_TRUE(InkBox(preview[page], kPreviewDpi, gap).isEmpty())
                << schrift << ", preview page " << page + 1;
    }
    EXPECT_GT(geprueft, 0);
}

#endif
