/*
 * Converts tab stops between RTF's twips and Qt's positions, and keeps what a paragraph was given
 * beside what Qt lays it out with. ParagraphTabStops filters and orders the stops read;
 * SetParagraphTabStops then stores them on the block, shifted to the first line's start, with the
 * unshifted list under a property of its own where an indent makes the two differ. RtfTabStopsOf
 * gives back the unshifted list, the form TabStopsRtf writes.
 */
#include "platform/ui/rtf/RtfTabStops.h"

#include <QTextDocument>
#include <QTextFormat>
#include <QVariant>

#include <algorithm>
#include <cmath>

#include "platform/rtl/Strings.h"

QT_BEGIN_NAMESPACE
// The resolution Qt measures tab positions in (exported by Qt GUI).
Q_GUI_EXPORT int qt_defaultDpiY();
QT_END_NAMESPACE

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr std::size_t kMaxStops = 64;
// The stops of a paragraph as RTF places them, where Qt is given others.
constexpr int kRtfTabStops = QTextFormat::UserProperty + 0x100;

// The stops with the left edge `left` of a hanging indent (further lines
// starting right of the first line's `start`) a left stop as well, in its
// order, where none stands there.
QList<QTextOption::Tab> WithHangingIndent(const QList<QTextOption::Tab>& stops, double start,
                                          double left)
{
    // Both the early return and the single pass below need `stops` in ascending order, as
    // ParagraphTabStops leaves them.
    if (left <= start)
        return stops;
    QList<QTextOption::Tab> with;
    bool added = false;
    for (const QTextOption::Tab& stop : stops) {
        // The first stop at or past `left` decides: with left 48, stops 20 and 90 become 20, 48,
        // 90, while 20 and 48 stay as they are.
        if (!added && stop.position >= left) {
            if (stop.position > left)
                with.append(QTextOption::Tab(left, QTextOption::LeftTab));
            added = true;
        }
        with.append(stop);
    }
    if (!added)
        with.append(QTextOption::Tab(left, QTextOption::LeftTab));
    return with;
}

// The stops from a first line's start `start`, the hanging indent's left
// edge `left` and the default stops every `distance` (SetParagraphTabStops).
QList<QTextOption::Tab> FromLineStart(const QList<QTextOption::Tab>& stops, double start,
                                      double left, double distance)
{
    QList<QTextOption::Tab> moved;
    double last = start;
    const auto add = [&](QTextOption::Tab stop) {
        // Taken before the shift, and from dropped stops too, so the default stops below begin
        // past every given one, measured from the text's edge.
        last = std::max(last, stop.position);
        stop.position -= start;
        if (stop.position > 0 && std::size_t(moved.size()) < kMaxStops)
            moved.append(stop);
    };
    for (const QTextOption::Tab& stop : WithHangingIndent(stops, start, left))
        add(stop);
    if (start == 0 || distance <= 0)
        return moved;  // Qt's own default stops are the text's
    const double end = PositionOfTwips(kRtfMaxTwips);
    // Starts at the first multiple strictly past `last`: with start 24, distance 48 and the last
    // stop at 100, n is 3 and the stop at 144 is stored as 120.
    for (double n = std::floor(last / distance) + 1;
         n * distance <= end && std::size_t(moved.size()) < kMaxStops; ++n)
        moved.append(QTextOption::Tab(n * distance - start, QTextOption::LeftTab));
    return moved;
}

QList<QVariant> Variants(const QList<QTextOption::Tab>& stops)
{
    QList<QVariant> list;
    for (const QTextOption::Tab& stop : stops)
        list.append(QVariant::fromValue(stop));
    return list;
}

}  // namespace

int TabPositionDpi()
{
    return qt_defaultDpiY();
}

double PositionOfTwips(int twips)
{
    // Computed as a double to keep fractions: at 96 dpi, 567 twips are 37.8.
    return double(twips) * TabPositionDpi() / kTwipsPerInch;
}

int TwipsOfPosition(double position)
{
    // Rounded rather than cut, so a position a hair under its exact value still gives back the
    // twips it came from.
    return int(std::lround(position * kTwipsPerInch / TabPositionDpi()));
}

QList<QTextOption::Tab> ParagraphTabStops(std::vector<TRtfTabStop> stops)
{
    std::erase_if(stops,
                  [](const TRtfTabStop& s) { return s.twips < 0 || s.twips > kRtfMaxTwips; });
    // Stability keeps stops at one place in the order they were read, which the loop needs to let
    // the last one win.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TRtfTabStop& a, const TRtfTabStop& b) { return a.twips < b.twips; });
    QList<QTextOption::Tab> tabs;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (i + 1 < stops.size() && stops[i + 1].twips == stops[i].twips)
            continue;  // a later stop at the same place replaces it
        // Counted after duplicates are skipped, so the limit drops the rightmost distinct places.
        if (std::size_t(tabs.size()) == kMaxStops)
            break;
        const QChar delimiter =
            stops[i].type == QTextOption::DelimiterTab ? QChar(kDecimalTabDelimiter) : QChar();
        tabs.append(QTextOption::Tab(PositionOfTwips(stops[i].twips), stops[i].type, delimiter));
    }
    return tabs;
}

std::string TabStopsRtf(const QList<QTextOption::Tab>& stops)
{
    std::string out;
    for (const QTextOption::Tab& stop : stops) {
        // The kind must come before its \tx; a left stop has no word, being what a bare \tx means.
        switch (stop.type) {
        case QTextOption::RightTab: out += "\\tqr"; break;
        case QTextOption::CenterTab: out += "\\tqc"; break;
        case QTextOption::DelimiterTab: out += "\\tqdec"; break;
        case QTextOption::LeftTab: break;
        }
        out += Format("\\tx%d", TwipsOfPosition(stop.position));
    }
    return out;
}

void SetDefaultTabStops(QTextDocument& document, int twips)
{
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(
        PositionOfTwips(twips > 0 && twips <= kRtfMaxTwips ? twips : kRtfDefaultTabTwips));
    document.setDefaultTextOption(option);
}

std::string DefaultTabStopsRtf(const QTextDocument& document)
{
    return Format("\\deftab%d", TwipsOfPosition(document.defaultTextOption().tabStopDistance()));
}

void SetParagraphTabStops(QTextBlockFormat& block, const QList<QTextOption::Tab>& stops,
                          double start, double left, double distance)
{
    // A hanging indent counts even with start 0, since its left edge is then an added stop.
    const bool moved = start != 0 || left > start;
    const QList<QTextOption::Tab> qt = moved ? FromLineStart(stops, start, left, distance) : stops;
    if (qt.isEmpty())
        block.clearProperty(QTextFormat::TabPositions);
    else
        block.setTabPositions(qt);
    // Stored even when empty, so that RtfTabStopsOf answers with no stops instead of the added
    // ones. Clearing it otherwise keeps a list from an earlier call from hiding the new stops.
    if (moved)
        block.setProperty(kRtfTabStops, Variants(stops));
    else
        block.clearProperty(kRtfTabStops);
}

QList<QTextOption::Tab> RtfTabStopsOf(const QTextBlockFormat& block)
{
    if (!block.hasProperty(kRtfTabStops))
        return block.tabPositions();
    QList<QTextOption::Tab> stops;
    for (const QVariant& stop : block.property(kRtfTabStops).toList())
        stops.append(stop.value<QTextOption::Tab>());
    return stops;
}

QList<QTextOption::Tab> TextTabStopsOf(const QTextBlockFormat& block)
{
    // Only a negative text indent makes a hanging indent here: margin 48 and indent -24 add a stop
    // at 48.
    return WithHangingIndent(RtfTabStopsOf(block), block.leftMargin() + block.textIndent(),
                             block.leftMargin());
}
