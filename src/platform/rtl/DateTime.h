#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

using Word = unsigned short;

// Days since 1899-12-30 with the time as day fraction. Before the epoch the
// integer part counts days back and the fraction is still the time of day
// (-1.25 is 1899-12-29 06:00).
class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr TDateTime(double value) : val_(value) {}
    constexpr operator double() const { return val_; }
    constexpr double Val() const { return val_; }

private:
    double val_ = 0.0;
};

// A date plus a time is a date-time (and stays one where it is stored). A
// date plus a plain number stays a number, as before.
constexpr TDateTime operator+(TDateTime date, TDateTime time)
{
    return TDateTime(date.Val() + time.Val());
}
template <class N>
requires std::is_arithmetic_v<N>
constexpr double operator+(TDateTime date, N number)
{
    return date.Val() + number;
}
template <class N>
requires std::is_arithmetic_v<N>
constexpr double operator+(N number, TDateTime date)
{
    return number + date.Val();
}

TDateTime Now();
TDateTime Date();
TDateTime Time();

// Whether the conversions below accept the value: finite and within their
// range of dates.
bool IsValidDateTime(TDateTime dt);

// EConvertError on an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
void DecodeDate(TDateTime dt, Word& year, Word& month, Word& day);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime dt);
// The German long name of a day of the week (1 = Sunday ... 7 = Saturday).
std::string LongDayName(int dayOfWeek);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
TDateTime IncMonth(TDateTime dt, int months);
// Whole years from birth to dt (age).
int YearsBetweenDates(TDateTime birth, TDateTime dt);

// Patterns: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz,
// "/" date separator ('.'), ":" time separator, text in quotes kept as is.
// German month and day names.
std::string FormatDateTime(std::string_view pattern, TDateTime dt);
std::string DateToStr(TDateTime dt);      // dd.mm.yyyy
std::string TimeToStr(TDateTime dt);      // hh:nn:ss
std::string DateTimeToStr(TDateTime dt);  // date, and time when not midnight
// German forms "d.m.yyyy", "d.m.yy", "d.m.yyyy h:n[:s]"; EConvertError otherwise.
TDateTime StrToDate(std::string_view s);
TDateTime StrToTime(std::string_view s);
TDateTime StrToDateTime(std::string_view s);
bool TryStrToDate(std::string_view s, TDateTime& result);
bool TryStrToDateTime(std::string_view s, TDateTime& result);

// Firebird's date (days since 1858-11-17) and time (1/10000 s since midnight).
struct FbTimestamp {
    int32_t date = 0;
    uint32_t time = 0;
};
int32_t FbDateFromDateTime(TDateTime dt);
uint32_t FbTimeFromDateTime(TDateTime dt);
FbTimestamp FbTimestampFromDateTime(TDateTime dt);
TDateTime DateTimeFromFbDate(int32_t date);
TDateTime DateTimeFromFbTime(uint32_t time);
TDateTime DateTimeFromFbTimestamp(FbTimestamp ts);
