/*
 * Breaks text into lines that fit a width which may differ from line to line, measured in the
 * font's metrics on the given device. Each paragraph is cut by repeated searches for the next line
 * end, and blanks at a break are dropped. What exceeds the permitted number of lines is folded
 * into the last one and elided.
 */
#include "controls/TextLines.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>

namespace {

qsizetype EndWithoutBlanks(const QString& text, qsizetype from, qsizetype end)
{
    while (end > from && text.at(end - 1).isSpace())
        --end;
    return end;
}

// The end of the line from `from` on: after the last word that fits, or
// within the first word where that alone is wider.
qsizetype LineEnd(const QString& text, qsizetype from, const QFontMetricsF& metrics, double width)
{
    if (from >= text.size())
        return text.size();
    const auto fits = [&](qsizetype end) {
        return metrics.horizontalAdvance(text.mid(from, end - from)) <= width;
    };
    qsizetype end = -1;
    for (qsizetype i = from + 1; i <= text.size(); ++i) {
        const bool wordEnds =
            i == text.size() || (text.at(i).isSpace() && !text.at(i - 1).isSpace());
        if (!wordEnds)
            continue;
        // Blanks after a word don't count towards the width, so they never push that word onto the
        // next line.
        if (!fits(EndWithoutBlanks(text, from, i)))
            break;
        end = i;
    }
    if (end >= 0)
        return end;
    // Takes at least one character even if it is too wide, so that the caller's loop always
    // advances.
    end = from + 1;
    while (end < text.size() && fits(end + 1))
        ++end;
    // Keeps a surrogate pair whole: steps back before it, or takes both halves where the pair
    // starts the line.
    if (end < text.size() && text.at(end).isLowSurrogate())
        end = end - 1 > from ? end - 1 : end + 1;
    return end;
}

}  // namespace

QStringList BreakLines(const QString& text, const QFont& font, QPaintDevice* device,
                       const TLineWidth& width, int most)
{
    const QFontMetricsF metrics(font, device);
    QString flowing = text;
    flowing.remove(QChar('\r'));
    QStringList lines;
    for (const QString& paragraph : flowing.split(QChar('\n'))) {
        qsizetype from = 0;
        // Runs once even for an empty paragraph, which keeps blank lines.
        do {
            // The index counts lines across all paragraphs.
            const qsizetype end = LineEnd(paragraph, from, metrics, width(int(lines.size())));
            lines << paragraph.mid(from, EndWithoutBlanks(paragraph, from, end) - from);
            from = end;
            while (from < paragraph.size() && paragraph.at(from).isSpace())
                ++from;
        } while (from < paragraph.size());
    }
    const int shown = std::max(1, most);
    if (lines.size() > shown) {
        const QString rest = lines.mid(shown - 1).join(QChar(' '));
        lines = lines.mid(0, shown - 1);
        lines << metrics.elidedText(rest, Qt::ElideRight, width(shown - 1));
    }
    return lines;
}

QStringList BreakLines(const QString& text, const QFont& font, QPaintDevice* device, double width,
                       int most)
{
    return BreakLines(
        text, font, device, [width](int) { return width; }, most);
}
