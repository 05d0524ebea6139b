/*
 * Scores the detector against annotated reference records and checks the record reader it depends
 * on. Each record is read, resampled to 200 Hz and run through a detector, and the reported beats
 * are matched with annotations moved to the same rate. Scores are summed over the four records
 * before the floors apply, so a weaker record can be offset by the others. Template merge events
 * are checked during the same runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "BeatRun.h"
#include "MitRecord.h"
#include "analysis/EKGAnal.h"

namespace {
// A non-empty ORVANO_SOURCE_DIR wins; if it is unset or empty, EKG_SOURCE_DIR is used.
std::string RecordDir()
{
    const char* src = std::getenv("ORVANO_SOURCE_DIR");
    return std::string(src && *src ? src : EKG_SOURCE_DIR) + "/tests/data/mitdb";
}

constexpr int kRate = 200;
// Sample 60000 at 200 Hz.
constexpr long kFrom = 5 * 60 * kRate;  // compare from minute 5 on
// 150 ms, which is 30 samples.
constexpr long kWindow = 150 * kRate / 1000;
}  // namespace

TEST(MitDb, ReaderDecodesHeaderSignalAndAnnotations)
{
    const std::string dir = RecordDir();
    ASSERT_TRUE(std::filesystem::exists(dir + "/100.hea")) << "records missing in " << dir;
    const TMitRecord rec = ReadMitRecord(dir, "100");
    EXPECT_EQ(rec.frequency, 360);
    EXPECT_EQ(rec.channel0.size(), 650000u);
    ASSERT_EQ(rec.zeros.size(), 2u);
    EXPECT_EQ(rec.channel0[0], 995 - 1024);  // first value from the header, baseline removed
    long beats = 0;
    for (const auto& a : rec.annotations)
        beats += IsBeatCode(a.code);
    EXPECT_EQ(beats, 2273);
    EXPECT_THROW(ReadMitRecord(dir, "999"), std::runtime_error);

    // Output 1 lies at input position 1.8, so it is 18 + 0.8 * 18 = 32.4, rounded to 32. The next
    // position, 3.6, is past the last input.
    const auto r = Resample({0, 18, 36, 54}, 360, 200);  // positions 0, 1.8
    EXPECT_EQ(r, (std::vector<short>{0, 32}));
}

// Detections and ventricular classes against the cardiologists' annotations.
TEST(MitDb, DetectionAndVentricularBeatsMeetTheirFloors)
{
    const std::string dir = RecordDir();
    ASSERT_TRUE(std::filesystem::exists(dir + "/100.hea")) << "records missing in " << dir;
    TMatchScore total;
    int allMerges = 0;
    for (const char* name : {"100", "106", "119", "208"}) {
        const TMitRecord rec = ReadMitRecord(dir, name);
        const auto signal = Resample(rec.channel0, rec.frequency, kRate);
        // Annotation times count samples at the record's own rate, so they are scaled like the
        // signal: 360 at 360 Hz becomes 200.
        std::vector<TRefBeat> ref;
        for (const auto& a : rec.annotations)
            if (IsBeatCode(a.code))
                ref.push_back({std::lround(double(a.time) * kRate / rec.frequency),
                               IsVentricularCode(a.code)});

        // Merges announce the source's moves right after; follow them.
        TEKGAnalyse det(nullptr);
        int merges = 0, expectShift = -1;
        det.OnTemplComb = [&](TObject* sender, int dest, int src, int, int) {
            EXPECT_EQ(sender, &det);
            EXPECT_LT(dest, src);
            ++merges;
            // Merging away template 3 leaves a gap there, so the shifts must come as 4 to 3, then
            // 5 to 4, and so on upwards.
            expectShift = src;
        };
        det.OnTemplShift = [&](TObject*, int dest, int src, int, int) {
            EXPECT_EQ(dest, expectShift);
            EXPECT_EQ(src, dest + 1);
            ++expectShift;
        };
        const auto found = RunDetector(det, signal);
        for (const auto& b : found)
            EXPECT_TRUE(b.templ == kUnwritten || (b.templ >= 0 && b.templ <= 8));

        const TMatchScore s = MatchBeats(ref, found, kFrom, kWindow);
        // Keeps the figures of each record in the test report, since the floors below judge only
        // the total.
        RecordProperty(
            std::string("record_") + name,
            std::to_string(s.Sensitivity()) + " / " + std::to_string(s.PosPredictivity()) + " / " +
                std::to_string(s.VentSensitivity()) + ", merges " + std::to_string(merges));
        total += s;
        allMerges += merges;
    }
    EXPECT_GT(allMerges, 0);  // the event checks above have run
    std::printf("Se %.2f %%, +P %.2f %%, ventricular Se %.2f %%\n", total.Sensitivity(),
                total.PosPredictivity(), total.VentSensitivity());
    EXPECT_GE(total.Sensitivity(), 99.0);
    EXPECT_GE(total.PosPredictivity(), 99.0);
    EXPECT_GE(total.VentSensitivity(), 90.0);
}
