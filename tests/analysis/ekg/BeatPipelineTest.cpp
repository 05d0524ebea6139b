#include <gtest/gtest.h>

#include <map>

#include "BeatRun.h"
#include "SyntheticEcg.h"
#include "analysis/EKGAnal.h"

namespace {
// Detector whose QRS detections are given by the test: sample number -> delay.
class TScriptedDetector : public TEKGAnalyse {
public:
    using TEKGAnalyse::TEKGAnalyse;
    std::map<long, short> script;
    long n = -1;
    short QRSDet(short datum, short init) override
    {
        TEKGAnalyse::QRSDet(datum, init);
        if (init)
            return 0;
        ++n;
        const auto it = script.find(n);
        return it == script.end() ? 0 : it->second;
    }
};

std::vector<TBeatReport> RunScripted(std::map<long, short> script, long length)
{
    TScriptedDetector det(nullptr);
    det.script = std::move(script);
    TSyntheticEcg ecg(length);
    ecg.AddTrain(100, length - 100, 60);
    return RunDetector(det, ecg.Samples());
}

}  // namespace

TEST(BeatPipeline, DetectionsWaitInTheQueue)
{
    // Three detections within the 120-sample wait are all reported, in order.
    auto beats = RunScripted({{1000, 75}, {1040, 75}, {1080, 75}}, 2000);
    ASSERT_EQ(beats.size(), 3u);
    EXPECT_EQ(beats[0].pos, 925);  // first beat: no fiducial shift
    EXPECT_EQ(beats[0].beatClass, 13);
    EXPECT_NEAR(beats[1].pos, 965, 17);
    EXPECT_NEAR(beats[2].pos, 1005, 17);

    // Ten detections waiting at once: the tenth is lost.
    std::map<long, short> ten;
    for (long k = 0; k < 10; ++k)
        ten[1000 + 5 * k] = 75;
    beats = RunScripted(ten, 2000);
    ASSERT_EQ(beats.size(), 9u);
    EXPECT_NEAR(beats.back().pos, 1040 - 75, 17);
}

TEST(BeatPipeline, FirstBeatCreatesNoTemplate)
{
    TScriptedDetector det(nullptr);
    det.script = {{1000, 75}};
    TSyntheticEcg ecg(2000);
    ecg.AddTrain(100, 1900, 60);
    const auto beats = RunDetector(det, ecg.Samples());
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_EQ(beats[0].beatClass, 13);
    EXPECT_EQ(det.GetTypesCount(), 0);
    EXPECT_EQ(det.IsBigeminy(), 0);
}

TEST(BeatPipeline, ReportsBeatBoundsForTheHost)
{
    TEKGAnalyse det(nullptr);
    TSyntheticEcg ecg(20 * 200);
    ecg.AddTrain(100, ecg.Length() - 100, 60);
    const auto beats = RunDetector(det, ecg.Samples());
    ASSERT_GE(beats.size(), 5u);
    EXPECT_EQ(beats[0].begin, 50);  // no dominant template yet
    EXPECT_EQ(beats[0].end, 60);
    for (std::size_t i = 1; i < beats.size(); ++i) {
        const TBeatReport& b = beats[i];
        EXPECT_GT(b.begin, 10);
        EXPECT_GT(b.end, 32);
        EXPECT_GT(b.widthPlus + b.widthMinus, 0);  // twice the QRS width
        EXPECT_GE(b.noise, 0);
    }
}

TEST(BeatPipeline, ClassOneHundredWithdrawsTheBeat)
{
    TEKGAnalyse det(nullptr);
    TSyntheticEcg ecg(30 * 200);
    ecg.AddTrain(100, ecg.Length() - 100, 60);
    const auto s = ecg.Samples();
    det.ResBDAC();
    int before = 0, after = 0, withdrawn = 0;
    for (long n = 0; n < long(s.size()); ++n) {
        if (n == 15 * 200)
            det.SetBeatClass(0, 100);
        short c = 0, i = 0, e = 0, b = 0, wm = 0, wp = 0, hf = 0, nz = 0, t = 0;
        const short d = det.BDAC(s[n], c, i, e, b, &wm, &wp, &hf, &nz, &t);
        if (d > 0)
            ++(n < 15 * 200 ? before : after);
        else if (c == 100)
            ++withdrawn;  // class set, but no delay
    }
    EXPECT_GE(before, 5);
    EXPECT_EQ(after, 0);
    EXPECT_GE(withdrawn, 10);
}

TEST(BeatPipeline, FiducialShiftIsLimited)
{
    // Detections 25 samples off the R wave are moved back by at most 17.
    auto beats = RunScripted({{1000, 75}, {1200, 100}, {1400, 100}, {1600, 100}}, 2000);
    ASSERT_EQ(beats.size(), 4u);
    for (std::size_t i = 1; i < beats.size(); ++i) {
        const long raw = (i == 1 ? 1200 : (i == 2 ? 1400 : 1600)) - 100;
        EXPECT_LE(std::labs(beats[i].pos - raw), 17) << i;
    }
}

TEST(NoiseCheck, CodesWithoutAStretch)
{
    struct Case {
        short delay, rr, begin, end, expected;
    };
    const Case cases[] = {
        {0, 400, 260, 90, -6},    // start cut to 310: past the ring, after the stop
        {0, 900, 50, 60, -2},     // start cut to 100
        {0, 0, 50, 60, -10},      // no delay, start before the stop
        {260, 200, 50, 60, -4},   // start 360: beyond the ring
        {100, 100, 150, 60, -8},  // begin reaches past the previous end
        {300, 0, 100, 0, -12},   {0, 0, 400, -400, -14},
        {150, 200, 50, 60, 0},  // an ordinary stretch of a flat ring
    };
    for (const Case& c : cases) {
        TEKGAnalyse det(nullptr);
        det.ResBDAC();
        EXPECT_EQ(det.NoiseCheck(0, c.delay, c.rr, c.begin, c.end), c.expected)
            << c.delay << " " << c.rr << " " << c.begin << " " << c.end;
        EXPECT_EQ(det.GetNoiseEstimate(), c.expected);
    }
}

TEST(NoiseCheck, RangeOfTheStretchBetweenBeats)
{
    struct Case {
        short rr, expected;
    };
    // Ring written 0..299 (index = sample), a peak of 100 at 150 and a dip of
    // -20 at 160 between the beats, a large value at 200 after the stretch.
    // delay 100, begin 20, end 60: stop 120.
    for (const Case c : {Case{200, 24},     // start cut to 170: 50 samples, 120 / 50 * 10
                         Case{120, 30}}) {  // start 160: 40 samples, 120 / 40 * 10
        TEKGAnalyse det(nullptr);
        det.ResBDAC();
        for (int i = 0; i < 299; ++i)
            det.NoiseCheck(short(i == 150 ? 100 : (i == 160 ? -20 : (i == 200 ? 1000 : 0))), 0, 0,
                           50, 60);
        EXPECT_EQ(det.NoiseCheck(0, 100, c.rr, 20, 60), c.expected) << c.rr;
    }
}

TEST(NoiseCheck, RailToRailStretchSaturates)
{
    // Two samples from -30000 to 30000: 60000 / 2 * 10 is beyond 16 bits and
    // must read as very noisy, not wrap to a negative "no stretch" code.
    TEKGAnalyse det(nullptr);
    det.ResBDAC();
    for (int i = 0; i < 299; ++i)
        det.NoiseCheck(short(i % 2 ? 30000 : -30000), 0, 0, 50, 60);
    EXPECT_EQ(det.NoiseCheck(0, 1, 12, 0, 10), 32767);  // start 3, stop 1
}

TEST(HFNoiseCheck, RatesNoiseAgainstTheQrs)
{
    TEKGAnalyse det(nullptr);
    short beat[100] = {};
    for (int i = 33; i < 48; ++i)
        beat[i] = 3;  // QRS range below 4
    beat[20] = 50;
    EXPECT_EQ(det.HFNoiseCheck(beat), 0);

    short clean[100] = {};
    clean[40] = 200;
    EXPECT_EQ(det.HFNoiseCheck(clean), 0);  // curvature only inside the QRS

    short noisy[100] = {};
    noisy[40] = 200;
    noisy[20] = 10;  // |10 - 0 + 0| + |0 - 20 + 0| + |0 - 0 + 10| = 40 within 5 points
    EXPECT_EQ(det.HFNoiseCheck(noisy), 40 * 10 / (200 / 4));
}

TEST(AnalyzeBeat, MeasuresNormalAndWideBeats)
{
    struct Case {
        TBeatShape shape;
        int minWidth, maxWidth;
    };
    for (const Case c : {Case{TBeatShape::Normal, 5, 11}, Case{TBeatShape::Ventricular, 13, 24}}) {
        TSyntheticEcg ecg(400);
        ecg.AddBeat(200, c.shape);
        const auto s = ecg.Samples();
        TEKGAnalyse det(nullptr);
        short beat[100];
        std::vector<short> window(s.begin() + 120, s.begin() + 320);
        det.DownSampleBeat(beat, window.data());  // R at beat sample 40
        short onset, offset, iso, begin, end, amp;
        det.AnalyzeBeat(beat, &onset, &offset, &iso, &begin, &end, &amp);
        EXPECT_LT(onset, 40);
        EXPECT_GT(offset, 40);
        EXPECT_GE(offset - onset, c.minWidth);
        EXPECT_LE(offset - onset, c.maxWidth);
        EXPECT_LT(begin, onset);
        EXPECT_GT(end, offset);
        EXPECT_LE(end, 100);
        EXPECT_GT(amp, 200);
    }
}

TEST(AnalyzeBeat, StaysInsideTheBeatAtItsEdges)
{
    // Steep ramps reaching the first and last beat samples.
    TEKGAnalyse det(nullptr);
    short beat[100];
    for (int i = 0; i < 100; ++i)
        beat[i] = short(i < 50 ? i * 60 : (99 - i) * 60);
    short onset, offset, iso, begin, end, amp;
    det.AnalyzeBeat(beat, &onset, &offset, &iso, &begin, &end, &amp);
    EXPECT_GE(onset, -1);
    EXPECT_LE(offset, 100);
    EXPECT_LE(end, 100);
    EXPECT_GE(begin, 0);
    short flat[100] = {};
    det.AnalyzeBeat(flat, &onset, &offset, &iso, &begin, &end, &amp);
    EXPECT_EQ(amp, 0);
    EXPECT_EQ(iso, 0);
}
