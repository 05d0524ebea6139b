/*
 * Hosts one content widget without a frame and calls OnResize once the base class has handled a
 * resize.
 */
#include "platform/ui/ScrollBox.h"

TScrollBox::TScrollBox(QWidget* parent) : QScrollArea(parent), content_(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(content_);
}

void TScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (OnResize)
        OnResize();
}
