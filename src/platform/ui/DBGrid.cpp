#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include "platform/rtl/Exception.h"

namespace {

// Cells of a column with a pick list are edited in a combo box offering it.
class TPickListDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const std::vector<std::string>* list = PickList(index);
    if (list == nullptr) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    for (const std::string& value : *list) combo->addItem(QString::fromStdString(value));
    return combo;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo != nullptr && PickList(index) != nullptr)
      combo->setCurrentText(index.data(Qt::DisplayRole).toString());
    else
      QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor); combo != nullptr && PickList(index) != nullptr)
      model->setData(index, combo->currentText());
    else
      QStyledItemDelegate::setModelData(editor, model, index);
  }

 private:
  static const std::vector<std::string>* PickList(const QModelIndex& index) {
    const auto* model = qobject_cast<const TDataSetModel*>(index.model());
    if (model == nullptr || model->PickList(index.column()).empty()) return nullptr;
    return &model->PickList(index.column());
  }
};

}  // namespace

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
  setItemDelegate(new TPickListDelegate(this));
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
