#include "controls/paper/PaperTabStops.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/rtf/RtfTabStops.h"

namespace {

using TStops = QList<QTextOption::Tab>;
using TPlaces = std::vector<TPaperTabStops::TPlace>;

// Qt's default stop distance where a document names none.
constexpr double kQtTabStopDistance = 80;
// Beyond Qt's rounding of a stop's place (its unit): a stop no further
// right of a tab than this is not past it, and a value starts at least
// this far right of its tab.
constexpr double kSlack = 1.0 / 32;
// Times a line is laid out until its values stand where its stops put
// them; past them it keeps its last stops.
constexpr int kRounds = 4;
// Default stops a paragraph is given at most, each as a stop of its own;
// where the text's width holds more of them past its own stops, each of its
// tabs is measured and given only the stop it reaches.
constexpr double kMostDefaultStops = 64;
// Where a paragraph without a right, centred or decimal stop is measured up
// to, and one whose tabs are all measured.
constexpr double kNothing = -std::numeric_limits<double>::infinity();
constexpr double kThroughout = std::numeric_limits<double>::infinity();

// A character the text does not hold (a noncharacter, which is no text);
// none where it holds them all.
QChar AbsentCharacter(const QString& text)
{
    for (char16_t c = 0xFDD0; c <= 0xFDEF; ++c)
        if (!text.contains(QChar(c)))
            return QChar(c);
    return {};
}

// A stop at `position` that Qt places as a left one without measuring the
// text after it: a delimiter stop on a character the paragraph does not
// hold (for a left stop Qt measures up to the paragraph's end, every tab
// anew, which makes a paragraph of many tabs cost the square of them).
QTextOption::Tab Unmeasured(double position, QChar absent)
{
    return absent.isNull() ? QTextOption::Tab(position, QTextOption::LeftTab)
                           : QTextOption::Tab(position, QTextOption::DelimiterTab, absent);
}

// The stops that start the values where `places` says.
TStops StopsOf(const TPlaces& places, QChar absent)
{
    TStops stops;
    for (const TPaperTabStops::TPlace& place : places)
        stops.append(Unmeasured(place.begin, absent));
    return stops;
}

// `placed`, then the stops of `past` right of them.
TStops Given(const TStops& placed, const TStops& past)
{
    TStops stops = placed;
    const double last = placed.isEmpty() ? -1 : placed.back().position + kSlack;
    for (const QTextOption::Tab& stop : past)
        if (stop.position > last)
            stops.append(stop);
    return stops;
}

// `stops` as Qt is given them for a line starting `left` right of the
// text's left edge: from the line's start, where Qt places them.
TStops OnLine(const TStops& stops, double left)
{
    TStops moved;
    for (QTextOption::Tab stop : stops) {
        stop.position -= left;
        if (stop.position > 0)
            moved.append(stop);
    }
    return moved;
}

// Whether Qt, given `stops`, starts each value of `places` where it says:
// it takes for a tab the first stop past it.
bool PlacedAlike(const TStops& stops, const TPlaces& places)
{
    auto stop = stops.begin();
    for (const TPaperTabStops::TPlace& place : places) {
        for (; stop != stops.end() && stop->position <= place.at + kSlack; ++stop)
            if (stop->position > place.at - kSlack)
                return false;  // too near the tab to tell which side Qt sees it on
        if (stop == stops.end() || std::abs(stop->position - place.begin) > 1e-6)
            return false;
    }
    return true;
}

// Lays the line out anew: Qt keeps a paragraph's last line that fitted
// as it was laid out, stops that since changed aside.
void LayOutAnew(QTextLine& line, double width, int length)
{
    if (line.textLength() > 0 && line.textStart() + line.textLength() == length)
        line.setLineWidth(0);
    line.setLineWidth(width);
}

// Where the laid-out line's last value ends: at a line break, or at the
// paragraph's end; -1 where it goes on to the next line.
int RowEnd(const QString& text, const QTextLine& line)
{
    const int start = line.textStart(), end = start + line.textLength();
    return end > start && text.at(end - 1) == QChar::LineSeparator ? end - 1
           : end == text.size()                                    ? end
                                                                   : -1;
}

// Whether the laid-out line holds its row (the text up to a line break or
// the paragraph's end) to its end.
bool EndsItsRow(const QString& text, const QTextLine& line)
{
    return RowEnd(text, line) >= 0;
}

// The end of the whole part of the number text[from, to) starts with (its
// sign, digits and thousands' points), `from` without one.
int WholePartEnd(const QString& text, int from, int to)
{
    int i = from;
    if (i < to && (text.at(i) == QChar('-') || text.at(i) == QChar('+')))
        ++i;
    const int digits = i;
    while (i < to && (text.at(i).isDigit() || text.at(i) == QChar('.')))
        ++i;
    return i > digits ? i : from;
}

// The end of the number text[from, to) starts with: its whole part, and its
// decimal comma with the digits after it ("1,02", ",5"); `from` without one.
int NumberEnd(const QString& text, int from, int to)
{
    int i = WholePartEnd(text, from, to);
    if (i + 1 < to && text.at(i) == QChar(kDecimalTabDelimiter) && text.at(i + 1).isDigit()) {
        for (++i; i < to && text.at(i).isDigit();)
            ++i;
    }
    return i;
}

// The end of the first word of text[from, to).
int WordEnd(const QString& text, int from, int to)
{
    int i = from;
    while (i < to && text.at(i).isSpace())
        ++i;
    while (i < to && !text.at(i).isSpace())
        ++i;
    return i;
}

// The end of the first part of text[from, to): the number it starts with,
// or else its first word.
int FirstPart(const QString& text, int from, int to)
{
    const int number = NumberEnd(text, from, to);
    return number > from ? number : WordEnd(text, from, to);
}

// The place of the value text[from, to) that stands at a decimal stop on
// `comma`: the comma of the number it starts with, or else that number's
// end, or else its first comma, or else its end (its first word's where it
// goes on past `to`).
int DecimalPoint(const QString& text, int from, int to, QChar comma, bool goesOn)
{
    const int number = WholePartEnd(text, from, to);
    if (number < to && text.at(number) == comma)
        return number;
    if (number > from)
        return number;
    const auto at = QStringView(text).mid(from, to - from).indexOf(comma);
    if (at >= 0)
        return from + int(at);
    return goesOn ? WordEnd(text, from, to) : to;
}

// The paragraph without stops of its own for Qt's document layout, which
// so sets each tab on its default stops without measuring anything: its
// lines are laid out anew with the stops that place their values.
void TakeStopsFromQt(const QTextBlock& block)
{
    QTextBlockFormat format = block.blockFormat();
    format.clearProperty(QTextFormat::TabPositions);
    QTextCursor(block).setBlockFormat(format);
}

}  // namespace

// Whether values of the paragraph may reach a right, centred or decimal
// stop, or it measures all its tabs, so that its lines are measured.
bool TPaperTabStops::Measures(const TParagraph& paragraph)
{
    return paragraph.measured != kNothing;
}

TPaperTabStops::TPaperTabStops(QTextDocument& doc, double width, double dpi)
    : scale_(dpi / TabPositionDpi()),
      width_(width / scale_),
      distance_(doc.defaultTextOption().tabStopDistance())
{
    if (distance_ <= 0)
        distance_ = kQtTabStopDistance;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        if (!text.contains(QChar('\t')))
            continue;
        TParagraph& paragraph = paragraphs_[block.blockNumber()];
        paragraph.own = TextTabStopsOf(block.blockFormat());
        paragraph.measured = kNothing;
        double last = 0;
        for (const QTextOption::Tab& stop : paragraph.own) {
            if (stop.type != QTextOption::LeftTab)
                paragraph.measured = std::max(paragraph.measured, stop.position);
            last = std::max(last, stop.position);
        }
        if ((width_ - last) / distance_ > kMostDefaultStops)
            paragraph.measured = kThroughout;
        paragraph.absent = AbsentCharacter(text);
        paragraph.past = Past(paragraph, last);
        paragraph.text = std::move(text);
        TakeStopsFromQt(block);
    }
}

// The stops Qt is given past those the paragraph measures up to: its left
// ones, then the default stops past its `last` stop up to the text's width;
// none where it measures all its tabs.
TPaperTabStops::TStops TPaperTabStops::Past(const TParagraph& paragraph, double last) const
{
    TStops past;
    if (paragraph.measured == kThroughout)
        return past;
    for (const QTextOption::Tab& stop : paragraph.own)
        if (stop.position > paragraph.measured)
            past.append(Unmeasured(stop.position, paragraph.absent));
    for (double n = std::floor(last / distance_) + 1; n * distance_ <= width_; ++n)
        past.append(Unmeasured(n * distance_, paragraph.absent));
    return past;
}

bool TPaperTabStops::Tabbed(const QTextBlock& block) const
{
    return paragraphs_.count(block.blockNumber()) > 0;
}

void TPaperTabStops::LayOut(const QTextBlock& block, QTextLine& line, double left, double width)
{
    const auto it = paragraphs_.find(block.blockNumber());
    if (it == paragraphs_.end()) {
        line.setLineWidth(width);
        return;
    }
    TParagraph& paragraph = it->second;
    QTextLayout& layout = *block.layout();
    if (Measures(paragraph)) {
        Settle(paragraph, layout, line, left / scale_, width);
        return;
    }
    QTextOption option = layout.textOption();
    option.setTabs(OnLine(paragraph.past, left / scale_));
    layout.setTextOption(option);
    line.setLineWidth(width);
}

// Lays out `line` of the paragraph, starting `left` (Qt's unit) right of
// the text's left edge, until the values it measures on it stand where its
// stops put them.
void TPaperTabStops::Settle(TParagraph& paragraph, QTextLayout& layout, QTextLine& line,
                            double left, double width)
{
    TLine& laid = paragraph.lines[line.textStart()];  // as it was laid out before, if it was
    // A first guess for a line not laid out before: as the line laid out
    // last.
    TStops given = laid.length < 0 ? paragraph.latest : laid.placed;
    QTextOption option = layout.textOption();
    QTextOption measuring = option;
    // The values measured as set, not justified, and without stops, which
    // Qt places by looking through the rest of the paragraph each time.
    measuring.setAlignment(Qt::AlignLeft);
    measuring.setTabs({});
    bool measured = false;
    for (int round = 1;; ++round) {
        const TStops stops = Given(given, paragraph.past);
        option.setTabs(OnLine(stops, left));
        layout.setTextOption(option);
        LayOutAnew(line, width, int(paragraph.text.size()));
        // The text its values were measured on, so each at its stop: since
        // measured (its tabs' widths aside, its text's are Qt's once
        // shaped), or as laid out before (its runs' marks aside).
        if (line.textLength() == laid.length && (measured || line.naturalTextWidth() == laid.width))
            break;
        const TPlaces places = Measured(paragraph, layout, line, left, width, option, measuring);
        const bool alike = given.size() == qsizetype(places.size()) && PlacedAlike(stops, places);
        laid.placed = alike || round < kRounds ? StopsOf(places, paragraph.absent) : given;
        if (alike || round == kRounds)
            break;
        given = laid.placed;
        laid.length = line.textLength();
        measured = true;
    }
    laid.length = line.textLength();
    laid.width = line.naturalTextWidth();
    paragraph.latest = laid.placed;
}

// Where the values of `line`, laid out with `option`, are to start: where
// its row needs them, where the row then fits the line (a line laid out
// with stops not yet its own may end before its row for that alone), or
// else as the line holds them. The line is left laid out with `option`.
TPlaces TPaperTabStops::Measured(const TParagraph& paragraph, QTextLayout& layout, QTextLine& line,
                                 double left, double width, const QTextOption& option,
                                 const QTextOption& measuring) const
{
    const int length = int(paragraph.text.size());
    if (!EndsItsRow(paragraph.text, line)) {
        // The row laid out twice the text's width wide, which holds any row
        // that fits the line, but for one of many tabs (set on Qt's grid).
        layout.setTextOption(measuring);
        LayOutAnew(line, std::max(width, 2 * width_ * scale_), length);
        if (EndsItsRow(paragraph.text, line)) {
            const TPlaces row = Placed(paragraph, line, left);
            QTextOption fitting = option;
            fitting.setTabs(OnLine(Given(StopsOf(row, paragraph.absent), paragraph.past), left));
            layout.setTextOption(fitting);
            LayOutAnew(line, width, length);
            const bool fits = EndsItsRow(paragraph.text, line);
            layout.setTextOption(option);
            LayOutAnew(line, width, length);
            if (fits)
                return row;
        } else {
            layout.setTextOption(option);
            LayOutAnew(line, width, length);
        }
    }
    layout.setTextOption(measuring);
    const TPlaces places = Placed(paragraph, line, left);
    layout.setTextOption(option);
    return places;
}

void TPaperTabStops::Select(const QTextBlock& block, int index) const
{
    const auto it = paragraphs_.find(block.blockNumber());
    if (it == paragraphs_.end())
        return;
    QTextLayout& layout = *block.layout();
    const QTextLine drawn = layout.lineAt(index);
    const auto line = it->second.lines.find(drawn.textStart());
    QTextOption option = layout.textOption();
    option.setTabs(OnLine(
        Given(line != it->second.lines.end() ? line->second.placed : TStops{}, it->second.past),
        drawn.x() / scale_));
    layout.setTextOption(option);
}

// The stop a tab `at` (Qt's unit, from the text's left edge) reaches: the
// first of the paragraph's stops past it, or else the first default stop
// past it (one it stands on, as an empty value's next tab does, the next).
QTextOption::Tab TPaperTabStops::Reached(const TParagraph& paragraph, double at) const
{
    constexpr double kOnAStop = 1e-9;  // of a distance: a quotient's rounding
    for (const QTextOption::Tab& stop : paragraph.own)
        if (stop.position > at + kSlack)
            return stop;
    return QTextOption::Tab(distance_ * (std::floor(at / distance_ + kOnAStop) + 1),
                            QTextOption::LeftTab);
}

// For each tab of the laid-out line that may reach a right, centred or
// decimal stop, where it stands and where the value after it is to start;
// the line starts `lineLeft` right of the text's left edge.
// The line is read tab by tab: where a tab stands follows from where the
// value before it started and that value's width.
TPlaces TPaperTabStops::Placed(const TParagraph& paragraph, const QTextLine& line,
                               double lineLeft) const
{
    const QString& text = paragraph.text;
    const int start = line.textStart(), end = start + line.textLength();
    const int last = RowEnd(text, line);
    TPlaces places;
    int tab = int(text.indexOf(QChar('\t'), start));
    if (tab < 0 || tab >= end)
        return places;
    const double origin = line.cursorToX(start);
    const auto x = [&](int i) { return lineLeft + (line.cursorToX(i) - origin) / scale_; };
    double at = x(tab);
    while (tab >= 0 && tab < end && at + kSlack < paragraph.measured) {
        const int value = tab + 1;
        int next = int(text.indexOf(QChar('\t'), value));
        if (next >= end)
            next = -1;
        const int valueEnd = next >= 0 ? next : last;
        const bool goesOn = valueEnd < 0;
        const int to = goesOn ? end : valueEnd;
        const double left = x(value);
        const QTextOption::Tab stop = Reached(paragraph, at);
        double lead = 0;  // from the value's start to its place at the stop
        switch (stop.type) {
        case QTextOption::LeftTab: break;
        case QTextOption::RightTab:
            lead = x(goesOn ? FirstPart(text, value, to) : to) - left;
            break;
        case QTextOption::CenterTab:
            lead = (x(goesOn ? FirstPart(text, value, to) : to) - left) / 2;
            break;
        case QTextOption::DelimiterTab:
            lead = x(DecimalPoint(text, value, to, stop.delimiter, goesOn)) - left;
            break;
        }
        const double begin = std::max(stop.position - lead, at + kSlack);
        places.push_back({at, begin});
        if (next < 0)
            break;
        at = begin + x(next) - left;
        tab = next;
    }
    return places;
}
