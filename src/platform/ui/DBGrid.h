#pragma once
// Data-aware grid: a QTableView over a data source, one row per record,
// with per-column titles, widths, visibility and pick lists (Columns()), a
// title click event and bold titles on request.
//
//   dbgZuweiser->SetDataSource(&dsZwAdr);
//   dbgZuweiser->Columns().SetColumnTitle("MatchCode", "Matchcode");
//   dbgZuweiser->OnTitleClick = [&](int field) { ... };

#include <QColor>
#include <QTableView>

#include <functional>
#include <memory>

#include "platform/ui/DataSetModel.h"
#include "platform/ui/TypedNumber.h"

// Colours of a data cell for its drawing; invalid ones keep the default.
struct TGridCellStyle {
    QColor Brush;  // background
    QColor Font;   // text
};

// The width of a column that shows the sample text whole in its cells.
int ColumnWidthFor(const QTableView& grid, const QString& sample);
// The width at which a grid shows all its columns, also beside a vertical
// scroll bar: its frame, row titles and columns.
int WidthForColumns(const QTableView& grid);
// Widens the grid to that width; its siblings right of it move along. The
// pixels it grew by, 0 when it showed all its columns already.
int WidenToColumns(QTableView& grid);

class TDBGrid : public QTableView, public TNumberCells {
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
    // Widens the column of a field to at least its title and, given one, a
    // sample of its content in its format (e.g. "00.00.0000"); a wider column
    // stays. Raises for an unknown field; nothing while the field is hidden.
    void WidenColumn(const std::string& fieldName, const std::string& sample = {});
    // Every shown column at least as wide as its title.
    void WidenColumns();
    // A number cell being edited whose text is no value of its field, by
    // the column's title.
    std::vector<std::string> CellProblems() const override;

    // Title clicked: the field index of the column.
    std::function<void(int field)> OnTitleClick;
    // Double click on a cell (the clicked row is current by then).
    std::function<void()> OnDblClick;
    // Before a data cell is drawn: its rectangle, view column, field (-1 when
    // none) and row; the handler may set its colours.
    std::function<void(const QRect& rect, int column, int field, int row, TGridCellStyle& style)>
        OnDrawColumnCell;

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    std::unique_ptr<TDataSetModel> model_;
    TGridSource* source_ = nullptr;
    bool readOnly_ = false;
};
