/*
 * Writes a computed calculator to a stream and checks its byte layout, the round trip, and how
 * reading reacts to cut, patched or foreign data. The HRVStream fixture computes one calculator
 * and its bytes for the whole suite, and its offset functions locate each block so that tests can
 * cut or patch at an exact field. A failed read has to leave the calculator unchanged and show a
 * single box, or none when silent. Separate tests cover a calculator that never computed anything,
 * a null stream and the position of each value in a result record.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "HRVTestData.h"
#include "analysis/HRVCalculator.h"
#include "analysis/HRVList.h"
#include "analysis/HRVNNArray.h"
#include "analysis/HRVNNArrayList.h"
#include "analysis/HRVPoincare.h"
#include "analysis/HRVPoincareList.h"
#include "analysis/HRVPowerSpektrum.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/MessageBoxRecorder.h"

namespace {

constexpr int64_t kHeader = 6 + 4 + 4;
// Three 4-byte fields, the 3500 x 3500 cells, three projections of 2 * 3500 - 1 = 6999 diagonals
// and ten class limits: 49,084,040 bytes in all.
constexpr int64_t kPoincareBlock = 12 + 3500LL * 3500 * 4 + 3 * 6999 * 4 + 10 * 4;

std::string Written(THRVCalculator& calc)
{
    TMemoryStream s;
    EXPECT_TRUE(calc.Write(&s));
    return s.Bytes();
}

// A computed calculator over two and a half hours, sectioned by the hour.
class HRVStream : public ::testing::Test {
protected:
    // The matrix alone makes the stream about 49 MB, so it is computed and written once. Tests
    // share source_ and bytes_ and must not change them; a test that patches works on its own
    // copy.
    static void SetUpTestSuite()
    {
        source_ = new THRVCalculator(nullptr);
        AssignBeats(*source_, Tachogram(9000, Sines({{0.02, 30}, {0.1, 40}, {0.3, 20}})));
        ASSERT_TRUE(source_->CalcHRV(300000, 1));
        bytes_ = new std::string(Written(*source_));
    }
    static void TearDownTestSuite()
    {
        delete source_;
        delete bytes_;
    }

    // Offsets of the blocks in bytes_.
    static int64_t ResultBlock() { return kHeader; }
    // Each block starts where the one before it ends, so these offsets build on each other and on
    // the counts in source_. A layout change in one block moves all the later ones.
    static int64_t PoincareBlock()
    {
        // A result record takes 1 + 41 * 4 = 165 bytes. The extra record is the global result,
        // which Count() leaves out.
        return kHeader + 8 + 165LL * (source_->GetHRVResultList()->Count() + 1);
    }
    static int64_t PowerBlock() { return PoincareBlock() + kPoincareBlock; }
    static int64_t NNBlock()
    {
        // Eight bytes come before the entries, the second four being the entry count; an entry is
        // 16 bytes.
        return PowerBlock() + 8 + 16LL * source_->GetPowerSpektrum()->Count();
    }
    // Both interval arrays have 24 bytes before their entries, with the entry count in the last
    // four, and 8 bytes per entry.
    static int64_t RRBlock() { return NNBlock() + 24 + 8LL * source_->GetNNArray()->Count(); }
    static int64_t SectionBlock() { return RRBlock() + 24 + 8LL * source_->GetRRArray()->Count(); }

    static void Patch(std::string& bytes, int64_t offset, int32_t value)
    {
        std::memcpy(bytes.data() + offset, &value, 4);
    }

    static THRVCalculator* source_;
    static std::string* bytes_;
};

THRVCalculator* HRVStream::source_ = nullptr;
std::string* HRVStream::bytes_ = nullptr;

}  // namespace

TEST_F(HRVStream, LayoutAndRoundTrip)
{
    const std::string& bytes = *bytes_;
    EXPECT_EQ(bytes.substr(0, 6), "HRV010");
    // 9000 seconds in hourly sections make three sections, so three end indices follow the 12
    // bytes of the section list.
    EXPECT_EQ(static_cast<int64_t>(bytes.size()), SectionBlock() + 12 + 4 * 3);
    ASSERT_EQ(source_->GetNNArrayList()->Count(), 3);

    THRVCalculator copy(nullptr);
    TMemoryStream in(bytes);
    ASSERT_TRUE(copy.Read(&in));
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(Written(copy), bytes);
    EXPECT_EQ(copy.GetIntervallLaenge(), 300000);
    EXPECT_EQ(copy.GetFensterArt(), 1);
    EXPECT_EQ(copy.GetHRVResultList()->Count(), source_->GetHRVResultList()->Count());
    EXPECT_EQ(copy.GetPoincareDaten()->UsedCells(), source_->GetPoincareDaten()->UsedCells());
    EXPECT_EQ(copy.GetNNArrayList()->Count(), 3);
    ASSERT_EQ(copy.GetPoincareList()->Count(), 3);
    // The stream holds only the end indices of the sections, not their matrices. Equal cells and
    // limits show that reading rebuilt them from the RR array and the whole matrix.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.GetPoincareList()->GetPoincareDaten(i)->UsedCells(),
                  source_->GetPoincareList()->GetPoincareDaten(i)->UsedCells());
        EXPECT_EQ(copy.GetPoincareList()->GetPoincareDaten(i)->ClassLimits(),
                  source_->GetPoincareList()->GetPoincareDaten(i)->ClassLimits());
    }
}

TEST_F(HRVStream, TruncatedStreamFailsAndKeepsTheCalculator)
{
    // The cuts go through the stream from front to back. The later ones fail only after whole
    // blocks have been read correctly, which is where a partly applied read would show.
    const struct {
        const char* where;
        int64_t length;
    } cuts[] = {
        {"tag", 3},
        {"header", 8},
        {"result list", ResultBlock() + 100},
        {"Poincare cells", PoincareBlock() + 1000},
        {"Poincare class limits", PowerBlock() - 4},
        {"power spectrum", PowerBlock() + 20},
        {"NN array", NNBlock() + 30},
        {"RR array", RRBlock() + 30},
        {"section list", static_cast<int64_t>(bytes_->size()) - 2},
    };
    // Holds other beats, interval length and taper than the stream, so anything taken over from it
    // would change the written bytes. The same calculator goes through all the cuts and is
    // compared once at the end.
    THRVCalculator calc(nullptr);
    AssignBeats(calc, Tachogram(300, [](double) { return 900.0; }));
    ASSERT_TRUE(calc.CalcHRV(60000, 0));
    const std::string before = Written(calc);
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.where);
        TMessageBoxRecorder boxes;
        TMemoryStream in(std::string_view(*bytes_).substr(0, cut.length));
        EXPECT_FALSE(calc.Read(&in));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Text,
                  "Die gespeicherten HRV-Daten sind unvollständig oder beschädigt.");
        EXPECT_EQ(boxes.Last().Caption, "Fehler");
        EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
    }
    EXPECT_EQ(Written(calc), before);
}

TEST_F(HRVStream, DamagedCountsAndVersionsFail)
{
    // Impossible counts and indices are reported as damaged data, while a block version that
    // doesn't match is reported as coming from another software version.
    const struct {
        const char* what;
        int64_t offset;
        int32_t value;
        const char* text;
    } damages[] = {
        {"result count", ResultBlock() + 4, 0x7fffffff, "unvollständig"},
        {"negative result count", ResultBlock() + 4, -1, "unvollständig"},
        {"Poincare size", PoincareBlock() + 4, 100000, "unvollständig"},
        {"Poincare classes", PoincareBlock() + 8, -3, "unvollständig"},
        {"spectrum entries", PowerBlock() + 4, 1 << 30, "unvollständig"},
        {"NN entries", NNBlock() + 20, -5, "unvollständig"},
        {"section count", SectionBlock() + 8, 1 << 28, "unvollständig"},
        {"section end beyond the RR array", SectionBlock() + 12 + 4, 1 << 20, "unvollständig"},
        {"result list version", ResultBlock(), 9, "anderen Softwareversion"},
        {"RR array version", RRBlock(), 11, "anderen Softwareversion"},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        std::string bytes = *bytes_;
        Patch(bytes, d.offset, d.value);
        TMessageBoxRecorder boxes;
        THRVCalculator calc(nullptr);
        TMemoryStream in(bytes);
        EXPECT_FALSE(calc.Read(&in));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().Text.find(d.text), std::string::npos) << boxes.Last().Text;
        // Holds even for damage in the section list at the very end, when the NN array has already
        // been read: nothing is taken over until the whole stream has passed.
        EXPECT_EQ(calc.GetNNArray()->Count(), 0);
    }
}

// Older writers left the sections after the last beat pair at 0.
TEST_F(HRVStream, SectionEndsLeftAtZeroReadAsEmptySections)
{
    std::string bytes = *bytes_;
    const int64_t ends = SectionBlock() + 12;
    int32_t second = 0;
    std::memcpy(&second, bytes.data() + ends + 4, 4);
    // The third end now lies below the second. A 0 in this place is accepted and raised to the
    // second end, so the last section spans no entries.
    Patch(bytes, ends + 8, 0);
    TMessageBoxRecorder boxes;
    THRVCalculator calc(nullptr);
    TMemoryStream in(bytes);
    ASSERT_TRUE(calc.Read(&in));
    EXPECT_EQ(boxes.Count(), 0u);
    TNNArrayList& sections = *calc.GetNNArrayList();
    ASSERT_EQ(sections.Count(), 3);
    EXPECT_EQ(sections.GetNNArray01EndeIdx(2), second);
    EXPECT_EQ(sections.GetNNArrays(2)->Count(), 0);
    EXPECT_GT(sections.GetNNArrays(1)->Count(), 0);
}

TEST_F(HRVStream, OtherTagIsRefusedBeforeAnythingElseIsRead)
{
    std::string bytes = *bytes_;
    // The tag still has its six bytes but reads "HRV019". A position of 6 after the failure shows
    // that nothing behind the tag was read.
    bytes[5] = '9';
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent);
        TMessageBoxRecorder boxes;
        THRVCalculator calc(nullptr);
        // Silence suppresses only the box; the read fails either way.
        calc.bSilent = silent;
        TMemoryStream in(bytes);
        EXPECT_FALSE(calc.Read(&in));
        EXPECT_EQ(in.Position(), 6);
        ASSERT_EQ(boxes.Count(), silent ? 0u : 1u);
        if (!silent) {
            EXPECT_EQ(
                boxes.Last().Text,
                "Die gespeicherten HRV-Daten wurden mit einer anderen Softwareversion erzeugt.");
        }
    }
}

TEST(HRVStreamEmpty, NeverComputedCalculator)
{
    THRVCalculator empty(nullptr);
    const std::string bytes = Written(empty);
    // Result list 4 + 4 + 165, Poincare 12 + 10 class limits, spectrum 8,
    // two interval arrays of 24, section list 12.
    EXPECT_EQ(bytes.size(), static_cast<size_t>(kHeader + 173 + 52 + 8 + 24 + 24 + 12));

    // What it writes reads back, without sections to rebuild and without a box.
    TMessageBoxRecorder boxes;
    THRVCalculator copy(nullptr);
    TMemoryStream in(bytes);
    EXPECT_TRUE(copy.Read(&in));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(copy.GetPoincareDaten()->Size(), 0);
    EXPECT_EQ(copy.GetNNArray()->Count(), 0);
    EXPECT_EQ(copy.GetNNArrayList()->Count(), 0);
    EXPECT_EQ(copy.GetHRVResultList()->GetGlobalResult()->Art, hrvGesamt);
    EXPECT_EQ(Written(copy), bytes);
}

TEST(HRVStreamEmpty, NullStream)
{
    TMessageBoxRecorder boxes;
    THRVCalculator calc(nullptr);
    EXPECT_FALSE(calc.Read(nullptr));
    EXPECT_FALSE(calc.Write(nullptr));
    // One box from each call, in the order of the calls: Read's comes first, Write's second.
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].Text, "Stream existiert nicht!");
    EXPECT_EQ(boxes.Boxes()[1].ButtonSet(), MB_OKCANCEL);
    EXPECT_EQ(boxes.Boxes()[1].Icon(), TMsgIcon::None);
}

TEST(HRVResultValues, EveryValueAtItsPosition)
{
    // Every argument equals its position, so two swapped values or a wrong type show up as a wrong
    // number.
    const THRVResult r(hrvIntervall, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                       19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
                       38, 39, 40, 41);
    TMemoryStream s;
    r.WriteBlock(s);
    const std::string bytes = s.Bytes();
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(THRVResult::kRecordSize));
    EXPECT_EQ(bytes[0], static_cast<char>(hrvIntervall));
    for (int position = 1; position <= 41; ++position) {
        // Values follow the one-byte kind, which puts position 18 at byte 1 + 4 * 17 = 69. Such
        // offsets are not aligned for int or float, hence the memcpy.
        const char* at = bytes.data() + 1 + 4 * (position - 1);
        // Positions 1 to 10 and 18 are stored as integers, the others as floats.
        const bool integer = position <= 10 || position == 18;
        int32_t i = 0;
        float f = 0;
        std::memcpy(integer ? static_cast<void*>(&i) : static_cast<void*>(&f), at, 4);
        EXPECT_EQ(integer ? i : f, position) << position;
    }
}
