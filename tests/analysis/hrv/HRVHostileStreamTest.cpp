// Damaged or hostile HRV streams: every index and count is checked against
// the RR array and the stream before it is used, quickly and without large
// allocations; a stream that fails leaves the calculator as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>

#include "HRVTestData.h"
#include "analysis/HRVCalculator.h"
#include "analysis/HRVNNArrayList.h"
#include "analysis/HRVPoincare.h"
#include "analysis/HRVPoincareList.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/MessageBoxRecorder.h"

namespace {

constexpr int64_t kHeader = 6 + 4 + 4;
constexpr int64_t kPoincareBlock = kHeader + 4 + 4 + 165;  // after an empty result list

std::string Written(THRVCalculator& calc)
{
    TMemoryStream s;
    EXPECT_TRUE(calc.Write(&s));
    return s.Bytes();
}

void Patch(std::string& bytes, int64_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// A calculator with five minutes of beats in one-minute sections, not
// computed: its stream is small and holds an RR array and five sections.
class HRVHostileStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        THRVCalculator calc(nullptr);
        AssignBeats(calc, Tachogram(299, [](double) { return 800.0; }), 60);
        ASSERT_EQ(calc.GetNNArrayList()->SectionCount(), 5);
        rrCount_ = calc.GetRRArray()->Count();
        bytes_ = Written(calc);
    }

    // Offset of section p's end index: the section list (version, seconds,
    // count, end indices) closes the stream.
    int64_t EndIndex(int p) const { return static_cast<int64_t>(bytes_.size()) - 4 * (5 - p); }

    // The stream up to its section list, followed by the given one.
    std::string WithSections(int seconds, const std::vector<int>& ends) const
    {
        std::string bytes = bytes_.substr(0, bytes_.size() - 12 - 4 * 5);
        TMemoryStream s;
        s.WriteInt32(10);
        s.WriteInt32(seconds);
        s.WriteInt32(static_cast<int32_t>(ends.size()));
        for (int e : ends)
            s.WriteInt32(e);
        return bytes + s.Bytes();
    }

    // Reads bytes into a calculator holding the undamaged stream's state:
    // the read fails with the damaged-stream box, quickly, and the state stays.
    void ExpectRefused(const std::string& bytes)
    {
        THRVCalculator calc(nullptr);
        TMemoryStream undamaged(bytes_);
        ASSERT_TRUE(calc.Read(&undamaged));
        const std::string before = Written(calc);
        TMessageBoxRecorder boxes;
        TMemoryStream in(bytes);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(calc.Read(&in));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Text,
                  "Die gespeicherten HRV-Daten sind unvollständig oder beschädigt.");
        EXPECT_EQ(Written(calc), before);
    }

    std::string bytes_;
    int rrCount_ = 0;
};

TEST_F(HRVHostileStream, UndamagedStreamReads)
{
    THRVCalculator calc(nullptr);
    TMemoryStream in(bytes_);
    EXPECT_TRUE(calc.Read(&in));
    EXPECT_EQ(calc.GetNNArrayList()->Count(), 5);
    EXPECT_EQ(calc.GetPoincareList()->Count(), 5);
    // Empty sections (an end index repeating the one before) are allowed.
    THRVCalculator gaps(nullptr);
    TMemoryStream withGaps(WithSections(60, {-1, 10, 10, rrCount_ - 1}));
    EXPECT_TRUE(gaps.Read(&withGaps));
    EXPECT_EQ(gaps.GetNNArrayList()->GetNNArrays(0)->Count(), 0);
    EXPECT_EQ(gaps.GetNNArrayList()->GetNNArrays(1)->Count(), 11);
    EXPECT_EQ(gaps.GetNNArrayList()->GetNNArrays(2)->Count(), 0);
}

TEST_F(HRVHostileStream, SectionEndIndicesOutsideTheRRArrayAreRefused)
{
    for (const int32_t end : {0x1fffffff, INT_MAX, INT_MIN, INT_MIN + 1, -2}) {
        SCOPED_TRACE(end);
        std::string bytes = bytes_;
        Patch(bytes, EndIndex(1), end);
        ExpectRefused(bytes);
    }
    std::string descending = bytes_;
    Patch(descending, EndIndex(3), 1);
    ExpectRefused(descending);
    std::string pastTheEnd = bytes_;
    Patch(pastTheEnd, EndIndex(4), rrCount_);
    ExpectRefused(pastTheEnd);
    ExpectRefused(WithSections(0, {rrCount_ - 1}));  // a section of no length
}

TEST_F(HRVHostileStream, TooManySectionsAreRefused)
{
    // 100 000 empty sections would each build a Poincare matrix.
    ExpectRefused(WithSections(3600, std::vector<int>(100000, 0)));
    ExpectRefused(WithSections(3600, std::vector<int>(TNNArrayList::kMaxSections + 1, 0)));
    THRVCalculator calc(nullptr);
    TMemoryStream in(WithSections(3600, std::vector<int>(TNNArrayList::kMaxSections, 0)));
    EXPECT_TRUE(calc.Read(&in));
}

TEST_F(HRVHostileStream, PoincareSizeAndClassCountBeyondTheLimitsAreRefused)
{
    for (const int32_t size : {INT_MAX, 46341, 1 << 20}) {
        SCOPED_TRACE(size);
        std::string bytes = bytes_;
        Patch(bytes, kPoincareBlock + 4, size);
        ExpectRefused(bytes);
    }
    std::string classes = bytes_;
    Patch(classes, kPoincareBlock + 8, INT_MAX);
    ExpectRefused(classes);
}

TEST_F(HRVHostileStream, HugeClassLimitSaturatesInTheSectionMatrices)
{
    // One section: its class step is the whole matrix's top limit / 10, and
    // ten steps would pass INT_MAX.
    std::string bytes = WithSections(3600, {rrCount_ - 1});
    Patch(bytes, kPoincareBlock + 12 + 9 * 4, INT_MAX);
    THRVCalculator calc(nullptr);
    TMemoryStream in(bytes);
    ASSERT_TRUE(calc.Read(&in));
    const std::vector<int>& limits = calc.GetPoincareList()->GetPoincareDaten(0)->ClassLimits();
    ASSERT_EQ(limits.size(), 10u);
    EXPECT_EQ(limits[0], 214748365);
    for (size_t j = 1; j < limits.size(); ++j)
        EXPECT_GE(limits[j], limits[j - 1]);
    EXPECT_EQ(limits.back(), INT_MAX);
}

}  // namespace
