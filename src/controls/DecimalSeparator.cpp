/*
 * Holds one process-wide decimal separator and converts numbers to and from text with a separator
 * the caller passes. The two conversions never consult the stored one; they swap the passed
 * character with the point that from_chars and to_chars use. The locale is asked once, at the
 * first access, and a later store replaces its answer.
 */
#include "controls/DecimalSeparator.h"

#include <QLocale>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>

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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

char DecimalSeparator() { return Separator().load(); }

void SetDecimalSeparator(char separator) { Separator().store(separator); }

bool TryTextToFloat(std::string_view text, char separator, double& value)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    std::string t(text);
    bool seenSeparator = false;
    // Letters other than e are refused here, so "inf" and "nan" never reach from_chars. With ','
    // as separator "1,5" becomes "1.5", while "1.5" is refused.
    for (char& c : t) {
        if (c == separator) {
            if (seenSeparator)
                return false;
            seenSeparator = true;
            c = '.';
        } else if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E')) {
            return false;
        }
    }
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (first != last && *first == '+') {
        ++first;  // from_chars takes no plus sign
        // With the plus skipped, "+-5" would otherwise be read as -5.
        if (first != last && *first == '-')
            return false;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec != std::errc() || end != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

std::string FloatToText(double value, char separator)
{
    char buf[64];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s = ec == std::errc() ? std::string(buf, end) : std::string("0");
    for (char& c : s) {
        if (c == '.')
            c = separator;
        else if (c == 'e')
            c = 'E';
    }
    return s;
}
