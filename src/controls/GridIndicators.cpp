/*
 * Draws the picture chosen by name in black on a white colour image, then reduces it to one bit
 * per pixel; an unknown name throws.
 */
#include "controls/GridIndicators.h"

#include <QPainter>

#include "controls/NavGlyphs.h"

namespace {

void Arrow(QPainter& p)
{
    p.drawPolygon(QPolygon({QPoint(1, 2), QPoint(4, 5), QPoint(1, 8)}));
}
void Dot(QPainter& p, int x)
{
    // The pen's outline adds a pixel each way, so this fills 2 x 3 pixels; at x = 4 it ends in
    // column 5, the image's last.
    p.drawRect(x, 4, 1, 2);
}

}  // namespace

QImage LoadGridIndicator(const std::string& name)
{
    QImage image(6, 11, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is converted.
        QPainter p(&image);
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        if (name == "DBGARROW") {
            Arrow(p);
        } else if (name == "DBEDIT") {
            p.drawLine(1, 1, 4, 1);
            p.drawLine(2, 1, 2, 9);
            p.drawLine(1, 9, 4, 9);
        } else if (name == "DBINSERT") {
            p.drawLine(2, 2, 2, 8);
            p.drawLine(0, 5, 4, 5);
            p.drawLine(0, 3, 4, 7);
            p.drawLine(0, 7, 4, 3);
        } else if (name == "DBMULTIDOT") {
            Dot(p, 2);
        } else if (name == "DBMULTIARROW") {
            Arrow(p);
            Dot(p, 4);
        } else {
            throw EResNotFound("Ressource " + name + " wurde nicht gefunden");
        }
    }
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}
