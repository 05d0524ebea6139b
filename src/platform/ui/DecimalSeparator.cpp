#include "platform/ui/DecimalSeparator.h"

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

#include "platform/rtl/Strings.h"

namespace {

char LocaleSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    return point == "," ? ',' : '.';
}

std::atomic<char>& Separator()
{
    static std::atomic<char> separator{LocaleSeparator()};
    return separator;
}

}  // namespace

char DecimalSeparator()
{
    return Separator().load();
}

void SetDecimalSeparator(char separator)
{
    Separator().store(separator);
}

bool TryTextToFloat(std::string_view text, char separator, double& value)
{
    // The shared parser takes either mark; here only the user's separator counts.
    std::string t = Trim(text);
    if (t.rfind("+-", 0) == 0)
        return false;
    bool seenSeparator = false;
    for (char& c : t) {
        if (c == separator) {
            if (seenSeparator)
                return false;
            seenSeparator = true;
            c = '.';
        } else if (c == '.' || c == ',') {
            return false;
        }
    }
    return TryStrToFloat(t, value);
}

bool TryTypedFloat(std::string_view text, double& value)
{
    std::string t(text);
    for (char& c : t)
        if (c == ',')
            c = '.';
    return TryTextToFloat(t, '.', value);
}

namespace {

// A number text with "," or "." as its decimal mark in the user's form.
std::string UserForm(std::string s, char separator)
{
    for (char& c : s) {
        if (c == ',' || c == '.')
            c = separator;
        else if (c == 'e')
            c = 'E';
    }
    return s;
}

}  // namespace

std::string FloatToText(double value, char separator)
{
    return UserForm(FloatToStr(value), separator);
}

std::string SingleToText(float value, char separator)
{
    if (!std::isfinite(value))
        return FloatToText(value, separator);
    char buf[64];
    // The fewest digits that read back as the same float.
    char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general).ptr;
    return UserForm(std::string(buf, end), separator);
}

std::string StoredNumberText(double value)
{
    // A float column's digits beyond its seventh are no one's.
    const auto single = static_cast<float>(value);
    if (std::isfinite(value) && static_cast<double>(single) == value && value != std::trunc(value))
        return SingleToText(single, DecimalSeparator());
    return FloatToText(value, DecimalSeparator());
}

std::string FixedToText(double value, int decimals, char separator)
{
    char buf[400];  // the longest finite double with up to 17 decimals fits
    decimals = std::clamp(decimals, 0, 17);
    char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals).ptr;
    std::string s(buf, std::size_t(end - buf));
    for (char& c : s)
        if (c == '.')
            c = separator;
    return s;
}
