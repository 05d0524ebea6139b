#include "db/record/messages/ValueText.h"

#include "db/record/property/edcEigenschaft.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DecimalSeparator.h"

std::string ValueText(const TEigenschaft& e, const Variant& v)
{
    switch (v.VarType()) {
    case varSmallint:
    case varInteger:
    case varInt64: return IntToStr(v.AsInt64());
    case varSingle:
    case varDouble: return StoredNumberText(v.AsDouble());
    case varDate:
        return e.asFormat.empty() ? DateTimeToStr(v.AsDateTime())
                                  : FormatDateTime(e.asFormat, v.AsDateTime());
    case varString: return v.AsString();
    default: return {};
    }
}
