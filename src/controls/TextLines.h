#pragma once
// A text broken into the lines of a given width, as labels and printed
// listings show it.

#include <QStringList>

#include <climits>

class QFont;
class QPaintDevice;

// The lines of `text` no wider than `width` (pixels of `device`, of the
// screen without one): broken between words, inside a word only where it
// is wider alone; the text's own line breaks are kept and the blanks at a
// break dropped. At most `most` lines, the last then ending in an ellipsis.
QStringList BreakLines(const QString& text, const QFont& font, QPaintDevice* device, double width,
                       int most = INT_MAX);
