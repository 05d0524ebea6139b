/*
 * Converts TDateTime values to and from calendar fields, German text and Firebird's date and time
 * numbers. Decoding starts in SplitDateTime, which checks the range and yields a whole day and the
 * milliseconds of that day; Combine joins the two again. CivilFromDays and DaysFromCivil work on
 * days since 1970, so kDateDelta is added or subtracted around them. The text parsers end in
 * TryEncodeDate and TryEncodeTime, so an impossible date such as 31.2. is refused and not carried
 * into the next month.
 */
#include "platform/rtl/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;
// TDateTime day of 1970-01-01, the origin of the civil-date arithmetic below.
constexpr int64_t kDateDelta = 25569;
// Days from 1858-11-17 (Firebird's day 0) to 1899-12-30.
constexpr int32_t kFbDateDelta = 15018;

const char* const kMonthShort[12] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                     "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const char* const kMonthLong[12] = {"Januar",    "Februar", "März",     "April",
                                    "Mai",       "Juni",    "Juli",     "August",
                                    "September", "Oktober", "November", "Dezember"};
const char* const kDayShort[7] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char* const kDayLong[7] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                 "Donnerstag", "Freitag", "Samstag"};

// Day number and milliseconds of the day, rounded to the millisecond.
struct Split {
    // Days from 1899-12-30, negative before it.
    int64_t day;
    // From 0 to 86399999, counted forward from midnight even where day is negative.
    int64_t ms;
};

Split SplitDateTime(TDateTime dt)
{
    double v = dt.Val();
    // Must come before the casts below: converting NaN or an infinite value to an integer is
    // undefined.
    if (!IsValidDateTime(dt))
        throw EConvertError("Ungültiger Datums-/Zeitwert");
    double day = std::trunc(v);
    // Rounded, because most times of day have no exact binary fraction; truncating could lose a
    // millisecond.
    int64_t ms = std::llround(std::fabs(v - day) * kMsPerDay);
    int64_t d = int64_t(day);
    // Rounding can reach a full day: 1.999999999 gives 86400000 ms, which becomes day 2 at
    // midnight.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        d += v < 0 ? -1 : 1;
    }
    return {d, ms};
}

TDateTime Combine(int64_t day, int64_t ms)
{
    double frac = double(ms) / kMsPerDay;
    // Before the epoch the fraction is subtracted, since it still counts forward in the day: day
    // -1 with 21600000 ms gives -1.25.
    return day >= 0 ? double(day) + frac : double(day) - frac;
}

// Days since 1970-01-01 -> y/m/d, proleptic Gregorian (H. Hinnant's algorithm).
void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    // Moves the origin to March 1 of year 0. With years starting in March, the leap day is the
    // last day of a year and needs no special case. For z = 0 this gives era 4, yoe 369, doy 306
    // and mp 10, hence 1970-01-01.
    z += 719468;
    // An era is 400 years or 146097 days. The correction for negative z makes the division round
    // down and not towards zero, so doe stays within 0 to 146096.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t yy = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so they get one year added.
    y = int(yy + (m <= 2));
}

int64_t DaysFromCivil(int y, int m, int d)
{
    // Reverses CivilFromDays and does not check its arguments; callers pass a valid month and day.
    // For 2000-03-01, era is 5 and doe is 0, so the result is 730485 - 719468 = 11017.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Length of the run of letter c starting at i, in either case; c itself must be lower case.
int Count(std::string_view p, std::size_t i, char c)
{
    int n = 0;
    while (i + n < p.size() && (p[i + n] | 0x20) == c)
        ++n;
    return n;
}

// As "%0*lld": zeros after a minus sign. Lists format a date on every row
// they read, so this stays clear of the printf machinery.
std::string Pad(int64_t v, int width)
{
    std::string text = std::to_string(v);
    // Longer numbers are not cut. Pad(-5, 4) gives "-005" and Pad(123, 2) gives "123".
    if (text.size() < static_cast<std::size_t>(width))
        text.insert(v < 0 ? 1 : 0, width - text.size(), '0');
    return text;
}

}  // namespace

bool IsValidDateTime(TDateTime dt)
{
    // Three million days reach past the year 9999 and, the other way, before year 0. Decoded years
    // can therefore lie outside the 1 to 9999 that TryEncodeDate accepts.
    return std::isfinite(dt.Val()) && std::fabs(dt.Val()) <= 3.0e6;
}

TDateTime Now()
{
    using namespace std::chrono;
    // Seconds and milliseconds come from this single reading; two readings could straddle a second
    // and not match.
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // A leap second is reported as 60, which EncodeTime would refuse, so it is held at 59.
    return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
           EncodeTime(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59), ms);
}

TDateTime Date()
{
    return std::trunc(Now().Val());
}

TDateTime Time()
{
    double v = Now().Val();
    return v - std::trunc(v);
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // The condition counts as 1 for February of a leap year.
    return kDays[month - 1] + (month == 2 && IsLeapYear(year));
}

// Leaves result untouched when it returns false.
bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    result = double(DaysFromCivil(year, month, day) + kDateDelta);
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
        msec > 999)
        return false;
    // 06:00 is 21600000 ms and gives 0.25.
    result = double(((hour * 60 + min) * 60 + sec) * 1000LL + msec) / kMsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r))
        throw EConvertError(Format("Ungültiges Datum: %d.%d.%d", day, month, year));
    return r;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r))
        throw EConvertError(Format("Ungültige Zeit: %d:%d:%d.%d", hour, min, sec, msec));
    return r;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day)
{
    // The split rounds to the millisecond and may carry into the next day. DecodeTime uses the
    // same split, so a moment just before midnight decodes as the next date at 0:00 in both.
    CivilFromDays(SplitDateTime(dt).day - kDateDelta, year, month, day);
}

void DecodeDate(TDateTime dt, Word& year, Word& month, Word& day)
{
    int y, m, d;
    DecodeDate(dt, y, m, d);
    year = Word(y);
    month = Word(m);
    day = Word(d);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec)
{
    int64_t ms = SplitDateTime(dt).ms;
    msec = int(ms % 1000);
    sec = int(ms / 1000 % 60);
    min = int(ms / 60000 % 60);
    hour = int(ms / 3600000);
}

void DecodeTime(TDateTime dt, Word& hour, Word& min, Word& sec, Word& msec)
{
    int h, m, s, z;
    DecodeTime(dt, h, m, s, z);
    hour = Word(h);
    min = Word(m);
    sec = Word(s);
    msec = Word(z);
}

int DayOfWeek(TDateTime dt)
{
    // 1899-12-30 was a Saturday (7).
    int64_t d = SplitDateTime(dt).day;
    // Day 0 gives 6 + 1 = 7. The second modulo is for negative days, where % yields a negative
    // remainder: day -7 gives -1, then 6, then 7 again.
    return int(((d + 6) % 7 + 7) % 7) + 1;
}

std::string LongDayName(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        throw EConvertError("Kein Wochentag: " + std::to_string(dayOfWeek));
    return kDayLong[dayOfWeek - 1];
}

TDateTime IncMonth(TDateTime dt, int months)
{
    int y, m, d;
    DecodeDate(dt, y, m, d);
    // Months counted from year 0, so the step crosses year ends by plain division. 31.01.2024 plus
    // one month gives 24289, which is year 2024, month 2.
    int total = y * 12 + (m - 1) + months;
    y = total / 12;
    m = total % 12 + 1;
    // A day the target month lacks becomes its last day; in the example above, 31 becomes 29.
    d = std::min(d, DaysInMonth(y, m));
    Split s = SplitDateTime(dt);
    return Combine(DaysFromCivil(y, m, d) + kDateDelta, s.ms);
}

int YearsBetweenDates(TDateTime birth, TDateTime dt)
{
    int by, bm, bd, y, m, d;
    DecodeDate(birth, by, bm, bd);
    DecodeDate(dt, y, m, d);
    int years = y - by;
    // The birthday in year y has not come yet. Someone born on 29 February turns a year older on 1
    // March in common years. The result is negative when dt lies years before birth.
    if (m < bm || (m == bm && d < bd))
        --years;
    return years;
}

std::string FormatDateTime(std::string_view p, TDateTime dt)
{
    int y, mo, d, h, mi, s, z;
    // Decoded before the pattern is looked at, so an invalid value throws EConvertError even for a
    // pattern of plain text.
    DecodeDate(dt, y, mo, d);
    DecodeTime(dt, h, mi, s, z);
    std::string out;
    bool lastWasHour = false;
    for (std::size_t i = 0; i < p.size();) {
        char c = p[i];
        char lc = char(c | 0x20);
        if (c == '"' || c == '\'') {
            // Without a closing quote the rest of the pattern is taken as text, and i then passes
            // the end and stops the loop.
            std::size_t end = p.find(c, i + 1);
            if (end == std::string_view::npos)
                end = p.size();
            out.append(p.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // Letters are taken as a whole run, other characters byte by byte, so UTF-8 text outside
        // quotes is copied unchanged.
        int n = (lc >= 'a' && lc <= 'z') ? Count(p, i, lc) : 1;
        switch (c == '/' || c == ':' ? c : lc) {
        case '/': out += '.'; break;
        case ':': out += ':'; break;
        case 'd':
            if (n <= 2)
                out += Pad(d, n);
            else if (n == 3)
                out += kDayShort[DayOfWeek(dt) - 1];
            else if (n == 4)
                out += kDayLong[DayOfWeek(dt) - 1];
            else if (n == 5)
                out += FormatDateTime("dd/mm/yyyy", dt);
            else
                out += FormatDateTime("dddd, d. mmmm yyyy", dt);
            break;
        case 'y': out += n <= 2 ? Pad(y % 100, 2) : Pad(y, 4); break;
        case 'm':
            // "m" after an hour is minutes.
            if (lastWasHour && n <= 2)
                out += Pad(mi, n);
            else if (n <= 2)
                out += Pad(mo, n);
            else
                out += n == 3 ? kMonthShort[mo - 1] : kMonthLong[mo - 1];
            break;
        case 'h': out += Pad(h, std::min(n, 2)); break;
        case 'n': out += Pad(mi, std::min(n, 2)); break;
        case 's': out += Pad(s, std::min(n, 2)); break;
        // 7 ms gives "7" for z and "007" for zzz.
        case 'z': out += Pad(z, n >= 3 ? 3 : 1); break;
        case 't':
            out += n == 1 ? FormatDateTime("hh:nn", dt) : FormatDateTime("hh:nn:ss", dt);
            break;
        // Recursion ends there, as DateTimeToStr uses patterns without c or t.
        case 'c': out += DateTimeToStr(dt); break;
        default: out.append(p.substr(i, n)); break;
        }
        // Separators and quoted text leave the flag alone, so the mm in "hh:mm" means minutes.
        // Another letter clears it, the m itself included: in "hh:mm dd.mm" the second mm is the
        // month.
        if (lc == 'h')
            lastWasHour = true;
        else if (lc >= 'a' && lc <= 'z')
            lastWasHour = false;
        i += n;
    }
    return out;
}

std::string DateToStr(TDateTime dt)
{
    return FormatDateTime("dd/mm/yyyy", dt);
}

std::string TimeToStr(TDateTime dt)
{
    return FormatDateTime("hh:nn:ss", dt);
}

std::string DateTimeToStr(TDateTime dt)
{
    // Compares the rounded milliseconds, so a value 0.3 ms past midnight still shows the date
    // alone.
    return SplitDateTime(dt).ms == 0 ? DateToStr(dt) : FormatDateTime("dd/mm/yyyy hh:nn:ss", dt);
}

namespace {

// Reads up to maxDigits digits; false when none.
bool ReadNumber(std::string_view s, std::size_t& i, int maxDigits, int& value, int& digits)
{
    value = 0;
    digits = 0;
    // Digits beyond maxDigits are left unread for the caller to stumble over: in "123.1.2020" the
    // day is 12 and the 3 is not the expected dot.
    while (i < s.size() && digits < maxDigits && s[i] >= '0' && s[i] <= '9') {
        value = value * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    return digits > 0;
}

// Reads a date at i and leaves i behind it. On failure i may already have moved, so a caller
// trying another form must reset it.
bool ParseDate(std::string_view s, std::size_t& i, TDateTime& r)
{
    int d, m, y, nd, nm, ny;
    if (!ReadNumber(s, i, 2, d, nd) || i >= s.size() || s[i++] != '.')
        return false;
    if (!ReadNumber(s, i, 2, m, nm))
        return false;
    // A second dot demands a year, so "1.2." fails while "1.2" means the current year.
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!ReadNumber(s, i, 4, y, ny) || ny == 3)
            return false;
        // 49 becomes 2049 and 50 becomes 1950.
        if (ny <= 2)
            y += y < 50 ? 2000 : 1900;
    } else {
        int cm;
        // Just the year is wanted; cm and nd take the current month and day so that the parsed m
        // and d survive.
        DecodeDate(Date(), y, cm, nd);
    }
    return TryEncodeDate(y, m, d, r);
}

bool ParseTime(std::string_view s, std::size_t& i, TDateTime& r)
{
    int h, m, sec = 0, ms = 0, n;
    if (!ReadNumber(s, i, 2, h, n) || i >= s.size() || s[i++] != ':' || !ReadNumber(s, i, 2, m, n))
        return false;
    if (i < s.size() && s[i] == ':') {
        ++i;
        if (!ReadNumber(s, i, 2, sec, n))
            return false;
        if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
            ++i;
            if (!ReadNumber(s, i, 3, ms, n))
                return false;
            // The digits are a decimal fraction: ".5" is 500 ms and ".25" is 250 ms.
            ms *= n == 1 ? 100 : n == 2 ? 10 : 1;
        }
    }
    return TryEncodeTime(h, m, sec, ms, r);
}

}  // namespace

bool TryStrToDate(std::string_view s, TDateTime& result)
{
    std::string t = Trim(s);
    std::size_t i = 0;
    // Text left after the date makes this false although result was already set, so result counts
    // only when true is returned.
    return ParseDate(t, i, result) && i == t.size();
}

bool TryStrToDateTime(std::string_view s, TDateTime& result)
{
    std::string t = Trim(s);
    std::size_t i = 0;
    TDateTime date, time;
    // Text that is no date may be a time alone, which yields a value on day 0.
    if (!ParseDate(t, i, date)) {
        i = 0;
        if (!ParseTime(t, i, time) || i != t.size())
            return false;
        result = time;
        return true;
    }
    while (i < t.size() && t[i] == ' ')
        ++i;
    if (i < t.size() && !ParseTime(t, i, time))
        return false;
    if (i != t.size())
        return false;
    // Combine is needed because plain addition goes wrong before the epoch: 29.12.1899 06:00 is
    // -1.25, while -1 + 0.25 would be -0.75.
    result = Combine(int64_t(date.Val()), std::llround(time.Val() * kMsPerDay));
    return true;
}

TDateTime StrToDate(std::string_view s)
{
    TDateTime r;
    if (!TryStrToDate(s, r))
        throw EConvertError("'" + std::string(s) + "' ist kein gültiges Datum");
    return r;
}

TDateTime StrToTime(std::string_view s)
{
    std::string t = Trim(s);
    std::size_t i = 0;
    TDateTime r;
    if (!ParseTime(t, i, r) || i != t.size())
        throw EConvertError("'" + std::string(s) + "' ist keine gültige Zeit");
    return r;
}

TDateTime StrToDateTime(std::string_view s)
{
    TDateTime r;
    if (!TryStrToDateTime(s, r))
        throw EConvertError("'" + std::string(s) + "' ist kein gültiges Datum und Uhrzeit");
    return r;
}

int32_t FbDateFromDateTime(TDateTime dt)
{
    // 1970-01-01 is day 25569 and becomes 40587.
    return int32_t(SplitDateTime(dt).day + kFbDateDelta);
}

uint32_t FbTimeFromDateTime(TDateTime dt)
{
    // At most 863999990, which fits 32 bits.
    return uint32_t(SplitDateTime(dt).ms * 10);
}

FbTimestamp FbTimestampFromDateTime(TDateTime dt)
{
    Split s = SplitDateTime(dt);
    return {int32_t(s.day + kFbDateDelta), uint32_t(s.ms * 10)};
}

TDateTime DateTimeFromFbDate(int32_t date)
{
    return double(int64_t(date) - kFbDateDelta);
}

TDateTime DateTimeFromFbTime(uint32_t time)
{
    // Division drops what is finer than a millisecond; the modulo keeps the result below one day.
    return double((time / 10) % kMsPerDay) / kMsPerDay;
}

TDateTime DateTimeFromFbTimestamp(FbTimestamp ts)
{
    // Date 40587 with time 216000000 gives day 25569 and 21600000 ms, hence 25569.25.
    return Combine(int64_t(ts.date) - kFbDateDelta, (ts.time / 10) % kMsPerDay);
}
