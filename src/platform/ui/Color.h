#pragma once
// Colours as the stored forms keep them: the Windows colour value
// blue * 65536 + green * 256 + red.

#include <QColor>

using TColor = int;

// The colour of a value; bits above the three colour bytes are ignored.
QColor ColorToQColor(TColor color);
// The value of a colour (its alpha is dropped).
TColor QColorToColor(const QColor& color);
