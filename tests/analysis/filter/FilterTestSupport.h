#pragma once

#include <complex>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "analysis/SignalFilter.h"

namespace filtertest {

// Magnitude of the FIR response in dB at f Hz for the given sampling rate.
double FirGainDb(std::span<const double> taps, double f, double fs = 600.0);
// Magnitude of y = b.x + c.y (c already negated) at f Hz.
double BiquadGain(const std::array<float, 5>& q, double f, double fs);
// Frequency between lo and hi where gainDb(f) crosses level (one crossing).
template <class Gain>
double Crossing(Gain gainDb, double lo, double hi, double level);

// A settings folder of its own for each test, removed afterwards.
class SettingsFolder {
public:
    SettingsFolder();
    ~SettingsFolder();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
    bool hadPrevious_ = false;
};

std::unique_ptr<TSignalFilter> NewFilter();

// Runs frames of `channels` samples through op and returns the outputs.
template <class Op>
std::vector<std::vector<float>> Run(const std::vector<std::vector<float>>& in, Op op)
{
    std::vector<std::vector<float>> out = in;
    for (auto& frame : out)
        op(frame.data());
    return out;
}

template <class Gain>
double Crossing(Gain gainDb, double lo, double hi, double level)
{
    const bool loAbove = gainDb(lo) > level;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        if ((gainDb(mid) > level) == loAbove)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace filtertest
