// The blood-pressure examination without a database: the measurement blob,
// the day/night split, statistics, histograms and the copy into the
// evaluation record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "LBDMSupport.h"
#include "abpm_fitness/edclbdmParAufn.h"
#include "abpm_fitness/edclbdmParAusw.h"
#include "db/RecordProbes.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcblob.h"
#include "support/SettingsFixture.h"

namespace {

// Feeds measurements to a blood-pressure examination held in memory and checks each stage of the
// work on them. Lese puts bytes into the blob and has them unpacked into Messwerte, while Setze
// hands entries over directly. The split then sorts them into day, night and whole period by the
// two phase starts, which therefore have to be set first, and statistics and histograms are built
// from that split. VariablenLesen carries the results into the evaluation record, VariablenFuellen
// brings them back.
class LBDM : public SettingsFixture {
protected:
    TLangzeitBlutdruckMessung u_{"QSPATIENT1", nullptr};
    TMessageBoxRecorder boxes_;

    TEigenschaft& Inhalt() { return *u_.bdMessdaten->EsName("Inhalt"); }
    Variant& Ausw(const char* name) { return u_.lbdmParAusw->EsName(name)->vWert; }
    void Lese(const std::string& blob)
    {
        Fill(Inhalt(), blob);
        u_.MessdatenVomBlobInsArray();
    }
};

// ---- the blob -------------------------------------------------------------

TEST_F(LBDM, BlobCountIsClampedAndOnlyCompleteEntriesCount)
{
    // Few entries with distinct values, used where the count in the header and not the data
    // decides the result.
    const std::vector<TLBDMMesswert> three{Messung(Am(12, 8, 0), 120, 80, 60),
                                           Messung(Am(12, 9, 0), 121, 81, 61),
                                           Messung(Am(12, 10, 0), 122, 82, 62)};
    std::vector<TLBDMMesswert> many;
    // 400 entries one minute apart, as 1/1440 of a day is a minute. Array and blob are limited to
    // 350, so the last 50 have no place.
    for (int i = 0; i < 400; ++i)
        many.push_back(Messung(Am(12, 0, 0) + i / 1440.0, 100 + i % 50, 70, 60));
    // The blob has 8 bytes in front, with the count at offset 4, and 88 bytes for each entry. This
    // cut leaves two whole entries and 40 bytes of the third, which must not count.
    const std::string truncated = Blob(1, 3, three).substr(0, 8 + 2 * 88 + 40);
    struct Case {
        const char* label;
        std::string blob;
        int anzahlRoh;
    } cases[] = {{"count -5", Blob(1, -5, three), 0},
                 {"count 0", Blob(1, 0, three), 0},
                 {"count 400", Blob(1, 400, many), 350},
                 {"3 announced, 2.5 present", truncated, 2},
                 {"empty blob", "", 0},
                 {"half a count", std::string("\1\0\0\0\3\0", 6), 0}};
    // The cases run on the same examination in this order, so each also shows that nothing is left
    // over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Lese(c.blob);
        EXPECT_EQ(u_.AnzahlRoh, c.anzahlRoh);
        // Nothing beyond the count is taken.
        EXPECT_EQ(u_.Messwerte[c.anzahlRoh < 350 ? c.anzahlRoh : 349].nSys,
                  c.anzahlRoh < 350 ? 0 : many[349].nSys);
    }
    Lese(Blob(1, 400, many));
    u_.MessDatenVomArrayInBlob();
    const std::string written = Content(Inhalt());
    int32_t count = 0;
    std::memcpy(&count, written.data() + 4, 4);
    EXPECT_EQ(count, 350);
    // Only the front part is compared, since the former content had 400 entries and what lies
    // behind the new entries is not replaced.
    EXPECT_TRUE(written.substr(0, 8 + 350 * 88) == Blob(1, 350, many).substr(0, 8 + 350 * 88));
}

TEST_F(LBDM, UninterpretedBytesOfEveryEntrySurviveReadAndWrite)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 gen(7);
    // Just the header announcing five entries; their 5 * 88 bytes are random and follow in the
    // loop.
    std::string blob = Blob(1, 5, {});
    for (int i = 0; i < 5 * 88; ++i)
        blob.push_back(char(gen()));
    Lese(blob);
    ASSERT_EQ(u_.AnzahlRoh, 5);
    // Emptied first, because writing leaves old bytes behind the new ones. What is compared next
    // can thus come from the array alone.
    Fill(Inhalt(), "");
    u_.MessDatenVomArrayInBlob();
    EXPECT_EQ(Content(Inhalt()), blob);
}

TEST_F(LBDM, MeasurementsWithoutAValidTimeAreKeptButLeftOutAndNamedOnce)
{
    // A NaN, an infinite time and one beyond every date among valid ones.
    const std::vector<TLBDMMesswert> m{
        Messung(std::numeric_limits<double>::quiet_NaN(), 120, 80, 60),
        Messung(Am(12, 9, 0), 121, 81, 61), Messung(HUGE_VAL, 122, 82, 62),
        Messung(Am(12, 23, 0), 123, 83, 63), Messung(4.0e6, 124, 84, 64)};
    const std::string blob = Blob(1, 5, m);
    Fill(Inhalt(), blob);
    // The starts are set in the evaluation and not in the examination, as after reading from the
    // database; AfterReadNeu has to take them over before it splits.
    Ausw("TagPhaseStart") = Variant(Uhr(7, 0));
    Ausw("NachtPhaseStart") = Variant(Uhr(22, 0));
    ASSERT_TRUE(u_.AfterReadNeu(nullptr, nullptr));
    // The raw count keeps all five, since they must be stored again. Of the two with a time, 09:00
    // is day and 23:00 is night.
    EXPECT_EQ(u_.AnzahlRoh, 5);
    EXPECT_EQ(u_.AnzahlTag, 1);
    EXPECT_EQ(u_.AnzahlNacht, 1);
    EXPECT_EQ(u_.adSys[0], 121);
    EXPECT_EQ(u_.adSys[1], 123);
    EXPECT_EQ(u_.AnfangsZeitpunkt, Am(12, 9, 0));
    EXPECT_EQ(u_.EndeZeitpunkt, Am(12, 23, 0));
    // One box for the three entries together, not one for each.
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(
        boxes_.Last().Text,
        "3 Messung(en) der Blutdruckmessung haben keinen gültigen Zeitpunkt. Sie werden nicht ausgewertet.");
    EXPECT_EQ(boxes_.Last().Caption, "Hinweis");
    // They are stored as they were read.
    u_.BeforeWriteNeu(nullptr, nullptr);
    EXPECT_EQ(Content(Inhalt()), blob);

    // None with a time: the current time as first and last, no raise.
    const TDateTime vorher = Now();
    // Just the NaN and the infinite time remain. No first or last time can be found among them, so
    // the current time stands in and no entry is counted.
    Setze(u_, {m[0], m[2]});
    u_.AnfangUndEndeBestimmen();
    EXPECT_GE(u_.AnfangsZeitpunkt, vorher);
    EXPECT_GE(u_.EndeZeitpunkt, vorher);
    EXPECT_EQ(u_.AnzahlGesamt, 0);
}

TEST_F(LBDM, WritingTheBlobLeavesLongerFormerContentBehindTheEntries)
{
    Lese(Blob(7, 3,
              {Messung(Am(12, 8, 0), 1, 2, 3), Messung(Am(12, 9, 0), 4, 5, 6),
               Messung(Am(12, 10, 0), 7, 8, 9)}));
    // Fewer entries than the blob holds: the three old ones take 8 + 3 * 88 = 272 bytes, the new
    // content 96.
    u_.AnzahlRoh = 1;
    u_.MessDatenVomArrayInBlob();
    const std::string b = Content(Inhalt());
    EXPECT_EQ(b.size(), 8u + 3 * 88);
    // The header is rewritten as well: its first number goes from 7 to 1 and the count from 3 to
    // 1.
    EXPECT_EQ(b.substr(0, 8 + 88), Blob(1, 1, {u_.Messwerte[0]}));
    // The old entries behind do no harm, as the count in the header decides how many are read.
    Lese(b);
    EXPECT_EQ(u_.AnzahlRoh, 1);
}

TEST_F(LBDM, ReadingTakesProgrammedStartsOnlyWhereNoneIsSet)
{
    u_.lbdmParAufn->EsName("Phase1Start")->vWert = Variant(Uhr(6, 30));
    u_.lbdmParAufn->EsName("Phase2Start")->vWert = Variant(Uhr(21, 45));
    // The night start is already set and must stay at 23:00 although 21:45 was programmed. The day
    // start is not set, so it takes the programmed 06:30.
    u_.dtEdNachtPhaseStart = Uhr(23, 0);
    Lese(Blob(1, 2, {Messung(Am(12, 8, 0), 1, 2, 3), Messung(Am(13, 7, 0), 4, 5, 6)}));
    EXPECT_EQ(u_.Phase1Start, Uhr(6, 30));
    EXPECT_EQ(u_.Phase2Start, Uhr(21, 45));
    EXPECT_EQ(u_.dtEdTagPhaseStart, Uhr(6, 30));
    EXPECT_EQ(u_.dtEdNachtPhaseStart, Uhr(23, 0));
    EXPECT_EQ(u_.AnfangsZeitpunkt, Am(12, 8, 0));
    EXPECT_EQ(u_.EndeZeitpunkt, Am(13, 7, 0));
}

TEST_F(LBDM, EmptyBlobGivesTheCurrentTimeAsFirstAndLast)
{
    const TDateTime before = Now();
    // The current time can't be predicted exactly, so it is bracketed by one taken before and one
    // after the call.
    Lese("");
    EXPECT_EQ(u_.AnzahlRoh, 0);
    EXPECT_GE(u_.AnfangsZeitpunkt, before);
    EXPECT_LE(u_.EndeZeitpunkt, Now());
    u_.AnfangUndEndeBestimmen();
    EXPECT_GE(u_.AnfangsZeitpunkt, before);
    EXPECT_GE(u_.EndeZeitpunkt, before);
}

TEST_F(LBDM, FirstAndLastTimeSkipExcludedEntriesUnlessAllAre)
{
    const std::vector<TLBDMMesswert> m{
        Messung(Am(12, 8, 0), 1, 2, 3, true), Messung(Am(12, 9, 0), 1, 2, 3),
        Messung(Am(12, 10, 0), 1, 2, 3), Messung(Am(12, 11, 0), 1, 2, 3, true)};
    Setze(u_, m);
    u_.AnfangUndEndeBestimmen();
    EXPECT_EQ(u_.AnfangsZeitpunkt, Am(12, 9, 0));
    EXPECT_EQ(u_.EndeZeitpunkt, Am(12, 10, 0));
    EXPECT_EQ(u_.AnzahlGesamt, 2);

    std::vector<TLBDMMesswert> all = m;
    for (TLBDMMesswert& x : all)
        x.bAusgeschlossen = 9;
    Setze(u_, all);
    u_.AnfangUndEndeBestimmen();
    // With all entries excluded none is counted, but first and last time fall back to the whole
    // list, 08:00 and 11:00.
    EXPECT_EQ(u_.AnzahlGesamt, 0);
    EXPECT_EQ(u_.AnfangsZeitpunkt, Am(12, 8, 0));
    EXPECT_EQ(u_.EndeZeitpunkt, Am(12, 11, 0));
}

// ---- the split ------------------------------------------------------------

TEST_F(LBDM, SplitByClockTime)
{
    // The start belongs to its phase, the end doesn't: with 07:00 and 22:00 the day runs from
    // 07:00 up to but without 22:00. If the day start is the later one, 22:00 and 07:00, the day
    // goes over midnight, so 23:59 and 06:59 are day and 12:00 would be night. Equal starts make
    // everything day.
    struct Case {
        TDateTime tag, nacht, when;
        bool day;
    } cases[] = {
        {Uhr(7, 0), Uhr(22, 0), Am(12, 6, 59, 59), false},
        {Uhr(7, 0), Uhr(22, 0), Am(12, 7, 0, 30), true},
        {Uhr(7, 0), Uhr(22, 0), Am(12, 21, 59), true},
        {Uhr(7, 0), Uhr(22, 0), Am(12, 22, 0), false},
        {Uhr(7, 0), Uhr(22, 0), Am(13, 0, 0), false},
        {Am(1, 7, 0), Am(20, 22, 0), Am(14, 12, 0), true},  // dates play no part
        {Uhr(22, 0), Uhr(7, 0), Am(12, 0, 0), true},
        {Uhr(22, 0), Uhr(7, 0), Am(12, 6, 59), true},
        {Uhr(22, 0), Uhr(7, 0), Am(12, 7, 0), false},
        {Uhr(22, 0), Uhr(7, 0), Am(12, 21, 59), false},
        {Uhr(22, 0), Uhr(7, 0), Am(12, 22, 0), true},
        {Uhr(22, 0), Uhr(7, 0), Am(12, 23, 59), true},
        {Uhr(7, 0), Uhr(7, 0), Am(12, 3, 0), true},
        {Uhr(7, 0), Uhr(7, 0), Am(12, 7, 0), true},
        {Uhr(7, 0), Uhr(7, 0), Am(12, 19, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatDateTime("hh:nn", c.tag) + "/" + FormatDateTime("hh:nn", c.nacht) + " " +
                     FormatDateTime("hh:nn:ss", c.when));
        // Both starts must be set before Setze, which does the split with them.
        u_.dtEdTagPhaseStart = c.tag;
        u_.dtEdNachtPhaseStart = c.nacht;
        Setze(u_, {Messung(c.when, 130, 85, 70)});
        EXPECT_EQ(u_.AnzahlTag, c.day ? 1 : 0);
        EXPECT_EQ(u_.AnzahlNacht, c.day ? 0 : 1);
        EXPECT_EQ(u_.AnzahlGesamt, 1);
        // The value must be in the array of its own phase, while the whole-period array gets it in
        // either case.
        EXPECT_EQ((c.day ? u_.anSysTag : u_.anSysNacht)[0], 130);
        EXPECT_EQ(u_.adDias[0], 85.0);
    }
}

TEST_F(LBDM, SplitPutsDayValuesBeforeNightValuesAndSkipsExcluded)
{
    u_.dtEdTagPhaseStart = Uhr(7, 0);
    u_.dtEdNachtPhaseStart = Uhr(22, 0);
    Setze(u_, {Messung(Am(12, 23, 0), 110, 70, 55), Messung(Am(12, 9, 0), 140, 90, 80),
               Messung(Am(12, 10, 0), 150, 95, 85, true), Messung(Am(13, 2, 0), 105, 65, 50),
               Messung(Am(13, 12, 0), 145, 92, 82)});
    EXPECT_EQ(u_.AnzahlTag, 2);
    EXPECT_EQ(u_.AnzahlNacht, 2);
    EXPECT_EQ(u_.AnzahlGesamt, 4);
    // Within a phase the order of the entries is kept. 140 and 145 are the day values, 110 and 105
    // the night values; the excluded 150 is missing and the rest stays 0.
    EXPECT_EQ(std::vector<double>(u_.adSys.begin(), u_.adSys.begin() + 5),
              (std::vector<double>{140, 145, 110, 105, 0}));
    EXPECT_EQ(std::vector<int32_t>(u_.anPulsNacht.begin(), u_.anPulsNacht.begin() + 3),
              (std::vector<int32_t>{55, 50, 0}));
}

// ---- statistics -----------------------------------------------------------

// Day values at 08:00 + i minutes, night values at 01:00 + i minutes.
void DayAndNight(TLangzeitBlutdruckMessung& u, const std::vector<std::array<int, 3>>& day,
                 const std::vector<std::array<int, 3>>& night)
{
    u.dtEdTagPhaseStart = Uhr(7, 0);
    u.dtEdNachtPhaseStart = Uhr(22, 0);
    std::vector<TLBDMMesswert> m;
    for (std::size_t i = 0; i < day.size(); ++i)
        m.push_back(Messung(Am(12, 8, int(i)), day[i][0], day[i][1], day[i][2]));
    for (std::size_t i = 0; i < night.size(); ++i)
        m.push_back(Messung(Am(13, 1, int(i)), night[i][0], night[i][1], night[i][2]));
    // Setze splits, and both calculations read the result of that split, so they come after it.
    Setze(u, m);
    u.StatistikErzeugen();
    u.HistogrammErzeugen();
}

TEST_F(LBDM, ValuesAboveTheLimitAreStrictlyAbove)
{
    u_.SysGwTag = 140;
    u_.DiasGwTag = 90;
    // Above 140 are 141 and 150, two of four, so 50 percent; 140 itself is not counted. Above 90
    // is just 91, one of four, so 25 percent.
    DayAndNight(u_, {{139, 80, 60}, {140, 90, 60}, {141, 91, 60}, {150, 60, 60}}, {});
    EXPECT_EQ(u_.AnzSysGrGwTag, 2);
    EXPECT_DOUBLE_EQ(u_.ProzSysGrGwTag, 50.0);
    EXPECT_EQ(u_.AnzDiasGrGwTag, 1);
    EXPECT_DOUBLE_EQ(u_.ProzDiasGrGwTag, 25.0);
    EXPECT_EQ(u_.AnzPulsGrGwTag, 4);  // limit 0
    EXPECT_EQ(u_.SysMinTag, 139);
    EXPECT_EQ(u_.SysMaxTag, 150);
    EXPECT_DOUBLE_EQ(u_.SysMwTag, 142.5);
    EXPECT_EQ(u_.AnzahlNacht, 0);
    EXPECT_EQ(u_.AnzSysGrGwGesamt, 4);  // whole-period limit 0
}

TEST_F(LBDM, MeansDeviationsAndRegressions)
{
    // Systolic = 2 x diastolic + 10 by day; pulse falls as systolic rises.
    DayAndNight(u_, {{130, 60, 80}, {150, 70, 70}, {170, 80, 60}}, {{110, 50, 50}, {124, 57, 58}});
    EXPECT_DOUBLE_EQ(u_.SysMwTag, 150);
    // The deviations -20, 0 and 20 give 800, divided by n - 1 = 2 gives 400, and the root is 20.
    // Dividing by n would give about 16.3.
    EXPECT_DOUBLE_EQ(u_.SysStdAbwTag, 20);
    EXPECT_DOUBLE_EQ(u_.DiasStdAbwTag, 10);
    // Products of the deviations: 200 + 0 + 200 = 400, divided by n - 1 = 2.
    EXPECT_DOUBLE_EQ(u_.SysDiasKovTag, 200);
    EXPECT_DOUBLE_EQ(u_.SysDiasKorRTag, 1);
    // Systolic is the dependent value: slope = covariance 200 / diastolic variance 100 = 2,
    // intercept = 150 - 2 * 70 = 10.
    EXPECT_DOUBLE_EQ(u_.SysDiasKorMTag, 2);
    EXPECT_DOUBLE_EQ(u_.SysDiasKorBTag, 10);
    EXPECT_DOUBLE_EQ(u_.SysPulsKorRTag, -1);
    EXPECT_DOUBLE_EQ(u_.SysPulsKorMTag, -2);
    // Against the pulse the slope is -200 / 100 = -2, so the intercept is 150 + 2 * 70 = 290.
    EXPECT_DOUBLE_EQ(u_.SysPulsKorBTag, 290);
    EXPECT_EQ(u_.AnzahlGesamt, 5);
    // Mean over the five single values, 684 / 5. Averaging the two phase means 150 and 117 would
    // give 133.5.
    EXPECT_DOUBLE_EQ(u_.SysMwGesamt, 136.8);
    EXPECT_EQ(u_.SysMinGesamt, 110);
    EXPECT_EQ(u_.PulsMaxGesamt, 80);
    EXPECT_DOUBLE_EQ(u_.SysMwNacht, 117);
    EXPECT_NEAR(u_.SysStdAbwNacht, std::sqrt(98.0), 1e-12);
}

TEST_F(LBDM, NightToDayChangeInPercent)
{
    DayAndNight(u_, {{120, 70, 60}, {140, 90, 80}}, {{110, 70, 60}, {124, 74, 66}});
    // Day mean 130, night mean 117: (117 - 130) / 130 * 100 = -10. A lower night value thus gives
    // a negative change.
    EXPECT_NEAR(u_.SysNachtZuTag, -10, 1e-9);
    EXPECT_NEAR(u_.DiasNachtZuTag, -10, 1e-9);
    EXPECT_NEAR(u_.PulsNachtZuTag, -10, 1e-9);
    // Without day values there is no mean to divide by, so the change is set to 0.
    DayAndNight(u_, {}, {{110, 70, 60}});
    EXPECT_EQ(u_.SysNachtZuTag, 0);
}

TEST_F(LBDM, OneMeasurementAndEmptyPeriods)
{
    DayAndNight(u_, {{133, 81, 67}}, {});
    EXPECT_EQ(u_.SysMinTag, 133);
    EXPECT_EQ(u_.SysMaxTag, 133);
    EXPECT_DOUBLE_EQ(u_.SysMwTag, 133);
    // With one value n - 1 is 0, so deviations, covariances and slopes can't be divided out. They
    // must be 0, not NaN.
    for (double v : {u_.SysStdAbwTag, u_.SysDiasKovTag, u_.SysPulsKovTag, u_.SysDiasKorRTag,
                     u_.SysDiasKorMTag, u_.SysPulsKorRTag, u_.SysPulsKorMTag}) {
        EXPECT_FALSE(std::isnan(v));
        EXPECT_EQ(v, 0);
    }
    // With slope 0 the intercept is the systolic mean itself, 133.
    EXPECT_DOUBLE_EQ(u_.SysDiasKorBTag, 133);
    EXPECT_DOUBLE_EQ(u_.SysPulsKorBTag, 133);
    // The empty night: count and every statistic 0.
    EXPECT_EQ(u_.AnzahlNacht, 0);
    for (double v : {double(u_.SysMinNacht), double(u_.PulsMaxNacht), u_.DiasMwNacht,
                     u_.SysDiasKorBNacht, u_.ProzSysGrGwNacht})
        EXPECT_EQ(v, 0);

    int anzahl = -1, sGw = 0, dGw = 0, pGw = 0, s0, s1, d0, d1, p0, p1;
    double sp, dp, pp, sm, ss, dm, ds, pm, ps, r1, m1, b1, r2, m2, b2, k1, k2;
    const double one[] = {133};
    // The two numbers after the arrays are the first and last index, both included, so 0 and 0
    // mean one value. The result is false although the count is set to 1: one value is too few for
    // the full statistics.
    EXPECT_FALSE(u_.Statistik(one, one, one, 0, 0, 0, 0, 0, anzahl, sGw, sp, dGw, dp, pGw, pp, s0,
                              s1, d0, d1, p0, p1, sm, ss, dm, ds, pm, ps, r1, m1, b1, r2, m2, b2,
                              k1, k2));
    EXPECT_EQ(anzahl, 1);
    // A first index above the last means an empty range. The count must be set to 0, not left at 1
    // from the call before.
    EXPECT_FALSE(u_.Statistik(one, one, one, 1, 0, 0, 0, 0, anzahl, sGw, sp, dGw, dp, pGw, pp, s0,
                              s1, d0, d1, p0, p1, sm, ss, dm, ds, pm, ps, r1, m1, b1, r2, m2, b2,
                              k1, k2));
    EXPECT_EQ(anzahl, 0);
    EXPECT_EQ(b1, 0);
}

TEST_F(LBDM, HistogramClassesAndTheHalfRule)
{
    // Classes are 10 wide: 0 and 9 fall into class 0, 10 into class 1, 299 into class 29. 300 lies
    // beyond the last of the 30 classes and is not counted.
    DayAndNight(u_, {{0, 50, 60}, {9, 50, 60}, {10, 50, 60}, {299, 50, 60}, {300, 50, 199}}, {});
    EXPECT_EQ(u_.anHistogramm[kLBDMSysTag + 0], 2);
    EXPECT_EQ(u_.anHistogramm[kLBDMSysTag + 1], 1);
    EXPECT_EQ(u_.anHistogramm[kLBDMSysTag + 29], 1);
    int counted = 0;
    for (int k = 0; k < 30; ++k)
        counted += u_.anHistogramm[kLBDMSysGesamt + k];
    EXPECT_EQ(counted, 4);
    // Two of five: the share refers to all measurements, including the 300 that has no class.
    EXPECT_DOUBLE_EQ(u_.adHistogramm[kLBDMSysTag + 0], 0.4);
    EXPECT_EQ(u_.anHistogramm[kLBDMPulsTag + 19], 1);
    EXPECT_TRUE(u_.bDiasHistUeber50);  // five of five in class 5
    EXPECT_FALSE(u_.bSysHistUeber50);

    // Exactly half in one class does not dominate; one more does.
    DayAndNight(u_, {{120, 80, 60}, {125, 80, 70}}, {{100, 60, 80}, {140, 60, 90}});
    EXPECT_FALSE(u_.bSysHistUeber50);
    EXPECT_EQ(u_.anHistogramm[kLBDMSysTag + 12], 2);
    EXPECT_DOUBLE_EQ(u_.adHistogramm[kLBDMSysTag + 12], 0.5);  // shares of the whole count
    // One night value in class 10 out of four measurements in total, not out of the two at night.
    EXPECT_DOUBLE_EQ(u_.adHistogramm[kLBDMSysNacht + 10], 0.25);
    // 128 joins class 12 from the night, which makes three of five. Day and night are taken
    // together here; neither phase alone would have three.
    DayAndNight(u_, {{120, 80, 60}, {125, 80, 70}}, {{128, 60, 80}, {140, 60, 90}, {100, 60, 1}});
    EXPECT_TRUE(u_.bSysHistUeber50);
}

TEST_F(LBDM, WithoutMeasurementsHistogramsAreEmptyAndNoClassDominates)
{
    DayAndNight(u_, {{120, 80, 60}}, {});
    // The one measurement makes its class dominate. Without this starting point the next call
    // could not show that the flags are reset.
    ASSERT_TRUE(u_.bSysHistUeber50);
    DayAndNight(u_, {}, {});
    for (int i = 0; i < kLBDMHistogrammWerte; ++i) {
        EXPECT_EQ(u_.anHistogramm[i], 0);
        EXPECT_EQ(u_.adHistogramm[i], 0);
    }
    EXPECT_FALSE(u_.bSysHistUeber50);
    EXPECT_FALSE(u_.bDiasHistUeber50);
    EXPECT_FALSE(u_.bPulsHistUeber50);
}

TEST_F(LBDM, SettersRecomputeOnlyOnAChange)
{
    DayAndNight(u_, {{139, 80, 60}, {150, 80, 60}}, {{120, 70, 50}});
    // The limit goes from 0 to 140, a change, so the count is made anew: of 139 and 150 one is
    // above.
    u_.SetnSysGwTag(140);
    EXPECT_EQ(u_.AnzSysGrGwTag, 1);
    // A new measurement the host added is seen by the next recomputation only.
    u_.Messwerte[3] = Messung(Am(13, 12, 0), 160, 90, 70);
    u_.AnzahlRoh = 4;
    // Setting the same limit again does nothing, so the entry added by hand is still missing and
    // the day count stays 2.
    u_.SetnSysGwTag(140);
    EXPECT_EQ(u_.AnzahlTag, 2);
    // A new limit runs the split, the statistics and the histograms again. Now the 160 is
    // included: three day values, of which 150 and 160 are above 145.
    u_.SetnSysGwTag(145);
    EXPECT_EQ(u_.AnzahlTag, 3);
    EXPECT_EQ(u_.AnzSysGrGwTag, 2);
    EXPECT_EQ(u_.anHistogramm[kLBDMSysTag + 16], 1);

    u_.SetdtEdTagPhaseStart(Uhr(7, 0));  // unchanged
    EXPECT_EQ(u_.AnzahlNacht, 1);
    // The day now ends at 12:00, so the 160 measured at exactly 12:00 moves to the night and
    // becomes its maximum.
    u_.SetdtEdNachtPhaseStart(Uhr(12, 0));
    EXPECT_EQ(u_.AnzahlTag, 2);
    EXPECT_EQ(u_.AnzahlNacht, 2);
    EXPECT_EQ(u_.SysMaxNacht, 160);
    EXPECT_EQ(u_.anHistogramm[kLBDMSysNacht + 16], 1);
}

TEST(LBDMRunde, RoundsHalvesUpwards)
{
    EXPECT_DOUBLE_EQ(TLangzeitBlutdruckMessung::Runde(1.25, 1), 1.3);
    // Halves go towards plus infinity, so -1.5 becomes -1. std::round would go away from zero and
    // give -2.
    EXPECT_DOUBLE_EQ(TLangzeitBlutdruckMessung::Runde(-1.5, 0), -1);
    EXPECT_DOUBLE_EQ(TLangzeitBlutdruckMessung::Runde(2.345, 2), 2.35);
}

// ---- members and the evaluation record -------------------------------------

TEST_F(LBDM, MembersGoIntoTheEvaluationAndComeBack)
{
    DayAndNight(u_, {{130, 60, 80}, {150, 70, 70}}, {{110, 50, 50}});
    u_.SetnDiasGwNacht(55);
    // First and last time don't come from the split, so they have to be determined before the
    // members are copied.
    u_.AnfangUndEndeBestimmen();
    u_.VariablenLesen();
    // The types are checked as well as the values: counts go in as integers, means as doubles,
    // starts and times as dates.
    EXPECT_EQ(Ausw("AnzahlRoh").VarType(), varInteger);
    EXPECT_EQ(Ausw("AnzahlRoh").AsInteger(), 3);
    EXPECT_EQ(Ausw("SysMaxTag").AsInteger(), 150);
    EXPECT_EQ(Ausw("SysMwTag").VarType(), varDouble);
    EXPECT_DOUBLE_EQ(Ausw("SysMwTag").AsDouble(), 140);
    EXPECT_EQ(Ausw("DiasGwNacht").AsInteger(), 55);
    EXPECT_EQ(Ausw("TagPhaseStart").VarType(), varDate);
    EXPECT_EQ(Ausw("TagPhaseStart").AsDateTime(), Uhr(7, 0));
    EXPECT_EQ(Ausw("AnfangsZeitpunkt").AsDateTime(), Am(12, 8, 0));
    EXPECT_EQ(Ausw("EndeZeitpunkt").AsDateTime(), Am(13, 1, 0));
    EXPECT_DOUBLE_EQ(Ausw("SysDiasKorMGesamt").AsDouble(), u_.SysDiasKorMGesamt);
    const Variant edTag = Ausw("EdTagPhaseStart");

    TLangzeitBlutdruckMessung back{"QSPATIENT1", nullptr};
    // A count as the blob would have set it. The 400 in the evaluation record below must not
    // replace it.
    back.AnzahlRoh = 2;
    for (TEigenschaft* e :
         {u_.lbdmParAusw->EsName("SysMaxTag"), u_.lbdmParAusw->EsName("DiasGwNacht")})
        back.lbdmParAusw->EsName(e->asName)->vWert = e->vWert;
    back.lbdmParAusw->EsName("AnzahlRoh")->vWert = Variant(int32_t(400));
    back.lbdmParAusw->EsName("SysMwTag")->vWert = Variant(141.5);
    back.lbdmParAusw->EsName("TagPhaseStart")->vWert = Variant(Uhr(6, 15));
    back.lbdmParAusw->EsName("PulsMinNacht")->vWert = Variant::Null();
    // Preset to a value other than 0, so the 0 expected later can come from the NULL alone and not
    // from the initial state.
    back.PulsMinNacht = 7;
    back.VariablenFuellen();
    EXPECT_EQ(back.SysMaxTag, 150);
    EXPECT_EQ(back.DiasGwNacht, 55);
    EXPECT_DOUBLE_EQ(back.SysMwTag, 141.5);
    EXPECT_EQ(back.dtEdTagPhaseStart, Uhr(6, 15));
    EXPECT_EQ(back.PulsMinNacht, 0);  // NULL reads as 0
    EXPECT_EQ(back.AnzahlRoh, 2);     // the blob's count stays
    EXPECT_EQ(u_.lbdmParAusw->EsName("EdTagPhaseStart")->vWert, edTag);
}

}  // namespace
