/*
 * Feeds TEKGAnalyse one sample at a time and checks what it reports for silence, for the first
 * beat after a reset and for whole beat trains. A detector carries state from sample to sample, so
 * a run has to begin with ResBDAC, called directly or by RunDetector. Comparing the reports of two
 * runs shows whether a reset clears that state and whether two detectors keep theirs apart. The
 * remaining tests call the version, event and ownership members directly, with no signal.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BeatRun.h"
#include "SyntheticEcg.h"
#include "analysis/EKGAnal.h"
#include "platform/rtl/StringList.h"

namespace {
std::vector<short> Train(double bpm, int seconds)
{
    TSyntheticEcg ecg(seconds * TSyntheticEcg::kRate);
    ecg.AddTrain(100, ecg.Length() - 100, bpm);
    return ecg.Samples();
}

// Equal means the same number of beats with matching position, class, template, noise and hf, in
// the same order. The iso, begin, end and width fields are not compared.
bool SameReports(const std::vector<TBeatReport>& a, const std::vector<TBeatReport>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].pos != b[i].pos || a[i].beatClass != b[i].beatClass || a[i].templ != b[i].templ ||
            a[i].noise != b[i].noise || a[i].hf != b[i].hf)
            return false;
    return true;
}
}  // namespace

TEST(EKGAnalyse, ZeroStreamReportsNoBeat)
{
    TEKGAnalyse det(nullptr);
    det.ResBDAC();
    for (int n = 0; n < 4000; ++n) {
        // Class and iso start at 7 so that a write without a beat would show; noise, in contrast,
        // must be set to -1 on each sample.
        short cls = 7, iso = 7, end = 0, begin = 0, wm = 0, wp = 0, hf = 0, noise = 0, t = 0;
        ASSERT_EQ(det.BDAC(0, cls, iso, end, begin, &wm, &wp, &hf, &noise, &t), 0) << n;
        ASSERT_EQ(noise, -1);
        ASSERT_EQ(cls, 7);  // left alone without a beat
    }
    EXPECT_EQ(det.GetTypesCount(), 0);
    EXPECT_EQ(det.GetDominantType(), -1);
}

TEST(EKGAnalyse, FirstBeatAfterResetIsNotClassified)
{
    TEKGAnalyse det(nullptr);
    const auto beats = RunDetector(det, Train(60, 14));
    ASSERT_GE(beats.size(), 3u);
    const TBeatReport& first = beats[0];
    EXPECT_EQ(first.beatClass, 13);
    EXPECT_EQ(first.templ, 0);
    EXPECT_EQ(first.hf, -3);
    EXPECT_EQ(first.iso, 0);
    EXPECT_EQ(first.widthMinus, kUnwritten);
    EXPECT_EQ(first.widthPlus, kUnwritten);
    EXPECT_EQ(beats[1].beatClass, 1);
    EXPECT_EQ(beats[1].templ, 0);
    EXPECT_NE(beats[1].widthPlus, kUnwritten);
}

TEST(EKGAnalyse, ResetRestartsTheAnalysisExactly)
{
    const auto signal = Train(75, 20);
    TEKGAnalyse det(nullptr);
    // Both runs use one object, so anything the reset left over from the first run could change
    // the second.
    const auto run1 = RunDetector(det, signal);
    const auto run2 = RunDetector(det, signal);  // RunDetector resets first
    ASSERT_FALSE(run1.empty());
    EXPECT_TRUE(SameReports(run1, run2));
}

TEST(EKGAnalyse, InstancesRunSideBySideWithoutSharing)
{
    const auto a = Train(60, 20), b = Train(150, 20);
    // The reference runs go one after the other on a single detector; the runs below alternate
    // between two detectors sample by sample, so shared state would mix the two rhythms.
    TEKGAnalyse alone(nullptr);
    const auto aloneA = RunDetector(alone, a);
    const auto aloneB = RunDetector(alone, b);

    TEKGAnalyse detA(nullptr), detB(nullptr);
    detA.ResBDAC();
    detB.ResBDAC();
    std::vector<TBeatReport> sideA, sideB;
    // The bound comes from a alone, which works because both trains last 20 seconds.
    for (long n = 0; n < long(a.size()); ++n) {
        // The tuples hold pointers, so the copies made by the binding still feed the outer
        // detectors and vectors.
        for (auto [det, sig, out] :
             {std::tuple{&detA, &a, &sideA}, std::tuple{&detB, &b, &sideB}}) {
            TBeatReport r{};
            const short d = det->BDAC((*sig)[n], r.beatClass, r.iso, r.end, r.begin, &r.widthMinus,
                                      &r.widthPlus, &r.hf, &r.noise, &r.templ);
            // A positive result is the beat's distance back from the current sample: 75 at n =
            // 1675 would put the beat at 1600.
            if (d > 0) {
                r.pos = n - d;
                out->push_back(r);
            }
        }
    }
    EXPECT_TRUE(SameReports(aloneA, sideA));
    EXPECT_TRUE(SameReports(aloneB, sideB));
}

TEST(EKGAnalyse, VersionMembersAndEVI)
{
    TEKGAnalyse det(nullptr);
    EXPECT_EQ(det.GetasVersionName(), "EKGAnalyse");
    EXPECT_EQ(det.GetasVersion(), "1.11.001");
    EXPECT_EQ(det.GetasVersionDate(), "2017-04-11");
    const std::string line = det.GetasVersionString();
    EXPECT_EQ(line.size(), 60u);
    EXPECT_EQ(line.substr(0, 10), "EKGAnalyse");
    // The setters may be called, but the version line must stay as it was.
    det.SetasVersion("9.99.999");
    det.SetasVersionName("x");
    EXPECT_EQ(det.GetasVersionString(), line);

    TStringList list;
    // Level 1 adds the bare line, level 3 puts two dashes before it, and a null list is accepted
    // without adding anything.
    det.EVI(&list, 1);
    det.EVI(&list, 3);
    det.EVI(nullptr, 2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], line);
    EXPECT_EQ(list[1], "--" + line);
}

TEST(EKGAnalyse, TemplateEventsReachTheirHandlers)
{
    TEKGAnalyse det(nullptr);
    det.TemplComb(1, 2, 3, 4);  // no handler: nothing happens
    det.TemplShift(1, 2, 3, 4);

    std::vector<std::vector<int>> comb, shift;
    TObject* sender = nullptr;
    det.OnTemplComb = [&](TObject* s, int d, int src, int dc, int sc) {
        sender = s;
        comb.push_back({d, src, dc, sc});
    };
    det.OnTemplShift = [&](TObject*, int d, int src, int dc, int sc) {
        shift.push_back({d, src, dc, sc});
    };
    det.TemplComb(2, 5, 1, 13);
    det.TemplShift(5, 6, 5, 5);
    EXPECT_EQ(sender, &det);
    EXPECT_EQ(comb, (std::vector<std::vector<int>>{{2, 5, 1, 13}}));
    EXPECT_EQ(shift, (std::vector<std::vector<int>>{{5, 6, 5, 5}}));
}

TEST(EKGAnalyse, OwnedByItsComponentOwner)
{
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* det = NewComponent<TEKGAnalyse>(owner.get());
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(det->Owner(), owner.get());
}
