#include "platform/ui/IBDataSetSource.h"

#include "platform/ui/DataSource.h"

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

void TIBDataSetSource::Navigate(TNavigateBtn button) {
  switch (button) {
    case TNavigateBtn::First: dataSet_.First(); break;
    case TNavigateBtn::Prior: dataSet_.Prior(); break;
    case TNavigateBtn::Next: dataSet_.Next(); break;
    case TNavigateBtn::Last: dataSet_.Last(); break;
    case TNavigateBtn::Insert: dataSet_.Insert(); break;
    case TNavigateBtn::Delete: dataSet_.Delete(); break;
    case TNavigateBtn::Edit: dataSet_.Edit(); break;
    case TNavigateBtn::Post: dataSet_.Post(); break;
    case TNavigateBtn::Cancel: dataSet_.Cancel(); break;
    case TNavigateBtn::Refresh: dataSet_.Refresh(); break;
  }
}

void TDataSource::SetDataSet(TIBCustomDataSet& dataSet) { SetSource(std::make_unique<TIBDataSetSource>(dataSet)); }
