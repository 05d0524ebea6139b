/*
 * Adapts an in-memory table to the grid interface: cells are read by row without touching the
 * cursor, while writes and navigation act on the table's own cursor and editing state. One
 * subscription passes the table's changes on to the grid and lasts until either side is destroyed.
 * Grid rows count from 0 and record numbers from 1, so every conversion shifts by one.
 */
#include "platform/ui/MemoryTableSource.h"

TMemoryTableSource::TMemoryTableSource(TMemoryTable& table)
    : table_(&table), subscription_(table.Subscribe([this](const TGridChange& change) {
          // The pointer is cleared before the Reset goes out, so a grid that reads back while
          // handling it finds an empty source rather than a table being destroyed. It also makes
          // the destructor skip Unsubscribe.
          if (change.What == TGridChange::Destroyed) {
              table_ = nullptr;
              Changed({TGridChange::Reset, -1});
          } else {
              Changed(change);
          }
      }))
{
}

TMemoryTableSource::~TMemoryTableSource()
{
    if (table_ != nullptr)
        table_->Unsubscribe(subscription_);
}

TMemoryTable& TMemoryTableSource::Table() const
{
    // Simple reads answer with empty values once the table is gone; a write or a navigation
    // command ends in this exception instead.
    if (table_ == nullptr)
        throw EMemoryTableError("Die Datenmenge ist nicht mehr vorhanden");
    return *table_;
}

std::string TMemoryTableSource::DisplayText(int row, int field) const
{
    return table_ ? table_->Fields(field).FormatValue(table_->Cell(row, field)) : std::string();
}

std::optional<TNumberField> TMemoryTableSource::NumberField(int field) const
{
    if (table_ == nullptr)
        return std::nullopt;
    switch (table_->Fields(field).DataType()) {
    case TMemFieldType::Smallint: return WholeNumberField(16);
    case TMemFieldType::Integer: return WholeNumberField(32);
    case TMemFieldType::Largeint: return WholeNumberField(64);
    case TMemFieldType::Float: return TNumberField{};
    default: return std::nullopt;
    }
}

int TMemoryTableSource::FieldSize(int field) const
{
    if (table_ == nullptr)
        return 0;
    const TMemoryField& f = table_->Fields(field);
    return f.DataType() == TMemFieldType::String ? f.Size() : 0;
}

bool TMemoryTableSource::Editing() const
{
    return table_ != nullptr &&
           (table_->State() == TMemTableState::Edit || table_->State() == TMemTableState::Insert);
}

bool TMemoryTableSource::Inserting() const
{
    return table_ != nullptr && table_->State() == TMemTableState::Insert;
}

void TMemoryTableSource::SetValue(int row, int field, const Variant& value)
{
    // Moving first settles a row pending elsewhere. On the current row nothing moves, so edits to
    // several cells gather in one pending row. The index is not used again, since leaving an
    // untouched new row can shift it.
    SetCurrentRow(row);
    Table().Edit();
    Table().Fields(field).SetValue(value);
}

void TMemoryTableSource::SetCurrentRow(int row)
{
    // Returning early for the current row keeps its pending edits unposted. Active() is also false
    // without a table, which covers the dereferences below.
    if (row == CurrentRow() || !Active())
        return;
    // An untouched new row goes away on leaving it: the rows below move up.
    if (table_->State() == TMemTableState::Insert && !table_->Modified() && row > CurrentRow())
        --row;
    // With an untouched new row at grid row 2, a move to grid row 5 becomes row 4 and so record
    // number 5; targets above the new row keep their number.
    table_->SetRecNo(row + 1);
}

void TMemoryTableSource::Navigate(TNavigateBtn button)
{
    TMemoryTable& table = Table();
    switch (button) {
    case TNavigateBtn::First: table.First(); break;
    case TNavigateBtn::Prior: table.Prior(); break;
    case TNavigateBtn::Next: table.Next(); break;
    case TNavigateBtn::Last: table.Last(); break;
    case TNavigateBtn::Insert: table.Insert(); break;
    case TNavigateBtn::Delete: table.Delete(); break;
    case TNavigateBtn::Edit: table.Edit(); break;
    case TNavigateBtn::Post: table.Post(); break;
    case TNavigateBtn::Cancel: table.Cancel(); break;
    case TNavigateBtn::Refresh: table.CheckBrowseMode(); break;
    }
}
