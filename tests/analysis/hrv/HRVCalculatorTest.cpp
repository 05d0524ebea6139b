/*
 * Feeds made-up beat lists to the HRV calculation and compares the results with values worked out
 * by hand. A test fills Beats with positions in milliseconds and NN values, hands them over with
 * AssignBeats, calls CalcHRV with an interval length, and reads the interval results and the
 * global result from the list. The last entry only ends the recording, so the lists carry one
 * entry more than the values that count. The calculation needs at least 100 entries, and a failed
 * call leaves the list empty.
 */
#include <gtest/gtest.h>

#include "HRVTestData.h"
#include "analysis/HRVCalculator.h"
#include "analysis/HRVList.h"
#include "analysis/HRVTimeDomain.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/MessageBoxRecorder.h"

namespace {

// Three 10 s intervals with known means and SDNN, then one entry that only
// ends the recording: 900/1100 (mean 1000, SDNN 100), 750/850 (800, 50), 600 (600, 0).
Beats ThreeIntervals()
{
    Beats b;
    // Forty entries 250 ms apart cover 0 to 9750 and so fill one interval of 10 s. The positions
    // need not add up from the NN values, because the position alone decides the interval.
    for (int k = 0; k < 40; ++k)
        b.Add(250 * k, k % 2 ? 1100 : 900);
    for (int k = 0; k < 40; ++k)
        b.Add(10000 + 250 * k, k % 2 ? 850 : 750);
    for (int k = 0; k < 40; ++k)
        b.Add(20000 + 250 * k, 600);
    b.Add(30000, 600);
    return b;
}

// The first entry lies at one spacing and not at 0, so the last position is count * spacing.
Beats Constant(int count, int spacing, int value)
{
    Beats b;
    for (int k = 0; k < count; ++k)
        b.Add(spacing * (k + 1), value);
    return b;
}

}  // namespace

TEST(HRVCalculator, IntervalAndGlobalTimeDomainValues)
{
    THRVCalculator calc(nullptr);
    AssignBeats(calc, ThreeIntervals());
    ASSERT_TRUE(calc.CalcHRV(10000, 0));

    const THRVResultList& list = *calc.GetHRVResultList();
    ASSERT_EQ(list.Count(), 3);
    const struct {
        int begin, mean, longest, shortest, mode, sum;
        float variance, sdnn;
    } expected[] = {
        {0, 1000, 1100, 900, 900, 40000, 10000, 100},
        {10000, 800, 850, 750, 750, 32000, 2500, 50},
        {20000, 600, 600, 600, 600, 24000, 0, 0},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const THRVResult& r = *const_cast<THRVResultList&>(list).GetHRVResults(i);
        EXPECT_EQ(r.Art, hrvIntervall);
        EXPECT_EQ(r.nIntervallLaenge, 10000);
        EXPECT_EQ(r.nBeginn, expected[i].begin);
        EXPECT_EQ(r.nEnde, expected[i].begin + 10000);
        EXPECT_EQ(r.nAnzahlNN, 40);
        EXPECT_EQ(r.nMeanNN, expected[i].mean);
        EXPECT_EQ(r.nMaxNN, expected[i].longest);
        EXPECT_EQ(r.nMinNN, expected[i].shortest);
        EXPECT_EQ(r.nModeNN, expected[i].mode);  // tie: the smaller value
        EXPECT_EQ(r.nSummeNN, expected[i].sum);
        // The squared deviations are divided by the number of values. Forty values 100 away from
        // the mean give 400000 / 40 = 10000, while a division by 39 would give about 10256.
        EXPECT_FLOAT_EQ(r.fVarianz, expected[i].variance);
        EXPECT_FLOAT_EQ(r.fSDNNIntervall, expected[i].sdnn);
        // The value -1 marks what is not calculated for a single interval. fULF stays at 0
        // instead.
        EXPECT_EQ(r.nMeanOfMeans, -1);
        EXPECT_EQ(r.nNN50, -1);
        for (float notPerInterval :
             {r.fSDNN, r.fSDANN, r.fRMSSD, r.fTriIndex, r.fSD1Quadrat, r.fSD2Quadrat, r.fReserve41})
            EXPECT_EQ(notPerInterval, -1.0f);
        EXPECT_EQ(r.fULF, 0.0f);
    }

    // The last entry (30000 ms) takes no part in the whole-recording values.
    const THRVResult& g = *list.GetGlobalResult();
    EXPECT_EQ(g.Art, hrvGesamt);
    // The interval means 1000, 800 and 600 average 800. Their spread is sqrt((200² + 0 + 200²) /
    // 3) = 163.2993, and the mean of the three SDNN values is (100 + 50 + 0) / 3 = 50.
    EXPECT_EQ(g.nMeanOfMeans, 800);
    EXPECT_NEAR(g.fSDANN, 163.2993, 1e-3);
    EXPECT_NEAR(g.fSDNNIndex, 50.0, 1e-4);
    EXPECT_EQ(g.nMeanNN, 800);
    // The mean variance inside the intervals is 12500 / 3 = 4166.67 and that between their means
    // 80000 / 3 = 26666.67, which add up to 30833.33.
    EXPECT_NEAR(g.fVarianz, 30833.33, 0.1);
    EXPECT_NEAR(g.fSDNN, 175.5942, 1e-3);
    // There are 119 differences: 39 of 200, one of 350, 39 of 100, one of 250 and 39 of zero.
    // Their squares add up to 2135000, and sqrt(2135000 / 119) = 133.9447. fSDSD also takes off
    // the mean difference of -300 / 119 and is slightly smaller.
    EXPECT_NEAR(g.fRMSSD, 133.9447, 1e-3);
    EXPECT_NEAR(g.fSDSD, 133.9210, 1e-3);
    // 39 + 1 + 39 + 1 differences exceed 50 ms, counting the two steps from one interval to the
    // next.
    EXPECT_EQ(g.nNN50, 80);
    EXPECT_EQ(g.fPNN50, 66.0f);  // 80 / 120 = 66.7 %, truncated after rounding to 0.1
    // All 120 values divided by the 40 that share the most frequent value, 600.
    EXPECT_FLOAT_EQ(g.fTriIndex, 3.0f);
    // SD1² is half the square of fSDSD. SD2² is twice the variance less SD1²: 61666.67 - 8967.41 =
    // 52699.26.
    EXPECT_NEAR(g.fSD1Quadrat, 8967.41, 0.1);
    EXPECT_NEAR(g.fSD2Quadrat, 52699.26, 0.5);
    EXPECT_EQ(g.nMaxNN, 0);
}

TEST(HRVCalculator, NN50CountsDifferencesAboveFiftyMilliseconds)
{
    // Two values take part (the third only ends the recording): one
    // difference d, counted when |d| exceeds 50 ms.
    struct Fall {
        int d;
        int nn50;
        float pnn50;
    };
    // Covers both sides of the limit in both directions: a difference of exactly 50 is not
    // counted.
    for (const Fall& f : {Fall{0, 0, 0}, Fall{49, 0, 0}, Fall{50, 0, 0}, Fall{51, 1, 50},
                          Fall{-50, 0, 0}, Fall{-51, 1, 50}}) {
        SCOPED_TRACE(f.d);
        // The jump to 2000 would count if the last value took part, so it also shows that this
        // value is left out.
        const int nn[] = {800, 800 + f.d, 2000};
        const hrv::HRVRecordingValues v = hrv::CalcRecordingValues(nn, 3);
        EXPECT_EQ(v.nNN50, f.nn50);
        // The share is taken of the values and not of the differences: one counted difference over
        // two values gives 50 %.
        EXPECT_EQ(v.fPNN50, f.pnn50);
    }
}

TEST(HRVCalculator, PNN50RoundsToOneDecimalBeforeTruncating)
{
    // 99 alternating values take part: 98 differences of 100 ms, 98 / 99 = 98.99 %.
    Beats b;
    for (int k = 0; k < 100; ++k)
        b.Add(1000 * (k + 1), k % 2 ? 900 : 800);
    THRVCalculator calc(nullptr);
    AssignBeats(calc, b);
    ASSERT_TRUE(calc.CalcHRV(300000, 0));
    const THRVResult& g = *calc.GetHRVResultList()->GetGlobalResult();
    EXPECT_EQ(g.nNN50, 98);
    // 98.99 is first rounded to 99.0 and then cut to 99. Cutting at once would give 98.
    EXPECT_EQ(g.fPNN50, 99.0f);
    EXPECT_FLOAT_EQ(g.fRMSSD, 100.0f);
    // Of the 99 values that take part, 50 are 800 and 49 are 900.
    EXPECT_NEAR(g.fTriIndex, 99.0 / 50.0, 1e-6);
    // Shorter than one interval: exactly one result.
    EXPECT_EQ(calc.GetHRVResultList()->Count(), 1);
}

TEST(HRVCalculator, TooFewIntervalsFailWithBoxUnlessSilent)
{
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent);
        // Catches the message boxes of this pass, so that the test can count them and read their
        // text.
        TMessageBoxRecorder boxes;
        THRVCalculator calc(nullptr);
        calc.bSilent = silent;
        AssignBeats(calc, Constant(99, 800, 800));
        EXPECT_FALSE(calc.CalcHRV(300000, 0));
        EXPECT_EQ(calc.GetHRVResultList()->Count(), 0);
        ASSERT_EQ(boxes.Count(), silent ? 0u : 1u);
        if (!silent) {
            EXPECT_EQ(boxes.Last().Text, "Die Anzahl der NN-Intervalle ist zu gering!");
            EXPECT_EQ(boxes.Last().Caption, "Fehler");
            EXPECT_EQ(boxes.Last().ButtonSet(), MB_OKCANCEL);
        }
    }
    THRVCalculator calc(nullptr);
    calc.bSilent = true;
    // One entry more than the failing case above, and 100 is accepted.
    AssignBeats(calc, Constant(100, 800, 800));
    EXPECT_TRUE(calc.CalcHRV(300000, 0));
}

TEST(HRVCalculator, FailuresDeleteIntervalResults)
{
    THRVCalculator calc(nullptr);
    calc.bSilent = true;
    AssignBeats(calc, Constant(200, 800, 800));
    ASSERT_TRUE(calc.CalcHRV(10000, 0));
    ASSERT_GT(calc.GetHRVResultList()->Count(), 0);
    EXPECT_FALSE(calc.CalcHRV(0, 0));  // interval length outside 1 ... 3,600,000 ms
    EXPECT_EQ(calc.GetHRVResultList()->Count(), 0);
    EXPECT_FALSE(calc.CalcHRV(3600001, 0));
    // One hour is the longest interval allowed. The recording lasts only 160 s, so it yields a
    // single result.
    EXPECT_TRUE(calc.CalcHRV(3600000, 0));
    EXPECT_EQ(calc.GetHRVResultList()->Count(), 1);

    // The result of the call above is still in the list, so the zero count below shows that too
    // few entries also delete it.
    AssignBeats(calc, Constant(50, 800, 800));
    EXPECT_FALSE(calc.CalcHRV(10000, 0));
    EXPECT_EQ(calc.GetHRVResultList()->Count(), 0);
}

TEST(HRVCalculator, IntervalsWithFewerThanTwoEntriesAreSkipped)
{
    // 100 entries in [0, 10 s), one in [10 s, 20 s), two in [20 s, 30 s), last at 40 s.
    Beats b;
    for (int k = 0; k < 100; ++k)
        b.Add(100 * k, 700);
    b.Add(15000, 700);
    b.Add(21000, 710);
    b.Add(22000, 730);
    b.Add(40000, 700);
    THRVCalculator calc(nullptr);
    AssignBeats(calc, b);
    ASSERT_TRUE(calc.CalcHRV(10000, 0));
    THRVResultList& list = *calc.GetHRVResultList();
    ASSERT_EQ(list.Count(), 2);  // intervals 0 and 2; interval 1 has one entry, interval 3 none
    EXPECT_EQ(list.GetHRVResults(0)->nBeginn, 0);
    EXPECT_EQ(list.GetHRVResults(1)->nBeginn, 20000);
    // The two entries at 21 s and 22 s give (710 + 730) / 2 = 720.
    EXPECT_EQ(list.GetHRVResults(1)->nMeanNN, 720);
    // An index outside the list gives a null pointer and no exception.
    EXPECT_EQ(list.GetHRVResults(2), nullptr);
    EXPECT_EQ(list.GetHRVResults(-1), nullptr);
}

TEST(HRVCalculator, ValuesAbove5000CountInMeanButNotInMode)
{
    Beats b;
    for (int k = 0; k < 100; ++k)
        b.Add(100 * k, 6000 + (k % 2) * 10);
    // Ends the recording and takes no part. Otherwise 800 would become the most frequent value of
    // the whole recording.
    b.Add(20000, 800);
    THRVCalculator calc(nullptr);
    AssignBeats(calc, b);
    ASSERT_TRUE(calc.CalcHRV(10000, 0));
    const THRVResult& r = *calc.GetHRVResultList()->GetHRVResults(0);
    // No value is low enough to count for the mode, so it stays at -1. The triangular index, which
    // divides by the count of the most frequent value, is then 0.
    EXPECT_EQ(r.nModeNN, -1);
    EXPECT_EQ(r.nMeanNN, 6005);
    EXPECT_EQ(r.nMaxNN, 6010);
    EXPECT_EQ(r.nMinNN, 6000);
    EXPECT_EQ(calc.GetHRVResultList()->GetGlobalResult()->fTriIndex, 0.0f);
}

TEST(HRVCalculator, ProgressStartsWithFirstIntervalAndEndsAt100)
{
    THRVCalculator calc(nullptr);
    AssignBeats(calc, Constant(4000, 1000, 1000));  // last position 4,000,000 ms
    std::vector<int> reports;
    calc.OnHRVProgress = [&](TObject* sender, const std::string& s1, const std::string& s2,
                             const std::string& s3, int percent) {
        EXPECT_EQ(sender, &calc);
        EXPECT_EQ(s1, "HRV-Analyse");
        EXPECT_EQ(s2 + s3, "");
        reports.push_back(percent);
    };
    ASSERT_TRUE(calc.CalcHRV(300000, 0));
    // Has to stop the test here if there are fewer reports, because the tail below steps back four
    // places from the end.
    ASSERT_GE(reports.size(), 4u);
    // The intervals share the first 50 percent by position: 300000 * 50 / 4000000 is 3.75, cut to
    // 3 by integer division.
    EXPECT_EQ(reports.front(), 300000 * 50 / 4000000);
    EXPECT_EQ(reports.back(), 100);
    const std::vector<int> tail(reports.end() - 4, reports.end());
    EXPECT_EQ(tail, (std::vector<int>{70, 80, 95, 100}));
}

TEST(HRVCalculator, VersionLine)
{
    THRVCalculator calc(nullptr);
    // Has no effect, as the next line shows.
    calc.SetasVersion("9.99.999");
    EXPECT_EQ(calc.GetasVersion(), "1.11.003");
    EXPECT_EQ(calc.GetasVersionDate(), "2017-07-05");
    EXPECT_EQ(calc.GetasVersionName(), "HRVCalculator");
    TStringList lines;
    // With 3 passed, the line starts with two dashes. The name has 13 characters and needs 17
    // blanks, the version has 8 and needs 7, and the date has 10 and needs 5.
    calc.EVI(&lines, 3);
    ASSERT_EQ(lines.Count(), 1);
    // Name in 30 columns, version and date right-aligned in 15 each.
    EXPECT_EQ(lines[0], "--HRVCalculator" + std::string(17 + 7, ' ') + "1.11.003" +
                            std::string(5, ' ') + "2017-07-05");
    // A null list has to be accepted, and the test only needs this call to return.
    calc.EVI(nullptr, 1);
}
