#pragma once
// A text broken into the lines of a given width, as labels and printed
// listings show it.

#include <QStringList>

#include <climits>
#include <functional>

class QFont;
class QPaintDevice;

// The width (pixels) line `line` (0 the first) of a text may take.
using TLineWidth = std::function<double(int line)>;

// The lines of `text`, line i no wider than `width(i)` (pixels of
// `device`, of the screen without one): broken between words, inside a
// word only where it is wider alone; the text's own line breaks are kept
// and the blanks at a break dropped. At most `most` lines, the last then
// ending in an ellipsis.
QStringList BreakLines(const QString& text, const QFont& font, QPaintDevice* device,
                       const TLineWidth& width, int most = INT_MAX);
// Every line no wider than `width`.
QStringList BreakLines(const QString& text, const QFont& font, QPaintDevice* device, double width,
                       int most = INT_MAX);
