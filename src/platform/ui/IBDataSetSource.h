#pragma once
// Grid source over a database dataset (a TIBQuery, TIBDataSet, ...): its
// rows as read at Open, its fields as columns. Read-only in grids.
// The dataset must outlive the source.

#include "platform/ib/IBCustomDataSet.h"
#include "platform/ui/GridSource.h"

class TIBDataSetSource : public TGridSource {
 public:
  explicit TIBDataSetSource(TIBCustomDataSet& dataSet);
  ~TIBDataSetSource() override;

  bool Active() const override { return dataSet_.Active(); }
  int RowCount() const override { return dataSet_.Active() ? dataSet_.RecordCount() : 0; }
  int FieldCount() const override { return dataSet_.FieldCount(); }
  std::string FieldName(int field) const override { return dataSet_.Fields(field)->FieldName(); }
  Variant Value(int row, int field) const override { return dataSet_.Value(row, field); }
  bool Editing() const override { return dataSet_.State() == dsEdit || dataSet_.State() == dsInsert; }
  // Moving and refreshing; editing buttons go to the dataset, which refuses
  // them when it is read-only.
  void Navigate(TNavigateBtn button) override;
  int CurrentRow() const override { return dataSet_.RecNo() - 1; }
  void SetCurrentRow(int row) override;

 private:
  void OnDataSetChange();

  TIBCustomDataSet& dataSet_;
  int handler_;
  int lastRowCount_;
  int lastFieldCount_;
};
