#pragma once
// A findings text's box of the report's width in a detail band, printed
// into a PDF file at a given resolution and read back word by word; the
// cells a table's blue lines draw found on the rendered page.

#include <QColor>
#include <QImage>
#include <QPrinter>
#include <QRectF>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/QuickRep.h"
#include "controls/VEviveer.h"
#include "support/PdfPages.h"
#include "support/PdfPrinter.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"

#ifdef ORVANO_HAVE_POPPLER

constexpr double kMmPerTwip = 25.4 / 1440;
// The findings report's text box is 246.1 mm wide.
constexpr double kBoxWidthMm = 246.1;

// The RTF with its tables' lines blue (each \\brdrw15 line).
inline std::string WithBlueLines(std::string rtf)
{
    const std::string width = "\\brdrw15";
    for (std::size_t at = 0; (at = rtf.find(width, at)) != std::string::npos; at += width.size())
        rtf.insert(at + width.size(), "\\brdrcf1");
    return rtf.insert(rtf.find("\r\n"), "{\\colortbl;\\red0\\green0\\blue255;}");
}

// Where the blue lines cross the page at `y` (mm): their middles (mm),
// from left to right.
inline std::vector<double> BlueLinesAcross(const QImage& page, double dpi, double y)
{
    const double pxPerMm = dpi / 25.4;
    const int row = int(y * pxPerMm);
    std::vector<double> middles;
    int start = -1;
    for (int x = 0; x <= page.width(); ++x) {
        const QColor c = x < page.width() ? page.pixelColor(x, row) : QColor(Qt::white);
        const bool blue = c.blue() > 150 && c.red() < 150 && c.green() < 150;
        if (blue && start < 0)
            start = x;
        if (!blue && start >= 0) {
            middles.push_back((start + x - 1) / 2.0 / pxPerMm);
            start = -1;
        }
    }
    return middles;
}

// The cell's edges (mm) around `x` on its line at `y` of the page.
inline std::pair<double, double> CellAround(const QImage& page, double dpi, double x, double y)
{
    std::pair<double, double> edges{-1e9, 1e9};
    for (double line : BlueLinesAcross(page, dpi, y)) {
        if (line < x)
            edges.first = std::max(edges.first, line);
        else
            edges.second = std::min(edges.second, line);
    }
    return edges;
}

// Whether the printed word lies wholly inside the cell around its middle
// on the page rendered at `dpi`, to half a cell's line and a pixel; its
// right edge to `share` of its width besides (poppler's box of a letter
// may reach past its advance).
inline bool InsideItsCell(const PrintedText& word, const QImage& page, double dpi, double share = 0)
{
    constexpr double kLineMm = 0.15;
    const auto [left, right] =
        CellAround(page, dpi, (word.leftMm + word.rightMm) / 2, (word.topMm + word.bottomMm) / 2);
    return word.leftMm >= left - kLineMm &&
           word.rightMm <= right + kLineMm + share * (word.rightMm - word.leftMm);
}

// The letters of each page, each with its own box, in poppler's order.
inline std::vector<std::vector<PrintedText>> ReadLetters(const std::string& file)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    std::vector<std::vector<PrintedText>> pages;
    for (int i = 0; doc && i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        auto& letters = pages.emplace_back();
        for (const poppler::text_box& box : page->text_list())
            for (std::size_t c = 0; c < box.text().size(); ++c) {
                const auto utf8 = poppler::ustring(1, box.text()[c]).to_utf8();
                const poppler::rectf at = box.char_bbox(c);
                constexpr double kMm = 25.4 / 72;
                letters.push_back({std::string(utf8.begin(), utf8.end()), at.left() * kMm,
                                   at.top() * kMm, at.right() * kMm, at.bottom() * kMm});
            }
    }
    return pages;
}

class PaperTables : public SettingsFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PrintIntoPdf(pdf_));
        band_ = report_.AddBand("Detail", TQRBandTyp::rbDetail, 160, {});
        text_ = band_->Add<TQRRichText>("qrrtBefund", 2.6, 5, kBoxWidthMm, 150);
        text_->Font.Size = 9;
    }

    // The text printed at `dpi`: the words of its pages.
    std::vector<std::vector<PrintedText>> Print(const std::string& rtf, int dpi)
    {
        text_->SetRtf(rtf);
        const std::unique_ptr<TVEvive> printer = MakeComponent<TVEvive>();
        printer->GetHandle()->setResolution(dpi);
        report_.Print(*printer);
        return ReadPages(pdf_);
    }

    // Where the text's box lies on the page (mm).
    QRectF Box() const
    {
        const QRectF band = report_.BandRect(*band_);
        return {band.left() + text_->Left, band.top() + text_->Top, text_->Width, text_->Height};
    }

    TempDir out_;
    std::string pdf_ = out_.File("tabellen.pdf");
    TQuickRep report_;
    TQRBand* band_ = nullptr;
    TQRRichText* text_ = nullptr;
};

#endif
