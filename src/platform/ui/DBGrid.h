#pragma once
// Data-aware grid: a QTableView over a data source, one row per record,
// with per-column titles, widths, visibility and pick lists (Columns()), a
// title click event and bold titles on request.
//
//   dbgZuweiser->SetDataSource(&dsZwAdr);
//   dbgZuweiser->Columns().SetColumnTitle("MatchCode", "Matchcode");
//   dbgZuweiser->OnTitleClick = [&](int field) { ... };

#include <QTableView>

#include <functional>
#include <memory>

#include "platform/ui/DataSetModel.h"

class TDBGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TDBGrid(QWidget* parent = nullptr);
  ~TDBGrid() override;

  void SetDataSource(TGridSource* source);
  TGridSource* DataSource() const { return source_; }
  // The column settings; raises without a data source.
  TDataSetModel& Columns() const;
  void SetReadOnly(bool readOnly);
  bool ReadOnly() const { return readOnly_; }
  void SetTitleBold(bool bold);

  // Title clicked: the field index of the column.
  std::function<void(int field)> OnTitleClick;
  // Double click on a cell (the clicked row is current by then).
  std::function<void()> OnDblClick;

 private:
  std::unique_ptr<TDataSetModel> model_;
  TGridSource* source_ = nullptr;
  bool readOnly_ = false;
};
