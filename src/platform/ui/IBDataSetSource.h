#pragma once
// Grid source over a database dataset (a TIBQuery, TIBDataSet, ...): its
// rows as read at Open, its fields as columns. Read-only in grids. When the
// dataset is destroyed first, the source shows nothing.

#include <memory>

#include "platform/ib/IBCustomDataSet.h"
#include "platform/ui/GridSource.h"

class TIBDataSetSource : public TGridSource {
 public:
  explicit TIBDataSetSource(TIBCustomDataSet& dataSet);
  ~TIBDataSetSource() override;

  bool Active() const override { return dataSet_ != nullptr && dataSet_->Active(); }
  int RowCount() const override { return Active() ? dataSet_->RecordCount() : 0; }
  int FieldCount() const override { return dataSet_ ? dataSet_->FieldCount() : 0; }
  std::string FieldName(int field) const override { return dataSet_->Fields(field)->FieldName(); }
  Variant Value(int row, int field) const override { return dataSet_ ? dataSet_->Value(row, field) : Variant::Null(); }
  bool Editing() const override;
  // Moving and refreshing; editing buttons go to the dataset, which refuses
  // them when it is read-only.
  void Navigate(TNavigateBtn button) override;
  int CurrentRow() const override { return dataSet_ ? dataSet_->RecNo() - 1 : -1; }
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
};
