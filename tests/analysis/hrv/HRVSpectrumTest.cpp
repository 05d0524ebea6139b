#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "HRVTestData.h"
#include "analysis/HRVCalculator.h"
#include "analysis/HRVList.h"
#include "analysis/HRVPowerSpektrum.h"
#include "analysis/HRVSpectrum.h"

namespace {

// 1-based buffer as the transforms take it.
std::vector<float> Buffer(const std::vector<double>& x)
{
    std::vector<float> b(x.size() + 1, 0.0f);
    for (size_t j = 0; j < x.size(); ++j)
        b[j + 1] = static_cast<float>(x[j]);
    return b;
}

}  // namespace

TEST(HRVSpectrum, RealTransformMatchesDirectDFTInPackedLayout)
{
    const int n = 64;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(-100, 100);
    std::vector<double> x(n);
    for (double& v : x)
        v = dist(rng);
    std::vector<float> b = Buffer(x);
    THRVCalculator calc(nullptr);
    calc.realft(b.data(), n, 1);

    for (int k = 0; k <= n / 2; ++k) {
        double re = 0, im = 0;
        for (int j = 0; j < n; ++j) {
            re += x[j] * std::cos(2 * M_PI * j * k / n);
            im += x[j] * std::sin(2 * M_PI * j * k / n);
        }
        SCOPED_TRACE(k);
        if (k == 0) {
            EXPECT_NEAR(b[1], re, 1e-3);
        } else if (k == n / 2) {
            EXPECT_NEAR(b[2], re, 1e-3);
        } else {
            EXPECT_NEAR(b[2 * k + 1], re, 1e-3);
            EXPECT_NEAR(std::fabs(b[2 * k + 2]), std::fabs(im), 1e-3);
        }
    }
    EXPECT_EQ(b[0], 0.0f);  // position 0 stays outside the transform

    // The inverse brings the input back, scaled by n / 2.
    calc.realft(b.data(), n, -1);
    for (int j = 0; j < n; ++j)
        EXPECT_NEAR(b[j + 1] * 2.0 / n, x[j], 1e-3);
}

TEST(HRVSpectrum, BandIndicesOfBothPasses)
{
    const hrv::HRVBandIndices interval(1024, 0.25);
    EXPECT_EQ(interval.kULF, 0);
    EXPECT_EQ(interval.kVLF, 10);
    EXPECT_EQ(interval.kLF, 38);
    EXPECT_EQ(interval.kHF, 102);
    EXPECT_EQ(interval.kTop, 256);
    EXPECT_FLOAT_EQ(interval.fDeltaF, 1.0f / 256);
    const hrv::HRVBandIndices day(524288, 0.125);
    EXPECT_EQ(day.kULF, 196);
    EXPECT_EQ(day.kTop, 65536);
}

TEST(HRVSpectrum, TaperWeightsFallWithFrequency)
{
    const int n = 8;
    const std::vector<float> ones(n + 2, 1.0f);
    const struct {
        int kind;
        double weight;  // at position 3 (m = 2)
    } cases[] = {
        {0, 1.0},
        {4, 1.0},
        {-1, 1.0},
        {1, 0.5 * (1 + std::cos(2 * M_PI * 2 / n))},
        {2, 0.54 + 0.46 * std::cos(2 * M_PI * 2 / n)},
        {3, 1 - 2.0 * 2 / n},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<float> b = ones;
        hrv::ApplyTaper(b.data(), n, c.kind);
        EXPECT_EQ(b[1], 1.0f);
        EXPECT_EQ(b[2], 1.0f);
        EXPECT_NEAR(b[3], c.weight, 1e-6);
        EXPECT_NEAR(b[4], c.weight, 1e-6);
        EXPECT_LE(b[7], b[3]);
    }
}

TEST(HRVSpectrum, SinesLandInLowAndHighFrequencyBands)
{
    // 30 minutes: 0.1 Hz with 40 ms (power 800 ms^2), 0.25 Hz with 30 ms (450 ms^2).
    THRVCalculator calc(nullptr);
    AssignBeats(calc, Tachogram(1800, Sines({{0.1, 40}, {0.25, 30}})));
    ASSERT_TRUE(calc.CalcHRV(300000, 0));

    // Linear interpolation between beats about 0.8 s apart passes
    // sinc^2(f * 0.8 s) of the power: 96 % at 0.1 Hz, 77 % at 0.25 Hz.
    const double lf = 800 * 0.958, hf = 450 * 0.766;
    const THRVResult& g = *calc.GetHRVResultList()->GetGlobalResult();
    EXPECT_NEAR(g.fLF, lf, 0.03 * lf);
    EXPECT_NEAR(g.fHF, hf, 0.03 * hf);
    EXPECT_LT(g.fVLF + g.fULF + g.fAboveHF, 0.01 * g.fTotalPower);
    EXPECT_NEAR(g.fLFHF, lf / hf, 0.1);
    EXPECT_NEAR(g.fLFnu + g.fHFnu, 100, 0.1);
    EXPECT_NEAR(g.fLFProz + g.fHFProz + g.fVLFProz + g.fULFProz + g.fAboveHFProz, 100, 0.1);

    // The intervals add the broadband power of the zero at the end of their
    // transform (about 1.2 ms^2 per bin).
    for (int i = 0; i < calc.GetHRVResultList()->Count(); ++i) {
        SCOPED_TRACE(i);
        const THRVResult& r = *calc.GetHRVResultList()->GetHRVResults(i);
        EXPECT_NEAR(r.fLF, lf + 28 * 1.22, 0.05 * lf);
        EXPECT_NEAR(r.fHF, hf + 64 * 1.22, 0.15 * hf);  // its phase against the sine varies
        EXPECT_EQ(r.fULF, 0.0f);
        EXPECT_GT(r.fLFProz + r.fHFProz, 90.0f);
    }

    // Span about 1800 s: M = 14400, N = 8192, 0.5 Hz / df = 512 entries, df = 1/1024 Hz.
    const TPowerSpektrum& ps = *calc.GetPowerSpektrum();
    ASSERT_EQ(ps.Count(), 512);
    const double df = 1.0 / 1024;
    EXPECT_DOUBLE_EQ(ps[0].dFrequenz, df);  // entry 0 is bin 1
    auto peakBetween = [&ps](double lo, double hi) {
        int best = -1;
        for (int i = 0; i < ps.Count(); ++i)
            if (ps[i].dFrequenz >= lo && ps[i].dFrequenz < hi &&
                (best < 0 || ps[i].dPower > ps[best].dPower))
                best = i;
        return ps[best].dFrequenz;
    };
    EXPECT_NEAR(peakBetween(0.04, 0.15), 0.1, 1.5 * df);
    EXPECT_NEAR(peakBetween(0.15, 0.4), 0.25, 1.5 * df);
}

TEST(HRVSpectrum, ConstantTachogram)
{
    THRVCalculator calc(nullptr);
    AssignBeats(calc, Tachogram(600, [](double) { return 800.0; }));
    ASSERT_TRUE(calc.CalcHRV(300000, 1));
    const THRVResult& g = *calc.GetHRVResultList()->GetGlobalResult();
    EXPECT_LT(g.fTotalPower, 1e-3);

    // In an interval the zero at the last transform position gives power in every band.
    const THRVResult& r = *calc.GetHRVResultList()->GetHRVResults(0);
    for (float band : {r.fVLF, r.fLF, r.fHF, r.fAboveHF})
        EXPECT_GT(band, 0.0f);
}

TEST(HRVSpectrum, TransformSizeIsLargestPowerOfTwoBelowEightTimesSeconds)
{
    // Entries spanning exactly 128 s: M = 1024, N = 512, 512 * 0.125 / 2 = 32 entries.
    Beats b;
    for (int k = 0; k <= 160; ++k)
        b.Add(1000 + 800 * k, 800);
    THRVCalculator calc(nullptr);
    AssignBeats(calc, b);
    ASSERT_TRUE(calc.CalcHRV(300000, 0));
    EXPECT_EQ(calc.GetPowerSpektrum()->Count(), 32);
}
