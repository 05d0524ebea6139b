#pragma once
// Table model that shows a data source (an in-memory table, a database
// query) in a QTableView, with a title, width and visibility per column.
// Hidden columns are not part of the model. When the source goes first, the
// model shows nothing. A source that reads its rows as they are shown (a
// database list) is asked for more as the view scrolls to its end.
//
//   TDataSource ds(table);
//   TDataSetModel model(ds);
//   model.SetColumnTitle("MatchCode", "Matchcode");
//   model.SetColumnVisible("Surrogat", false);
//   model.AttachView(dbgZuweiser);   // widths, and the current row in step

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/GridSource.h"

class QTableView;

struct TGridColumn {
    int Field = 0;
    std::string Title;
    int Width = 0;  // pixels; 0 leaves the view's width
    bool Visible = true;
    bool ReadOnly = false;              // never edited in the grid
    std::vector<std::string> PickList;  // values offered when editing a cell
    std::string EditMask;               // input mask of the cell editor (Qt's notation)
};

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TDataSetModel(TGridSource& source, QObject* parent = nullptr);

    // The source shown; an empty one after the source went away.
    TGridSource& Source() const
    {
        return link_.Source() != nullptr ? *link_.Source() : EmptyGridSource();
    }

    // Columns in field order; throws when the field is unknown.
    TGridColumn& Column(const std::string& fieldName);
    void SetColumnTitle(const std::string& fieldName, const std::string& title);
    void SetColumnWidth(const std::string& fieldName, int width);
    void SetColumnVisible(const std::string& fieldName, bool visible);
    void SetColumnPickList(const std::string& fieldName, std::vector<std::string> values);
    void SetColumnReadOnly(const std::string& fieldName, bool readOnly);
    void SetColumnEditMask(const std::string& fieldName, std::string mask);
    // Shows exactly these fields, in this order; throws when one is unknown.
    void SetColumns(const std::vector<std::string>& fieldNames);
    // Settings of a view column, null when there is none.
    const TGridColumn* ViewColumn(int column) const;
    // Field index shown in a view column, -1 when none.
    int FieldOfColumn(int column) const;
    // View column of a field, -1 when hidden.
    int ColumnOfField(int field) const;

    // Shows the model in the view, applies the widths and keeps the view's
    // current row and the source's cursor in step.
    void AttachView(QTableView* view);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void OnSourceChanged(const TGridChange& change);
    void ChangeColumns(const std::string& fieldName,
                       const std::function<void(TGridColumn&)>& change);
    // Columns for the source's fields, built anew when the fields changed.
    void SyncColumns();
    void RebuildVisible();
    void ApplyWidths();
    void SelectSourceRow();
    // Shows the rows the source has beyond those shown, as rows inserted at the end.
    void ShowNewRows();
    void Reset();
    // Cells of the view column can be edited: its field and the source allow it.
    bool Editable(int column) const;
    // Cells of the row take typing: no other row is being edited.
    bool TakesTyping(int row) const;

    TGridSourceLink link_;
    std::vector<TGridColumn> columns_;  // one per field
    std::vector<int> order_;            // field indices in display order
    std::vector<std::string> fieldNames_;
    std::vector<int> visible_;  // field indices of the view's columns
    int rows_ = 0;              // the source's rows the view knows of
    QPointer<QTableView> view_;
    bool syncing_ = false;
};
