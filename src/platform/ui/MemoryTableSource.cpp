#include "platform/ui/MemoryTableSource.h"

TMemoryTableSource::TMemoryTableSource(TMemoryTable& table)
    : table_(table), subscription_(table.Subscribe([this](const TGridChange& c) { Changed(c); })) {}

TMemoryTableSource::~TMemoryTableSource() { table_.Unsubscribe(subscription_); }

std::string TMemoryTableSource::DisplayText(int row, int field) const {
  return table_.Fields(field).FormatValue(table_.Cell(row, field));
}

void TMemoryTableSource::SetValue(int row, int field, const Variant& value) {
  SetCurrentRow(row);
  table_.Edit();
  table_.Fields(field).SetValue(value);
}

void TMemoryTableSource::SetCurrentRow(int row) {
  if (row == CurrentRow() || !table_.Active()) return;
  // An untouched new row goes away on leaving it: the rows below move up.
  if (table_.State() == TMemTableState::Insert && !table_.Modified() && row > CurrentRow()) --row;
  table_.SetRecNo(row + 1);
}
