#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

#include "platform/rtl/Exception.h"

namespace {

// Cells of a column with a pick list are edited in a combo box offering it,
// other cells in a line edit with the column's edit mask that takes no more
// characters than the column holds; the grid's draw handler may colour a
// cell before it is drawn.
class TGridCellDelegate : public QStyledItemDelegate {
public:
    explicit TGridCellDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const std::vector<std::string>* list = PickList(index);
        if (list == nullptr) {
            QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
            const TGridColumn* column = Column(index);
            if (auto* edit = qobject_cast<QLineEdit*>(editor);
                edit != nullptr && column != nullptr) {
                edit->setInputMask(QString::fromStdString(column->EditMask));
                // No more characters than the column holds; a mask has its own length.
                const TGridSource* source = grid_->DataSource();
                const int size = source && column->EditMask.empty() && column->Field >= 0
                                     ? source->FieldSize(column->Field)
                                     : 0;
                if (size > 0)
                    edit->setMaxLength(size);
            }
            return editor;
        }
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        for (const std::string& value : *list)
            combo->addItem(QString::fromStdString(value));
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor);
            combo != nullptr && PickList(index) != nullptr) {
            combo->setCurrentText(index.data(Qt::DisplayRole).toString());
            return;
        }
        // A value longer than the column holds is edited whole.
        if (auto* edit = qobject_cast<QLineEdit*>(editor);
            edit != nullptr && edit->inputMask().isEmpty())
            edit->setMaxLength(
                std::max(edit->maxLength(), int(index.data(Qt::EditRole).toString().size())));
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor);
            combo != nullptr && PickList(index) != nullptr)
            model->setData(index, combo->currentText());
        else if (auto* edit = qobject_cast<QLineEdit*>(editor);
                 edit == nullptr || edit->hasAcceptableInput())
            QStyledItemDelegate::setModelData(editor, model,
                                              index);  // input that misses its mask is dropped
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        if (!grid_->OnDrawColumnCell)
            return QStyledItemDelegate::paint(painter, option, index);
        const TGridColumn* column = Column(index);
        TGridCellStyle style;
        grid_->OnDrawColumnCell(option.rect, index.column(), column ? column->Field : -1,
                                index.row(), style);
        QStyleOptionViewItem styled(option);
        if (style.Brush.isValid()) {
            painter->fillRect(option.rect, style.Brush);
            styled.state &= ~QStyle::State_Selected;  // the chosen colour, not the selection's
        }
        if (style.Font.isValid()) {
            styled.palette.setColor(QPalette::Text, style.Font);
            styled.palette.setColor(QPalette::HighlightedText, style.Font);
        }
        QStyledItemDelegate::paint(painter, styled, index);
    }

private:
    static const TGridColumn* Column(const QModelIndex& index)
    {
        const auto* model = qobject_cast<const TDataSetModel*>(index.model());
        return model != nullptr ? model->ViewColumn(index.column()) : nullptr;
    }
    static const std::vector<std::string>* PickList(const QModelIndex& index)
    {
        const TGridColumn* column = Column(index);
        return column != nullptr && !column->PickList.empty() ? &column->PickList : nullptr;
    }

    TDBGrid* grid_;
};

}  // namespace

int WidthForColumns(const QTableView& grid)
{
    const QHeaderView& rowTitles = *grid.verticalHeader();
    return 2 * grid.frameWidth() + (rowTitles.isHidden() ? 0 : rowTitles.width()) +
           grid.horizontalHeader()->length() +
           grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
}

int ColumnWidthFor(const QTableView& grid, const QString& sample)
{
    // A cell's text has the focus frame's margin and one pixel on each side;
    // the grid line takes a pixel of the column.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const int text = int(std::ceil(QFontMetricsF(grid.font()).horizontalAdvance(sample)));
    return text + 2 * margin + (grid.showGrid() ? 1 : 0);
}

int WidenToColumns(QTableView& grid)
{
    const int more = WidthForColumns(grid) - grid.width();
    if (more <= 0)
        return 0;
    const int right = grid.geometry().right();
    if (QWidget* parent = grid.parentWidget())
        for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->x() > right)
                w->move(w->x() + more, w->y());
    grid.resize(grid.width() + more, grid.height());
    return more;
}

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent)
{
    setItemDelegate(new TGridCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // One line a row: a text wider than its column is cut short, not wrapped.
    setWordWrap(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (OnTitleClick && model_)
            OnTitleClick(model_->FieldOfColumn(column));
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] {
        if (OnDblClick)
            OnDblClick();
    });
}

TDBGrid::~TDBGrid()
{
    setModel(nullptr);
}

void TDBGrid::SetDataSource(TGridSource* source)
{
    source_ = source;
    setModel(nullptr);
    model_.reset();
    if (source == nullptr)
        return;
    model_ = std::make_unique<TDataSetModel>(*source);
    model_->AttachView(this);
}

TDataSetModel& TDBGrid::Columns() const
{
    if (!model_)
        throw Exception("Das Gitter hat keine Datenquelle");
    return *model_;
}

void TDBGrid::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    setEditTriggers(readOnly
                        ? QAbstractItemView::NoEditTriggers
                        : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
}

void TDBGrid::WidenColumn(const std::string& fieldName, const std::string& sample)
{
    TDataSetModel& columns = Columns();
    const int column = columns.ColumnOfField(columns.Column(fieldName).Field);
    if (column < 0)
        return;
    int need = horizontalHeader()->sectionSizeHint(column);
    if (!sample.empty())
        need = std::max(need, ColumnWidthFor(*this, QString::fromStdString(sample)));
    if (columnWidth(column) < need)
        columns.SetColumnWidth(fieldName, need);
}

void TDBGrid::WidenColumns()
{
    if (source_ == nullptr)
        return;
    for (int field = 0; field < source_->FieldCount(); ++field)
        WidenColumn(source_->FieldName(field));
}

void TDBGrid::SetTitleBold(bool bold)
{
    QFont font = horizontalHeader()->font();
    font.setBold(bold);
    horizontalHeader()->setFont(font);
}
