/*
 * Weights a packed spectrum, adds its bins up into frequency bands and interpolates intervals onto
 * an even time grid. The spectrum is indexed from 1: data[2] is the Nyquist term, and from
 * position 3 on each bin is a real and imaginary pair. SumBands takes its limits from
 * HRVBandIndices and its bin powers from BinPower; ResampleInterval works on its own.
 */
#include "analysis/HRVSpectrum.h"

#include <algorithm>
#include <cmath>

namespace hrv {

// The products are truncated: n = 1024 and a step of 0.25 s give kVLF 10, kLF 38, kHF 102 and kTop
// 256. SumBands doubles the band limits to get positions but uses kTop as it is, so here it stops
// at bin 127, just under 0.5 Hz.
HRVBandIndices::HRVBandIndices(int n, double stepSeconds)
    : kULF(static_cast<int>(n * 0.003 * stepSeconds)),
      kVLF(static_cast<int>(n * 0.04 * stepSeconds)),
      kLF(static_cast<int>(n * 0.15 * stepSeconds)),
      kHF(static_cast<int>(n * 0.4 * stepSeconds)),
      kTop(static_cast<int>(n * 1.0 * stepSeconds)),
      fDeltaF(static_cast<float>(1.0 / n / stepSeconds))
{
}

namespace {

// Kinds 1 to 3 give 1 at m = 0 and fall towards m = n / 2: to 0 for kinds 1 and 3, to 0.08 for
// kind 2.
double TaperWeight(int windowKind, int m, int n)
{
    constexpr double twoPi = 6.283185307179586;
    switch (windowKind) {
    case 1: return 0.5 * (1.0 + std::cos(twoPi * m / n));
    case 2: return 0.54 + 0.46 * std::cos(twoPi * m / n);
    case 3: return 1.0 - std::abs(2.0 * m / n);
    default: return 1.0;
    }
}

float Percent(float band, float total)
{
    return total > 0 ? band / total * 100.0f : 0.0f;
}

}  // namespace

void ApplyTaper(float* data, int n, int windowKind)
{
    if (windowKind < 1 || windowKind > 3)
        return;
    for (int p = 3; p <= n; p += 2) {
        const double w = TaperWeight(windowKind, (p + 1) / 2, n);
        data[p] = static_cast<float>(data[p] * w);
        data[p + 1] = static_cast<float>(data[p + 1] * w);
    }
}

float BinPower(const float* data, int p, int n)
{
    // Multiplied as floats because n * n overflows a 32-bit int from n = 46341 on.
    const float nn = static_cast<float>(n) * static_cast<float>(n);
    if (nn == 0)
        return 0.0f;
    const float re = data[p];
    const float im = data[p + 1];
    return 2.0f * (re * re + im * im) / nn;
}

HRVBandPowers SumBands(const float* data, int n, double stepSeconds, bool withULF)
{
    const HRVBandIndices k(n, stepSeconds);
    // Without ULF the limit is 0, so the lowest bins count as VLF.
    const int ulfLimit = withULF ? 2 * k.kULF : 0;
    const float nn = static_cast<float>(n) * static_cast<float>(n);
    HRVBandPowers b;
    if (nn == 0)
        return b;

    const float nyquist = 2.0f * data[2] * data[2];
    float total = 0.0f;
    for (int p = 3; p < k.kTop; p += 2) {
        const float re = data[p];
        const float im = data[p + 1];
        total += 2.0f * (re * re + im * im);
        const float power = BinPower(data, p, n);
        if (p < ulfLimit)
            b.fULF += power;
        else if (p < 2 * k.kVLF)
            b.fVLF += power;
        else if (p < 2 * k.kLF)
            b.fLF += power;
        else if (p < 2 * k.kHF)
            b.fHF += power;
        else
            b.fAboveHF += power;
    }
    b.fTotal = (total + nyquist) / nn;
    b.fVLF += nyquist / nn;

    b.fULFProz = Percent(b.fULF, b.fTotal);
    b.fVLFProz = Percent(b.fVLF, b.fTotal);
    b.fLFProz = Percent(b.fLF, b.fTotal);
    b.fHFProz = Percent(b.fHF, b.fTotal);
    b.fAboveHFProz = Percent(b.fAboveHF, b.fTotal);

    // What is left is LF plus HF, apart from rounding: LF 300 and HF 100 give 75 and 25.
    const float rest = b.fTotal - b.fVLF - b.fULF - b.fAboveHF;
    if (rest > 0) {
        b.fLFnu = b.fLF / rest * 100.0f;
        b.fHFnu = b.fHF / rest * 100.0f;
    }
    b.fLFHF = b.fHF != 0 ? b.fLF / b.fHF : 0.0f;
    return b;
}

std::vector<int> ResampleInterval(const std::vector<int>& positions, const std::vector<int>& nn)
{
    std::vector<int> values;
    const int n = static_cast<int>(positions.size());
    if (n < 2)
        return values;
    const long long last = positions[n - 1];
    int j = 0;
    for (long long t = std::max(0LL, positions[0] - 500LL); t < last; t += 250) {
        for (int k = j; k <= n - 3; ++k) {
            // Relies on ascending positions. Positions 1000 and 1800 with intervals 800 and 840
            // give slope 0.05, so t = 1250 yields 812.5, cut to 812. A grid time that matches no
            // pair adds no value.
            if (positions[k] < t && t <= positions[k + 1]) {
                const int dPos = positions[k + 1] - positions[k];
                const float slope =
                    dPos != 0 ? static_cast<float>(nn[k + 1] - nn[k]) / static_cast<float>(dPos)
                              : 0.0f;
                const float intercept =
                    static_cast<float>(nn[k]) - static_cast<float>(positions[k]) * slope;
                values.push_back(static_cast<int>(static_cast<float>(t) * slope + intercept));
                // t only grows, so the next search can start at this pair, which may hold further
                // grid points.
                j = k;
                break;
            }
        }
    }
    return values;
}

}  // namespace hrv
