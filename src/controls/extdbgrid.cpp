/*
 * Connects a data grid with two headers of its own, one that lets the grid draw over the column
 * titles and one that shows row markers. A title click is turned from a view column into a field
 * index, updates the sort state in TitleClick and leaves through ColumnSort to the host. Setting
 * the sort field or direction from code takes the other way in, through FindSortColumn, and ends
 * in the same event. The sort state is kept as field index, field name and direction together, and
 * the title painting reads it back to place the arrow.
 */
#include "controls/extdbgrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QStyleOptionHeader>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "controls/GridIndicators.h"

// Title row that lets the grid draw over each title cell. Titles are
// left-aligned, so that the sort arrow at the right leaves them readable.
class TZuzOVGridTitles : public QHeaderView {
public:
    explicit TZuzOVGridTitles(TZuzOVGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid)
    {
        setSectionsClickable(true);
        // Qt's own indicator stays off because PaintTitleExtras draws the arrow.
        setSortIndicatorShown(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // The title's own drawing and the grid's additions each get a restored painter, so pens,
        // brushes or clips set by the style or by the host's title event do not reach what is
        // painted next.
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        painter->save();
        grid_->PaintTitleExtras(*painter, rect, logicalIndex);
        painter->restore();
    }

    // Every title keeps room for the arrow: any column may become the sort column.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (grid_->bSortOnTitleClick && grid_->bDrawSortArrow)
            size.rwidth() += grid_->SortArrowWidth();
        return size;
    }

private:
    TZuzOVGrid* grid_;
};

// Indicator column: the marker of each row, right-aligned and centred
// vertically on the fixed colour, in place of row numbers.
class TZuzOVGridIndicator : public QHeaderView {
public:
    explicit TZuzOVGridIndicator(TZuzOVGrid* grid) : QHeaderView(Qt::Vertical, grid), grid_(grid)
    {
        // The pictures keep the order of kGridIndicatorNames, and RowMarker's result indexes them
        // directly, so names and marker numbers have to change together.
        for (const char* name : kGridIndicatorNames) {
            // The format needs an alpha channel, or the transparent pixels set below could not be
            // stored.
            QImage picture = LoadGridIndicator(name).convertToFormat(QImage::Format_ARGB32);
            // white is transparent
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (picture.pixel(x, y) == qRgb(255, 255, 255))
                        picture.setPixel(x, y, qRgba(0, 0, 0, 0));
            images_.push_back(QPixmap::fromImage(picture));
        }
        setSectionsClickable(false);
    }

    QSize sizeHint() const override
    {
        // Six pixels beyond the first picture's width: for a picture 12 wide the column is 18, and
        // the drawing below leaves 4 free on the left and 2 on the right.
        return QSize(images_[0].width() + 6, QHeaderView::sizeHint().height());
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logicalIndex;
        // Only the section's background is drawn; calling the base method would bring the row
        // number back.
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        const int marker = grid_->RowMarker(logicalIndex);
        if (marker < 0)
            return;
        const QPixmap& image = images_[std::size_t(marker)];
        painter->drawPixmap(rect.right() - image.width() - 1,
                            rect.top() + (rect.height() - image.height()) / 2, image);
    }

private:
    TZuzOVGrid* grid_;
    std::vector<QPixmap> images_;
};

TZuzOVGrid::TZuzOVGrid(QWidget* parent)
    : TDBGrid(parent), TVersionMembers(TVersionInfo("ZuzOVGrid", "1.08.050", "15.06.2007"))
{
    // The new title row replaces the base's, and with it the base's click handling.
    setHorizontalHeader(new TZuzOVGridTitles(this));
    setVerticalHeader(new TZuzOVGridIndicator(this));
    // Qt's built-in sorting would reorder the model on a click, while here the host does the
    // sorting.
    setSortingEnabled(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int viewColumn) {
        const int field = FieldOfViewColumn(viewColumn);
        if (field >= 0)
            TitleClick(field);
    });
}

void TZuzOVGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    TDBGrid::currentChanged(current, previous);
    verticalHeader()->viewport()->update();  // the indicator moves along
}

void TZuzOVGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // A selection change concerns the cells, so the header has to be told separately to repaint
    // its markers.
    TDBGrid::selectionChanged(selected, deselected);
    verticalHeader()->viewport()->update();
}

void TZuzOVGrid::setModel(QAbstractItemModel* model)
{
    // The signals belong to the model, so a newly set model needs connections of its own.
    TDBGrid::setModel(model);
    if (!model)
        return;
    // Edits and inserts change the marker of the current row.
    const auto markers = [this] { verticalHeader()->viewport()->update(); };
    connect(model, &QAbstractItemModel::dataChanged, this, markers);
    connect(model, &QAbstractItemModel::rowsInserted, this, markers);
    connect(model, &QAbstractItemModel::rowsRemoved, this, markers);
    connect(model, &QAbstractItemModel::modelReset, this, markers);
}

int TZuzOVGrid::RowMarker(bool current, bool editing, bool inserting, bool selected)
{
    // The order of the tests sets the precedence: inserting wins over editing, and both hide the
    // selection. A current, selected row in edit gives 1 and shows 4 only once the edit is over.
    if (!current)
        return selected ? 3 : -1;
    if (inserting)
        return 2;
    if (editing)
        return 1;
    return selected ? 4 : 0;
}

int TZuzOVGrid::RowMarker(int row) const
{
    const TGridSource* source = DataSource();
    if (!source)
        return -1;
    // In single selection the selected row says nothing beyond the current one, so it gets no
    // marker of its own.
    const bool several = selectionMode() == MultiSelection || selectionMode() == ExtendedSelection;
    const bool selected =
        several && selectionModel() && selectionModel()->isRowSelected(row, QModelIndex());
    // Editing and inserting are states of the whole source; the static overload applies them only
    // to the current row.
    return RowMarker(row == source->CurrentRow(), source->Editing(), source->Inserting(), selected);
}

int TZuzOVGrid::FieldOfViewColumn(int viewColumn) const
{
    return DataSource() ? Columns().FieldOfColumn(viewColumn) : -1;
}

std::string TZuzOVGrid::ColumnFieldName(int column) const
{
    const TGridSource* source = DataSource();
    // The range check also covers the -1 that FieldOfViewColumn gives without a source.
    if (!source || column < 0 || column >= source->FieldCount())
        return {};
    return source->FieldName(column);
}

void TZuzOVGrid::TitleClick(int column)
{
    if (bSortOnTitleClick) {
        // Clicks on fields 2, 2, 4, 2 sort ascending, descending, ascending, ascending: a
        // direction is not remembered per column.
        if (column == sortColumn_) {
            sortDesc_ = !sortDesc_;
        } else {
            sortColumn_ = column;
            sortDesc_ = false;
        }
        // The name follows the click, so a later SetbSortDesc finds this column again.
        sortFieldName_ = ColumnFieldName(sortColumn_);
        ColumnSort(sortColumn_, sortDesc_);
    }
    if (OnTitleClick)
        OnTitleClick(column);
}

void TZuzOVGrid::ColumnSort(int column, bool desc)
{
    if (OnColumnSort)
        OnColumnSort(this, column, desc);
}

// Goes through the columns in view order and asks for a sort at the first match. Without a match
// the previous sort column stays and no event fires, though the name set by the caller is kept.
void TZuzOVGrid::FindSortColumn()
{
    const int columns = DataSource() ? Columns().columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        const int field = FieldOfViewColumn(c);
        if (ColumnFieldName(field) == sortFieldName_) {
            sortColumn_ = field;
            ColumnSort(field, sortDesc_);
            return;
        }
    }
}

void TZuzOVGrid::SetstrSortFieldName(const std::string& name)
{
    if (name == sortFieldName_)
        return;
    sortFieldName_ = name;
    FindSortColumn();
}

void TZuzOVGrid::SetbSortDesc(bool desc)
{
    if (desc == sortDesc_)
        return;
    sortDesc_ = desc;
    // The column is looked up again by name, so setting the name and then a different direction
    // can ask the host to sort twice.
    FindSortColumn();
}

int TZuzOVGrid::TitleFontHeight() const
{
    const QFont font = horizontalHeader()->font();
    // A font set in points reports a pixel size of -1 and is converted with the header's
    // resolution: 9 points at 96 dpi give -12.
    if (font.pixelSize() > 0)
        return -font.pixelSize();
    return -int(std::lround(font.pointSizeF() * horizontalHeader()->logicalDpiY() / 72.0));
}

int TZuzOVGrid::SortArrowWidth() const
{
    // For a title font of height -12 this is 10 + 5 + 2 = 17 pixels. The first two terms must
    // match the size and edge distance in SortArrow.
    return std::abs(TitleFontHeight()) - 2 + 5 + 2;  // the arrow, its distance from the edge, a gap
}

// Builds a triangle with its flat side 5 pixels from the top or bottom edge and its tip towards
// the middle. Height -12 gives q = 10, h = 8 and m = 5. In a cell of 100 by 20 at (0, 0),
// ascending is (85, 5), (95, 5), (90, 13), pointing down; descending is (85, 15), (95, 15), (90,
// 7), pointing up.
QPolygon TZuzOVGrid::SortArrow(const QRect& rect, int fontHeight, bool desc)
{
    const int right = rect.x() + rect.width();
    const int bottom = rect.y() + rect.height();
    const int x = right - 5;
    const int q = std::abs(fontHeight) - 2;
    const int h = int(std::ceil(q / std::sqrt(2.0)));
    const int m = int(std::ceil(q / 2.0));
    QPolygon arrow;
    if (desc) {
        const int y = bottom - 5;
        arrow << QPoint(x - q, y) << QPoint(x, y) << QPoint(x - m, y - h);
    } else {
        const int y = rect.y() + 5;
        arrow << QPoint(x - q, y) << QPoint(x, y) << QPoint(x - m, y + h);
    }
    return arrow;
}

void TZuzOVGrid::DrawSortArrow(QPainter& painter, const QRect& rect, int, bool desc)
{
    const QColor colour = horizontalHeader()->palette().color(QPalette::ButtonText);
    painter.setPen(colour);
    // The brush fills the triangle; with the pen alone only its outline would show.
    painter.setBrush(colour);
    painter.drawPolygon(SortArrow(rect, TitleFontHeight(), desc));
}

void TZuzOVGrid::DrawTitleCell(QPainter& painter, const QRect& rect, int dataCol, int column)
{
    if (OnDrawTitleCell)
        OnDrawTitleCell(this, painter, rect, dataCol, column);
}

void TZuzOVGrid::PaintTitleExtras(QPainter& painter, const QRect& rect, int viewColumn)
{
    const int field = FieldOfViewColumn(viewColumn);
    if (bSortOnTitleClick && bDrawSortArrow && field >= 0 && field == sortColumn_)
        DrawSortArrow(painter, rect, field, sortDesc_);
    // The title event comes after the arrow, so the host can draw over it. It also fires for
    // columns without a field, then with -1 as the last argument.
    DrawTitleCell(painter, rect, viewColumn, field);
}
