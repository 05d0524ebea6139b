#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "analysis/EKGAnal.h"

namespace {
using Beat = std::array<short, 100>;

// Eight beat shapes that do not match each other: three lobes whose signs
// follow the bits of k.
Beat Shape(int k, double scale = 1.0)
{
    const double pos[3] = {31, 40, 49};
    Beat b{};
    for (int i = 0; i < 100; ++i) {
        double v = 0.0;
        for (int j = 0; j < 3; ++j) {
            const double a = (i - pos[j]) / 2.0;
            v += ((k >> j) & 1 ? 250.0 : -250.0) * (j == 1 ? 1.0 : 0.6) * std::exp(-0.5 * a * a);
        }
        b[i] = short(std::lround(v * scale));
    }
    return b;
}

struct Event {
    char kind;
    int dest, src, destClass, srcClass;
    bool operator==(const Event&) const = default;
};

class TemplateStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        det.ResBDAC();
        det.OnTemplComb = [this](TObject*, int d, int s, int dc, int sc) {
            events.push_back({'C', d, s, dc, sc});
        };
        det.OnTemplShift = [this](TObject*, int d, int s, int dc, int sc) {
            events.push_back({'S', d, s, dc, sc});
        };
    }
    short Add(Beat b) { return det.NewBeatType(b.data()); }

    TEKGAnalyse det{nullptr};
    std::vector<Event> events;
};
}  // namespace

TEST_F(TemplateStore, ShapesAreDistinct)
{
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 8; ++b) {
            if (a == b)
                continue;
            Beat x = Shape(a), y = Shape(b);
            short shift;
            ASSERT_GT(det.CompareBeats(x.data(), y.data(), &shift), 1.2) << a << " " << b;
        }
    Beat x = Shape(3), y = Shape(3, 0.5);
    short shift = 9;
    EXPECT_NEAR(det.CompareBeats(x.data(), y.data(), &shift), 0.0, 0.02);  // scaled: alike
    EXPECT_EQ(shift, 0);
    EXPECT_GT(det.CompareBeats2(x.data(), y.data(), &shift), 0.3);  // unscaled: not
}

TEST_F(TemplateStore, ScaledCompareOfAFlatHighTemplateStaysExact)
{
    // Flat template at 30000 (range 0, scale = m1 = 30000): each scaled sample is
    // 9e8 and the running mean reaches -2.7e10, far outside 32 bits.
    Beat x{}, y{};
    x[40] = 30000;
    y.fill(30000);
    short shift = 9;
    // mean = (30000 - 30 * 9e8) / 30 = 1000 - 9e8; sum = 29 * 1000 + 29000.
    EXPECT_NEAR(det.CompareBeats(x.data(), y.data(), &shift), 58000.0 / 60000.0, 1e-9);
    EXPECT_EQ(shift, -4);
}

TEST_F(TemplateStore, NewTypesFillThenReplaceTheWeakest)
{
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(Add(Shape(k)), k);
    EXPECT_EQ(det.GetTypesCount(), 8);
    EXPECT_EQ(det.GetBeatTypeCount(3), 1);
    EXPECT_EQ(det.GetBeatClass(3), 13);
    EXPECT_EQ(det.GetBeatClass(8), 13);
    EXPECT_GT(det.GetBeatWidth(0), 0);

    // All counts 1: the one unmatched longest (template 0) goes.
    EXPECT_EQ(Add(Shape(1, 0.9)), 0);
    // Fewest beats wins over being unmatched long.
    Beat b = Shape(1);
    for (short t = 0; t < 8; ++t)
        if (t != 4)
            det.UpdateBeatType(t, b.data(), 0.1, 0);
    EXPECT_EQ(det.GetBeatTypeCount(4), 1);
    EXPECT_EQ(Add(Shape(2)), 4);
    EXPECT_EQ(det.GetTypesCount(), 8);
}

TEST_F(TemplateStore, MergeKeepsTheLowerIndex)
{
    struct Case {
        Beat beat;        // beat matched against the store
        short bestAfter;  // template the beat ends on
    };
    // Templates 2 and 5 are nearly the same; the beat resembles 2 or 5 best.
    for (const Case& c : {Case{Shape(2), 2}, Case{Shape(2, 1.02), 2}}) {
        SetUp();
        det.ResBDAC();
        events.clear();
        for (int k = 0; k < 8; ++k)
            Add(k == 5 ? Shape(2, 1.03) : Shape(k));
        det.SetBeatClass(5, 1);
        det.SetBeatClass(6, 5);
        short type = -1, shift = 0;
        double index = 0, mi2 = 0;
        Beat b = c.beat;
        det.BestMorphMatch(b.data(), &type, &index, &mi2, &shift);
        EXPECT_EQ(type, c.bestAfter);
        EXPECT_LT(index, 1.2);
        EXPECT_EQ(det.GetTypesCount(), 7);
        EXPECT_EQ(det.GetBeatTypeCount(2), 2);
        EXPECT_EQ(det.GetBeatClass(2), 1);   // normal wins in a merge
        EXPECT_EQ(det.GetBeatClass(5), 5);   // template 6 moved down
        EXPECT_EQ(det.GetBeatClass(7), 13);  // freed slot
        EXPECT_EQ(events,
                  (std::vector<Event>{{'C', 2, 5, 1, 1}, {'S', 5, 6, 5, 5}, {'S', 6, 7, 13, 13}}));
    }
}

TEST_F(TemplateStore, BestMatchWithoutTemplates)
{
    short type = 5, shift = 3;
    double index = 0, mi2 = -1;
    Beat b = Shape(0);
    det.BestMorphMatch(b.data(), &type, &index, &mi2, &shift);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(index, 1000.0);
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(mi2, -1);  // not set
}

TEST_F(TemplateStore, MatchHistoryDrivesTheVariationFlags)
{
    Add(Shape(0));
    Beat b = Shape(0);
    EXPECT_EQ(det.MinimumBeatVariation(0), 1);  // fresh history of zeros
    EXPECT_EQ(det.WideBeatVariation(0), 0);
    for (int i = 0; i < 7; ++i)
        det.UpdateBeatType(0, b.data(), 0.4, 0);
    EXPECT_EQ(det.MinimumBeatVariation(0), 1);
    det.UpdateBeatType(0, b.data(), 0.6, 0);
    EXPECT_EQ(det.MinimumBeatVariation(0), 0);
    EXPECT_EQ(det.WideBeatVariation(0), 0);  // average of the newest 8: 0.425
    for (int i = 0; i < 4; ++i)
        det.UpdateBeatType(0, b.data(), 0.7, 0);
    EXPECT_EQ(det.WideBeatVariation(0), 1);
}

TEST_F(TemplateStore, DominantType)
{
    Add(Shape(0));
    Add(Shape(1));
    EXPECT_EQ(det.GetDominantType(), -1);
    Beat b = Shape(1);
    for (int i = 0; i < 3; ++i)
        det.UpdateBeatType(1, b.data(), 0.1, 0);
    det.SetBeatClass(0, 1);
    EXPECT_EQ(det.GetDominantType(), 0);  // the only normal one
    det.SetBeatClass(1, 1);
    EXPECT_EQ(det.GetDominantType(), 1);  // more beats
    det.SetBeatClass(0, 13);
    det.SetBeatClass(1, 5);
    EXPECT_EQ(det.GetDominantType(), -1);  // no normal template, 5 beats in all
    for (int i = 0; i < 300; ++i)
        det.UpdateBeatType(0, b.data(), 0.1, 0);
    EXPECT_EQ(det.GetDominantType(), 0);  // more than 300 beats: the largest
}

TEST_F(TemplateStore, BeatCountStopsAtTheTop)
{
    Add(Shape(0));
    Beat b = Shape(0);
    for (int i = 0; i < 32800; ++i)
        det.UpdateBeatType(0, b.data(), 0.1, 0);
    EXPECT_EQ(det.GetBeatTypeCount(0), 32767);
    det.SetBeatClass(0, 1);
    EXPECT_EQ(det.GetDominantType(), 0);
}

TEST_F(TemplateStore, UpdateAveragesIntoTheTemplate)
{
    short t[100] = {}, beat[100] = {};
    for (int i = 0; i < 100; ++i)
        beat[i] = 80;
    det.UpdateBeat(t, beat, 0);
    EXPECT_EQ(t[50], 10);  // (7 * 0 + 80) / 8
    det.UpdateBeat(t, beat, 3);
    EXPECT_EQ(t[96], 18);  // (70 + 80) / 8
    EXPECT_EQ(t[97], 10);  // beyond the beat: unchanged
}
