/*
 * Builds a test ECG by summing beats, steps and noise into one buffer of doubles that starts at
 * zero. Contributions add up, so calls may overlap. A beat is a sum of Gaussian waves placed
 * around its R peak. Rounding to 16 bits waits until Samples, so parts smaller than one unit still
 * count.
 */
#include "SyntheticEcg.h"

#include <cmath>

namespace {
struct Wave {
    double mv, at, width;  // amplitude, centre relative to R and spread in seconds
};

const Wave kNormal[] = {{0.15, -0.16, 0.025},
                        {-0.12, -0.028, 0.008},
                        {1.2, 0.0, 0.010},
                        {-0.25, 0.028, 0.009},
                        {0.30, 0.26, 0.045}};
const Wave kVentricular[] = {{1.5, 0.0, 0.030}, {-0.6, 0.07, 0.030}, {-0.45, 0.32, 0.060}};

template <std::size_t N>
void AddWaves(std::vector<double>& s, long r, const Wave (&waves)[N], double scale)
{
    // Half a second each way is enough: the latest wave, centred at 0.32 s with spread 0.060, has
    // fallen to about 0.005 mV, or one unit, there.
    const long span = TSyntheticEcg::kRate / 2;
    for (long n = r - span; n <= r + span; ++n) {
        if (n < 0 || n >= long(s.size()))
            continue;
        const double t = double(n - r) / TSyntheticEcg::kRate;
        double v = 0.0;
        for (const Wave& w : waves) {
            const double x = (t - w.at) / w.width;
            v += w.mv * std::exp(-0.5 * x * x);
        }
        s[n] += v * scale * TSyntheticEcg::kUnitsPerMv;
    }
}
}  // namespace

TSyntheticEcg::TSyntheticEcg(long length) : signal_(length, 0.0) {}

void TSyntheticEcg::AddBeat(long r, TBeatShape shape, double scale)
{
    if (shape == TBeatShape::Normal)
        AddWaves(signal_, r, kNormal, scale);
    else
        AddWaves(signal_, r, kVentricular, scale);
}

std::vector<long> TSyntheticEcg::AddTrain(long from, long to, double bpm, TBeatShape shape)
{
    std::vector<long> peaks;
    const double step = 60.0 * kRate / bpm;
    // r keeps its fraction and just the stored peak is rounded, so errors do not build up: 70 bpm
    // gives steps of 171.43 and peaks 0, 171, 343, 514.
    for (double r = double(from); r < double(to); r += step) {
        peaks.push_back(std::lround(r));
        AddBeat(peaks.back(), shape);
    }
    return peaks;
}

void TSyntheticEcg::AddStep(long at, double mv)
{
    for (long n = at; n < Length(); ++n)
        signal_[n] += mv * kUnitsPerMv;
}

void TSyntheticEcg::AddNoise(long from, long to, double mv, uint32_t seed)
{
    // Seed 0 gives the same noise as seed 1.
    uint32_t x = seed ? seed : 1;
    for (long n = from; n < to && n < Length(); ++n) {
        x = x * 1664525u + 1013904223u;
        const double u = double(x >> 8) / double(1u << 24);  // 0..1
        signal_[n] += (2.0 * u - 1.0) * mv * kUnitsPerMv;
    }
}

std::vector<short> TSyntheticEcg::Samples() const
{
    std::vector<short> out(signal_.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = short(std::lround(signal_[i]));
    return out;
}
