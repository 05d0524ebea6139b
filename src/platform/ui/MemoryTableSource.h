#pragma once
// Grid source over an in-memory table: rows are the rows passing its filter
// (and a row being inserted), columns its fields with their labels, widths
// and visibility. When the table goes first, the source shows nothing.

#include "platform/ui/GridSource.h"
#include "platform/ui/MemoryTable.h"

class TMemoryTableSource : public TGridSource {
public:
    explicit TMemoryTableSource(TMemoryTable& table);
    ~TMemoryTableSource() override;

    bool Active() const override { return table_ != nullptr && table_->Active(); }
    int RowCount() const override { return table_ ? table_->GridRowCount() : 0; }
    int FieldCount() const override { return table_ ? table_->FieldCount() : 0; }
    std::string FieldName(int field) const override { return table_->Fields(field).FieldName(); }
    Variant Value(int row, int field) const override
    {
        return table_ ? table_->Cell(row, field) : Variant::Null();
    }
    std::string DisplayText(int row, int field) const override;
    std::string DefaultTitle(int field) const override
    {
        return table_->Fields(field).DisplayLabel();
    }
    bool DefaultVisible(int field) const override { return table_->Fields(field).Visible(); }
    int DefaultWidth(int field) const override { return table_->Fields(field).DisplayWidth(); }
    // The characters a text field keeps.
    int FieldSize(int field) const override;
    // Smallint, Integer and Largeint fields take whole numbers of their
    // range, Float fields any number.
    std::optional<TNumberField> NumberField(int field) const override;
    bool CanModify() const override { return Active(); }
    bool CanEdit(int field) const override
    {
        return CanModify() && !table_->Fields(field).ReadOnly();
    }
    bool Editing() const override;
    bool Inserting() const override;
    // Moves to the row and edits the field; the row is posted when the grid
    // moves to another row (or by whoever posts the table).
    void SetValue(int row, int field, const Variant& value) override;
    void Navigate(TNavigateBtn button) override;
    int CurrentRow() const override { return table_ ? table_->RecNo() - 1 : -1; }
    void SetCurrentRow(int row) override;

private:
    TMemoryTable& Table() const;

    TMemoryTable* table_;
    int subscription_;
};
