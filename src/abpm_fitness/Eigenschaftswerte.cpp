/*
 * Conversions between stored values and plain types. The Variant readers test for empty or NULL
 * first, so the conversion itself is reached only with a real value.
 */
#include "abpm_fitness/Eigenschaftswerte.h"

#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Utf8.h"
#include "platform/rtl/Variant.h"

int32_t AlsInt(const Variant& v)
{
    return v.IsEmptyOrNull() ? 0 : v.AsInteger();
}

double AlsDouble(const Variant& v)
{
    return v.IsEmptyOrNull() ? 0.0 : v.AsDouble();
}

bool AlsBool(const Variant& v)
{
    return !v.IsEmptyOrNull() && v.AsBool();
}

TDateTime AlsDatum(const Variant& v)
{
    return v.IsEmptyOrNull() ? TDateTime(0.0) : v.AsDateTime();
}

int32_t LeseInt32(TStream& s)
{
    // Zeroed beforehand, so a short read leaves the missing high bytes at 0: 2C 01 alone gives
    // 300.
    uint8_t b[4] = {};
    s.Read(b, sizeof b);
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                   uint32_t(b[3]) << 24);
}

uint8_t ErstesZeichen(const std::string& utf8)
{
    if (utf8.empty())
        return 0;
    std::size_t laenge = 0;
    // Only the first character is converted, so later ones without a CP1252 code do no harm.
    orvano_utf8::DecodeUtf8(utf8, laenge);
    return uint8_t(Cp1252FromUtf8Exact(std::string_view(utf8).substr(0, laenge)).front());
}

std::string ZeichenText(uint8_t cp1252)
{
    return cp1252 == 0 ? std::string() : Utf8FromCp1252(std::string(1, char(cp1252)));
}
