/*
 * Converts a tagged value between the types it may hold. Each conversion switches on VarType and
 * ends in a value or in ConversionError, which throws EVariantError. They lean on one another:
 * AsInteger narrows AsInt64, which rounds what AsDouble returns. Empty and Null differ: Empty
 * converts to 0 or False, while Null converts only to an empty string and otherwise throws.
 */
#include "platform/rtl/Variant.h"

#include <cmath>
#include <limits>

#include "platform/rtl/Strings.h"

Variant Variant::Null()
{
    Variant v;
    v.v_ = NullTag{};
    return v;
}

TVarType Variant::VarType() const
{
    // Works only while the alternatives of v_ stand in the order of the TVarType values.
    return static_cast<TVarType>(v_.index());
}

const char* Variant::TypeName(TVarType t)
{
    // Indexed by the type value without a range check, so names must keep the enum's order.
    static const char* const kNames[] = {"Empty", "Null",   "Boolean", "Smallint", "Integer",
                                         "Int64", "Single", "Double",  "Date",     "String"};
    return kNames[t];
}

void Variant::ConversionError(TVarType target) const
{
    throw EVariantError(Format("Variante des Typs (%s) konnte nicht in Typ (%s) konvertiert werden",
                               TypeName(VarType()), TypeName(target)));
}

bool Variant::IsNumeric() const
{
    TVarType t = VarType();
    // Relies on the numeric types being contiguous in the enum. Boolean and Date fall outside, as
    // does a string of digits.
    return t >= varSmallint && t <= varDouble;
}

std::string Variant::AsString() const
{
    switch (VarType()) {
    case varEmpty:
    case varNull: return {};
    case varBoolean: return std::get<bool>(v_) ? "True" : "False";
    case varSmallint: return IntToStr(std::get<int16_t>(v_));
    case varInteger: return IntToStr(std::get<int32_t>(v_));
    case varInt64: return IntToStr(std::get<int64_t>(v_));
    // 0.1f widened to double would show as 0,100000001490116 with FloatToStr's fifteen digits;
    // seven give 0,1.
    case varSingle: {
        // The float's own shortest decimal form, not the widened double's.
        std::string s = Format("%.7g", double(std::get<float>(v_)));
        for (char& c : s)
            if (c == '.')
                c = ',';
        return s;
    }
    case varDouble: return FloatToStr(std::get<double>(v_));
    case varDate: return DateTimeToStr(std::get<TDateTime>(v_));
    case varString: return std::get<std::string>(v_);
    }
    return {};
}

int64_t Variant::AsInt64() const
{
    switch (VarType()) {
    case varEmpty: return 0;
    // True is -1, not 1, and AsDouble agrees.
    case varBoolean: return std::get<bool>(v_) ? -1 : 0;
    case varSmallint: return std::get<int16_t>(v_);
    case varInteger: return std::get<int32_t>(v_);
    case varInt64: return std::get<int64_t>(v_);
    case varString: {
        // Integer parsing comes first to keep every digit: "9007199254740993" would lose its last
        // one through a double. Text such as "2,5" then goes the floating-point way and gives 2.
        int64_t r = 0;
        if (TryStrToInt64(std::get<std::string>(v_), r))
            return r;
        double d = 0;
        if (!TryStrToFloat(std::get<std::string>(v_), d))
            ConversionError(varInt64);
        return Variant(d).AsInt64();
    }
    case varSingle:
    case varDouble:
    case varDate: {
        // Banker's rounding, like the original runtime.
        double d = std::nearbyint(AsDouble());
        // The negated test also catches NaN. The upper bound is 2^63 itself and is excluded, since
        // casting it to int64_t would be undefined.
        if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18))
            ConversionError(varInt64);
        return int64_t(d);
    }
    default: ConversionError(varInt64);
    }
}

int32_t Variant::AsInteger() const
{
    int64_t v = 0;
    // Caught and raised again so that the message names Integer as the target, not Int64.
    try {
        v = AsInt64();
    } catch (const EVariantError&) {
        ConversionError(varInteger);
    }
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        ConversionError(varInteger);
    return int32_t(v);
}

double Variant::AsDouble() const
{
    switch (VarType()) {
    case varEmpty: return 0.0;
    case varBoolean: return std::get<bool>(v_) ? -1.0 : 0.0;
    case varSmallint: return std::get<int16_t>(v_);
    case varInteger: return std::get<int32_t>(v_);
    case varInt64: return double(std::get<int64_t>(v_));
    case varSingle: return std::get<float>(v_);
    case varDouble: return std::get<double>(v_);
    case varDate: return std::get<TDateTime>(v_).Val();
    case varString: {
        double d = 0;
        if (!TryStrToFloat(std::get<std::string>(v_), d))
            ConversionError(varDouble);
        return d;
    }
    default: ConversionError(varDouble);
    }
}

bool Variant::AsBool() const
{
    switch (VarType()) {
    case varEmpty: return false;
    case varBoolean: return std::get<bool>(v_);
    case varString: {
        const std::string& s = std::get<std::string>(v_);
        // The words are tried in any case, then a number: "0,0" is False, "-1" is True, and other
        // text throws.
        if (SameText(s, "True"))
            return true;
        if (SameText(s, "False"))
            return false;
        double d = 0;
        if (!TryStrToFloat(s, d))
            ConversionError(varBoolean);
        return d != 0.0;
    }
    case varNull: ConversionError(varBoolean);
    default: return AsDouble() != 0.0;
    }
}

TDateTime Variant::AsDateTime() const
{
    switch (VarType()) {
    case varDate: return std::get<TDateTime>(v_);
    case varString: {
        TDateTime r;
        if (!TryStrToDateTime(std::get<std::string>(v_), r))
            ConversionError(varDate);
        return r;
    }
    // Must be refused before the default branch, where AsDouble would turn True into the date
    // value -1 and report Null as a failed conversion to Double.
    case varNull:
    case varBoolean: ConversionError(varDate);
    default: return AsDouble();
    }
}

bool Variant::operator==(const Variant& other) const
{
    // The held types must match as well: Integer 1 and Double 1.0 are unequal, and so are Empty
    // and Null.
    return v_ == other.v_;
}

std::string VarToStr(const Variant& v)
{
    return v.AsString();
}
