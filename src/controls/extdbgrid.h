#pragma once
// Data-aware grid that sorts on a click on a column title: the clicked
// column becomes the sort column (a second click reverses the direction)
// and the host is asked to sort through OnColumnSort; the grid never
// reorders data itself. Optionally draws a sort arrow in that title.
//
//   TZuzOVGrid grid;
//   grid.SetDataSource(&dsZwAdr);
//   grid.bSortOnTitleClick = grid.bDrawSortArrow = true;
//   grid.OnColumnSort = [&](TZuzOVGrid*, int column, bool desc) {
//       table.SortOnFields(grid.ColumnFieldName(column), true, desc); };
//
// A column is named by the index of its field in the data source, as the
// grid's OnTitleClick names it; the event fires after the sort handling.

#include "platform/ui/DBGrid.h"

#include <functional>
#include <string>

#include "platform/rtl/VersionMembers.h"

class QPainter;
class QPolygon;

class TZuzOVGrid : public TDBGrid, public TVersionMembers {
    Q_OBJECT

public:
    using TColumnSortEvent = std::function<void(TZuzOVGrid* sender, int column, bool desc)>;
    using TDrawTitleCellEvent = std::function<void(TZuzOVGrid* sender, QPainter& painter,
                                                   const QRect& rect, int dataCol, int column)>;

    explicit TZuzOVGrid(QWidget* parent = nullptr);

    bool bSortOnTitleClick = false;
    bool bDrawSortArrow = false;
    TColumnSortEvent OnColumnSort;
    TDrawTitleCellEvent OnDrawTitleCell;

    const std::string& strSortFieldName() const { return sortFieldName_; }
    void SetstrSortFieldName(const std::string& name);
    bool bSortDesc() const { return sortDesc_; }
    void SetbSortDesc(bool desc);
    // The sort column, -1 before any.
    int SortColumn() const { return sortColumn_; }
    // Field name of a column; empty when there is none.
    std::string ColumnFieldName(int column) const;

    virtual void TitleClick(int column);
    void ColumnSort(int column, bool desc);
    virtual void DrawSortArrow(QPainter& painter, const QRect& rect, int column, bool desc);
    virtual void DrawTitleCell(QPainter& painter, const QRect& rect, int dataCol, int column);
    // The arrow in a title cell for a title font of the given height
    // (negative: pixel size of the characters).
    static QPolygon SortArrow(const QRect& rect, int fontHeight, bool desc);
    // Height of the title font as a negative pixel size.
    int TitleFontHeight() const;
    // Room the sort arrow takes at the right of a title.
    int SortArrowWidth() const;

    // The row marker of a row, an index into the indicator pictures: 0 the
    // current row, 1 the current row in edit, 2 the current row being
    // inserted, 3 a selected row, 4 the current row also selected; -1 none.
    // Rows count as selected only while several rows can be selected.
    int RowMarker(int row) const;
    static int RowMarker(bool current, bool editing, bool inserting, bool selected);

    void setModel(QAbstractItemModel* model) override;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    friend class TZuzOVGridTitles;
    // After a title cell's own drawing: arrow and title event.
    void PaintTitleExtras(QPainter& painter, const QRect& rect, int viewColumn);
    int FieldOfViewColumn(int viewColumn) const;
    // Makes the first column showing the sort field name the sort column.
    void FindSortColumn();

    std::string sortFieldName_;
    bool sortDesc_ = false;
    int sortColumn_ = -1;
};
