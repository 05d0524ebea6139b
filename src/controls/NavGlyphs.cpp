/*
 * Composes a button picture from a colour prefix and a table of shapes, anew on each call.
 * LoadNavGlyph splits the name, Compose sets the enabled and disabled halves beside each other,
 * and DrawPicture runs the shape with pen, brush and origin already set. The shapes thus use the
 * coordinates of a single half and name no colour of their own.
 */
#include "controls/NavGlyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <functional>
#include <string_view>

namespace {

constexpr int kHeight = 13;
const QColor kBackground(0, 0, 0, 0);
const QColor kDisabled(128, 128, 128);
const QColor kShadow(255, 255, 255);

struct TColourSet {
    std::string_view Prefix;
    QColor Ink;
};

const std::array<TColourSet, 3> kColours{{
    {"BLACK", QColor(0, 0, 0)},
    {"BLUE", QColor(0, 0, 192)},
    {"RED", QColor(192, 0, 0)},
}};

using TShape = std::function<void(QPainter&)>;

struct TPicture {
    std::string_view Name;
    int Width;  // of one of the two pictures
    TShape Draw;
};

void Triangle(QPainter& p, QPoint a, QPoint b, QPoint c)
{
    p.drawPolygon(QPolygon({a, b, c}));
}

const std::array<TPicture, 10> kPictures{{
    {"FIRST", 14,
     [](QPainter& p) {
         p.drawRect(3, 2, 1, 8);
         Triangle(p, {5, 6}, {10, 1}, {10, 11});
     }},
    {"PRIOR", 10,
     [](QPainter& p) {
         Triangle(p, {2, 6}, {7, 1}, {7, 11});
     }},
    {"NEXT", 10,
     [](QPainter& p) {
         Triangle(p, {7, 6}, {2, 1}, {2, 11});
     }},
    {"LAST", 14,
     [](QPainter& p) {
         Triangle(p, {3, 1}, {3, 11}, {8, 6});
         p.drawRect(9, 2, 1, 8);
     }},
    {"INSERT", 14,
     [](QPainter& p) {
         p.drawRect(6, 2, 1, 8);
         p.drawRect(2, 5, 9, 2);
     }},
    {"DELETE", 14, [](QPainter& p) { p.drawRect(2, 5, 9, 2); }},
    {"EDIT", 14,
     [](QPainter& p) {
         Triangle(p, {2, 10}, {11, 10}, {6, 3});
     }},
    {"POST", 14,
     [](QPainter& p) {
         p.drawPolyline(QPolygon({QPoint(2, 6), QPoint(5, 9), QPoint(11, 2)}));
         // The same stroke one pixel lower makes the tick two pixels thick.
         p.drawPolyline(QPolygon({QPoint(2, 7), QPoint(5, 10), QPoint(11, 3)}));
     }},
    {"CANCEL", 14,
     [](QPainter& p) {
         p.drawLine(3, 2, 10, 9);
         p.drawLine(4, 2, 11, 9);
         p.drawLine(10, 2, 3, 9);
         p.drawLine(11, 2, 4, 9);
     }},
    {"REFRESH", 14,
     [](QPainter& p) {
         p.setBrush(Qt::NoBrush);
         // Angles are in sixteenths of a degree: from 60 degrees, 270 counterclockwise, which
         // leaves a gap at the right for the arrow head.
         p.drawArc(2, 2, 9, 9, 60 * 16, 270 * 16);
         p.setBrush(p.pen().color());
         Triangle(p, {8, 0}, {11, 3}, {7, 4});
     }},
}};

// One picture drawn in a colour at an offset.
void DrawPicture(QImage& image, const TPicture& picture, int x, QPoint offset, const QColor& colour)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(colour);
    p.setBrush(colour);
    p.translate(x + offset.x(), offset.y());
    picture.Draw(p);
}

QImage Compose(const TPicture& picture, const QColor& ink)
{
    QImage image(2 * picture.Width, kHeight, QImage::Format_ARGB32);
    image.fill(kBackground);
    DrawPicture(image, picture, 0, {0, 0}, ink);
    // The white copy goes first, one pixel right and down, so that the grey one leaves just its
    // edge showing. For PRIOR, 10 wide, this half starts at x = 10 of 20.
    DrawPicture(image, picture, picture.Width, {1, 1}, kShadow);
    DrawPicture(image, picture, picture.Width, {0, 0}, kDisabled);
    // Without antialiasing just these four colours occur, so the reduction needs no dithering.
    // Black ink differs from the background in alpha alone.
    const QList<QRgb> table{kBackground.rgba(), ink.rgba(), kDisabled.rgba(), kShadow.rgba()};
    return image.convertToFormat(QImage::Format_Indexed8, table,
                                 Qt::ThresholdDither | Qt::AvoidDither);
}

}  // namespace

QImage LoadNavGlyph(const std::string& name)
{
    const std::string_view n(name);
    for (const TColourSet& colour : kColours) {
        if (!n.starts_with(colour.Prefix))
            continue;
        // "BLUENEXT" leaves "NEXT" after the prefix; this rest must match a picture's name whole.
        for (const TPicture& picture : kPictures)
            if (n.substr(colour.Prefix.size()) == picture.Name)
                return Compose(picture, colour.Ink);
    }
    throw EResNotFound("Ressource " + name + " wurde nicht gefunden");
}
