// Resampling and rescaling of imported ECG signals.

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcRuheEKGNK.h"
#include "support/SettingsFixture.h"

namespace {

// The recorder sits beside the ECG object so that the tests can count the message boxes a call
// raises and read their text.
class SampleOperations : public SettingsFixture {
protected:
    TRuheEKGNK ekg{"0", nullptr};
    TMessageBoxRecorder boxes;
};

TEST_F(SampleOperations, ResamplingInterpolatesOntoTheNewGrid)
{
    // Two channels, 3 samples at 500/s to 250/s: the first and the third.
    std::vector<short> src{10, -10, 20, -20, 30, -30};
    // The 7s mark untouched memory: two samples on two channels fill four values, and the last two
    // must keep their 7.
    std::vector<short> dst(6, 7);
    // The count goes in as the room per channel and comes back as the samples written per channel,
    // here 3 in and 2 out.
    int count = 3;
    ASSERT_TRUE(ekg.EKG_Resample(dst.data(), count, 250, src.data(), 3, 2, 500));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(dst, (std::vector<short>{10, -10, 30, -30, 7, 7}));

    // 5 samples at 250/s to 1000/s: 17 outputs, 1 ms lies a quarter of the way.
    std::vector<short> up{0, 100, 200, 300, 400};
    std::vector<short> out(17);
    // The last source sample is hit exactly, so 5 samples at four times the rate give (5 - 1) * 4
    // + 1 = 17.
    count = 17;
    ASSERT_TRUE(ekg.EKG_Resample(out.data(), count, 1000, up.data(), 5, 1, 250));
    EXPECT_EQ(count, 17);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 25);
    EXPECT_EQ(out[16], 400);

    // An empty source is a valid request: it succeeds with a count of 0 and no message box.
    count = 5;
    EXPECT_TRUE(ekg.EKG_Resample(out.data(), count, 1000, up.data(), 0, 1, 250));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(SampleOperations, ResamplingRejectsWhatWouldHangOrOverrun)
{
    struct Case {
        int destRate, channels, sourceRate, sourceCount, capacity;
    };
    const Case cases[] = {
        {250, 1, 0, 4, 100},                                  // source rate 0 used to loop for ever
        {0, 1, 500, 4, 100},                                  // destination rate 0
        {-250, 1, 500, 4, 100},       {250, 0, 500, 4, 100},  // no channels
        {250, -2, 500, 4, 100},       {250, 1, 500, -1, 100},
        {1000, 1, 250, 4, 12},  // needs 13 per channel
        {2000000000, 1, 500, 4, 100},
    };
    for (const Case& c : cases) {
        std::vector<short> src(8, 5);
        // The buffer is larger than the capacity of 12 that one case states, so a write past that
        // capacity would show as a changed 7 and not as a crash.
        std::vector<short> dst(100, 7);
        // The capacity has to come back unchanged on refusal; a caller then can't mistake it for a
        // number of written samples.
        int count = c.capacity;
        boxes.Clear();
        EXPECT_FALSE(ekg.EKG_Resample(dst.data(), count, c.destRate, src.data(), c.sourceCount,
                                      c.channels, c.sourceRate))
            << c.destRate << " " << c.channels << " " << c.sourceRate;
        EXPECT_EQ(count, c.capacity);
        EXPECT_EQ(dst, std::vector<short>(100, 7)) << "nothing written";
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Caption, "Fehler");
        EXPECT_FALSE(boxes.Last().Text.empty());
    }
    // Either pointer being null is refused, even with valid rates and enough room.
    int count = 4;
    short one = 0;
    EXPECT_FALSE(ekg.EKG_Resample(nullptr, count, 250, &one, 1, 1, 500));
    EXPECT_FALSE(ekg.EKG_Resample(&one, count, 250, nullptr, 1, 1, 500));
}

TEST_F(SampleOperations, RescalingConvertsAndSaturates)
{
    // The expected value follows out = dstRes * (dstOff + (in / srcRes - srcOff) * num / den),
    // limited to the range of short. In the third row 100 / 10 - 2 = 8, times 3 / 2 is 12, plus 1
    // is 13, times 4 is 52. The last row reaches the limit through the offset alone.
    struct Case {
        short in;
        double num, den;
        int srcRes, dstRes, srcOff, dstOff;
        short out;
    };
    const Case cases[] = {
        {1234, 1, 1, 1, 1, 0, 0, 1234},      // identity
        {-3, 1, 1, 2, 1, 0, 0, -1},          // -1.5 truncates toward zero
        {100, 3, 2, 10, 4, 2, 1, 52},        // 4 * (1 + (10 - 2) * 3 / 2)
        {30000, 2, 1, 1, 1, 0, 0, 32767},    // used to wrap to a negative value
        {-30000, 2, 1, 1, 1, 0, 0, -32768},  // used to wrap to a positive value
        {0, 1, 1, 1, 1, 0, 40000, 32767},
    };
    for (const Case& c : cases) {
        short s = c.in;
        ASSERT_TRUE(ekg.EKG_Rescale(&s, 1, c.num, c.den, c.srcRes, c.dstRes, c.srcOff, c.dstOff));
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST_F(SampleOperations, RescalingWithAZeroScaleChangesNothing)
{
    // One factor at a time is zero: the denominator, the numerator, the source resolution and the
    // destination resolution. The single comparison at the end covers these calls together.
    std::vector<short> s{1, -2, 3};
    EXPECT_FALSE(ekg.EKG_Rescale(s.data(), 3, 1, 0, 1, 1, 0, 0));
    EXPECT_FALSE(ekg.EKG_Rescale(s.data(), 3, 0, 1, 1, 1, 0, 0));
    EXPECT_FALSE(ekg.EKG_Rescale(s.data(), 3, 1, 1, 0, 1, 0, 0));
    EXPECT_FALSE(ekg.EKG_Rescale(s.data(), 3, 1, 1, 1, 0, 0, 0));
    EXPECT_FALSE(ekg.EKG_Rescale(nullptr, 3, 1, 1, 1, 1, 0, 0));
    EXPECT_EQ(s, (std::vector<short>{1, -2, 3}));
}

}  // namespace
