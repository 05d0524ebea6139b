#include "controls/PaperTabStops.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

#include "platform/ui/RtfTabStops.h"

namespace {

using TStops = QList<QTextOption::Tab>;
using TPast = std::map<int, double>;  // stop index: how far its value reaches past it

// The paragraph's own stops, then the document's default stops past them
// up to `width`. Qt sets a tab past a paragraph's stops on a grid whose
// step it rounds once to its fixed-point unit and then multiplies, so that
// the grid's n-th stop lands off by n roundings (0.02 mm at the seventh of
// \deftab708); a stop of its own is rounded once.
TStops WithDefaultStops(TStops stops, double distance, double width)
{
    if (distance <= 0)
        return stops;
    const double last = stops.isEmpty() ? 0 : stops.back().position;
    for (double n = std::floor(last / distance) + 1; n * distance <= width; ++n)
        if (n * distance > last)
            stops.append(QTextOption::Tab(n * distance, QTextOption::LeftTab));
    return stops;
}

// A character the text does not hold (a noncharacter, which is no text);
// none where it holds them all.
QChar AbsentCharacter(const QString& text)
{
    for (char16_t c = 0xFDD0; c <= 0xFDEF; ++c)
        if (!text.contains(QChar(c)))
            return QChar(c);
    return {};
}

// The stops as Qt is given them. For a tab that reaches a left stop Qt
// measures the text after it up to the paragraph's end, every tab on the
// way anew, which makes a paragraph of many tabs cost the square of them;
// a delimiter stop on a character the paragraph does not hold is placed as
// a left stop without that. A decimal stop becomes a right stop `past` (Qt's
// unit) right of its place.
TStops QtStops(const TStops& stops, const QString& text, const TPast& past)
{
    const QChar absent = AbsentCharacter(text);
    TStops qt;
    for (int k = 0; k < stops.size(); ++k) {
        const QTextOption::Tab& stop = stops[k];
        switch (stop.type) {
        case QTextOption::LeftTab:
            qt.append(absent.isNull()
                          ? stop
                          : QTextOption::Tab(stop.position, QTextOption::DelimiterTab, absent));
            break;
        case QTextOption::DelimiterTab: {
            const auto it = past.find(k);
            qt.append(QTextOption::Tab(stop.position + (it != past.end() ? it->second : 0),
                                       QTextOption::RightTab));
            break;
        }
        default: qt.append(stop); break;
        }
    }
    return qt;
}

void GiveQt(const QTextBlock& block, const TStops& stops)
{
    QTextBlockFormat format = block.blockFormat();
    format.setTabPositions(stops);
    QTextCursor(block).setBlockFormat(format);
}

// The end of the value after the tab at `tab`: the next tab, or the
// paragraph's end.
int ValueEnd(const QString& text, int tab)
{
    const int next = int(text.indexOf(QChar('\t'), tab + 1));
    return next < 0 ? int(text.size()) : next;
}

// The end of the number the value after the tab at `tab` starts with (its
// sign, digits and thousands' points), or the tab's end without one.
int NumberEnd(const QString& text, int tab)
{
    int i = tab + 1;
    if (i < text.size() && (text.at(i) == QChar('-') || text.at(i) == QChar('+')))
        ++i;
    const int digits = i;
    while (i < text.size() && (text.at(i).isDigit() || text.at(i) == QChar('.')))
        ++i;
    return i > digits ? i : tab + 1;
}

// How far the value after the tab at `tab` reaches right of its decimal
// point (px): the start of its first `comma`, else the end of the number
// it starts with; 0 for a value without either (or not ending on the
// tab's line), which so ends at the stop.
double PastPoint(const QTextLine& line, const QString& text, int tab, QChar comma)
{
    const int end = ValueEnd(text, tab);
    if (end > line.textStart() + line.textLength())
        return 0;
    const auto at = QStringView(text).mid(tab + 1, end - tab - 1).indexOf(comma);
    const int point = at >= 0 ? tab + 1 + int(at) : NumberEnd(text, tab);
    return point > tab + 1 ? line.cursorToX(end) - line.cursorToX(point) : 0;
}

// For each decimal stop of the laid-out paragraph (index into `stops`)
// that a tab reaches, how far the first value after such a tab reaches
// right of its decimal point (px at `dpi`). A tab reaches the first stop
// past the text before it; that text ends at or past the stop the tab
// before reached (a right stop's value ends on it, up to Qt's rounding of
// the stop), so a line's tabs reach its stops in their order. A line is
// read up to its last tab that may reach a decimal stop, the paragraph
// until each decimal stop has its value.
TPast DecimalValues(const QTextBlock& block, const TStops& stops, double dpi)
{
    int decimals = 0, lastDecimal = -1;
    for (int k = 0; k < stops.size(); ++k)
        if (stops[k].type == QTextOption::DelimiterTab) {
            ++decimals;
            lastDecimal = k;
        }
    TPast found;
    const QString text = block.text();
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount() && int(found.size()) < decimals; ++i) {
        const QTextLine line = layout->lineAt(i);
        const double start = line.cursorToX(line.textStart());
        int k = 0;  // the first stop a tab on the line may still reach
        for (int p = line.textStart(); p < line.textStart() + line.textLength(); ++p) {
            if (text.at(p) != QChar('\t'))
                continue;
            const double x = line.cursorToX(p) - start;
            while (k <= lastDecimal && stops[k].position * dpi / TabPositionDpi() <= x)
                ++k;
            if (k > lastDecimal)
                break;
            if (stops[k].type == QTextOption::DelimiterTab && !found.count(k))
                found[k] = PastPoint(line, text, p, stops[k].delimiter);
            ++k;
        }
    }
    return found;
}

}  // namespace

TPaperTabStops::TPaperTabStops(QTextDocument& doc, double width)
{
    const double distance = doc.defaultTextOption().tabStopDistance();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (!text.contains(QChar('\t')))
            continue;
        const TStops& stops = stops_[block.blockNumber()] =
            WithDefaultStops(block.blockFormat().tabPositions(), distance, width);
        GiveQt(block, QtStops(stops, text, {}));
    }
}

bool TPaperTabStops::PlaceDecimalValues(QTextDocument& doc, double dpi) const
{
    bool changed = false;
    for (const auto& [number, stops] : stops_) {
        const QTextBlock block = doc.findBlockByNumber(number);
        TPast past = DecimalValues(block, stops, dpi);
        if (past.empty())
            continue;
        for (auto& [k, px] : past)
            px = px * TabPositionDpi() / dpi;
        GiveQt(block, QtStops(stops, block.text(), past));
        changed = true;
    }
    return changed;
}
