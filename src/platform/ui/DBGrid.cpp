#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

#include "platform/rtl/Exception.h"
#include "platform/ui/DecimalSeparator.h"
#include "platform/ui/MessageBox.h"

namespace {

// Cells of a column with a pick list are edited in a combo box offering it,
// cells of a number field in a line edit whose text is read as typed
// numbers are read, other cells in a line edit with the column's edit mask
// that takes no more characters than the column holds; the grid's draw
// handler may colour a cell before it is drawn. A number cell's text that
// is no value of its field keeps its editor open: told by the column's
// title when Return or Tab would take it, and by the grid's CellProblems.
class TGridCellDelegate : public QStyledItemDelegate {
public:
    explicit TGridCellDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        if (NumberField(index)) {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            zahl_ = edit;
            zahlIndex_ = index;
            return edit;
        }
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
        if (editor == zahl_) {
            const QVariant v = index.data(Qt::EditRole);
            zahl_->setText(v.isNull() ? QString()
                           : NumberField(index)->Whole
                               ? QString::number(v.toLongLong())
                               : QString::fromStdString(StoredNumberText(v.toDouble())));
            return;
        }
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
        if (editor == zahl_) {
            const TNumberField feld = *NumberField(index);
            const TTypedNumber typed = ReadTypedNumber(zahl_->text().toStdString(), feld);
            if (typed.State == TTypedState::Number)
                model->setData(
                    index, feld.Whole ? QVariant(qlonglong(typed.Value)) : QVariant(typed.Value));
            return;
        }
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

    // The editor is the open number editor.
    bool Haelt(const QWidget* editor) const { return editor != nullptr && editor == zahl_; }
    void Geschlossen(const QWidget* editor)
    {
        if (Haelt(editor))
            zahl_ = nullptr;
    }
    // The open number editor's text that is no value of its field.
    std::string Problem() const
    {
        if (zahl_.isNull() || !zahlIndex_.isValid() || !NumberField(zahlIndex_))
            return {};
        return TypedNumberProblem(Title(zahlIndex_), zahl_->text().toStdString(),
                                  *NumberField(zahlIndex_), false);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != zahl_ || Problem().empty())
            return QStyledItemDelegate::eventFilter(object, event);
        if (event->type() == QEvent::FocusOut)
            return true;  // stays open with what was typed
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                MessageBox(Problem(), "Fehler", MB_OK | MB_ICONERROR);
                return true;
            default: break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::optional<TNumberField> NumberField(const QModelIndex& index) const
    {
        const TGridColumn* column = Column(index);
        const TGridSource* source = grid_->DataSource();
        if (column == nullptr || source == nullptr || !column->PickList.empty() ||
            !column->EditMask.empty() || column->Field < 0)
            return std::nullopt;
        return source->NumberField(column->Field);
    }
    static std::string Title(const QModelIndex& index)
    {
        return index.model()->headerData(index.column(), Qt::Horizontal).toString().toStdString();
    }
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
    // The number editor open, and its cell.
    mutable QPointer<QLineEdit> zahl_;
    mutable QPersistentModelIndex zahlIndex_;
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

void TDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A number cell whose text is no value of its field stays open with it,
    // also when another cell becomes current; only Escape gives it up.
    auto* delegate = dynamic_cast<TGridCellDelegate*>(itemDelegate());
    if (delegate && delegate->Haelt(editor) && hint != QAbstractItemDelegate::RevertModelCache &&
        !delegate->Problem().empty())
        return;
    if (delegate)
        delegate->Geschlossen(editor);
    QTableView::closeEditor(editor, hint);
}

std::vector<std::string> TDBGrid::CellProblems() const
{
    const auto* delegate = dynamic_cast<const TGridCellDelegate*>(itemDelegate());
    const std::string problem = delegate ? delegate->Problem() : std::string();
    return problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{problem};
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
