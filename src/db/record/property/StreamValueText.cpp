/*
 * Converts numbers with to_chars and from_chars, which ignore the locale, and only exchanges point
 * and comma; dates go through the platform's date routines.
 */
#include "db/record/property/StreamValueText.h"

#include <charconv>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace {

template <class T>
std::string ShortestText(T value)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, res.ptr);
    for (char& c : s)
        if (c == '.')
            c = ',';
    return s;
}

}  // namespace

std::string FloatText(double value)
{
    return ShortestText(value);
}
// Not widened to double first: 0.1f gives "0,1", while its double value would give
// "0,10000000149011612".
std::string SingleText(float value)
{
    return ShortestText(value);
}

double ParseFloatText(std::string_view text)
{
    std::string t = Trim(text);
    for (char& c : t)
        if (c == ',')
            c = '.';
    // from_chars does not accept a leading plus sign, so it is stepped over.
    const char* first = t.data();
    if (!t.empty() && t[0] == '+')
        ++first;
    double v = 0;
    auto res = std::from_chars(first, t.data() + t.size(), v);
    // The whole text must be used up: "1.234,5" becomes "1.234.5", stops at the second point and
    // throws.
    if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size())
        throw EConvertError("'" + std::string(text) + "' ist kein gültiger Gleitkommawert");
    return v;
}

std::string DateTimeText(TDateTime value)
{
    // The separators are quoted so that they are taken literally; nn is minutes, since mm is the
    // month.
    return FormatDateTime("dd\".\"mm\".\"yyyy hh\":\"nn\":\"ss", value);
}

TDateTime ParseDateTimeText(std::string_view text)
{
    return StrToDateTime(text);
}
