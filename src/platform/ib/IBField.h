#pragma once

#include <cstdint>
#include <string>

#include "platform/ib/IBValue.h"

class TIBCustomDataSet;
class TStream;

enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftFloat,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBoolean,
    ftBlob,
    ftMemo
};

// A column of a dataset. Reads the current row (or the row being edited);
// writes go to the row being edited, inserted or calculated.
class TField : public TIBValueReader, public TIBValueWriter {
public:
    TField(TIBCustomDataSet& dataSet, int index, std::string name, TFieldType type, bool calculated,
           int size = 0)
        : dataSet_(&dataSet),
          index_(index),
          name_(std::move(name)),
          type_(type),
          calculated_(calculated),
          size_(size)
    {
    }

    const std::string& FieldName() const { return name_; }
    int Index() const { return index_; }
    TFieldType DataType() const { return type_; }
    bool Calculated() const { return calculated_; }
    bool IsBlob() const { return type_ == ftBlob || type_ == ftMemo; }
    // The characters a text column holds; 0 for other fields.
    int Size() const { return size_; }

    Variant AsVariant() const override;
    void SetValue(const Variant& v) override;
    int64_t BlobSize() const { return static_cast<int64_t>(AsString().size()); }
    // Writes the value's bytes at the stream's position.
    void SaveToStream(TStream& dest) const;

private:
    TIBCustomDataSet* dataSet_;
    int index_;
    std::string name_;
    TFieldType type_;
    bool calculated_;
    int size_;
};
