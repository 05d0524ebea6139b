// The findings report printed into the printer component's PDF file and
// read back, and its page rendered into an image and previewed.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLabel>

#include <string>
#include <vector>

#include "controls/VEviveer.h"
#include "dialogs/edfmRepBefund.h"
#include "platform/sys/Registry.h"
#include "platform/ui/ModalRunner.h"
#include "support/PdfPages.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"

namespace {

class RepBefund : public SettingsFixture {
protected:
    void SetUp() override
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(kVEviveKey, true));
        reg.WriteString(kVEvivePdfFile, pdf_);
        form_.qrlbKlinikName->Caption = "Klinik Nord";
        form_.qrlbKlinikTelefon->Caption = "0421-123";
        form_.qrlbPatientenname->Caption = "Muster, Eva";
        form_.qrlbPatientenID->Caption = "ID: 4711";
        form_.qrlbVersion->Caption = "Befundprogramm 3.10";
        form_.qrrtBefund->SetRtf("{\\rtf1 Befund {\\b fett} und normal}");
        std::string lang;
        for (int i = 1; i <= 50; ++i)
            lang += "Zeile" + std::to_string(i) + "\r\n";
        form_.qrrtKommentar->SetRtf(lang);
    }

    TempDir out_;
    std::string pdf_ = out_.File("befund.pdf");
    TfmRepBefund form_;
};

// Page millimetres of a band-relative place.
constexpr double kLeft = 30, kHeaderTop = 15, kDetailTop = 15 + 17.2;

}  // namespace

#ifdef ORVANO_HAVE_POPPLER

namespace {

struct Word {
    std::string text;
    double left, top, right;
};

std::vector<Word> Words(const std::string& file, double& widthMm, double& heightMm, int& pages)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    if (!doc)
        return {};
    pages = doc->pages();
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    widthMm = page->page_rect().width() * 25.4 / 72;
    heightMm = page->page_rect().height() * 25.4 / 72;
    std::vector<Word> words;
    for (const poppler::text_box& box : page->text_list()) {
        const auto utf8 = box.text().to_utf8();
        words.push_back({std::string(utf8.begin(), utf8.end()), box.bbox().left() * 25.4 / 72,
                         box.bbox().top() * 25.4 / 72, box.bbox().right() * 25.4 / 72});
    }
    return words;
}

const Word* Find(const std::vector<Word>& words, const std::string& text)
{
    for (const Word& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

}  // namespace

TEST_F(RepBefund, PrintedPageHasItsLabelsInPlaceAndCutsLongText)
{
    form_.qrlbUDatum->Caption = "Untersuchungszeitraum: 01.02.2024 08:00 - 02.02.2024 08:00 mit einer Erläuterung, "
                                "die über den Rand des Kopfbandes hinaus reicht";
    form_.qrBefund.Print();
    double width = 0, height = 0;
    int pages = 0;
    const std::vector<Word> words = Words(pdf_, width, height, pages);
    ASSERT_EQ(pages, 1);
    EXPECT_NEAR(width, 297, 0.5);
    EXPECT_NEAR(height, 210, 0.5);

    const struct {
        const char* word;
        double left, top;
    } places[] = {
        {"Klinik", kLeft + 2.6, kHeaderTop + 1.9},
        {"0421-123", kLeft + 54.5, kHeaderTop + 1.9},
        {"Muster,", kLeft + 125.7, kHeaderTop + 1.9},
        {"ID:", kLeft + 182.8, kHeaderTop + 6.3},
        {"Kommentar", kLeft + 2.6, kDetailTop + 2.1},
        {"Befund", kLeft + 2.6, kDetailTop + 36.0},
        {"Diagnose", kLeft + 2.6, kDetailTop + 101.6},
    };
    for (const auto& p : places) {
        const Word* w = Find(words, p.word);
        ASSERT_NE(w, nullptr) << p.word;
        EXPECT_NEAR(w->left, p.left, 0.5) << p.word;
        EXPECT_NEAR(w->top, p.top, 0.5) << p.word;
    }
    // The version ends at the band's right edge, in the footer.
    const Word* version = Find(words, "3.10");
    ASSERT_NE(version, nullptr);
    EXPECT_NEAR(version->right, kLeft + 252.1, 0.5);
    EXPECT_NEAR(version->top, 210 - 10 - 5.3 + 0.8, 0.5);

    // The long period wraps at the band's edge: a second line, nothing beyond.
    const Word* first = Find(words, "Untersuchungszeitraum:");
    const Word* last = Find(words, "hinaus");
    ASSERT_TRUE(first && last);
    EXPECT_GT(last->top, first->top + 2);
    for (const Word& w : words)
        EXPECT_LE(w.right, kLeft + 252.1 + 0.2) << w.text;

    // The long comment is cut at its box; the next heading stays whole.
    const double boxBottom = kDetailTop + 6.6 + 29.9;
    int lines = 0;
    for (const Word& w : words)
        if (w.text.rfind("Zeile", 0) == 0) {
            ++lines;
            EXPECT_LT(w.top, boxBottom - 2) << w.text;
        }
    EXPECT_GT(lines, 5);
    EXPECT_LT(lines, 50);
    EXPECT_NE(Find(words, "Zeile1"), nullptr);
    EXPECT_NE(Find(words, "fett"), nullptr);
}

#endif

TEST_F(RepBefund, FrameLinesOfTheBands)
{
    const double dpi = 100;
    const QImage page = form_.qrBefund.PageImage(dpi);
    ASSERT_EQ(page.width(), 1169);
    const auto dark = [&](double xMm, double yMm) {
        return qGray(page.pixel(int(xMm * dpi / 25.4), int(yMm * dpi / 25.4))) < 128;
    };
    const double right = kLeft + 252.1, detailBottom = kDetailTop + 158.8;
    EXPECT_TRUE(dark(kLeft, kHeaderTop + 8));       // header: left
    EXPECT_TRUE(dark(right, kHeaderTop + 8));       // header: right
    EXPECT_TRUE(dark(150, kHeaderTop));              // header: top
    EXPECT_TRUE(dark(kLeft, 120));                   // detail: left
    EXPECT_TRUE(dark(right, 120));                   // detail: right
    EXPECT_TRUE(dark(150, detailBottom));            // detail: bottom
    EXPECT_FALSE(dark(150, 210 - 10 - 5.3));         // the footer has none
    EXPECT_FALSE(dark(kLeft, 210 - 10 - 2.5));
    EXPECT_FALSE(dark(kLeft - 2, 120));
}

TEST_F(RepBefund, PreviewShowsThePageAndAnUnknownPrinterRaises)
{
    TModalRunner dialogs;
    dialogs.On<TQRPreview>([](TQRPreview& preview) {
        EXPECT_EQ(preview.imgSeite->pixmap().width(), 1123);  // 297 mm at 96 dpi
    });
    form_.qrBefund.Preview();
    EXPECT_EQ(dialogs.Shown().size(), 1u);

    form_.qrBefund.PrinterIndex = 5;
    EXPECT_THROW(form_.qrBefund.Print(), EPrinter);
}
