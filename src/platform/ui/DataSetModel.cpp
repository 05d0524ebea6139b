/*
 * Presents a data source as a Qt table model in two index steps: visible_ turns a view column into
 * a field index, and that index addresses columns_. Source changes arrive in OnSourceChanged,
 * which brings rows_ up to date, tells the view and moves its current row; row moves in the view
 * go back to the source through the handler made in AttachView. After construction, rows_ changes
 * only between Qt's begin and end calls for a reset or an insertion, because the view relies on
 * the count it was told.
 */
#include "platform/ui/DataSetModel.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/MessageBox.h"

namespace {

QVariant ToQVariant(const Variant& v)
{
    switch (v.VarType()) {
    case varEmpty:
    case varNull: return {};
    case varBoolean: return v.AsBool();
    case varSmallint:
    case varInteger: return v.AsInteger();
    case varInt64: return static_cast<qlonglong>(v.AsInt64());
    case varSingle:
    case varDouble: return v.AsDouble();
    default: return QString::fromStdString(VarToStr(v));
    }
}

// The way back is not exact: empty and null values both return as Null, and types without a case
// of their own return as text.
Variant FromQVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType: return Variant::Null();
    case QMetaType::Bool: return Variant(v.toBool());
    case QMetaType::Int: return Variant(static_cast<int32_t>(v.toInt()));
    case QMetaType::LongLong: return Variant(static_cast<long long>(v.toLongLong()));
    case QMetaType::Double: return Variant(v.toDouble());
    default: return Variant(v.toString().toStdString());
    }
}

}  // namespace

TDataSetModel::TDataSetModel(TGridSource& source, QObject* parent)
    : QAbstractTableModel(parent),
      link_([this](const TGridChange& change) { OnSourceChanged(change); })
{
    // The link comes first, since SyncColumns and the row count read the source through it.
    link_.SetSource(&source);
    SyncColumns();
    rows_ = Source().RowCount();
}

// The reference points into columns_ and ends when SyncColumns rebuilds that list. Changing
// Visible through it does not update visible_; SetColumnVisible does both.
TGridColumn& TDataSetModel::Column(const std::string& fieldName)
{
    for (TGridColumn& column : columns_)
        if (SameText(Source().FieldName(column.Field), fieldName))
            return column;
    throw Exception(Format("Feld '%s' nicht gefunden", fieldName));
}

void TDataSetModel::ChangeColumns(const std::string& fieldName,
                                  const std::function<void(TGridColumn&)>& change)
{
    // Looked up before the reset begins, so that an unknown name throws without leaving a reset
    // open.
    TGridColumn& column = Column(fieldName);
    beginResetModel();
    change(column);
    RebuildVisible();
    rows_ = Source().RowCount();
    endResetModel();
    // Widths belong to fields here but to column positions in the view, so they are applied again
    // once positions may have shifted.
    ApplyWidths();
}

void TDataSetModel::SetColumnTitle(const std::string& fieldName, const std::string& title)
{
    Column(fieldName).Title = title;
    const int col = ColumnOfField(Column(fieldName).Field);
    // A hidden field keeps its new title but has no header to repaint.
    if (col >= 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
}

void TDataSetModel::SetColumnWidth(const std::string& fieldName, int width)
{
    Column(fieldName).Width = width;
    ApplyWidths();
}

void TDataSetModel::SetColumnVisible(const std::string& fieldName, bool visible)
{
    ChangeColumns(fieldName, [visible](TGridColumn& c) { c.Visible = visible; });
}

void TDataSetModel::SetColumnPickList(const std::string& fieldName, std::vector<std::string> values)
{
    Column(fieldName).PickList = std::move(values);
}

void TDataSetModel::SetColumnReadOnly(const std::string& fieldName, bool readOnly)
{
    Column(fieldName).ReadOnly = readOnly;
}

void TDataSetModel::SetColumnEditMask(const std::string& fieldName, std::string mask)
{
    Column(fieldName).EditMask = std::move(mask);
}

void TDataSetModel::SetColumns(const std::vector<std::string>& fieldNames)
{
    // All names are resolved first, so an unknown one throws before anything has changed.
    std::vector<int> shown;
    for (const std::string& name : fieldNames)
        shown.push_back(Column(name).Field);
    beginResetModel();
    for (TGridColumn& column : columns_)
        column.Visible = std::find(shown.begin(), shown.end(), column.Field) != shown.end();
    // Hidden fields follow the shown ones in field order. With fields 0 to 3 and {2, 0} shown,
    // order_ becomes {2, 0, 1, 3}, so field 1 comes third if it is made visible later.
    order_ = shown;
    for (const TGridColumn& column : columns_)
        if (!column.Visible)
            order_.push_back(column.Field);
    RebuildVisible();
    rows_ = Source().RowCount();
    endResetModel();
    ApplyWidths();
}

const TGridColumn* TDataSetModel::ViewColumn(int column) const
{
    const int field = FieldOfColumn(column);
    // Indexing by field works because SyncColumns adds one entry per field, in field order.
    return field >= 0 ? &columns_[field] : nullptr;
}

int TDataSetModel::FieldOfColumn(int column) const
{
    return column >= 0 && column < static_cast<int>(visible_.size()) ? visible_[column] : -1;
}

int TDataSetModel::ColumnOfField(int field) const
{
    for (std::size_t i = 0; i < visible_.size(); ++i)
        if (visible_[i] == field)
            return static_cast<int>(i);
    return -1;
}

void TDataSetModel::SyncColumns()
{
    // The same field names in the same order keep the titles, widths and order set so far, for
    // instance when a query is reopened. Any difference drops all of them in favour of the
    // source's defaults.
    bool same = static_cast<int>(columns_.size()) == Source().FieldCount();
    for (std::size_t i = 0; same && i < columns_.size(); ++i)
        same = Source().FieldName(static_cast<int>(i)) == fieldNames_[i];
    if (!same) {
        fieldNames_.clear();
        columns_.clear();
        order_.clear();
        for (int field = 0; field < Source().FieldCount(); ++field) {
            fieldNames_.push_back(Source().FieldName(field));
            TGridColumn& column = columns_.emplace_back();
            column.Field = field;
            column.Title = Source().DefaultTitle(field);
            column.Width = Source().DefaultWidth(field);
            column.Visible = Source().DefaultVisible(field);
            order_.push_back(field);
        }
    }
    RebuildVisible();
}

void TDataSetModel::RebuildVisible()
{
    visible_.clear();
    for (int field : order_)
        if (columns_[field].Visible)
            visible_.push_back(field);
}

void TDataSetModel::AttachView(QTableView* view)
{
    view_ = view;
    // setModel gives the view a new selection model, so the connection below has to come after it.
    view->setModel(this);
    ApplyWidths();
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!syncing_ && current.isValid())
                    RunShowingErrors([&] { Source().SetCurrentRow(current.row()); });
            });
    SelectSourceRow();
}

void TDataSetModel::ApplyWidths()
{
    if (view_.isNull())
        return;
    for (int col = 0; col < columnCount(); ++col) {
        const int width = columns_[visible_[col]].Width;
        if (width > 0)
            view_->setColumnWidth(col, width);
    }
}

void TDataSetModel::SelectSourceRow()
{
    if (view_.isNull() || view_->selectionModel() == nullptr)
        return;
    const int row = Source().CurrentRow();
    // The source may stand on a row the view has not been told of yet; there is no index to select
    // for it.
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    // The current column is kept when the row moves; without a current cell it is -1, which
    // becomes 0.
    const int col = std::max(view_->currentIndex().column(), 0);
    // Keeps the handler in AttachView from sending this move back to the source as a cursor
    // change.
    syncing_ = true;
    view_->selectionModel()->setCurrentIndex(
        index(row, col), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
}

void TDataSetModel::Reset()
{
    beginResetModel();
    SyncColumns();
    rows_ = Source().RowCount();
    endResetModel();
}

void TDataSetModel::ShowNewRows()
{
    const int rows = Source().RowCount();
    if (rows <= rows_)
        return;
    // With 50 rows shown and 80 at the source, rows 50 to 79 are announced. rows_ must change
    // between the two calls, as Qt expects. A smaller count is not handled here but by the reset
    // in OnSourceChanged.
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
}

void TDataSetModel::OnSourceChanged(const TGridChange& change)
{
    // A repaint or move whose rows came or went unannounced resets.
    const bool repaint = change.What == TGridChange::DataChanged ||
                         change.What == TGridChange::RowChanged ||
                         change.What == TGridChange::Scrolled;
    // Example: with rows_ at 10 and 9 rows at the source, DataChanged is handled as Reset.
    // Appended is left out of this check because ShowNewRows deals with the growth itself.
    switch (repaint && Source().RowCount() != rows_ ? TGridChange::Reset : change.What) {
    case TGridChange::Destroyed:  // the link has forgotten the source
        // Source() now yields the empty source, so the columns are built from that one; there is
        // no row to select afterwards.
        Reset();
        return;
    case TGridChange::Reset:
        Reset();
        ApplyWidths();
        break;
    case TGridChange::Appended: ShowNewRows(); break;
    case TGridChange::DataChanged:
        if (rowCount() > 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        break;
    case TGridChange::RowChanged:
        if (change.Row >= 0 && change.Row < rowCount() && columnCount() > 0)
            Q_EMIT dataChanged(index(change.Row, 0), index(change.Row, columnCount() - 1));
        break;
    // No cell has changed; only the current row is followed, after the switch.
    case TGridChange::Scrolled: break;
    }
    SelectSourceRow();
}

int TDataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

bool TDataSetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && (Source().RowCount() > rows_ || Source().CanFetchMore());
}

void TDataSetModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    RunShowingErrors([this] {
        // Rows the source already holds are shown first; more are read only when the view has
        // caught up.
        if (Source().RowCount() <= rows_)
            Source().FetchMore();
    });
    ShowNewRows();
}

int TDataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(visible_.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const
{
    const int field = FieldOfColumn(index.column());
    if (!index.isValid() || field < 0 || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(Source().DisplayText(index.row(), field));
    // The editor gets the typed value instead of the formatted text, so that FromQVariant can hand
    // a number or boolean back as such.
    if (role == Qt::EditRole)
        return ToQVariant(Source().Value(index.row(), field));
    return {};
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return QAbstractTableModel::headerData(section, orientation, role);
    const int field = FieldOfColumn(section);
    if (field < 0)
        return {};
    if (role == Qt::DisplayRole) {
        const std::string& title = columns_[field].Title;
        return QString::fromStdString(title.empty() ? Source().FieldName(field) : title);
    }
    return {};
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (Editable(index.column()) && TakesTyping(index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDataSetModel::TakesTyping(int row) const
{
    // While the source edits row 3, row 5 gives false; with no edit open, every row gives true.
    return !Source().Editing() || row == Source().CurrentRow();
}

bool TDataSetModel::Editable(int column) const
{
    const int field = FieldOfColumn(column);
    return field >= 0 && !columns_[field].ReadOnly && Source().CanEdit(field);
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int field = FieldOfColumn(index.column());
    // Checked again although flags() has the same tests, since setData can be called directly and
    // the source may have changed after the editor opened. Editable also ensures that field is not
    // -1 below.
    if (role != Qt::EditRole || !Editable(index.column()) || !TakesTyping(index.row()))
        return false;
    bool stored = false;
    RunShowingErrors([&] {
        Source().SetValue(index.row(), field, FromQVariant(value));
        // Reached only when SetValue has not thrown, so a refused value makes setData return
        // false.
        stored = true;
    });
    return stored;
}
