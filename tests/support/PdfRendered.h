#pragma once
// Printed PDF pages rendered with poppler, to see what was drawn where
// the text layer does not tell (pictures, boxes). Only where the test
// binary links poppler (ORVANO_HAVE_POPPLER).

#ifdef ORVANO_HAVE_POPPLER

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <QColor>
#include <QImage>
#include <QRectF>

#include <malloc.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Keeps the images of pages rendered, of many megabytes each, in the heap
// for the next rather than mapping new memory for each.
inline void KeepPagesInTheHeap()
{
    static const bool kept = [] {
        constexpr int kMostMapped = 512 << 20, kMostKept = 1024 << 20;
        return mallopt(M_MMAP_THRESHOLD, kMostMapped) && mallopt(M_TRIM_THRESHOLD, kMostKept);
    }();
    (void)kept;
}

// Calls `use` with the page at `dpi`, or only its part `area` (mm) where
// given (null when it cannot be rendered), an image that lives as long as
// the call; what it returns.
template <class Use>
auto WithRenderedPage(const poppler::page& page, double dpi, const QRectF& area, Use use)
{
    KeepPagesInTheHeap();
    poppler::page_renderer renderer;
    const double pxPerMm = dpi / 25.4;
    const QRect part =
        area.isEmpty() ? QRect(-1, -1, -1, -1)
                       : QRect(int(area.left() * pxPerMm), int(area.top() * pxPerMm),
                               int(area.width() * pxPerMm) + 1, int(area.height() * pxPerMm) + 1);
    const poppler::image image =
        renderer.render_page(&page, dpi, dpi, part.x(), part.y(), part.width(), part.height());
    if (!image.is_valid() || image.format() != poppler::image::format_argb32)
        return use(QImage());
    return use(QImage(reinterpret_cast<const uchar*>(image.const_data()), image.width(),
                      image.height(), image.bytes_per_row(), QImage::Format_ARGB32));
}

// The page at `dpi`, or only its part `area` (mm) where given; null when
// it cannot be rendered.
inline QImage RenderedPage(const poppler::page& page, double dpi, const QRectF& area = {})
{
    return WithRenderedPage(page, dpi, area, [](const QImage& image) { return image.copy(); });
}

// Page `index` of the PDF file at `dpi`; null when it cannot be read.
inline QImage RenderedPdfPage(const std::string& file, int index, double dpi)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    if (!doc || index >= doc->pages())
        return {};
    std::unique_ptr<poppler::page> page(doc->create_page(index));
    return RenderedPage(*page, dpi);
}

// The part `area` (mm) of page `index` of the PDF file at `dpi`, its
// first pixel at the area's top left; null when it cannot be read.
inline QImage RenderedPdfArea(const std::string& file, int index, double dpi, const QRectF& area)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    if (!doc || index >= doc->pages())
        return {};
    std::unique_ptr<poppler::page> page(doc->create_page(index));
    return RenderedPage(*page, dpi, area);
}

// Every page of the PDF file at `dpi`, the file read once; none when it
// cannot be read.
inline std::vector<QImage> RenderedPdfPages(const std::string& file, double dpi)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    std::vector<QImage> pages;
    for (int i = 0; doc && i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        pages.push_back(RenderedPage(*page, dpi));
    }
    return pages;
}

// The box (mm) of the pixels of `image` (at `dpi`) inside `area` (mm) that
// `wanted` accepts; empty without.
inline QRectF PixelBoxMm(const QImage& image, double dpi, const QRectF& area,
                         const std::function<bool(QColor)>& wanted)
{
    const double pxPerMm = dpi / 25.4;
    const QRect within = QRect(int(area.left() * pxPerMm), int(area.top() * pxPerMm),
                               int(area.width() * pxPerMm), int(area.height() * pxPerMm))
                             .intersected(image.rect());
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (wanted(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    if (box.isEmpty())
        return {};
    return {box.left() / pxPerMm, box.top() / pxPerMm, box.width() / pxPerMm,
            box.height() / pxPerMm};
}

#endif
