#pragma once
// Controls made with their object name, by which code and tests find them.

#include <QRect>
#include <QString>

#include "platform/ui/Button.h"

template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

// A button at a place of its form, or placed by a layout without one.
inline TButton* NewButton(QWidget* parent, const char* name, const char* caption,
                          const QRect& place = {})
{
    TButton* button = Named(new TButton(QString::fromUtf8(caption), parent), name);
    if (place.isValid())
        button->setGeometry(place);
    return button;
}
