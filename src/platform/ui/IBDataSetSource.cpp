#include "platform/ui/IBDataSetSource.h"

TIBDataSetSource::TIBDataSetSource(TIBCustomDataSet& dataSet)
    : dataSet_(dataSet),
      handler_(dataSet.AddDataChangeHandler([this](TIBCustomDataSet*) { OnDataSetChange(); })),
      lastRowCount_(RowCount()),
      lastFieldCount_(FieldCount()) {}

TIBDataSetSource::~TIBDataSetSource() { dataSet_.RemoveDataChangeHandler(handler_); }

void TIBDataSetSource::SetCurrentRow(int row) {
  if (row != CurrentRow() && dataSet_.Active() && dataSet_.State() == dsBrowse) dataSet_.SetRecNo(row + 1);
}

// The dataset reports every change and every move alike: rows or fields that
// came or went reset the grid, anything else repaints it.
void TIBDataSetSource::OnDataSetChange() {
  const bool sameShape = RowCount() == lastRowCount_ && FieldCount() == lastFieldCount_;
  lastRowCount_ = RowCount();
  lastFieldCount_ = FieldCount();
  Changed({sameShape ? TGridChange::DataChanged : TGridChange::Reset, -1});
}
