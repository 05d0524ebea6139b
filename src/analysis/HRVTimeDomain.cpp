/*
 * Derives spread, mode and successive-difference values of NN intervals, for one interval of a
 * recording and for the whole of it. Both calculations feed an NNHistogram while they walk the
 * values and then ask it for the mode. The interval version measures spread around a mean its
 * caller supplies, while the recording version finds its means in a first pass and the deviations
 * in a second.
 */
#include "analysis/HRVTimeDomain.h"

#include <cmath>

namespace hrv {

namespace {
constexpr int kHistogramTop = 5000;
}

double Runde(double x, int digits)
{
    // Halves go towards plus infinity: with digits 0, 2.5 becomes 3 and -2.5 becomes -2.
    const double scale = std::pow(10.0, digits);
    return std::floor(x * scale + 0.5) / scale;
}

NNHistogram::NNHistogram() : bins_(kHistogramTop + 1, 0) {}

void NNHistogram::Add(int nn)
{
    // Other values are dropped silently, so the bins may hold fewer entries than were passed in.
    if (nn >= 0 && nn <= kHistogramTop)
        ++bins_[nn];
}

int NNHistogram::Mode() const
{
    int best = 0;
    int mode = -1;
    for (int bin = 0; bin <= kHistogramTop; ++bin) {
        // The strict comparison keeps the smallest value on a tie.
        if (bins_[bin] > best) {
            best = bins_[bin];
            mode = bin;
        }
    }
    return mode;
}

HRVIntervalValues CalcIntervalValues(const std::vector<int>& nn, int meanNN)
{
    HRVIntervalValues v;
    NNHistogram histogram;
    long long squares = 0;
    for (const int x : nn) {
        if (x > v.nLongest)
            v.nLongest = x;
        if (x < v.nShortest)
            v.nShortest = x;
        histogram.Add(x);
        const long long d = static_cast<long long>(x) - meanNN;
        squares += d * d;
    }
    // Divides by n, so nn must not be empty: 790 and 810 around 800 give 200 / 2 = 100 and an SDNN
    // of 10.
    v.fVariance = static_cast<float>(static_cast<double>(squares) / static_cast<double>(nn.size()));
    v.fSDNN = std::sqrt(v.fVariance);
    v.nMode = histogram.Mode();
    return v;
}

HRVRecordingValues CalcRecordingValues(const int* nn, int count)
{
    HRVRecordingValues v;
    const int used = count - 1;   // entries 0 ... count-2
    const int diffs = count - 2;  // successive differences among them

    NNHistogram histogram;
    float sum = 0, sumD = 0, sumD2 = 0;
    for (int k = 0; k < used; ++k) {
        histogram.Add(nn[k]);
        sum += static_cast<float>(nn[k]);
        if (k > 0) {
            const float d = static_cast<float>(nn[k] - nn[k - 1]);
            sumD2 += d * d;
            sumD += d;
            if (std::fabs(d) > 50.0f)
                ++v.nNN50;
        }
    }
    const float mean = sum / static_cast<float>(used);
    const float meanD = sumD / static_cast<float>(diffs);
    const float msd = sumD2 / static_cast<float>(diffs);
    v.fRMSSD = msd > 0 ? std::sqrt(msd) : 0.0f;

    float devN = 0, devD = 0;
    for (int k = 0; k < used; ++k) {
        const float e = mean - static_cast<float>(nn[k]);
        devN += e * e;
        if (k > 0) {
            const float e2 = static_cast<float>(nn[k] - nn[k - 1]) - meanD;
            devD += e2 * e2;
        }
    }
    v.fVariance = devN / static_cast<float>(used);
    v.fSDNN = std::sqrt(v.fVariance);
    v.fSDSD = std::sqrt(devD / static_cast<float>(diffs));

    const float share = static_cast<float>(v.nNN50) / static_cast<float>(used) * 100.0f;
    // Rounds to one decimal, then drops it: 1 of 7 gives 14.29, then 14.3, then 14.
    v.fPNN50 = static_cast<float>(std::trunc(Runde(share, 1)));

    const int mode = histogram.Mode();
    // A mode of 0 or more has a non-empty bin, so the division is defined.
    v.fTriIndex =
        mode >= 0 ? static_cast<float>(used) / static_cast<float>(histogram.Count(mode)) : 0.0f;

    v.nMeanNN = static_cast<int>(std::trunc(Runde(mean, 0)));
    v.fSD1Quadrat = 0.5f * v.fSDSD * v.fSDSD;
    v.fSD2Quadrat = 2.0f * v.fSDNN * v.fSDNN - 0.5f * v.fSDSD * v.fSDSD;
    return v;
}

}  // namespace hrv
