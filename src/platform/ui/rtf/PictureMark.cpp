#include "platform/ui/rtf/PictureMark.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "platform/ui/rtf/RtfPicture.h"

namespace {

// Words smaller than this on the device (points), or than this in the
// image (px), are not drawn: they could not be read.
constexpr double kLeastWordsPoints = 6;
constexpr double kLeastWordsPx = 8;
// A screen pixel in points.
constexpr double kScreenPixelPoints = 72.0 / 96;

const QColor kPaper(246, 246, 246);
const QColor kFrame(160, 160, 160);
const QColor kWords(80, 80, 80);

// The largest font up to the words' size (`points`, at least legible in
// the image) in which the words fit `room`, wrapped at blanks; a null size
// where none does that can be read.
double WordsPixelSize(QFont& font, const QRectF& room, double pxPerPoint, double points)
{
    const QString words = QString::fromUtf8(kPictureNotShown);
    const double least = std::max(kLeastWordsPoints * pxPerPoint, kLeastWordsPx);
    for (double px = std::max(points * pxPerPoint, least);; px = std::max(least, px * 0.85)) {
        font.setPixelSize(std::max(1, int(px)));
        const QRectF needed =
            QFontMetricsF(font).boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, words);
        if (room.contains(needed))
            return px;
        if (px <= least)
            return 0;
    }
}

}  // namespace

QImage PictureMarkImage(QSize pixels, double pxPerPoint, double points)
{
    if (pixels.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(kPaper);
    QPainter painter(&image);
    const double frame = std::max(1.0, std::round(kScreenPixelPoints * pxPerPoint));
    painter.fillRect(QRectF(0, 0, pixels.width(), frame), kFrame);
    painter.fillRect(QRectF(0, pixels.height() - frame, pixels.width(), frame), kFrame);
    painter.fillRect(QRectF(0, 0, frame, pixels.height()), kFrame);
    painter.fillRect(QRectF(pixels.width() - frame, 0, frame, pixels.height()), kFrame);
    const QRectF room = QRectF(QPointF(0, 0), QSizeF(pixels))
                            .adjusted(3 * frame, 3 * frame, -3 * frame, -3 * frame);
    QFont font = QGuiApplication::font();
    if (room.isEmpty() || WordsPixelSize(font, room, pxPerPoint, points) <= 0)
        return image;
    painter.setFont(font);
    painter.setPen(kWords);
    painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(kPictureNotShown));
    return image;
}
