/*
 * Converts tab stops and the default tab distance between RTF's twips and Qt's pixel positions.
 * Reading and writing share one pair of conversions, both based on TabPositionDpi, so a stop read
 * from RTF is written back at the same place.
 */
#include "platform/ui/RtfTabStops.h"

#include <QTextDocument>

#include <algorithm>
#include <cmath>

#include "platform/rtl/Strings.h"

// The namespace macros let the declaration match the exported function in a Qt built inside a
// namespace of its own.
QT_BEGIN_NAMESPACE
// The resolution Qt measures tab positions in (exported by Qt GUI).
Q_GUI_EXPORT int qt_defaultDpiY();
QT_END_NAMESPACE

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kMaxTwips = 22 * kTwipsPerInch;
constexpr std::size_t kMaxStops = 64;

double PositionOf(int twips)
{
    // At 96 dpi 720 twips give 48, and TwipsOf turns 48 back into 720.
    return double(twips) * TabPositionDpi() / kTwipsPerInch;
}

int TwipsOf(double position)
{
    return int(std::lround(position * kTwipsPerInch / TabPositionDpi()));
}

}  // namespace

int TabPositionDpi()
{
    return qt_defaultDpiY();
}

QList<QTextOption::Tab> ParagraphTabStops(std::vector<TRtfTabStop> stops)
{
    std::erase_if(stops, [](const TRtfTabStop& s) { return s.twips < 0 || s.twips > kMaxTwips; });
    // The sort must be stable: the loop keeps the last of equal stops, which has to be the one
    // given last.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TRtfTabStop& a, const TRtfTabStop& b) { return a.twips < b.twips; });
    QList<QTextOption::Tab> tabs;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (i + 1 < stops.size() && stops[i + 1].twips == stops[i].twips)
            continue;  // a later stop at the same place replaces it
        // Tested after the duplicates are skipped, so they do not count towards the limit; the
        // stops furthest left are the ones kept.
        if (std::size_t(tabs.size()) == kMaxStops)
            break;
        const QChar delimiter =
            stops[i].type == QTextOption::DelimiterTab ? QChar(kDecimalTabDelimiter) : QChar();
        tabs.append(QTextOption::Tab(PositionOf(stops[i].twips), stops[i].type, delimiter));
    }
    return tabs;
}

std::string TabStopsRtf(const QList<QTextOption::Tab>& stops)
{
    std::string out;
    for (const QTextOption::Tab& stop : stops) {
        switch (stop.type) {
        case QTextOption::RightTab: out += "\\tqr"; break;
        case QTextOption::CenterTab: out += "\\tqc"; break;
        case QTextOption::DelimiterTab: out += "\\tqdec"; break;
        // A left stop has no alignment word in RTF; \tx alone means it.
        case QTextOption::LeftTab: break;
        }
        out += Format("\\tx%d", TwipsOf(stop.position));
    }
    return out;
}

void SetDefaultTabStops(QTextDocument& document, int twips)
{
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(
        PositionOf(twips > 0 && twips <= kMaxTwips ? twips : kRtfDefaultTabTwips));
    document.setDefaultTextOption(option);
}

std::string DefaultTabStopsRtf(const QTextDocument& document)
{
    return Format("\\deftab%d", TwipsOf(document.defaultTextOption().tabStopDistance()));
}
