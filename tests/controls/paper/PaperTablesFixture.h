#pragma once
// A findings text's box of the report's width in a detail band, printed
// into a PDF file at a given resolution and read back word by word; the
// cells a table's blue lines draw found on the rendered page.

#include <QColor>
#include <QImage>
#include <QPrinter>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/QuickRep.h"
#include "controls/VEviveer.h"
#include "support/PdfPages.h"
#include "support/PdfPrinter.h"
#include "support/PdfRendered.h"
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

// Whether the pixel is of a table's blue lines (WithBlueLines): blue, or
// blue blended with white, grey or black at a line's edge; not the blue of
// a picture, whose red and green differ.
inline bool IsBlueLine(QRgb pixel)
{
    constexpr int kGreyish = 24;
    return qBlue(pixel) > 150 && qRed(pixel) < 150 && qGreen(pixel) < 150 &&
           std::abs(qRed(pixel) - qGreen(pixel)) <= kGreyish;
}

// The blue lines of a page rendered at a resolution: the lines of its
// tables (WithBlueLines), found once, asked where they stand (mm).
class TBlueLines {
public:
    TBlueLines(const QImage& page, double dpi)
        : width_(page.width()), height_(page.height()), pxPerMm_(dpi / 25.4)
    {
        const bool rgb32 = page.format() == QImage::Format_RGB32 ||
                           page.format() == QImage::Format_ARGB32;  // opaque: read as it is
        const QImage rgb = rgb32 ? page : page.convertToFormat(QImage::Format_RGB32);
        blue_.resize(std::size_t(width_) * height_);
        for (int y = 0; y < height_; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            unsigned char* blue = blue_.data() + std::size_t(y) * width_;
            for (int x = 0; x < width_; ++x)
                blue[x] = IsBlueLine(line[x]) ? 1 : 0;
        }
    }

    // Where they cross the page at `y`: their middles, from left to right.
    std::vector<double> Across(double y) const
    {
        const int row = Px(y);
        return Runs(width_, [&](int x) { return At(x, row); });
    }

    // The middle of the blue pixel nearest to the point (`x`, `y`) in the
    // direction (`dx`, `dy`) from it; beyond the page where none is.
    double Nearest(double x, double y, int dx, int dy) const
    {
        for (int column = Px(x), row = Px(y);
             column >= 0 && column < width_ && row >= 0 && row < height_; column += dx, row += dy)
            if (At(column, row))
                return ((dx != 0 ? column : row) + 0.5) / pxPerMm_;
        return dx + dy < 0 ? -1e9 : 1e9;
    }

    // The middle of the line (a run of blue pixels across it) nearest to
    // the point (`x`, `y`) in the direction (`dx`, `dy`) from it; beyond
    // the page where none is.
    double Middle(double x, double y, int dx, int dy) const
    {
        const double near = Nearest(x, y, dx, dy);
        if (std::abs(near) >= 1e9)
            return near;
        const int from = int(near * pxPerMm_), across = Px(dx != 0 ? y : x);
        const auto blue = [&](int i) { return dx != 0 ? At(i, across) : At(across, i); };
        int to = from;
        while (blue(to + dx + dy))
            to += dx + dy;
        return ((from + to) / 2.0 + 0.5) / pxPerMm_;
    }

    // Where the line down through the point (`x`, `y`) starts and ends;
    // nowhere where no line is there.
    std::pair<double, double> Through(double x, double y) const
    {
        const int column = Px(x), row = Px(y);
        if (!At(column, row))
            return {-1e9, 1e9};
        int top = row, bottom = row;
        while (At(column, top - 1))
            --top;
        while (At(column, bottom + 1))
            ++bottom;
        return {top / pxPerMm_, (bottom + 1) / pxPerMm_};
    }

    // The cell's edges around `x` on its line at `y`.
    std::pair<double, double> CellAround(double x, double y) const
    {
        std::pair<double, double> edges{-1e9, 1e9};
        for (double line : Across(y)) {
            if (line < x)
                edges.first = std::max(edges.first, line);
            else
                edges.second = std::min(edges.second, line);
        }
        return edges;
    }

private:
    int Px(double mm) const { return int(mm * pxPerMm_); }

    bool At(int x, int y) const
    {
        return x >= 0 && x < width_ && y >= 0 && y < height_ && blue_[std::size_t(y) * width_ + x];
    }

    // The middles of the runs of blue pixels along `count` pixels, pixel i
    // blue where `blue(i)`.
    template <class Blue>
    std::vector<double> Runs(int count, Blue blue) const
    {
        std::vector<double> middles;
        int start = -1;
        for (int i = 0; i <= count; ++i) {
            const bool on = i < count && blue(i);
            if (on && start < 0)
                start = i;
            if (!on && start >= 0) {
                middles.push_back((start + i - 1) / 2.0 / pxPerMm_);
                start = -1;
            }
        }
        return middles;
    }

    int width_, height_;
    double pxPerMm_;
    std::vector<unsigned char> blue_;  // 1 where blue
};

// Whether the printed word lies wholly inside the cell around its middle,
// to half a cell's line; its right edge to `share` of its width besides
// (poppler's box of a letter may reach past its advance).
inline bool InsideItsCell(const PrintedText& word, const TBlueLines& lines, double share = 0)
{
    constexpr double kLineMm = 0.15;
    const auto [left, right] =
        lines.CellAround((word.leftMm + word.rightMm) / 2, (word.topMm + word.bottomMm) / 2);
    return word.leftMm >= left - kLineMm &&
           word.rightMm <= right + kLineMm + share * (word.rightMm - word.leftMm);
}

// The resolution tables are printed at to be read: a printer's. The report
// lays its pages out once, on paper, every device drawing them at its own
// scale: a print at another resolution reads alike, letter for letter
// (RepBefundEveryRule, RepBefundGeraete).
constexpr int kPrintDpi = 300;

// Where a line's end is read (LineEndBelow), and a pixel there (mm).
constexpr double kFineDpi = 1200;
constexpr double kFineMm = 25.4 / kFineDpi;

// Where the blue line down from the left of the word, near `x` (mm), ends
// on the page, read finely (mm): of lines side by side there (a cell's and
// that of a table beside it inside the next cell), the lowest end.
inline double LineEndBelow(const poppler::page& page, double x, const PrintedText& word)
{
    const QRectF area(x - 0.5, word.topMm, 1, word.bottomMm - word.topMm + 1);
    const TBlueLines lines(RenderedPage(page, kFineDpi, area), kFineDpi);
    const double middle = (word.bottomMm - word.topMm) / 2;
    const double origin = int(area.top() * kFineDpi / 25.4) * 25.4 / kFineDpi;
    double end = -1e9;
    for (double line : lines.Across(middle))
        end = std::max(end, lines.Through(line, middle).second);
    return origin + end;
}

// The same on page `page` of the PDF file; nowhere where it cannot be read.
inline double LineEndBelow(const std::string& pdf, int page, double x, const PrintedText& word)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(pdf));
    if (!doc || page >= doc->pages())
        return -1e9;
    const std::unique_ptr<poppler::page> read(doc->create_page(page));
    return LineEndBelow(*read, x, word);
}

// A printed letter and its font's name and size (pt), and which of its
// page's words it is of (poppler's order).
struct PrintedLetter : PrintedText {
    std::string font;
    double size = 0;
    int word = 0;
};

// The letters of the page, each with its own box, in poppler's order.
inline std::vector<PrintedLetter> LettersOf(const poppler::page& page)
{
    std::vector<PrintedLetter> letters;
    int word = 0;
    for (const poppler::text_box& box : page.text_list(poppler::page::text_list_include_font)) {
        for (std::size_t c = 0; c < box.text().size(); ++c) {
            const auto utf8 = poppler::ustring(1, box.text()[c]).to_utf8();
            const poppler::rectf at = box.char_bbox(c);
            constexpr double kMm = 25.4 / 72;
            letters.push_back({{std::string(utf8.begin(), utf8.end()), at.left() * kMm,
                                at.top() * kMm, at.right() * kMm, at.bottom() * kMm},
                               box.get_font_name(int(c)),
                               box.get_font_size(),
                               word});
        }
        ++word;
    }
    return letters;
}

// The letters of each page, each with its own box, in poppler's order.
inline std::vector<std::vector<PrintedLetter>> ReadLetters(const std::string& file)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    std::vector<std::vector<PrintedLetter>> pages;
    for (int i = 0; doc && i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        pages.push_back(LettersOf(*page));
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
