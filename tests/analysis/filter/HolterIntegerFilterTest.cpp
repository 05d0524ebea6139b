/*
 * Pins down the 16-bit low-pass and high-pass to the exact integer, including wrap-around and
 * truncation. The single-stream calls are checked first against hand-made step responses and a
 * direct convolution. The per-channel and whole-frame calls are then checked against those, with
 * the gain that only the low-pass applies. The remaining tests cover what clears the histories,
 * what leaves them alone and which channel numbers are refused.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "FilterTestSupport.h"
#include "platform/rtl/Exception.h"

using filtertest::NewFilter;

namespace {

class HolterIntegerFilterTest : public testing::Test {
protected:
    // Declared before f, so the folder is in place when the filter is made and outlives it.
    filtertest::SettingsFolder settings;
    std::unique_ptr<TSignalFilter> f = NewFilter();
};

std::vector<short> RandomSamples(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> dist(-32768, 32767);
    std::vector<short> out(n);
    for (short& v : out)
        v = short(dist(gen));
    return out;
}

// Running sums of the weights 1 2 3 4 5 4 3 2 1, times 100 / 25: 1 gives 4, 1 + 2 gives 12, and
// the full sum of 25 gives 100.
const std::vector<short> kLowPassOf100 = {4, 12, 24, 40, 60, 76, 88, 96, 100, 100, 100, 100};

std::vector<short> HighPassOf100()
{
    std::vector<short> out;
    // For the first 12 samples the delayed sample is still 0, so just the growing mean is
    // subtracted: -100 / 25 = -4 down to -48.
    for (int v = -4; v >= -48; v -= 4)
        out.push_back(short(v));
    // From the 13th sample the delayed 100 arrives: 100 - 13 * 4 = 48, falling to 0 once 25
    // samples are in.
    for (int v = 48; v >= 0; v -= 4)
        out.push_back(short(v));
    out.insert(out.end(), 5, 0);
    return out;
}

}  // namespace

TEST_F(HolterIntegerFilterTest, ConstantInputFromReset)
{
    const std::vector<short> highPass = HighPassOf100();
    ASSERT_EQ(highPass[24], 0);
    // A nonzero second argument clears the history and returns 0. The 555 is not stored, or the
    // step responses below would start higher.
    EXPECT_EQ(f->LPFiltNeu(555, 1), 0);
    EXPECT_EQ(f->HPFiltNeu(555, 1), 0);
    for (std::size_t n = 0; n < kLowPassOf100.size(); ++n)
        EXPECT_EQ(f->LPFiltNeu(100, 0), kLowPassOf100[n]) << n;
    for (std::size_t n = 0; n < highPass.size(); ++n)
        EXPECT_EQ(f->HPFiltNeu(100, 0), highPass[n]) << n;
}

// The low-pass equals the 9-tap filter 1 2 3 4 5 4 3 2 1 over 25; the high-pass
// is the sample 12 back minus the mean of the last 25, both in 16 bits.
TEST_F(HolterIntegerFilterTest, MatchTheirDirectFormsOnFullScaleInput)
{
    const std::vector<short> x = RandomSamples(400, 11);
    const int weights[9] = {1, 2, 3, 4, 5, 4, 3, 2, 1};
    for (std::size_t n = 0; n < x.size(); ++n) {
        // The sample k back, or 0 before the start, which matches a cleared history.
        const auto at = [&](std::size_t k) { return k <= n ? int(x[n - k]) : 0; };
        int lp = 0, sum = 0;
        for (std::size_t k = 0; k < 9; ++k)
            lp += weights[k] * at(k);
        for (std::size_t k = 0; k < 25; ++k)
            sum += at(k);
        ASSERT_EQ(f->LPFiltNeu(x[n], 0), short(lp / 25)) << n;
        // The difference can reach 65535 in size, so the cast to short is part of the expected
        // result.
        ASSERT_EQ(f->HPFiltNeu(x[n], 0), short(at(12) - sum / 25)) << n;
    }
}

TEST_F(HolterIntegerFilterTest, HighPassWrapsAndDividesTowardZero)
{
    // Sample 12 back 30000, mean of the last 25 -10000: 40000 wraps to -25536.
    std::vector<short> x(25, -11667);
    // The sum is 23 * -11667 + 30000 - 11659 = -250000, and x[12] is 12 back when x[24] comes in.
    x[12] = 30000;
    x[24] = -11659;
    short out = 0;
    for (short v : x)
        out = f->HPFiltNeu(v, 0);
    EXPECT_EQ(out, -25536);

    // A sum of -49 gives a mean of -1.
    f->HPFiltNeu(0, 1);
    // The delayed sample is 0 at the end, so the output is 0 - (-49 / 25) = 1. Rounding down would
    // make the mean -2 and the output 2.
    for (int n = 0; n < 24; ++n)
        f->HPFiltNeu(0, 0);
    EXPECT_EQ(f->HPFiltNeu(-49, 0), 1);
}

TEST_F(HolterIntegerFilterTest, ArrayFormsKeepOneHistoryPerChannel)
{
    f->SetnNumKanaele(3);
    f->SetVerstaerkung(1.5f);
    const std::vector<short> x = RandomSamples(90, 12);
    auto single = NewFilter();
    for (std::size_t n = 0; n < 30; ++n) {
        short frame[3] = {x[3 * n], x[3 * n + 1], x[3 * n + 2]};
        // Both calls overwrite their array, so each filter gets its own copy of the input.
        short lp[3] = {frame[0], frame[1], frame[2]};
        f->LPFiltNeuKomplett(lp, 0);
        f->HPFiltNeuKomplett(frame, 0);
        // Channel 1 against the single-stream filters fed the same samples.
        const short lpSingle = single->LPFiltNeu(x[3 * n + 1], 0);
        // The gain acts on the finished integer output and the fraction is cut: 5 becomes 7. Large
        // values wrap, so 30000 becomes 45000 and then -20536.
        EXPECT_EQ(lp[1], short(int(float(lpSingle) * 1.5f))) << n;
        EXPECT_EQ(frame[1], single->HPFiltNeu(x[3 * n + 1], 0)) << n;
    }
}

TEST_F(HolterIntegerFilterTest, ArrayLowPassAppliesTheGain)
{
    f->SetnNumKanaele(2);
    for (std::size_t n = 0; n < kLowPassOf100.size(); ++n)
        EXPECT_EQ(f->LPFiltNeuArray(0, 100, 0), 0) << "default gain 0";
    f->SetVerstaerkung(1.3f);
    // Channel 1 was not fed above, so its step response starts from an empty history. The first
    // value is 4 * 1.3 = 5.2, cut to 5.
    for (std::size_t n = 0; n < kLowPassOf100.size(); ++n)
        EXPECT_EQ(f->LPFiltNeuArray(1, 100, 0), int(float(kLowPassOf100[n]) * 1.3f)) << n;
}

TEST_F(HolterIntegerFilterTest, ResetsStartEveryChannelAgain)
{
    f->SetnNumKanaele(4);
    f->SetVerstaerkung(1.0f);
    // Seven large negative samples per channel, so that any history left over would spoil the
    // small values expected next.
    const auto feed = [&](short value) {
        for (int n = 0; n < 7; ++n)
            for (int c = 0; c < 4; ++c) {
                f->LPFiltNeuArray(c, value, 0);
                f->HPFiltNeuArray(c, value, 0);
            }
    };
    const auto expectFresh = [&](const char* what) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(f->LPFiltNeuArray(c, 100, 0), kLowPassOf100[0]) << what << c;
            EXPECT_EQ(f->HPFiltNeuArray(c, 100, 0), -4) << what << c;
        }
    };
    feed(-3000);
    f->LPFiltNeuInit();
    f->HPFiltNeuInit();
    expectFresh("Init ");

    feed(-3000);
    short frame[4] = {1, 2, 3, 4};
    f->LPFiltNeuKomplett(frame, 1);
    EXPECT_EQ(std::vector<short>(frame, frame + 4), std::vector<short>(4, 0));
    short frame2[4] = {1, 2, 3, 4};
    f->HPFiltNeuKomplett(frame2, 1);
    EXPECT_EQ(std::vector<short>(frame2, frame2 + 4), std::vector<short>(4, 0));
    expectFresh("whole frame ");

    feed(-3000);
    f->SetnNumKanaele(4);
    expectFresh("unchanged count ");  // same count is still a new allocation
    feed(-3000);
    f->SetnNumKanaele(5);
    expectFresh("new count ");
}

TEST_F(HolterIntegerFilterTest, IgnoreActiveFlagAndDesignChanges)
{
    f->bAktiv = false;
    f->SetnNumKanaele(1);
    EXPECT_EQ(f->LPFiltNeu(100, 0), 4);
    f->SetfAbtastrate(200.0f);
    // 12 is the second value of the step response, so neither the cleared flag nor the new rate
    // restarted the filter.
    EXPECT_EQ(f->LPFiltNeu(100, 0), 12);
}

TEST_F(HolterIntegerFilterTest, ChannelOutsideTheCountIsAnError)
{
    f->SetnNumKanaele(3);
    EXPECT_THROW(f->LPFiltNeuArray(3, 1, 0), Exception);
    EXPECT_THROW(f->HPFiltNeuArray(-1, 1, 0), Exception);
    // Channel 2 is the last valid one, and the refused calls left its history empty.
    EXPECT_EQ(f->HPFiltNeuArray(2, 100, 0), -4);
}
