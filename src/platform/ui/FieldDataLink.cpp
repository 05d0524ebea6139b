/*
 * Ties a control to one named field in the current row of a grid source. The field is looked up by
 * name on each access, so it follows a changed source, and reads fall back to null, an empty text
 * or 0 when there is no field. Write puts the source into edit or insert mode before storing, and
 * holds back the control's own callback meanwhile.
 */
#include "platform/ui/FieldDataLink.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

TFieldDataLink::TFieldDataLink(std::function<void()> onDataChange)
    : onDataChange_(std::move(onDataChange)), link_([this](const TGridChange&) {
          // While Write runs, the changes it causes itself are not reported back, so the control
          // is not refreshed in the middle of its own write.
          if (!writing_ && onDataChange_)
              onDataChange_();
      })
{
}

void TFieldDataLink::SetDataSource(TGridSource* source)
{
    link_.SetSource(source);
    if (onDataChange_)
        onDataChange_();
}

void TFieldDataLink::SetDataField(std::string fieldName)
{
    fieldName_ = std::move(fieldName);
    if (onDataChange_)
        onDataChange_();
}

int TFieldDataLink::Field() const
{
    return DataSource() != nullptr ? DataSource()->FieldIndex(fieldName_) : -1;
}

bool TFieldDataLink::OnRow() const
{
    return Field() >= 0 && DataSource()->Active() && DataSource()->CurrentRow() >= 0;
}

Variant TFieldDataLink::Value() const
{
    return OnRow() ? DataSource()->Value(DataSource()->CurrentRow(), Field()) : Variant::Null();
}

std::string TFieldDataLink::DisplayText() const
{
    return OnRow() ? DataSource()->DisplayText(DataSource()->CurrentRow(), Field()) : std::string();
}

std::string TFieldDataLink::DisplayText(int row) const
{
    // The row is passed on unchecked; only the field and an active source are tested here.
    return Field() >= 0 && DataSource()->Active() ? DataSource()->DisplayText(row, Field())
                                                  : std::string();
}

bool TFieldDataLink::CanEdit() const
{
    return Field() >= 0 && DataSource()->CanEdit(Field());
}

int TFieldDataLink::FieldSize() const
{
    return Field() >= 0 ? DataSource()->FieldSize(Field()) : 0;
}

void TFieldDataLink::Write(const Variant& value)
{
    if (!CanEdit())
        throw Exception(Format("Das Feld '%s' kann nicht bearbeitet werden", fieldName_));
    // Clears the flag on every way out, also when Navigate or SetValue throws; otherwise the
    // control would miss all later changes.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{writing_};
    writing_ = true;
    // With no rows there is nothing to edit, so a row is inserted first.
    if (!DataSource()->Editing())
        DataSource()->Navigate(DataSource()->RowCount() == 0 ? TNavigateBtn::Insert
                                                             : TNavigateBtn::Edit);
    // The current row is read only now because Navigate may have moved it.
    DataSource()->SetValue(DataSource()->CurrentRow(), Field(), value);
}

void TFieldDataLink::WriteTyped(const std::string& text)
{
    const std::optional<TNumberField> zahl =
        Field() >= 0 ? DataSource()->NumberField(Field()) : std::nullopt;
    if (!zahl)
        return Write(Variant(text));
    Write(TypedFieldValue(DataSource()->DefaultTitle(Field()), text, *zahl));
}
