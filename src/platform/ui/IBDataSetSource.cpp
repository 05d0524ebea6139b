/*
 * Adapts a database dataset to the row and field interface that grids read. Calls from the grid go
 * to the dataset, with 0-based rows turned into its 1-based record numbers and a row being
 * inserted counted in. In the other direction, the dataset's change handler ends in
 * OnDataSetChange, which compares row count, field count and change counter with the last known
 * ones to choose what listeners are told. A separate watch component clears the dataset pointer
 * when the dataset is destroyed, after which the source reports no rows and no fields.
 */
#include "platform/ui/IBDataSetSource.h"

#include "platform/ib/IBField.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DecimalSeparator.h"

// A component of its own that the dataset tells when it is destroyed.
class TIBDataSetSource::TWatch : public TComponent {
public:
    explicit TWatch(TIBDataSetSource& source) : TComponent(nullptr), source_(source) {}
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == opRemove)
            source_.DataSetGone();
    }

private:
    TIBDataSetSource& source_;
};

// The initialisers run in the order the members are declared. The dataset pointer must stay first,
// since RowCount and FieldCount read it for the starting values.
TIBDataSetSource::TIBDataSetSource(TIBCustomDataSet& dataSet)
    : dataSet_(&dataSet),
      watch_(std::make_unique<TWatch>(*this)),
      handler_(dataSet.AddDataChangeHandler([this](TIBCustomDataSet*) { OnDataSetChange(); })),
      lastRowCount_(RowCount()),
      lastFieldCount_(FieldCount()),
      lastRowsChanged_(dataSet.RowsChanged())
{
    watch_->FreeNotification(&dataSet);
}

TIBDataSetSource::~TIBDataSetSource()
{
    // A null pointer means the dataset went first, so there is nothing left to unregister from.
    if (dataSet_ != nullptr) {
        dataSet_->RemoveDataChangeHandler(handler_);
        watch_->RemoveFreeNotification(dataSet_);
    }
}

void TIBDataSetSource::DataSetGone()
{
    // Cleared before listeners hear of the reset, so that whatever they ask in response is
    // answered as an empty source.
    dataSet_ = nullptr;
    lastRowCount_ = lastFieldCount_ = 0;
    Changed({TGridChange::Reset, -1});
}

int TIBDataSetSource::RowCount() const
{
    if (!Active())
        return 0;
    // The row being inserted is not among the fetched ones: 20 fetched rows and an open insert
    // give 21.
    return dataSet_->FetchedCount() + (dataSet_->InsertRow() >= 0 ? 1 : 0);
}

int TIBDataSetSource::FetchMore()
{
    if (!Active())
        return 0;
    const int added = dataSet_->FetchMore(TIBCustomDataSet::kFetchRows);
    // The caller already knows of these rows. With the old count kept, the next change report
    // would announce them again as appended.
    lastRowCount_ = RowCount();
    return added;
}

int TIBDataSetSource::CurrentRow() const
{
    if (dataSet_ == nullptr)
        return -1;
    const int inserting = dataSet_->InsertRow();
    // Record numbers start at 1 and rows at 0, so record 1 is row 0.
    return inserting >= 0 ? inserting : dataSet_->RecNo() - 1;
}

std::optional<TNumberField> TIBDataSetSource::NumberField(int field) const
{
    if (!dataSet_)
        return std::nullopt;
    switch (dataSet_->Fields(field)->DataType()) {
    case ftSmallint: return WholeNumberField(16);
    case ftInteger: return WholeNumberField(32);
    case ftLargeint: return WholeNumberField(64);
    case ftFloat:
    case ftBCD: return TNumberField{};
    default: return std::nullopt;
    }
}

Variant TIBDataSetSource::Value(int row, int field) const
{
    if (dataSet_ == nullptr)
        return Variant::Null();
    const int inserting = dataSet_->InsertRow();
    if (inserting >= 0 && row == inserting)
        return dataSet_->CurrentValue(field);
    // Rows after the inserted one lie one further down than in the dataset. With an insert at row
    // 2, rows 0 and 1 map to themselves, row 2 was answered above, and row 3 reads dataset row 2.
    return dataSet_->Value(inserting >= 0 && row > inserting ? row - 1 : row, field);
}

std::string TIBDataSetSource::DisplayText(int row, int field) const
{
    const Variant value = Value(row, field);
    // Also covers a destroyed dataset, for which Value gives Null, so the pointer is not followed
    // below.
    if (value.IsEmptyOrNull())
        return VarToStr(value);
    switch (dataSet_->Fields(field)->DataType()) {
    case ftTime: return FormatDateTime("hh:nn", value.AsDateTime());
    case ftDate: return DateToStr(value.AsDateTime());
    // As dialogs show a stored number: a float column's 45.3 as "45,3".
    case ftFloat:
    case ftBCD: return StoredNumberText(value.AsDouble());
    default: return VarToStr(value);
    }
}

void TIBDataSetSource::SetValue(int row, int field, const Variant& value)
{
    // A value typed into a row at rest puts that row into edit mode.
    if (Active() && dataSet_->State() == dsBrowse) {
        // The move has to come before Edit, because SetCurrentRow does nothing outside browse
        // state.
        SetCurrentRow(row);
        dataSet_->Edit();
    }
    // Reached for an inactive dataset too, and when the move above did not arrive at the row asked
    // for, so a value cannot land in another record.
    if (!Editing() || row != CurrentRow())
        throw Exception("Nur der bearbeitete Datensatz kann geändert werden");
    dataSet_->SetCurrentValue(field, value);
    Changed({TGridChange::DataChanged, -1});
}

bool TIBDataSetSource::Editing() const
{
    return dataSet_ != nullptr && (dataSet_->State() == dsEdit || dataSet_->State() == dsInsert);
}

bool TIBDataSetSource::Inserting() const
{
    return dataSet_ != nullptr && dataSet_->State() == dsInsert;
}

void TIBDataSetSource::SetCurrentRow(int row)
{
    // Outside browse state the request is ignored, so a row being edited or inserted stays
    // current.
    if (row != CurrentRow() && Active() && dataSet_->State() == dsBrowse)
        dataSet_->SetRecNo(row + 1);
}

// The dataset reports every change and every move alike: rows read on at the
// end (a move past the rows read) are appended, other rows or fields that
// came or went reset the grid, anything else repaints it.
void TIBDataSetSource::OnDataSetChange()
{
    const int rows = RowCount();
    const bool sameFields = FieldCount() == lastFieldCount_;
    // An unchanged counter means that a higher row count comes from reading alone.
    const bool onlyRead = sameFields && Active() && dataSet_->RowsChanged() == lastRowsChanged_;
    const int before = lastRowCount_;
    // The new state is stored before listeners are called, so a change they trigger is compared
    // with it and not with the old one.
    lastRowCount_ = rows;
    lastFieldCount_ = FieldCount();
    lastRowsChanged_ = dataSet_ ? dataSet_->RowsChanged() : 0;
    // Going from 40 to 80 rows with the counter unchanged reports Appended from row 40. If the
    // counter moved as well, the same growth is a Reset.
    if (onlyRead && rows > before)
        Changed({TGridChange::Appended, before});
    else
        Changed({sameFields && rows == before ? TGridChange::DataChanged : TGridChange::Reset, -1});
}

void TIBDataSetSource::Navigate(TNavigateBtn button)
{
    if (dataSet_ == nullptr)
        throw Exception("Die Datenmenge ist nicht mehr vorhanden");
    // Nothing is reported from here; listeners hear of the result through the dataset's change
    // handler.
    switch (button) {
    case TNavigateBtn::First: dataSet_->First(); break;
    case TNavigateBtn::Prior: dataSet_->Prior(); break;
    case TNavigateBtn::Next: dataSet_->Next(); break;
    case TNavigateBtn::Last: dataSet_->Last(); break;
    case TNavigateBtn::Insert: dataSet_->Insert(); break;
    case TNavigateBtn::Delete: dataSet_->Delete(); break;
    case TNavigateBtn::Edit: dataSet_->Edit(); break;
    case TNavigateBtn::Post: dataSet_->Post(); break;
    case TNavigateBtn::Cancel: dataSet_->Cancel(); break;
    case TNavigateBtn::Refresh: dataSet_->Refresh(); break;
    }
}

void TDataSource::SetDataSet(TIBCustomDataSet& dataSet)
{
    // The data source owns only the adapter; the dataset is held by reference and may be destroyed
    // earlier.
    SetSource(std::make_unique<TIBDataSetSource>(dataSet));
}

TIBCustomDataSet* TDataSource::DataSet() const
{
    // A source of another kind fails the cast and gives null, as does an adapter whose dataset is
    // gone.
    const auto* source = dynamic_cast<const TIBDataSetSource*>(source_.get());
    return source ? source->DataSet() : nullptr;
}
