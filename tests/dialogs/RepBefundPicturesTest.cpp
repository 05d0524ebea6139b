// Pictures and hidden text in the findings report's texts: a picture
// printed at its size where it stands in its line, a picture the program
// does not decode an empty box of its size, hidden text neither printed
// nor taking room; so too after the text was edited and saved in the
// editor; at a printer's 300 dpi and the PDF's 1200.
#include <gtest/gtest.h>

#include "RepBefundFixture.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "support/PdfRendered.h"
#include "support/RtfPictures.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

using RepBefundBilder = RepBefund;

constexpr double kRenderDpi = 200;

bool Red(QColor c)
{
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}

// The empty box's frame.
bool Frame(QColor c)
{
    return c.saturation() < 10 && c.value() > 130 && c.value() < 190;
}

const Word& Found(const std::vector<Word>& words, const std::string& text)
{
    static const Word none{"", 0, 0, 0, 0};
    const Word* w = Find(words, text);
    EXPECT_NE(w, nullptr) << text;
    return w ? *w : none;
}

// A picture between two words of a line: as wide and high as `mm`, one
// blank from each of them, standing on their line.
void ExpectBetween(const QRectF& picture, const Word& before, const Word& after, QSizeF mm)
{
    EXPECT_NEAR(picture.width(), mm.width(), 0.3);
    EXPECT_NEAR(picture.height(), mm.height(), 0.3);
    EXPECT_GT(picture.left(), before.right);
    EXPECT_LT(picture.left(), before.right + 1.5);
    EXPECT_GT(after.left, picture.right());
    EXPECT_LT(after.left, picture.right() + 1.5);
    EXPECT_NEAR(after.top, before.top, 0.1);
    EXPECT_GT(picture.bottom(), before.top);
    EXPECT_LT(picture.bottom(), before.bottom);
}

}  // namespace

// A PNG picture of 20 x 10 mm and a metafile of 10 x 10 mm, each between
// two words, in the findings text as stored and as the editor saves it
// after a word typed at its start: printed at 300 and 1200 dpi, each in its
// place at its size, the text layer holding the words alone.
TEST_F(RepBefundBilder, PicturesPrintAtTheirSizeWhereTheyStand)
{
    const std::string stored =
        "{\\rtf1\\ansi Vor " +
        testrtf::Pict("\\pngblip\\picwgoal1134\\pichgoal567", testrtf::Png(Qt::red, 60, 30)) +
        " Nach\\par Zeile " +
        testrtf::Pict("\\wmetafile8\\picwgoal567\\pichgoal567", testrtf::Metafile()) +
        " Ende\\par}";
    TRichEdit edit;
    edit.SetRtf(stored);
    edit.moveCursor(QTextCursor::Start);
    TypeText(&edit, "Getippt ");
    for (const std::string& text : {stored, edit.Rtf()}) {
        form_.qrrtBefund->SetRtf(text);
        for (int dpi : {300, 1200}) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi, " +
                         (text == stored ? "stored" : "edited and saved"));
            PrintAt(dpi);
            double width = 0, height = 0;
            int pages = 0;
            const std::vector<Word> words = Words(pdf_, width, height, pages);
            ASSERT_EQ(pages, 2);  // the long comment goes on
            for (const Word& w : words)
                EXPECT_EQ(QString::fromStdString(w.text).indexOf(QChar::ObjectReplacementCharacter),
                          -1);
            const QImage page = RenderedPdfPage(pdf_, 0, kRenderDpi);
            ASSERT_FALSE(page.isNull());
            const Word &vor = Found(words, "Vor"), &nach = Found(words, "Nach");
            ExpectBetween(
                PixelBoxMm(page, kRenderDpi,
                           QRectF(QPointF(vor.right, vor.top - 15), QPointF(nach.left, vor.bottom)),
                           Red),
                vor, nach, {20, 10});
            const Word &zeile = Found(words, "Zeile"), &ende = Found(words, "Ende");
            ExpectBetween(PixelBoxMm(page, kRenderDpi,
                                     QRectF(QPointF(zeile.right, zeile.top - 15),
                                            QPointF(ende.left, zeile.bottom)),
                                     Frame),
                          zeile, ende, {10, 10});
            EXPECT_NEAR(zeile.top, vor.top + 10 + 1, 2);  // below the line the picture heightens
        }
    }
}

// Hidden text in a line, ending a paragraph with its paragraph mark, and
// as a paragraph of its own: the printed text is the text without it (the
// paragraph of its own about an empty one), every word in the same place;
// so too after an edit.
TEST_F(RepBefundBilder, HiddenTextIsNeitherPrintedNorTakesRoom)
{
    const std::string hidden =
        "{\\rtf1\\ansi A{\\v versteckt}B und{\\v  Notiz zum Baustein\\par} weiter\\par "
        "\\qc Mitte{\\v  auch}\\par\\ql{\\v nur Notiz}\\par Danach\\par}";
    const std::string without =
        "{\\rtf1\\ansi AB und weiter\\par\\qc Mitte\\par\\ql\\par Danach\\par}";
    const auto printed = [this](const std::string& rtf) {
        form_.qrrtBefund->SetRtf(rtf);
        PrintAt(1200);
        double width = 0, height = 0;
        int pages = 0;
        return Words(pdf_, width, height, pages);
    };
    const std::vector<Word> expected = printed(without);
    ASSERT_NE(Find(expected, "AB"), nullptr);
    TRichEdit edit;
    edit.SetRtf(hidden);
    edit.moveCursor(QTextCursor::End);
    TypeText(&edit, "x");
    PressKey(&edit, Qt::Key_Backspace);
    for (const std::string& text : {hidden, edit.Rtf()}) {
        const std::vector<Word> words = printed(text);
        ASSERT_EQ(words.size(), expected.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            // Below the paragraph of hidden text alone by its difference
            // from an empty line: the whole pixels of its font's line.
            const double off = words[i].text == "Danach" ? 0.3 : 0.05;
            EXPECT_EQ(words[i].text, expected[i].text);
            EXPECT_NEAR(words[i].left, expected[i].left, 0.05) << words[i].text;
            EXPECT_NEAR(words[i].top, expected[i].top, off) << words[i].text;
        }
    }
    EXPECT_NE(edit.Rtf().find("\\v  Notiz zum Baustein\\par}"), std::string::npos);
}

// A note hidden in a paragraph of its own at the end of a text that fills
// its box takes no line: the text does not go on on a following page.
TEST_F(RepBefundBilder, HiddenParagraphAtTheEndTakesNoLine)
{
    std::string lines;  // the most the comment's box holds without going on
    for (int n = 1;; ++n) {
        const std::string more = lines + "Zeile" + std::to_string(n) + "\\par ";
        form_.qrrtKommentar->SetRtf("{\\rtf1 " + more + "}");
        if (form_.qrBefund.PageCount() > 1)
            break;
        lines = more;
    }
    form_.qrrtKommentar->SetRtf("{\\rtf1 " + lines + "{\\v Notiz zum Baustein}\\par}");
    EXPECT_EQ(form_.qrBefund.PageCount(), 1);
}

// Eight phone photographs (4000 x 3000 pixels) at 60 x 45 mm in one text,
// as a practice pastes and shrinks them: every one printed whole, none
// marked as not shown; at 300 and 1200 dpi.
TEST_F(RepBefundBilder, EightPhonePhotographsAllPrint)
{
    const QColor green(0, 140, 0);
    const std::string photo =
        testrtf::Pict("\\jpegblip\\picwgoal3402\\pichgoal2551", testrtf::Jpeg(green, 4000, 3000));
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 1; i <= 8; ++i)
        rtf += "Foto " + std::to_string(i) + " " + photo + "\\par ";
    form_.qrrtKommentar->SetRtf("kurz");
    form_.qrrtBefund->SetRtf(rtf + "}");
    const auto isGreen = [green](QColor c) {
        return std::abs(c.red() - green.red()) < 40 && std::abs(c.green() - green.green()) < 40 &&
               std::abs(c.blue() - green.blue()) < 40;
    };
    for (int dpi : {300, 1200}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        PrintAt(dpi);
        double width = 0, height = 0;
        int pages = 1;
        double area = 0;  // mm² of green
        for (int page = 0; page < pages; ++page) {
            const std::vector<Word> words = Words(pdf_, width, height, pages, page);
            const QImage image = RenderedPdfPage(pdf_, page, kRenderDpi);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    area += isGreen(image.pixelColor(x, y));
        }
        area *= std::pow(25.4 / kRenderDpi, 2);
        EXPECT_NEAR(area, 8 * 60 * 45, 8 * 60 * 45 * 0.03);
    }
}

#endif
