#include "db/record/messages/ValueText.h"

#include <cmath>

#include "db/record/property/edcEigenschaft.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DecimalSeparator.h"

namespace {

// A fraction a float holds exactly is taken for a float's value, as a float
// column gives it back (its digits beyond the seventh are no one's).
std::string NumberText(double v)
{
    const auto single = static_cast<float>(v);
    if (std::isfinite(v) && static_cast<double>(single) == v && v != std::trunc(v))
        return SingleToText(single, DecimalSeparator());
    return FloatToText(v, DecimalSeparator());
}

}  // namespace

std::string ValueText(const TEigenschaft& e, const Variant& v)
{
    switch (v.VarType()) {
    case varSmallint:
    case varInteger:
    case varInt64: return IntToStr(v.AsInt64());
    case varSingle:
    case varDouble: return NumberText(v.AsDouble());
    case varDate:
        return e.asFormat.empty() ? DateTimeToStr(v.AsDateTime())
                                  : FormatDateTime(e.asFormat, v.AsDateTime());
    case varString: return v.AsString();
    default: return {};
    }
}
