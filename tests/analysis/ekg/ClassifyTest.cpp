#include <gtest/gtest.h>

#include <cstdlib>

#include "BeatRun.h"
#include "SyntheticEcg.h"
#include "analysis/EKGAnal.h"

namespace {
std::vector<short> Rhythm(TEKGAnalyse& det, const std::vector<short>& intervals)
{
    det.ResetRhythmChk();
    std::vector<short> out;
    for (short rr : intervals)
        out.push_back(det.RhythmChk(rr));
    return out;
}

// The reported beat nearest to r, or nullptr when none lies within 5 samples.
const TBeatReport* Near(const std::vector<TBeatReport>& beats, long r)
{
    for (const TBeatReport& b : beats)
        if (std::labs(b.pos - r) <= 5)
            return &b;
    return nullptr;
}

// Every beat after learning found within 5 samples of its R wave, and no other.
void ExpectFound(const std::vector<TBeatReport>& beats, const std::vector<long>& peaks, long from,
                 long to)
{
    std::size_t expected = 0;
    for (long r : peaks)
        if (r >= from && r < to) {
            ++expected;
            EXPECT_NE(Near(beats, r), nullptr) << "beat at " << r;
        }
    std::size_t reported = 0;
    for (const TBeatReport& b : beats)
        if (b.pos >= from - 5 && b.pos < to)
            ++reported;
    EXPECT_EQ(reported, expected);
}

constexpr long kLearned = 1800;  // samples after which every beat is reported
}  // namespace

TEST(RhythmChk, Warmup)
{
    TEKGAnalyse det(nullptr);
    const auto r = Rhythm(det, {200, 200, 200, 200, 200, 200, 200, 200, 200, 200});
    EXPECT_EQ(r, (std::vector<short>{13, 13, 13, 1, 1, 1, 1, 1, 1, 1}));  // ready at the fourth
}

TEST(RhythmChk, PrematureAfterRegular)
{
    struct Case {
        short normal, premature, expected;
    };
    for (const Case c :
         {Case{200, 140, 5}, Case{296, 200, 5}, Case{320, 200, 13}, Case{200, 180, 1}}) {
        TEKGAnalyse det(nullptr);
        std::vector<short> rr(10, c.normal);
        rr.push_back(c.premature);
        EXPECT_EQ(Rhythm(det, rr).back(), c.expected) << c.normal << " " << c.premature;
    }
}

TEST(RhythmChk, Bigeminy)
{
    TEKGAnalyse det(nullptr);
    det.ResetRhythmChk();
    std::vector<short> classes, flags;
    for (int i = 0; i < 20; ++i) {
        classes.push_back(det.RhythmChk(i % 2 ? 130 : 250));
        flags.push_back(det.IsBigeminy());
    }
    int found = -1;
    for (int i = 0; i < 20 && found < 0; ++i)
        if (flags[i])
            found = i;
    ASSERT_GE(found, 0);
    EXPECT_EQ(classes[found], found % 2 ? 5 : 1);
    EXPECT_EQ(flags[found + 1], 0);  // until the next check
    for (int i = found + 1; i < 20; ++i)
        EXPECT_EQ(classes[i], i % 2 ? 5 : 1) << i;
}

TEST(RhythmChk, IntervalMatching)
{
    TEKGAnalyse det(nullptr);
    EXPECT_EQ(det.RRMatch(200, 224), 1);   // 24 < 424 / 8 = 53
    EXPECT_EQ(det.RRMatch(200, 260), 0);   // 60 >= 57
    EXPECT_EQ(det.RRMatch2(200, 224), 1);  // 24 < 26
    EXPECT_EQ(det.RRMatch2(200, 230), 0);
    EXPECT_EQ(det.RRShort(149, 200), 1);
    EXPECT_EQ(det.RRShort(150, 200), 0);
}

TEST(DomMonitor, DominantTypeAndIrregularRhythm)
{
    TEKGAnalyse det(nullptr);
    det.ResBDAC();
    // Regular narrow beats of template 0 carry normal marks once a run has
    // begun; it is dominant when at least half of its beats are marked.
    std::vector<short> dom;
    for (int i = 0; i < 5; ++i)
        dom.push_back(det.DomMonitor(0, 1, 8, 200, 0));
    EXPECT_EQ(dom, (std::vector<short>{-1, -1, 0, 0, 0}));
    EXPECT_EQ(det.GetNewDominantType(), 0);
    EXPECT_EQ(det.GetDomRhythm(), 1);

    // A class-1 template with more than 10 beats and no normal mark loses its class.
    det.SetBeatClass(1, 1);
    for (int i = 0; i < 8; ++i)
        det.DomMonitor(1, 13, 14, 200, 0);
    EXPECT_EQ(det.GetBeatClass(1), 1);
    for (int i = 0; i < 3; ++i)
        det.DomMonitor(1, 13, 14, 200, 0);
    EXPECT_EQ(det.GetBeatClass(1), 13);

    // More than 60 irregular beats in the window: the rhythm is not regular.
    for (int i = 0; i < 50; ++i)
        det.DomMonitor(0, 13, 8, 200, 0);
    EXPECT_EQ(det.GetDomRhythm(), 0);
    // The window holds 180 beats: regular beats push the irregular ones out.
    for (int i = 0; i < 180; ++i)
        det.DomMonitor(0, 1, 8, 200, 0);
    EXPECT_EQ(det.GetDomRhythm(), 1);
    EXPECT_EQ(det.GetNewDominantType(), 0);
}

TEST(TempClass, Rules)
{
    struct Case {
        short rhythm, width, domWidth, dom;
        double index;
        short expected;
    };
    const Case cases[] = {
        {1, 8, 8, -1, 0.5, 13},                         // no dominant type
        {5, 8, 8, 0, 1.5, 5},                           // premature, unlike a stable dominant beat
        {5, 8, 8, 0, 0.9, 1},                           // narrow
        {13, 8, 8, 0, 3.0, 1},  {1, 12, 8, 0, 1.1, 1},  // like the dominant beat, regular
        {13, 10, 9, 0, 4.0, 5},                         // wider and unlike the dominant beat
    };
    for (const Case& c : cases) {
        TEKGAnalyse det(nullptr);
        det.ResBDAC();
        EXPECT_EQ(det.TempClass(c.rhythm, 0, c.width, c.domWidth, c.dom, 0, 0, 0, c.index),
                  c.expected)
            << c.rhythm << " " << c.width << " " << c.index;
    }
}

TEST(Classify, CleanTrains)
{
    for (double bpm : {60.0, 150.0}) {
        TSyntheticEcg ecg(40 * 200);
        const auto peaks = ecg.AddTrain(100, ecg.Length() - 100, bpm);
        TEKGAnalyse det(nullptr);
        const auto beats = RunDetector(det, ecg.Samples());
        ExpectFound(beats, peaks, kLearned, ecg.Length() - 130);
        ASSERT_GT(beats.size(), 20u);
        for (std::size_t i = 1; i < beats.size(); ++i) {
            EXPECT_EQ(beats[i].beatClass, 1) << bpm << " bpm, beat " << i;
            EXPECT_EQ(beats[i].templ, 0);
        }
        EXPECT_EQ(det.GetTypesCount(), 1);
        EXPECT_EQ(det.GetDominantType(), 0);
        EXPECT_EQ(det.GetNewDominantType(), 0);
        EXPECT_EQ(det.GetBeatClass(0), 1);
        EXPECT_EQ(det.GetDomRhythm(), 1);
    }
}

TEST(Classify, PrematureWideBeats)
{
    TSyntheticEcg ecg(60 * 200);
    std::vector<long> normal, premature;
    for (long r = 100; r < ecg.Length() - 200; r += 160) {
        if (normal.size() % 6 == 5 && r > 12 * 200) {
            premature.push_back(r - 60);
            ecg.AddBeat(premature.back(), TBeatShape::Ventricular);
            r += 60;  // compensatory pause
            normal.push_back(-1);
        } else {
            normal.push_back(r);
            ecg.AddBeat(r, TBeatShape::Normal);
        }
    }
    TEKGAnalyse det(nullptr);
    const auto beats = RunDetector(det, ecg.Samples());
    ASSERT_GE(premature.size(), 5u);
    for (long r : premature) {
        const TBeatReport* b = Near(beats, r);
        ASSERT_NE(b, nullptr) << r;
        EXPECT_EQ(b->beatClass, 5) << r;
        EXPECT_NE(b->templ, 0);
        EXPECT_GT(b->widthPlus + b->widthMinus, 2 * 12);  // wider than 120 ms
    }
    for (long r : normal) {
        if (r < kLearned + 200)
            continue;
        const TBeatReport* b = Near(beats, r);
        ASSERT_NE(b, nullptr) << r;
        EXPECT_EQ(b->beatClass, 1) << r;
        EXPECT_EQ(b->templ, 0);
    }
    EXPECT_EQ(det.GetTypesCount(), 2);
}

TEST(Classify, PauseAndBaselineStep)
{
    // 60 bpm, a 3 s pause, 60 bpm again; then a 1 mV step between two beats.
    TSyntheticEcg ecg(50 * 200);
    auto peaks = ecg.AddTrain(100, 15 * 200, 60);
    const auto after = ecg.AddTrain(18 * 200 + 100, ecg.Length() - 100, 60);
    peaks.insert(peaks.end(), after.begin(), after.end());
    ecg.AddStep(30 * 200 + 100, 1.0);
    TEKGAnalyse det(nullptr);
    const auto beats = RunDetector(det, ecg.Samples());
    ExpectFound(beats, peaks, kLearned, ecg.Length() - 130);
    for (std::size_t i = 1; i < beats.size(); ++i)
        EXPECT_EQ(beats[i].beatClass, 1) << beats[i].pos;
    // The isoelectric level follows the step.
    EXPECT_NEAR(Near(beats, 40 * 200 + 100)->iso - Near(beats, 25 * 200 + 100)->iso, 200, 10);
}

TEST(Classify, NoiseBurst)
{
    TSyntheticEcg ecg(40 * 200);
    const auto peaks = ecg.AddTrain(100, ecg.Length() - 100, 60);
    ecg.AddNoise(20 * 200, 22 * 200, 0.4, 7);
    TEKGAnalyse det(nullptr);
    const auto beats = RunDetector(det, ecg.Samples());
    ExpectFound(beats, peaks, kLearned, ecg.Length() - 130);
    int noisy = 0;
    for (std::size_t i = 1; i < beats.size(); ++i) {
        const TBeatReport& b = beats[i];
        if (b.pos > 20 * 200 && b.pos < 22 * 200) {
            ++noisy;
            EXPECT_EQ(b.beatClass, 13) << b.pos;
            EXPECT_GE(b.hf, 75);
            EXPECT_EQ(b.templ, kUnwritten);  // too noisy for a template
            EXPECT_GT(b.noise, 10);
        } else {
            EXPECT_EQ(b.beatClass, 1) << b.pos;
            EXPECT_EQ(b.templ, 0);
        }
    }
    EXPECT_EQ(noisy, 2);
    EXPECT_EQ(det.GetTypesCount(), 1);
}

TEST(Classify, TemplateClassDecides)
{
    // Once its template is class 5, a regular narrow beat is reported as 5.
    TSyntheticEcg ecg(30 * 200);
    ecg.AddTrain(100, ecg.Length() - 100, 60);
    const auto s = ecg.Samples();
    TEKGAnalyse det(nullptr);
    det.ResBDAC();
    std::vector<short> classes;
    for (long n = 0; n < long(s.size()); ++n) {
        if (n == 15 * 200)
            det.SetBeatClass(0, 5);
        short c = 0, i = 0, e = 0, b = 0, wm = 0, wp = 0, hf = 0, nz = 0, t = 0;
        if (det.BDAC(s[n], c, i, e, b, &wm, &wp, &hf, &nz, &t) > 0 && n > 15 * 200)
            classes.push_back(c);
    }
    ASSERT_GE(classes.size(), 10u);
    for (short c : classes)
        EXPECT_EQ(c, 5);
}
