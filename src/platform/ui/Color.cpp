/*
 * Packs and unpacks colours with red in the lowest byte, so 255 is pure red.
 */
#include "platform/ui/Color.h"

QColor ColorToQColor(TColor color)
{
    const unsigned value = static_cast<unsigned>(color);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

TColor QColorToColor(const QColor& color)
{
    return color.blue() * 65536 + color.green() * 256 + color.red();
}
