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

#include <functional>
#include <memory>
#include <string>

// Page `index` of the PDF file at `dpi`; null when it cannot be read.
inline QImage RenderedPdfPage(const std::string& file, int index, double dpi)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    if (!doc || index >= doc->pages())
        return {};
    std::unique_ptr<poppler::page> page(doc->create_page(index));
    poppler::page_renderer renderer;
    const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    if (!image.is_valid() || image.format() != poppler::image::format_argb32)
        return {};
    return QImage(reinterpret_cast<const uchar*>(image.const_data()), image.width(), image.height(),
                  image.bytes_per_row(), QImage::Format_ARGB32)
        .copy();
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
