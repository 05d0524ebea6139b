#pragma once

#include <array>

// Fixed tap sets of TSignalFilter. tap[j] multiplies the input that is j
// samples old. Frequencies in the comments assume 600 samples per second.
namespace SignalFilterTaps {

inline constexpr int kLegacyTaps = 10;
inline constexpr int kLowPass100Taps = 11;
inline constexpr int kLongTaps = 250;
inline constexpr int kBaselineModes = 5;

using LegacySet = std::array<float, kLegacyTaps>;
using LongSet = std::array<double, kLongTaps>;

// 10-tap low-passes of DigiFilter: taps 0..8 symmetric, tap 9 trailing.
extern const LegacySet kLegacy30Hz;
extern const LegacySet kLegacy25Hz;

// 11-tap symmetric low-pass, -3 dB at 69.3 Hz.
extern const std::array<double, kLowPass100Taps> kLowPass100Hz;

// Band-stops centred on 50 Hz and on 34.9 Hz.
extern const LongSet kBandStop50Hz;
extern const LongSet kBandStop35Hz;

// Baseline low-passes, index = BLC mode 0..4 (-3 dB from 1.82 down to 1.57 Hz).
extern const std::array<LongSet, kBaselineModes> kBaseline;

}  // namespace SignalFilterTaps
