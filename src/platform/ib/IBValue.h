#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

class TStream;

// Typed reading of one value (field, parameter). A null value reads as "",
// 0 or 0.0; AsVariant gives Null.
class TIBValueReader {
public:
    virtual Variant AsVariant() const = 0;
    virtual bool IsNull() const { return AsVariant().IsEmptyOrNull(); }

    std::string AsString() const;
    int32_t AsInteger() const;
    int64_t AsInt64() const;
    double AsDouble() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    Variant Value() const { return AsVariant(); }

protected:
    ~TIBValueReader() = default;
};

// Typed writing of one value; SetValue is where every setter ends.
class TIBValueWriter {
public:
    virtual void SetValue(const Variant& v) = 0;

    void SetAsString(std::string v) { SetValue(Variant(std::move(v))); }
    void SetAsInteger(int32_t v) { SetValue(Variant(v)); }
    void SetAsInt64(int64_t v) { SetValue(Variant(static_cast<long long>(v))); }
    void SetAsDouble(double v) { SetValue(Variant(v)); }
    void SetAsDateTime(TDateTime v) { SetValue(Variant(v)); }
    void SetAsBoolean(bool v) { SetValue(Variant(v)); }
    void Clear() { SetValue(Variant::Null()); }
    // Takes the whole content of the stream (from its start) as blob bytes.
    void LoadFromStream(TStream& source);

protected:
    ~TIBValueWriter() = default;
};
