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

bool TMemoryTableSource::Editing() const {
  return table_.State() == TMemTableState::Edit || table_.State() == TMemTableState::Insert;
}

void TMemoryTableSource::Navigate(TNavigateBtn button) {
  switch (button) {
    case TNavigateBtn::First: table_.First(); break;
    case TNavigateBtn::Prior: table_.Prior(); break;
    case TNavigateBtn::Next: table_.Next(); break;
    case TNavigateBtn::Last: table_.Last(); break;
    case TNavigateBtn::Insert: table_.Insert(); break;
    case TNavigateBtn::Delete: table_.Delete(); break;
    case TNavigateBtn::Edit: table_.Edit(); break;
    case TNavigateBtn::Post: table_.Post(); break;
    case TNavigateBtn::Cancel: table_.Cancel(); break;
    case TNavigateBtn::Refresh: table_.CheckBrowseMode(); break;
  }
}
