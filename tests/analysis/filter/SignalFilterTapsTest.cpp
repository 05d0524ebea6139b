/*
 * Checks the constant tap tables by their frequency response at 600 samples per second, without
 * running a filter. Each set is tested for mirror symmetry, for its sum, which is the gain at 0
 * Hz, and for its level at chosen frequencies. The edges of the long sets are located by bisection
 * with Crossing. A changed tap should therefore show up as broken symmetry, a wrong sum or a
 * shifted edge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "FilterTestSupport.h"
#include "analysis/SignalFilterTaps.h"

using namespace SignalFilterTaps;
using filtertest::Crossing;
using filtertest::FirGainDb;

namespace {

// Copies a set into doubles, since the helpers below take spans of double.
std::vector<double> Widen(const LegacySet& taps)
{
    return {taps.begin(), taps.end()};
}

double Sum(std::span<const double> taps)
{
    return std::accumulate(taps.begin(), taps.end(), 0.0);
}

// Taps first .. last mirror about their middle.
void ExpectSymmetric(std::span<const double> taps, int first, int last)
{
    // The comparison is exact, so both halves must hold identical values. A middle tap has no
    // partner and is not compared.
    for (int i = first, j = last; i < j; ++i, --j)
        ASSERT_EQ(taps[std::size_t(i)], taps[std::size_t(j)]) << "taps " << i << " and " << j;
}

struct GainPoint {
    double hz;
    double db;
    double tolerance;
};

void ExpectGains(std::span<const double> taps, std::initializer_list<GainPoint> points)
{
    for (const GainPoint& p : points)
        EXPECT_NEAR(FirGainDb(taps, p.hz), p.db, p.tolerance) << p.hz << " Hz";
}

}  // namespace

TEST(SignalFilterTaps, ShortSetsKeepTheirResponse)
{
    const auto legacy30 = Widen(kLegacy30Hz);
    const auto legacy25 = Widen(kLegacy25Hz);
    EXPECT_NEAR(Sum(legacy30), 1.0, 1e-6);
    EXPECT_NEAR(Sum(legacy25), 1.0, 1e-6);
    EXPECT_NEAR(Sum(kLowPass100Hz), 1.0, 1e-12);
    ExpectSymmetric(legacy30, 0, 8);
    ExpectSymmetric(legacy25, 0, 8);
    ExpectSymmetric(kLowPass100Hz, 0, 10);
    ExpectGains(legacy30, {{33.8, -3.0, 0.05}, {50, -6.9, 0.05}, {100, -28.0, 0.5}});
    ExpectGains(legacy25, {{27.7, -3.0, 0.05}, {50, -12.3, 0.05}});
    ExpectGains(kLowPass100Hz,
                {{50, -1.4, 0.05}, {69.3, -3.0, 0.05}, {100, -7.5, 0.05}, {200, -36.6, 0.05}});
}

// Expected figures for one mode: the -3 dB frequency, the gains in dB at 5 and 50 Hz, and the
// value of tap 249.
struct BaselineCase {
    int mode;
    double edgeHz;
    double at5Hz;
    double at50Hz;
    double trailingTap;
};

class BaselineSet : public testing::TestWithParam<BaselineCase> {};

TEST_P(BaselineSet, IsAPositiveLowPassWithItsEdgeAndStopBand)
{
    const BaselineCase& c = GetParam();
    const LongSet& taps = kBaseline[std::size_t(c.mode)];
    // Taps 0 to 248 mirror about tap 124. Tap 249 has no partner, so it is checked by value on the
    // next line.
    ExpectSymmetric(taps, 0, 248);
    EXPECT_DOUBLE_EQ(taps[249], c.trailingTap);
    // With positive taps the step response rises without overshoot and the gain is highest at 0
    // Hz.
    EXPECT_TRUE(std::all_of(taps.begin(), taps.end(), [](double t) { return t > 0.0; }));
    EXPECT_NEAR(Sum(taps), 1.0, 1e-12);
    // The bracket must hold a single -3 dB crossing. The expected edges, 1.57 to 1.82 Hz, lie well
    // inside 0.5 to 3 Hz.
    const double edge = Crossing([&](double f) { return FirGainDb(taps, f); }, 0.5, 3.0, -3.0);
    EXPECT_NEAR(edge, c.edgeHz, 0.005);
    ExpectGains(taps, {{5.0, c.at5Hz, 0.05}, {50.0, c.at50Hz, 0.05}});
}

INSTANTIATE_TEST_SUITE_P(Modes, BaselineSet,
                         testing::Values(BaselineCase{0, 1.82, -16.0, -35.2, 8.654371163e-05},
                                         BaselineCase{1, 1.70, -19.9, -38.1, 0.0001032080589},
                                         BaselineCase{2, 1.67, -21.5, -39.2, 0.0001093916282},
                                         BaselineCase{3, 1.62, -25.6, -41.7, 0.0001195425901},
                                         BaselineCase{4, 1.57, -40.6, -47.5, 0.0001261729112}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST(SignalFilterTaps, BaselineModesNarrowAsTheyRise)
{
    for (int mode = 1; mode < kBaselineModes; ++mode) {
        const auto gain = [&](int m, double f) { return FirGainDb(kBaseline[std::size_t(m)], f); };
        // 1.6 Hz is close to the edges and 5 Hz is beyond them. At 5 Hz the modes go from -16.0 dB
        // down to -40.6 dB.
        EXPECT_LT(gain(mode, 1.6), gain(mode - 1, 1.6)) << mode;
        EXPECT_LT(gain(mode, 5.0), gain(mode - 1, 5.0)) << mode;
    }
}

namespace {

// Expected shape of a notch: its deepest point and level, and the -3 dB frequency on each side.
struct StopBand {
    double centreHz, depthDb, lowEdgeHz, highEdgeHz;
};

// The deepest point lies at the centre; the -3 dB edges enclose it.
void ExpectStopBand(std::span<const double> taps, const StopBand& s)
{
    const auto gain = [&](double f) { return FirGainDb(taps, f); };
    double deepest = s.lowEdgeHz;
    // Steps of 0.01 Hz are finer than the 0.05 Hz allowed for the centre.
    for (double f = s.lowEdgeHz; f <= s.highEdgeHz; f += 0.01)
        if (gain(f) < gain(deepest))
            deepest = f;
    EXPECT_NEAR(deepest, s.centreHz, 0.05);
    EXPECT_NEAR(gain(s.centreHz), s.depthDb, 0.05);
    // Each bracket runs from 2 Hz outside the band to the centre, so it holds one edge. Crossing
    // notes on which side of the level its lower end lies, so it finds falling and rising edges
    // alike.
    EXPECT_NEAR(Crossing(gain, s.lowEdgeHz - 2.0, s.centreHz, -3.0), s.lowEdgeHz, 0.005);
    EXPECT_NEAR(Crossing(gain, s.centreHz, s.highEdgeHz + 2.0, -3.0), s.highEdgeHz, 0.005);
}

}  // namespace

TEST(SignalFilterTaps, BandStop50Hz)
{
    const LongSet& taps = kBandStop50Hz;
    ExpectSymmetric(taps, 0, 248);
    EXPECT_DOUBLE_EQ(taps[249], 3.610612008e-05);
    EXPECT_NEAR(Sum(taps), 1.0, 1e-12);
    ExpectStopBand(taps, {50.0, -17.2, 46.44, 53.62});
    double worst = 0.0;
    // Covers 0 Hz to half the sampling rate but skips 35 to 70 Hz, where the notch and its slopes
    // lie. The absolute value counts ripple in both directions.
    for (double f = 0.0; f <= 300.0; f += 0.25)
        if (f <= 35.0 || f >= 70.0)
            worst = std::max(worst, std::abs(FirGainDb(taps, f)));
    EXPECT_LE(worst, 0.08);
}

TEST(SignalFilterTaps, BandStop35Hz)
{
    const LongSet& taps = kBandStop35Hz;
    EXPECT_DOUBLE_EQ(taps[0], -1.706218136e-05);
    // Here the tap without a partner comes first, so the mirror runs from 1 to 249 about tap 125.
    ExpectSymmetric(taps, 1, 249);
    // The sum is slightly above 1, a gain of about 0.00015 dB at 0 Hz.
    EXPECT_NEAR(Sum(taps), 1.0000171, 1e-9);
    ExpectStopBand(taps, {34.9, -23.5, 31.75, 38.15});
    double highest = -100.0;
    for (double f = 20.0; f <= 60.0; f += 0.1)
        highest = std::max(highest, FirGainDb(taps, f));
    // Allows the rise beside the stop band, but at most 0.92 dB.
    EXPECT_LE(highest, 0.92);
    EXPECT_NEAR(FirGainDb(taps, 5.0), 0.0, 0.1);
    EXPECT_NEAR(FirGainDb(taps, 150.0), 0.0, 0.1);
}
