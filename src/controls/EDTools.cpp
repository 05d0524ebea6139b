/*
 * Reads numbers from typed text: integers go through the float reading, which hands the text to
 * TryTypedFloat, and the forms without a success flag turn failure into 0.
 */
#include "controls/EDTools.h"

#include <climits>
#include <cmath>

#include "platform/ui/DecimalSeparator.h"

TEDTools::TEDTools(TComponent* owner)
    : TComponent(owner),
      TVersionMembers(TVersionInfo("EDTools", VersionNumber(1, 7, 0), "16.11.2001"))
{
}

int TEDTools::StrToIntEx(const std::string& text) const
{
    int v = 0;
    return TryStrToIntEx(text, v) ? v : 0;
}

double TEDTools::StrToFloatEx(const std::string& text) const
{
    double v = 0;
    return TryStrToFloatEx(text, v) ? v : 0.0;
}

bool TEDTools::TryStrToIntEx(const std::string& text, int& value) const
{
    double v = 0;
    if (!TryStrToFloatEx(text, v))
        return false;
    v = std::trunc(v);
    // Clamped before the cast, as converting a double outside int's range is undefined: 3e9 gives
    // INT_MAX.
    value = v <= double(INT_MIN) ? INT_MIN : v >= double(INT_MAX) ? INT_MAX : int(v);
    return true;
}

bool TEDTools::TryStrToFloatEx(const std::string& text, double& value) const
{
    return TryTypedFloat(text, value);
}
