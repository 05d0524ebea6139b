/*
 * Gives one column of an in-memory table typed access while holding no row data itself. Reads ask
 * the table for the value at the field's index and turn it into the requested type. Writes run the
 * other way: the value is converted to the field's type first and only then handed to the table's
 * edit buffer, so a value that fails to convert leaves the buffer as it was.
 */
#include "platform/ui/MemoryField.h"

#include <limits>

#include "platform/rtl/Strings.h"
#include "platform/ui/MemoryTable.h"

namespace {

Variant ConvertTo(TMemFieldType type, const Variant& value)
{
    switch (type) {
    case TMemFieldType::String: return Variant(value.AsString());
    case TMemFieldType::Smallint: {
        const int32_t v = value.AsInteger();
        // Checked before the cast, which would otherwise wrap: 40000 would be stored as -25536.
        if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
            throw EVariantError("Wert außerhalb des Bereichs");
        return Variant(static_cast<int16_t>(v));
    }
    case TMemFieldType::Integer: return Variant(value.AsInteger());
    case TMemFieldType::Largeint: return Variant(static_cast<long long>(value.AsInt64()));
    case TMemFieldType::Boolean: return Variant(value.AsBool());
    case TMemFieldType::Float: return Variant(value.AsDouble());
    case TMemFieldType::DateTime: return Variant(value.AsDateTime());
    }
    // Reached only by a type value outside the enumerators.
    return value;
}

}  // namespace

TMemoryField::TMemoryField(TMemoryTable& table, int index, std::string name, TMemFieldType type,
                           int size)
    : table_(table), index_(index), name_(std::move(name)), type_(type), size_(size)
{
}

void TMemoryField::SetDisplayValues(std::string_view values)
{
    // "Ja;Nein" gives "Ja" and "Nein"; without a semicolon the whole text stands for true and
    // false shows as empty.
    const std::size_t semicolon = values.find(';');
    trueText_ = std::string(values.substr(0, semicolon));
    falseText_ = semicolon == std::string_view::npos ? std::string()
                                                     : std::string(values.substr(semicolon + 1));
}

Variant TMemoryField::Value() const
{
    return table_.Read(index_);
}

Variant TMemoryField::PostedValue() const
{
    return table_.ReadPosted(index_);
}

void TMemoryField::SetValue(const Variant& value)
{
    table_.Write(index_, Convert(value));
}

Variant TMemoryField::Convert(const Variant& value) const
{
    // Null skips the conversion, so a field of any type can be cleared.
    if (value.IsEmptyOrNull())
        return Variant::Null();
    try {
        return ConvertTo(type_, value);
    } catch (const EVariantError&) {
        // Reraised as the table's own error type, which Locate catches to treat an unconvertible
        // key as no match.
        throw EMemoryTableError(
            Format("'%s' ist kein gültiger Wert für das Feld '%s'", VarToStr(value), name_));
    }
}

std::string TMemoryField::AsString() const
{
    return VarToStr(Value());
}

int32_t TMemoryField::AsInteger() const
{
    const Variant v = Value();
    // Null reads as 0 here, as in the other numeric getters; only IsNull tells the two apart.
    return v.IsEmptyOrNull() ? 0 : v.AsInteger();
}

int64_t TMemoryField::AsLargeInt() const
{
    const Variant v = Value();
    return v.IsEmptyOrNull() ? 0 : v.AsInt64();
}

bool TMemoryField::AsBoolean() const
{
    const Variant v = Value();
    return !v.IsEmptyOrNull() && v.AsBool();
}

double TMemoryField::AsFloat() const
{
    const Variant v = Value();
    return v.IsEmptyOrNull() ? 0.0 : v.AsDouble();
}

TDateTime TMemoryField::AsDateTime() const
{
    const Variant v = Value();
    return v.IsEmptyOrNull() ? TDateTime(0.0) : v.AsDateTime();
}

std::string TMemoryField::FormatValue(const Variant& value) const
{
    if (value.IsEmptyOrNull())
        return {};
    switch (type_) {
    case TMemFieldType::Boolean: return value.AsBool() ? trueText_ : falseText_;
    case TMemFieldType::Float: return FloatToStr(value.AsDouble());
    case TMemFieldType::DateTime: return DateTimeToStr(value.AsDateTime());
    default: return value.AsString();
    }
}
