#include "controls/EDTools.h"

#include <climits>
#include <cmath>

#include "controls/DecimalSeparator.h"

TEDTools::TEDTools(TComponent* owner)
    : TComponent(owner),
      TVersionMembers(TVersionInfo("EDTools", VersionNumber(1, 7, 0), "16.11.2001"))
{
}

int TEDTools::StrToIntEx(const std::string& text) const
{
    double v = 0;
    if (!TryTextToFloat(text, DecimalSeparator(), v))
        return 0;
    v = std::trunc(v);
    if (v <= double(INT_MIN))
        return INT_MIN;
    if (v >= double(INT_MAX))
        return INT_MAX;
    return int(v);
}

double TEDTools::StrToFloatEx(const std::string& text) const
{
    // A "." typed under a "," setting counts as the decimal mark; it is
    // handed on as the user's own separator, so "2.75" also reads under ".".
    const char separator = DecimalSeparator();
    std::string t = text;
    if (const auto dot = t.find('.'); dot != std::string::npos)
        t[dot] = separator;
    double v = 0;
    return TryTextToFloat(t, separator, v) ? v : 0.0;
}
