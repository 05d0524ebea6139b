#pragma once
// The units the paper layout converts between, and the rounding widths
// laid out apart may differ by.

inline constexpr double kPointsPerInch = 72;
inline constexpr double kMmPerInch = 25.4;
// What widths computed apart may differ by in rounding (px): a line's
// text ending past its width by no more than this ends inside it.
inline constexpr double kRoundingPx = 1;
