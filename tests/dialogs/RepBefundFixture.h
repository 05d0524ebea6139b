#pragma once
// The findings report form with a practice, a patient and two texts, whose
// printer component prints into a PDF file of a temporary folder, at the
// resolution a test gives its device; where the report's places lie on the
// page, the fonts it is tried in, and the printed pages' words and pictures.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <QPrinter>
#include <QRectF>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/VEviveer.h"
#include "dialogs/edfmRepBefund.h"
#include "platform/sys/Registry.h"
#include "support/PdfPages.h"
#include "support/PdfPrinter.h"
#include "support/PdfRendered.h"
#include "support/ReportFonts.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"

class RepBefund : public SettingsFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PrintIntoPdf(pdf_));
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

    // The report printed into the PDF file through a printer component
    // whose device has `dpi`.
    void PrintAt(int dpi)
    {
        const std::unique_ptr<TVEvive> printer = MakeComponent<TVEvive>();
        printer->GetHandle()->setResolution(dpi);
        form_.qrBefund.Print(*printer);
    }

    TempDir out_;
    std::string pdf_ = out_.File("befund.pdf");
    TfmRepBefund form_;
};

// Page millimetres of a band-relative place; the detail band's top while
// the header keeps its height.
inline constexpr double kLeft = 30, kHeaderTop = 15, kDetailTop = 15 + 17.2;
// Where the footer starts.
inline constexpr double kFooterTop = 210 - 10 - 5.3;

// The words of a text, as parted by blanks, tabs and line ends.
inline std::vector<std::string> Split(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Whether the pixel is ink rather than paper.
inline bool Ink(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 160;
}

// The box (mm) of the ink of `image` (at `dpi`) within `area` (mm); empty
// without ink.
inline QRectF InkBox(const QImage& image, double dpi, const QRectF& area)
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

#ifdef ORVANO_HAVE_POPPLER

struct Word {
    std::string text;
    double left, top, right, bottom;
};

// The words of page `index` of a PDF file with their boxes (mm), the page's
// size and the file's page count; none when the file cannot be read.
inline std::vector<Word> Words(const std::string& file, double& widthMm, double& heightMm,
                               int& pages, int index = 0)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    if (!doc)
        return {};
    pages = doc->pages();
    if (index >= pages)
        return {};
    std::unique_ptr<poppler::page> page(doc->create_page(index));
    widthMm = page->page_rect().width() * 25.4 / 72;
    heightMm = page->page_rect().height() * 25.4 / 72;
    std::vector<Word> words;
    for (const poppler::text_box& box : page->text_list()) {
        const auto utf8 = box.text().to_utf8();
        words.push_back({std::string(utf8.begin(), utf8.end()), box.bbox().left() * 25.4 / 72,
                         box.bbox().top() * 25.4 / 72, box.bbox().right() * 25.4 / 72,
                         box.bbox().bottom() * 25.4 / 72});
    }
    return words;
}

inline const Word* Find(const std::vector<Word>& words, const std::string& text)
{
    for (const Word& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// A printed page: its words and its picture at a resolution.
struct PrintedPage {
    std::vector<Word> words;
    QImage image;
};

// The pages of a PDF file, each rendered at `dpi`.
inline std::vector<PrintedPage> PrintedPages(const std::string& pdf, double dpi)
{
    std::vector<PrintedPage> pages;
    double width = 0, height = 0;
    int count = 1;
    for (int i = 0; i < count; ++i)
        pages.push_back({Words(pdf, width, height, count, i), RenderedPdfPage(pdf, i, dpi)});
    return pages;
}

#endif
