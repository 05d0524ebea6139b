#pragma once
// A typed field of an in-memory table. Reading gives the current row's value
// (or the row being edited); writing needs the table in edit or insert mode.

#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

enum class TMemFieldType { String, Smallint, Integer, Largeint, Boolean, Float, DateTime };

class TMemoryTable;

class TMemoryField {
public:
    TMemoryField(TMemoryTable& table, int index, std::string name, TMemFieldType type, int size);
    TMemoryField(const TMemoryField&) = delete;
    TMemoryField& operator=(const TMemoryField&) = delete;

    const std::string& FieldName() const { return name_; }
    TMemFieldType DataType() const { return type_; }
    // Characters a string field's edits take (0: no limit); a longer value
    // is kept whole.
    int Size() const { return size_; }
    int Index() const { return index_; }
    TMemoryTable& Table() const { return table_; }

    // Grid settings
    std::string DisplayLabel() const { return label_.empty() ? name_ : label_; }
    void SetDisplayLabel(std::string label) { label_ = std::move(label); }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    int DisplayWidth() const { return displayWidth_; }
    void SetDisplayWidth(int pixels) { displayWidth_ = pixels; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Boolean texts "true;false", e.g. "X;" shows true as X and false empty.
    void SetDisplayValues(std::string_view values);

    Variant Value() const;
    // The current row's value as posted, before the edits of the row being
    // edited; Null while a row is inserted.
    Variant PostedValue() const;
    void SetValue(const Variant& value);
    bool IsNull() const { return Value().IsNull(); }
    void Clear() { SetValue(Variant::Null()); }

    std::string AsString() const;
    int32_t AsInteger() const;
    int64_t AsLargeInt() const;
    bool AsBoolean() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    void SetAsString(const std::string& v) { SetValue(Variant(v)); }
    void SetAsInteger(int32_t v) { SetValue(Variant(v)); }
    void SetAsLargeInt(int64_t v) { SetValue(Variant(static_cast<long long>(v))); }
    void SetAsBoolean(bool v) { SetValue(Variant(v)); }
    void SetAsFloat(double v) { SetValue(Variant(v)); }
    void SetAsDateTime(TDateTime v) { SetValue(Variant(v)); }

    // The current row's value as a grid shows it.
    std::string DisplayText() const { return FormatValue(Value()); }
    std::string FormatValue(const Variant& value) const;
    // The value converted to the field's type; Null stays Null. A value that
    // does not convert raises EMemoryTableError.
    Variant Convert(const Variant& value) const;

private:
    TMemoryTable& table_;
    int index_;
    std::string name_;
    TMemFieldType type_;
    int size_;
    std::string label_;
    bool visible_ = true;
    int displayWidth_ = 0;
    bool readOnly_ = false;
    std::string trueText_ = "True";
    std::string falseText_ = "False";
};
