/*
 * Paints the caption bar itself and leaves the rest of its area to a child widget, which
 * resizeEvent fits below the bar at each size change.
 */
#include "platform/ui/CaptionPanel.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

TCaptionPanel::TCaptionPanel(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption), content_(new QWidget(this))
{
    content_->move(0, kCaptionHeight);
}

void TCaptionPanel::SetColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

void TCaptionPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect bar(0, 0, width(), kCaptionHeight);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, palette().color(QPalette::Button));
    gradient.setColorAt(1, colour_);
    painter.fillRect(bar, gradient);
    QFont font("Tahoma");
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(bar.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption_);
}

void TCaptionPanel::resizeEvent(QResizeEvent*)
{
    // A panel lower than its bar gives the content no height instead of a negative one: at 15
    // pixels, max(0, 15 - 20) is 0.
    content_->setGeometry(0, kCaptionHeight, width(), std::max(0, height() - kCaptionHeight));
}
