#pragma once
// Grid source over an in-memory table: rows are the rows passing its filter,
// columns its fields with their labels, widths and visibility.

#include "platform/ui/GridSource.h"
#include "platform/ui/MemoryTable.h"

class TMemoryTableSource : public TGridSource {
 public:
  explicit TMemoryTableSource(TMemoryTable& table);
  ~TMemoryTableSource() override;

  bool Active() const override { return table_.Active(); }
  int RowCount() const override { return table_.GridRowCount(); }
  int FieldCount() const override { return table_.FieldCount(); }
  std::string FieldName(int field) const override { return table_.Fields(field).FieldName(); }
  Variant Value(int row, int field) const override { return table_.Cell(row, field); }
  std::string DisplayText(int row, int field) const override;
  std::string DefaultTitle(int field) const override { return table_.Fields(field).DisplayLabel(); }
  bool DefaultVisible(int field) const override { return table_.Fields(field).Visible(); }
  int DefaultWidth(int field) const override { return table_.Fields(field).DisplayWidth(); }
  bool CanModify() const override { return table_.Active(); }
  bool CanEdit(int field) const override { return CanModify() && !table_.Fields(field).ReadOnly(); }
  bool Editing() const override;
  void Navigate(TNavigateBtn button) override;
  // Moves to the row and edits the field; the row is posted when the grid
  // moves to another row (or by whoever posts the table).
  void SetValue(int row, int field, const Variant& value) override;
  int CurrentRow() const override { return table_.RecNo() - 1; }
  void SetCurrentRow(int row) override;

 private:
  TMemoryTable& table_;
  int subscription_;
};
