/*
 * Passes a field's reads and writes to its dataset by column index, and writes a value's text form
 * to a stream.
 */
#include "platform/ib/IBField.h"

#include "platform/ib/IBCustomDataSet.h"
#include "platform/rtl/Stream.h"

Variant TField::AsVariant() const
{
    return dataSet_->CurrentValue(index_);
}

void TField::SetValue(const Variant& v)
{
    dataSet_->SetCurrentValue(index_, v);
}

void TField::SaveToStream(TStream& dest) const
{
    const std::string bytes = AsString();
    dest.WriteBuffer(bytes.data(), bytes.size());
}
