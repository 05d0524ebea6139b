/*
 * Checks the matrix of successive interval pairs at three levels: filled by hand in
 * TPoincareDaten, built by a calculator from its RR array, and built per section by TPoincareList
 * from the arrays that TNNArrayList cuts out of a source. Pairs are counted first; Calc then
 * derives the projections and class limits from the cells. Section matrices scale their limits by
 * a reference matrix, so the tests calculate that one beforehand. The last test covers arrays of
 * zero length.
 */
#include <gtest/gtest.h>

#include "HRVTestData.h"
#include "analysis/HRVCalculator.h"
#include "analysis/HRVNNArray.h"
#include "analysis/HRVNNArrayList.h"
#include "analysis/HRVPoincare.h"
#include "analysis/HRVPoincareList.h"
#include "analysis/HRVPowerSpektrum.h"
#include "platform/ui/MessageBoxRecorder.h"

namespace {
// Class limits are multiples of one step, so Limits(3) is 3, 6, ... 30.
std::vector<int> Limits(int step, int count = 10)
{
    std::vector<int> v;
    for (int j = 1; j <= count; ++j)
        v.push_back(j * step);
    return v;
}
}  // namespace

TEST(HRVPoincare, ProjectionsRowSumsAndClassLimits)
{
    TPoincareDaten p(4, 10, true);
    // The pairs (0,1), (1,3), (3,1) and (1,0) remain. Their row + column gives 1, 4, 4, 1 and
    // their row - column + 3 gives 2, 1, 5, 4, which are the indices filled in the two
    // projections.
    const int intervals[] = {0, 1, 3, 1, 0, 5, -1, 2};  // pairs with 5 or -1 are left out
    p.CountPairs(intervals, 8);
    ASSERT_TRUE(p.Calc(false, nullptr, 0));
    EXPECT_EQ(p.GetCell(0, 1), 1);
    EXPECT_EQ(p.GetCell(1, 3), 1);
    EXPECT_EQ(p.UsedCells(), 4);
    EXPECT_EQ(p.DiagonalCount(), 7);
    EXPECT_EQ(p.AlongSums(), (std::vector<int>{0, 2, 0, 0, 2, 0, 0}));   // row + column
    EXPECT_EQ(p.AcrossSums(), (std::vector<int>{0, 1, 1, 0, 1, 1, 0}));  // row - column + 3
    // The row sums have one entry per diagonal like the other projections, so with four rows the
    // last three stay 0.
    EXPECT_EQ(p.RowSums(), (std::vector<int>{1, 2, 0, 1, 0, 0, 0}));
    EXPECT_EQ(p.ClassLimits(), Limits(1));

    // Cell (1,3) rises from 1 to 26. The limits follow the fullest cell and only change with the
    // next Calc.
    for (int k = 0; k < 25; ++k)
        p.CountPair(1, 3);
    ASSERT_TRUE(p.Calc(false, nullptr, 0));
    EXPECT_EQ(p.ClassLimits(), Limits(3));  // ceil(26 / 10)

    // Reference mode: limits from the reference's top limit / (classes * factor),
    // projections untouched.
    TPoincareDaten section(4, 10, true);
    section.CountPair(2, 2);
    ASSERT_TRUE(section.Calc(true, &p, 2));
    EXPECT_EQ(section.ClassLimits(), Limits(2));  // ceil(30 / 20)
    EXPECT_EQ(section.AlongSums(), std::vector<int>(7, 0));

    // The class count comes from the reference too: section was made with 10 classes and ends up
    // with the reference's 5, at a step of ceil(5 / (5 * 1)) = 1.
    TPoincareDaten fewClasses(4, 10, true);
    fewClasses.CreateArrays(4, 5);
    fewClasses.Calc(false, nullptr, 0);
    ASSERT_TRUE(section.Calc(true, &fewClasses, 1));
    EXPECT_EQ(section.ClassCount(), 5);
    EXPECT_EQ(section.ClassLimits(), Limits(1, 5));

    ASSERT_TRUE(p.ClearArrays());
    EXPECT_EQ(p.GetCell(1, 3), 0);
    // Clearing zeroes the limits but keeps their number.
    EXPECT_EQ(p.ClassLimits(), std::vector<int>(10, 0));
}

TEST(HRVPoincare, EmptyMatrixGivesStepOne)
{
    // With no cell to take a maximum from, the step is still 1, so the limits keep rising instead
    // of all being 0.
    TPoincareDaten p(0, 10, true);
    ASSERT_TRUE(p.Calc(false, nullptr, 0));
    EXPECT_EQ(p.ClassLimits(), Limits(1));
    EXPECT_FALSE(p.CreateArrays(-1, 10));
}

TEST(HRVPoincare, CalculatorLeavesOutIntervalsOutsideTheMatrix)
{
    THRVCalculator calc(nullptr);
    AssignBeats(calc, Tachogram(120, [](double) { return 800.0; }));
    std::vector<int> pos{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000};
    // An interval of 3500 is the first one outside the matrix and 3499 the last one inside. Of the
    // seven pairs, the four touching 3500 or -1 drop out, leaving (800,800), (800,3499) and
    // (3499,3499).
    std::vector<int> rr{800, 800, 3500, 800, 3499, 3499, -1, 800};
    std::vector<int> ends{7};
    int* rows[3] = {pos.data(), rr.data(), ends.data()};
    calc.AssignRRArray(rows, 8, 3600, 1, kStart, kStart + 0.01);
    ASSERT_TRUE(calc.CalcHRV(300000, 0));

    const TPoincareDaten& whole = *calc.GetPoincareDaten();
    EXPECT_EQ(whole.Size(), 3500);
    EXPECT_EQ(whole.UsedCells(), 3);
    EXPECT_EQ(whole.GetCell(800, 800), 1);
    EXPECT_EQ(whole.GetCell(800, 3499), 1);
    EXPECT_EQ(whole.GetCell(3499, 3499), 1);
    EXPECT_EQ(whole.AlongSums()[1600], 1);
    // Index size - 1 holds the pairs of equal intervals, here (800,800) and (3499,3499).
    EXPECT_EQ(whole.AcrossSums()[3499], 2);  // main diagonal

    ASSERT_EQ(calc.GetPoincareList()->Count(), 1);
    EXPECT_EQ(calc.GetPoincareList()->GetPoincareDaten(0)->UsedCells(), 3);
}

TEST(HRVPoincare, SectionsFollowTheEndIndices)
{
    TNNArray source(6, kStart, kStart + 0.1, 10, true);
    std::vector<int> pos{1, 2, 3, 4, 5, 6}, rr{10, 20, 30, 40, 50, 60};
    int* rows[2] = {pos.data(), rr.data()};
    ASSERT_TRUE(source.AssignNNArray(rows, 6, kStart, kStart + 0.1));

    TNNArrayList sections(10, true);
    // End indices are inclusive, and each section starts one past the previous end: entries 0 to
    // 1, none, then 2 to 5.
    const int ends[] = {1, 1, 5};  // the second section is empty
    sections.AssignNNArray01EndeIdx(ends, 3600, 3);
    EXPECT_EQ(sections.GetNNArray01EndeIdx(-1), -1);
    EXPECT_EQ(sections.GetNNArray01EndeIdx(3), -1);
    EXPECT_EQ(sections.GetNNArray01EndeIdx(2), 5);
    ASSERT_TRUE(sections.Build(&source));
    ASSERT_TRUE(sections.Build(&source));  // rebuilding replaces the sections
    ASSERT_EQ(sections.Count(), 3);
    EXPECT_EQ(sections.GetNNArrays(3), nullptr);
    EXPECT_EQ(sections.GetNNArrays(0)->Count(), 2);
    EXPECT_EQ(sections.GetNNArrays(1)->Count(), 0);
    const TNNArray& last = *sections.GetNNArrays(2);
    ASSERT_EQ(last.Count(), 4);
    EXPECT_EQ(last.Interval(0), 30);
    EXPECT_EQ(last.Position(3), 6);
    // Section times follow from the section's index and length, not from its beats. The last one
    // therefore ends at three hours although the source ends after 0.1 day, which is 2.4 hours.
    EXPECT_DOUBLE_EQ(last.Begin(), kStart + 2 * 3600 / 86400.0);
    EXPECT_DOUBLE_EQ(last.End(), kStart + 3 * 3600 / 86400.0);

    TPoincareDaten global(0, 10, true);
    global.Calc(false, nullptr, 0);
    TPoincareList list(10, true);
    ASSERT_TRUE(list.Build(&sections, &global));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetPoincareDaten(0)->Size(), 3500);
    EXPECT_EQ(list.GetPoincareDaten(0)->ClassLimits(), Limits(1));  // ceil(10 / (10 * 3))
    // Building without sections succeeds and empties the list.
    ASSERT_TRUE(list.Build(nullptr, &global));
    EXPECT_EQ(list.Count(), 0);

    // A list that was never given end indices has nothing to build and reports failure.
    TNNArrayList none(10, true);
    EXPECT_FALSE(none.Build(&source));
}

TEST(HRVPoincare, EndIndexBeyondTheSourceLeavesAnEmptySection)
{
    TNNArray source(0, 0, 0, 10, true);
    std::vector<int> pos{1, 2, 3}, rr{10, 20, 30};
    int* rows[2] = {pos.data(), rr.data()};
    source.AssignNNArray(rows, 3, 0, 0);
    TNNArrayList sections(10, true);
    // The source has three entries, so end index 9 cannot be met. Build reports it in one box,
    // leaves that section empty and still succeeds.
    const int ends[] = {1, 9};
    sections.AssignNNArray01EndeIdx(ends, 3600, 2);
    TMessageBoxRecorder boxes;
    EXPECT_TRUE(sections.Build(&source));
    EXPECT_EQ(sections.GetNNArrays(1)->Count(), 0);
    EXPECT_EQ(boxes.Count(), 1u);
}

TEST(HRVArrays, CreateArrayOfZeroEntries)
{
    TNNArray nn(5, 0, 0, 10, true);
    // The two classes answer a count of 0 differently: the interval array returns false yet drops
    // its five entries, while the spectrum accepts 0 and refuses only the negative count.
    EXPECT_FALSE(nn.CreateArray(0));
    EXPECT_EQ(nn.Count(), 0);
    EXPECT_EQ(nn.Row(0), nullptr);

    TPowerSpektrum ps(3, 10, true);
    EXPECT_TRUE(ps.CreateArray(0));
    EXPECT_EQ(ps.Count(), 0);
    EXPECT_FALSE(ps.CreateArray(-1));
}
