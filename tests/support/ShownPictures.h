#pragma once
// What an editor of rich text shows of its pictures (each scrolled into
// view and its part there looked at, as a user scrolling through the text
// sees it), and the pictures a printed page shows.

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QImage>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QTextLayout>

#include <functional>
#include <vector>

namespace testpictures {

// Whether a colour is a clear green, as neither paper, frame nor the mark
// of a picture not shown is.
inline bool Greenish(QColor c)
{
    return c.green() > 100 && c.green() > c.red() + 60 && c.green() > c.blue() + 60;
}

// The share of the pixels of `area` that `wanted` accepts.
inline double Share(const QImage& image, const QRect& area,
                    const std::function<bool(QColor)>& wanted)
{
    int all = 0, of = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            ++all;
            of += wanted(image.pixelColor(x, y));
        }
    return all > 0 ? double(of) / all : 0;
}

// The pictures of the editor's text that show `colour` (97 % of their part
// in view) when the editor is scrolled to each one's top left corner.
inline int ShownInEditor(QTextEdit& edit, const std::function<bool(QColor)>& colour)
{
    const QTextDocument& doc = *edit.document();
    int shown = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (!format.isValid() || format.width() <= 0)
                continue;
            const int at = fragment.position() - block.position();
            const QTextLine line = block.layout()->lineForTextPosition(at);
            const QRectF place = doc.documentLayout()->blockBoundingRect(block);
            const QPointF corner(place.left() + line.cursorToX(at),
                                 place.top() + line.y() + line.ascent() - format.height());
            edit.horizontalScrollBar()->setValue(int(corner.x()));
            edit.verticalScrollBar()->setValue(int(corner.y()));
            const QPointF offset(edit.horizontalScrollBar()->value(),
                                 edit.verticalScrollBar()->value());
            const QImage view = edit.viewport()->grab().toImage();
            const QRect picture = QRectF(corner - offset, QSizeF(format.width(), format.height()))
                                      .toAlignedRect()
                                      .adjusted(2, 2, -2, -2)
                                      .intersected(view.rect().adjusted(0, 0, -2, -2));
            shown += !picture.isEmpty() && Share(view, picture, colour) > 0.97;
        }
    return shown;
}

// The areas of the page's pixels that `wanted` accepts, each of pixels
// touching one another, of `least` pixels at least.
inline int Areas(const QImage& page, const std::function<bool(QColor)>& wanted, int least)
{
    std::vector<bool> seen(std::size_t(page.width()) * page.height(), false);
    int areas = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (seen[std::size_t(y) * page.width() + x] || !wanted(page.pixelColor(x, y)))
                continue;
            int pixels = 0;
            std::vector<QPoint> open{{x, y}};
            seen[std::size_t(y) * page.width() + x] = true;
            while (!open.empty()) {
                const QPoint p = open.back();
                open.pop_back();
                ++pixels;
                for (const QPoint& n :
                     {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    const std::size_t at = std::size_t(n.y()) * page.width() + n.x();
                    if (page.rect().contains(n) && !seen[at] && wanted(page.pixelColor(n))) {
                        seen[at] = true;
                        open.push_back(n);
                    }
                }
            }
            areas += pixels >= least;
        }
    return areas;
}

}  // namespace testpictures
