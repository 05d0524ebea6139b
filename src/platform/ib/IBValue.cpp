/*
 * Builds the typed getters on the single virtual AsVariant: each one that returns a number, date
 * or boolean fetches the value once and swaps null or empty for a zero value before it converts.
 */
#include "platform/ib/IBValue.h"

#include "platform/rtl/Stream.h"

std::string TIBValueReader::AsString() const
{
    return VarToStr(AsVariant());
}

int32_t TIBValueReader::AsInteger() const
{
    const Variant v = AsVariant();
    return v.IsEmptyOrNull() ? 0 : v.AsInteger();
}

int64_t TIBValueReader::AsInt64() const
{
    const Variant v = AsVariant();
    return v.IsEmptyOrNull() ? 0 : v.AsInt64();
}

double TIBValueReader::AsDouble() const
{
    const Variant v = AsVariant();
    return v.IsEmptyOrNull() ? 0.0 : v.AsDouble();
}

TDateTime TIBValueReader::AsDateTime() const
{
    const Variant v = AsVariant();
    return v.IsEmptyOrNull() ? TDateTime() : v.AsDateTime();
}

bool TIBValueReader::AsBoolean() const
{
    const Variant v = AsVariant();
    return v.IsEmptyOrNull() ? false : v.AsBool();
}

void TIBValueWriter::LoadFromStream(TStream& source)
{
    // Size counts the whole stream, so reading has to begin at 0 wherever the caller left the
    // position.
    source.SetPosition(0);
    SetValue(Variant(source.ReadBytes(source.Size())));
}
