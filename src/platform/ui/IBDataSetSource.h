#pragma once
// Grid source over a database dataset (a TIBQuery, TIBDataSet, ...): the
// rows it has read (more as the grid asks), its fields as columns, and a row
// being inserted at the place it will take. Data-aware controls edit the current row of a
// dataset that can be modified (a TIBDataSet). When the dataset is destroyed
// first, the source shows nothing.

#include <memory>

#include "platform/ib/IBCustomDataSet.h"
#include "platform/ui/GridSource.h"

class TIBDataSetSource : public TGridSource {
public:
    explicit TIBDataSetSource(TIBCustomDataSet& dataSet);
    ~TIBDataSetSource() override;

    // Null once the dataset went away.
    TIBCustomDataSet* DataSet() const { return dataSet_; }
    bool Active() const override { return dataSet_ != nullptr && dataSet_->Active(); }
    int RowCount() const override;
    bool CanFetchMore() const override { return Active() && !dataSet_->AllFetched(); }
    int FetchMore() override;
    int FieldCount() const override { return dataSet_ ? dataSet_->FieldCount() : 0; }
    std::string FieldName(int field) const override { return dataSet_->Fields(field)->FieldName(); }
    int FieldSize(int field) const override
    {
        return dataSet_ ? dataSet_->Fields(field)->Size() : 0;
    }
    // Whole-number columns of their range, other number columns any number.
    std::optional<TNumberField> NumberField(int field) const override;
    Variant Value(int row, int field) const override;
    // A time column reads "hh:nn", a date column its date, a number column
    // with a fraction as dialogs show it (StoredNumberText); others as their
    // value.
    std::string DisplayText(int row, int field) const override;
    bool CanModify() const override { return Active() && dataSet_->CanModify(); }
    bool Editing() const override;
    bool Inserting() const override;
    // A row at rest becomes current and goes into edit mode first; while a
    // row is edited or inserted, only that row.
    void SetValue(int row, int field, const Variant& value) override;
    // Moving and refreshing; editing buttons go to the dataset, which refuses
    // them when it is read-only.
    void Navigate(TNavigateBtn button) override;
    int CurrentRow() const override;
    void SetCurrentRow(int row) override;

private:
    class TWatch;
    void OnDataSetChange();
    void DataSetGone();

    TIBCustomDataSet* dataSet_;
    std::unique_ptr<TWatch> watch_;  // told when the dataset is destroyed
    int handler_;
    int lastRowCount_;
    int lastFieldCount_;
    int lastRowsChanged_;
};
