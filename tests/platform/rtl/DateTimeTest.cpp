/*
 * Checks dates held as a count of days with the time as the fraction: building and splitting them,
 * formatting, parsing, Firebird's numbers and calendar steps. Most tests build a value from
 * EncodeDate and EncodeTime and compare what another function makes of it, so an error in those
 * two would show up throughout. Many cases sit on an edge, such as leap days, midnight or dates
 * before day 0.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"

TEST(DateTime, EncodesAgainstTheEpoch)
{
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(EncodeDate(2000, 2, 29), 36585.0);
    EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0, 0), 0.75);
    EXPECT_THROW(EncodeDate(2001, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(DateTime, DecodeRoundsToTheMillisecondAndCarriesIntoTheDay)
{
    TDateTime dt = EncodeDate(2017, 7, 26) + EncodeTime(14, 30, 5, 123);
    int y, m, d, h, n, s, z;
    DecodeDate(dt, y, m, d);
    DecodeTime(dt, h, n, s, z);
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, z}),
              (std::vector<int>{2017, 7, 26, 14, 30, 5, 123}));

    // Just below midnight rounds up to the next day, not to 24:00.
    TDateTime almost = EncodeDate(2017, 12, 31) + (1.0 - 1e-10);
    // 1e-10 of a day is under 9 microseconds, far less than half a millisecond, so the time rounds
    // to midnight and the carry runs through day, month and year.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", almost), "01.01.2018 00:00:00.000");

    // Before the epoch the fraction is still the time of day.
    DecodeDate(-1.25, y, m, d);
    // -1.25 is day -1, 29 December 1899, plus a quarter day forward, 6:00; rounding down to -2
    // would give the wrong day.
    DecodeTime(-1.25, h, n, s, z);
    EXPECT_EQ((std::vector<int>{y, m, d, h}), (std::vector<int>{1899, 12, 29, 6}));
}

// The sum of a date and a time keeps its kind, so a stored value is a
// timestamp and not a number; a date plus a plain number stays a number.
TEST(DateTime, DatePlusTimeIsADateTime)
{
    const auto moment = EncodeDate(2026, 11, 30) + EncodeTime(10, 15, 10, 0);
    static_assert(std::is_same_v<decltype(moment), const TDateTime>);
    EXPECT_EQ(Variant(moment).VarType(), varDate);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", moment), "30.11.2026 10:15:10");
    // The static type alone decides what the Variant holds, so adding 1 yields the right day but
    // loses the date kind.
    const auto later = EncodeDate(2026, 11, 30) + 1;
    static_assert(std::is_same_v<decltype(later), const double>);
    EXPECT_EQ(Variant(later).VarType(), varDouble);
}

TEST(DateTime, FormatPatterns)
{
    // Day, month, hour, minute and second are single digits and differ, so a missing zero or a
    // swapped field shows.
    TDateTime dt = EncodeDate(2009, 3, 4) + EncodeTime(7, 5, 9, 45);
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"dd/mm/yyyy hh:nn:ss", "04.03.2009 07:05:09"},
        {"dd/mm/yyyy hh:nn", "04.03.2009 07:05"},
        {"d.m.yy", "4.3.09"},
        {"hh:nn", "07:05"},
        {"h:n:s", "7:5:9"},
        {"z zzz", "45 045"},
        {"yyyymmddhhnnss", "20090304070509"},
        {"yyyynnddhhnnss", "20090504070509"},  // nn is minutes, also here
        {"ddmmyyyy", "04032009"},
        {"hhmmss", "070509"},  // mm after an hour is minutes
        {"mmddhhnn", "03040705"},
        {"ddd, dddd mmm mmmm", "Mi, Mittwoch Mär März"},
        {"'Tag' d", "Tag 4"},
        {"HH:NN", "07:05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, dt), c.expected) << c.pattern;
}

TEST(DateTime, ParsesGermanDates)
{
    EXPECT_DOUBLE_EQ(StrToDate("26.07.2017"), EncodeDate(2017, 7, 26));
    // Day and month may lack the leading zero, and the two-digit year 09 is read as 2009.
    EXPECT_DOUBLE_EQ(StrToDate("1.2.09"), EncodeDate(2009, 2, 1));
    EXPECT_DOUBLE_EQ(StrToDateTime("26.07.2017 14:30"),
                     EncodeDate(2017, 7, 26) + EncodeTime(14, 30, 0, 0));
    EXPECT_THROW(StrToDate("31.02.2017"), EConvertError);
    EXPECT_THROW(StrToDate("2017-07-26"), EConvertError);
    EXPECT_EQ(DateTimeToStr(EncodeDate(2017, 7, 26)), "26.07.2017");
}

TEST(DateTime, FirebirdNumbersRoundTrip)
{
    // Firebird's day 0 is 1858-11-17.
    EXPECT_EQ(FbDateFromDateTime(EncodeDate(1858, 11, 17)), 0);
    EXPECT_EQ(FbDateFromDateTime(0.0), 15018);
    // Firebird counts time in ten-thousandths of a second: 1.5 s is 15000.
    EXPECT_EQ(FbTimeFromDateTime(EncodeTime(0, 0, 1, 500)), 15000u);

    TDateTime dt = EncodeDate(2017, 7, 26) + EncodeTime(14, 30, 5, 123);
    FbTimestamp ts = FbTimestampFromDateTime(dt);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", DateTimeFromFbTimestamp(ts)),
              "26.07.2017 14:30:05.123");
    EXPECT_DOUBLE_EQ(DateTimeFromFbDate(ts.date), EncodeDate(2017, 7, 26));

    // Subtracting is right here: the date is -18260, and below zero the fraction still counts
    // forward, so -18260.5 is noon of the same day. Adding would give -18259.5, noon a day later.
    // As a Firebird date it is -18260 + 15018 = -3242.
    TDateTime old = EncodeDate(1850, 1, 1) - EncodeTime(12, 0, 0, 0);  // noon, before both epochs
    FbTimestamp tsOld = FbTimestampFromDateTime(old);
    EXPECT_LT(tsOld.date, 0);
    EXPECT_EQ(tsOld.time, 12u * 3600 * 10000);
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", DateTimeFromFbTimestamp(tsOld)),
              "01.01.1850 12:00");
}

TEST(DateTime, AgeAndMonths)
{
    // Someone born on 29 February turns a year older on 1 March in a common year, not on 28
    // February.
    EXPECT_EQ(YearsBetweenDates(EncodeDate(2000, 2, 29), EncodeDate(2018, 2, 28)), 17);
    EXPECT_EQ(YearsBetweenDates(EncodeDate(2000, 2, 29), EncodeDate(2018, 3, 1)), 18);
    // February has no 31st, so the day is cut to the month's last instead of running over into
    // March.
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2019, 1, 31), 1), EncodeDate(2019, 2, 28));
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 12)), 7);  // Saturday
}
