#include "platform/ui/DBGrid.h"

#include <QHeaderView>

#include "platform/rtl/Exception.h"

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (OnTitleClick && model_) OnTitleClick(model_->FieldOfColumn(column));
  });
  connect(this, &QAbstractItemView::doubleClicked, this, [this] {
    if (OnDblClick) OnDblClick();
  });
}

TDBGrid::~TDBGrid() { setModel(nullptr); }

void TDBGrid::SetDataSource(TGridSource* source) {
  source_ = source;
  setModel(nullptr);
  model_.reset();
  if (source == nullptr) return;
  model_ = std::make_unique<TDataSetModel>(*source);
  model_->AttachView(this);
}

TDataSetModel& TDBGrid::Columns() const {
  if (!model_) throw Exception("Das Gitter hat keine Datenquelle");
  return *model_;
}

void TDBGrid::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                           : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
}

void TDBGrid::SetTitleBold(bool bold) {
  QFont font = horizontalHeader()->font();
  font.setBold(bold);
  horizontalHeader()->setFont(font);
}
