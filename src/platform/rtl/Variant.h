#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

ORVANO_DECLARE_EXCEPTION(EVariantError, Exception);

enum TVarType {
    varEmpty,
    varNull,
    varBoolean,
    varSmallint,
    varInteger,
    varInt64,
    varSingle,
    varDouble,
    varDate,
    varString
};

// A value of one of the database and property types. Conversions that fail
// raise EVariantError; Null converts to nothing but the empty string.
class Variant {
public:
    Variant() = default;
    Variant(bool v) : v_(v) {}
    Variant(int16_t v) : v_(v) {}
    Variant(int32_t v) : v_(v) {}
    Variant(uint32_t v) : v_(int64_t(v)) {}
    Variant(long v) : v_(int64_t(v)) {}
    Variant(long long v) : v_(int64_t(v)) {}
    Variant(float v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(TDateTime v) : v_(v) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(std::string v) : v_(std::move(v)) {}

    static Variant Null();
    static Variant Empty() { return Variant(); }

    TVarType VarType() const;
    bool IsEmpty() const { return VarType() == varEmpty; }
    bool IsNull() const { return VarType() == varNull; }
    bool IsEmptyOrNull() const { return IsEmpty() || IsNull(); }
    bool IsNumeric() const;
    bool IsString() const { return VarType() == varString; }
    bool IsDate() const { return VarType() == varDate; }

    std::string AsString() const;
    int32_t AsInteger() const;
    int64_t AsInt64() const;
    double AsDouble() const;
    bool AsBool() const;
    TDateTime AsDateTime() const;

    bool operator==(const Variant& other) const;

    // Name of a variant type, as used in error messages ("Integer").
    static const char* TypeName(TVarType t);

private:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    [[noreturn]] void ConversionError(TVarType target) const;

    std::variant<std::monostate, NullTag, bool, int16_t, int32_t, int64_t, float, double, TDateTime,
                 std::string>
        v_;
};

// Text of a variant; Null and Empty give "".
std::string VarToStr(const Variant& v);
