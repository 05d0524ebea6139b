#include "controls/paper/PaperGivingWay.h"

#include <algorithm>

namespace {

// What widths computed apart may differ by in rounding (px).
constexpr double kRoundingPx = 1;
// How much smaller than its size a text drawn smaller may come out, its
// font's size rounded to the paper's pixels (pt).
constexpr double kSizeRoundingPt = 0.05;

}  // namespace

std::vector<int> ForcedLineStarts(const QString& text)
{
    std::vector<int> starts{0};
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QChar::LineSeparator)
            starts.push_back(i + 1);
    return starts;
}

double LeastScale(double smallest, double drawn)
{
    if (smallest <= 0 || drawn <= 0)
        return 1;
    return std::min(1.0, (kLeastDrawnPt + kSizeRoundingPt) / (smallest * drawn));
}

double ScaleFor(const TTextNeed& need, double TTextNeed::*part, double most, double least)
{
    const double room = need.left + need.right;
    if (need.*part <= most || need.*part <= room)
        return 1;
    return std::clamp((most - room) / (need.*part - room), least, 1.0);
}

TTextNeed Scaled(TTextNeed need, double scale)
{
    const double least = need.left + need.right;
    for (double TTextNeed::*part : {&TTextNeed::letters, &TTextNeed::pieces, &TTextNeed::values})
        need.*part = least + (need.*part - least) * scale;
    if (need.digits > 0)
        need.digits = least + (need.digits - least) * scale;
    for (TInk* ink : {&need.lettersInk, &need.piecesInk, &need.valuesInk}) {
        ink->left *= scale;
        ink->right *= scale;
    }
    return need;
}

TSideRoom FitRoom(const TTextNeed& need, double width, double own, TSideRoom room)
{
    double TTextNeed::*whole = &TTextNeed::letters;
    for (double TTextNeed::*part : {&TTextNeed::pieces, &TTextNeed::values})
        if (width + kRoundingPx >= need.*part)
            whole = part;
    const double factor = own > width ? width / own : 1;
    double left = room.left * factor, right = room.right * factor;
    const TInk& ink = need.Ink(whole);
    const double leastLeft = std::max(std::min(left, need.left), need.linesLeft) + ink.left;
    const double leastRight = std::max(std::min(right, need.right), need.linesRight) + ink.right;
    left = std::max(left, leastLeft);
    right = std::max(right, leastRight);
    // What the text lacks of what it needs besides the least room and ink.
    double lacking =
        need.*whole - need.left - need.right - ink.left - ink.right - (width - left - right);
    const auto giveWay = [&](double aboveLeft, double aboveRight) {
        const double spare = aboveLeft + aboveRight;
        if (lacking <= 0 || spare <= 0)
            return;
        const double share = std::min(1.0, lacking / spare);
        left -= aboveLeft * share;
        right -= aboveRight * share;
        lacking -= spare * share;
    };
    giveWay(left - leastLeft, right - leastRight);
    giveWay(left - need.linesLeft - ink.left, right - need.linesRight - ink.right);
    giveWay(left - need.linesLeft, right - need.linesRight);
    return {left, right};
}
