#pragma once
// Link of a data-aware control to one field of a data source: reads the
// current row's value, writes typed values back (the row goes into edit
// mode) and calls the control back when the row or the value changes.

#include <functional>
#include <string>

#include "platform/ui/GridSource.h"
#include "platform/ui/MessageBox.h"

// A control that shows one field of its data source's current row. A
// control grid asks it for the text it would show for another row.
class TDataAwareControl {
public:
    virtual std::string RowText(int row) const = 0;

protected:
    ~TDataAwareControl() = default;
};

class TFieldDataLink {
public:
    explicit TFieldDataLink(std::function<void()> onDataChange);
    TFieldDataLink(const TFieldDataLink&) = delete;
    TFieldDataLink& operator=(const TFieldDataLink&) = delete;

    void SetDataSource(TGridSource* source);
    TGridSource* DataSource() const { return link_.Source(); }
    void SetDataField(std::string fieldName);
    const std::string& DataField() const { return fieldName_; }

    // Index of the field in the source, -1 when there is none.
    int Field() const;
    // There is a field and a current row to show.
    bool OnRow() const;
    Variant Value() const;
    std::string DisplayText() const;
    // The display text of the field in another row; "" without one.
    std::string DisplayText(int row) const;
    bool CanEdit() const;
    // The characters the field's column holds; 0 for no limit or no field.
    int FieldSize() const;
    // Stores a value typed into the control; conversion errors raise.
    void Write(const Variant& value);
    // Stores a text typed into the control: into a number field as typed
    // numbers are read (TypedFieldValue, told by the field's title).
    void WriteTyped(const std::string& text);

private:
    std::string fieldName_;
    std::function<void()> onDataChange_;
    bool writing_ = false;
    TGridSourceLink link_;
};
