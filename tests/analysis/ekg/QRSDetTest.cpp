#include <gtest/gtest.h>

#include "SyntheticEcg.h"
#include "analysis/EKGAnal.h"

namespace {
struct Detection {
    long sample;  // sample that reported it
    short delay;
    long Pos() const { return sample - delay; }
};

std::vector<Detection> Detect(const std::vector<short>& signal)
{
    TEKGAnalyse det(nullptr);
    det.ResBDAC();
    std::vector<Detection> out;
    for (long n = 0; n < long(signal.size()); ++n)
        if (const short d = det.QRSDet(signal[n], 0))
            out.push_back({n, d});
    return out;
}

// Beats every 1.5 s from sample 100; `extra` adds beats on top.
std::vector<short> Train40(const std::vector<std::pair<long, double>>& extra = {},
                           long length = 14 * 200)
{
    TSyntheticEcg ecg(length);
    ecg.AddTrain(100, length - 100, 40);
    for (auto [r, scale] : extra)
        ecg.AddBeat(r, TBeatShape::Normal, scale);
    return ecg.Samples();
}
}  // namespace

TEST(QRSFilter, StagesHaveTheirImpulseResponses)
{
    TEKGAnalyse det(nullptr);
    det.lpfilt(0, 1);
    std::vector<short> lp;
    for (int n = 0; n < 13; ++n)
        lp.push_back(det.lpfilt(n == 0 ? 36 : 0, 0));
    EXPECT_EQ(lp, (std::vector<short>{1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0, 0}));

    det.deriv1(0, 1);
    std::vector<short> d;
    for (short x : {5, 7, 9, 20, 20, 20})
        d.push_back(det.deriv1(x, 0));
    EXPECT_EQ(d, (std::vector<short>{5, 7, 9, 15, 13, 11}));

    det.hpfilt(0, 1);
    short hp = 0;
    for (int n = 0; n <= 13; ++n)
        hp = det.hpfilt(26, 0);
    EXPECT_EQ(hp, 26 - 14);  // x[n-13] minus the 26-sample mean so far (14 * 26 / 26)

    det.mvwint(0, 1);
    short mv = 0;
    for (int n = 0; n < 20; ++n)
        mv = det.mvwint(32767, 0);
    EXPECT_EQ(mv, 32000);
}

TEST(QRSFilter, ConstantInputGivesNoPeak)
{
    TEKGAnalyse det(nullptr);
    det.ResBDAC();
    det.QRSFilter(0, 1);
    short f = 1;
    for (int n = 0; n < 100; ++n)
        f = det.QRSFilter(500, 0);
    EXPECT_EQ(f, 0);
    det.ResBDAC();
    for (int n = 0; n < 5000; ++n)
        ASSERT_EQ(det.QRSDet(500, 0), 0) << n;
}

TEST(QRSDet, MeanAndThreshold)
{
    TEKGAnalyse det(nullptr);
    short v1[8] = {-3, -4, 0, 0, 0, 0, 0, 0};
    short v2[8] = {-9, 0, 0, 0, 0, 0, 0, 0};
    short v3[8] = {100, 101, 102, 103, 104, 105, 106, 107};
    EXPECT_EQ(det.mean(v1, 8), 0);
    EXPECT_EQ(det.mean(v2, 8), -1);
    EXPECT_EQ(det.mean(v3, 8), 103);
    // Before the first reset the threshold factor is 0: the threshold is the noise level.
    EXPECT_EQ(det.thresh(100, 20), 20);
    det.ResBDAC();
    EXPECT_EQ(det.thresh(100, 20), 58);  // 20 + trunc(0.475 * 80)
    EXPECT_EQ(det.thresh(20, 100), 62);  // 100 + trunc(-38.0)
    EXPECT_EQ(det.thresh(101, 0), 47);   // trunc(47.975)
}

TEST(QRSDet, PeakPicker)
{
    TEKGAnalyse det(nullptr);
    det.Peak(0, 1);
    // Rises to 10, falls below half: the peak is reported then.
    std::vector<short> out;
    for (short v : {0, 4, 10, 8, 6, 4, 0})
        out.push_back(det.Peak(v, 0));
    EXPECT_EQ(out, (std::vector<short>{0, 0, 0, 0, 0, 10, 0}));
    // A plateau is reported 20 samples after its maximum.
    det.Peak(0, 1);
    int reportedAt = -1;
    for (int n = 0; n < 40 && reportedAt < 0; ++n)
        if (det.Peak(n == 0 ? 0 : 30, 0) == 30)
            reportedAt = n;
    EXPECT_EQ(reportedAt, 20);
}

TEST(QRSDet, BaselineShiftCheck)
{
    TEKGAnalyse det(nullptr);
    short ring[95] = {};
    short maxder = 0;
    // Up and down slopes close together: a QRS.
    ring[10] = 40;
    ring[20] = -35;
    EXPECT_EQ(det.BLSCheck(ring, 0, &maxder), 0);
    EXPECT_EQ(maxder, 40);
    // Only one direction: a baseline shift.
    ring[20] = -4;
    EXPECT_EQ(det.BLSCheck(ring, 0, &maxder), 1);
    // Both, but 30 or more samples apart.
    ring[20] = 0;
    ring[40] = -35;
    EXPECT_EQ(det.BLSCheck(ring, 0, &maxder), 1);
    // The walk wraps around the ring end.
    short wrap[95] = {};
    wrap[94] = 40;
    wrap[3] = -30;
    EXPECT_EQ(det.BLSCheck(wrap, 90, &maxder), 0);
}

TEST(QRSDet, LearnsEightSecondsThenReportsWithDelay75)
{
    const auto dets = Detect(Train40());
    ASSERT_FALSE(dets.empty());
    EXPECT_GE(dets[0].sample, 1600);
    for (const Detection& d : dets) {
        EXPECT_EQ(d.delay, 75);
        const long offset = (d.Pos() - 100) % 300;  // beats lie at 100 + 300 k
        EXPECT_LE(offset, 5) << d.Pos();
    }
    EXPECT_EQ(dets.size(), 4u);  // beats at 1600 (its peak ends learning), 1900, 2200, 2500
}

TEST(QRSDet, BlankingHoldsTheLargerPeak)
{
    // A smaller beat 30 samples after a QRS is absorbed by the hold.
    auto dets = Detect(Train40({{2230, 0.8}}));
    ASSERT_EQ(dets.size(), 4u);
    EXPECT_NEAR(dets[2].Pos(), 2203, 2);
    // A larger one restarts the hold and is the one reported.
    dets = Detect(Train40({{2230, 1.5}}));
    ASSERT_EQ(dets.size(), 4u);
    EXPECT_NEAR(dets[2].Pos(), 2233, 3);
}

TEST(QRSDet, SearchBackFindsASmallBeat)
{
    // The beat at 2200 is below the threshold but above half of it; it is
    // taken once 1.5 average intervals have passed without a QRS.
    TSyntheticEcg ecg(14 * 200);
    for (long r = 100; r < ecg.Length() - 100; r += 200)
        ecg.AddBeat(r, TBeatShape::Normal, r == 2100 ? 0.35 : 1.0);
    const auto dets = Detect(ecg.Samples());
    ASSERT_EQ(dets.size(), 5u);
    EXPECT_EQ(dets[1].delay, 75);
    EXPECT_GT(dets[2].delay, 75);
    EXPECT_NEAR(dets[2].Pos(), 2103, 2);
    // Taken once 1.5 average intervals (plus the window) have passed since the last QRS.
    EXPECT_EQ(dets[2].sample, dets[1].sample + 301);
    EXPECT_EQ(dets[3].delay, 75);

    // A much smaller beat stays noise.
    TSyntheticEcg quiet(14 * 200);
    for (long r = 100; r < quiet.Length() - 100; r += 200)
        quiet.AddBeat(r, TBeatShape::Normal, r == 2100 ? 0.2 : 1.0);
    EXPECT_EQ(Detect(quiet.Samples()).size(), 4u);
}

TEST(QRSDet, EightSecondsWithoutQrsReseedTheThreshold)
{
    // After 8 s of silence a small bump left 1 s after the last QRS is
    // found by the search back, more than the sample ring's length ago.
    TSyntheticEcg ecg(30 * 200);
    for (long r = 100; r <= 2100; r += 200)
        ecg.AddBeat(r, TBeatShape::Normal);
    ecg.AddBeat(2300, TBeatShape::Normal, 0.2);
    ecg.AddTrain(5000, ecg.Length() - 100, 60);
    const auto dets = Detect(ecg.Samples());
    ASSERT_GE(dets.size(), 5u);
    EXPECT_NEAR(dets[3].Pos(), 2303, 2);
    EXPECT_GT(dets[3].delay, 1000);
    EXPECT_NEAR(dets[4].Pos(), 5003, 2);

    // The pipeline survives cutting a beat window that old.
    TEKGAnalyse det(nullptr);
    det.ResBDAC();
    const auto s = ecg.Samples();
    std::size_t beats = 0;
    for (short x : s) {
        short c = 0, i = 0, e = 0, b = 0, wm = 0, wp = 0, hf = 0, nz = 0, t = 0;
        if (det.BDAC(x, c, i, e, b, &wm, &wp, &hf, &nz, &t) > 0)
            ++beats;
    }
    EXPECT_EQ(beats, dets.size());
}
