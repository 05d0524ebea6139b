/*
 * Keeps one live panel with the real controls on the current row and paints the other rows as
 * text. Source changes and resizing lead to Sync, as do scrolling and clicks while no row is being
 * edited. Sync settles the top row, the live panel's place and the scroll bar, then asks for a
 * repaint. paintEvent relies on the top row set there to find the row for each place.
 */
#include "platform/ui/DBCtrlGrid.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "platform/ui/FieldDataLink.h"
#include "platform/ui/MessageBox.h"

TDBCtrlGrid::TDBCtrlGrid(QWidget* parent)
    : QWidget(parent),
      link_([this](const TGridChange&) { Sync(); }),
      panel_(new QWidget(this)),
      scroll_(new QScrollBar(Qt::Vertical, this))
{
    panel_->setObjectName("Panel");
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int row) {
        // Sync moves the scroll bar itself; without the syncing_ test that would come back here as
        // a request to change the row.
        if (syncing_ || DataSource() == nullptr || DataSource()->Editing())
            return;
        DataSource()->SetCurrentRow(row);
        Sync();
    });
    Sync();
}

void TDBCtrlGrid::SetDataSource(TGridSource* source)
{
    link_.SetSource(source);
    top_ = 0;
    Sync();
}

void TDBCtrlGrid::SetRowCount(int rows)
{
    // At least one panel, because PanelRect and ClickAt divide by this count.
    rowCount_ = std::max(1, rows);
    Sync();
}

int TDBCtrlGrid::Rows() const
{
    return DataSource() != nullptr && DataSource()->Active() ? DataSource()->RowCount() : 0;
}

int TDBCtrlGrid::Current() const
{
    // Keeps the result a valid row even when the source reports one outside its rows, such as -1;
    // without rows it is 0.
    return Rows() > 0 ? std::clamp(DataSource()->CurrentRow(), 0, Rows() - 1) : 0;
}

QRect TDBCtrlGrid::PanelRect(int index) const
{
    const int height = this->height() / rowCount_;
    return {0, index * height, width() - scroll_->sizeHint().width(), height};
}

// Keeps the current row in view, its panel on its place and the scroll bar on
// it; a source that reads its rows as shown reads on while its last panel
// would show the last row read.
void TDBCtrlGrid::Sync()
{
    if (TGridSource* source = DataSource(); source != nullptr)
        RunShowingErrors([&] {
            // With 3 panels and 10 rows read, current row 7 reads on (7 + 3 >= 10) and row 6 does
            // not. A fetch that brings no rows ends the loop.
            while (source->Active() && Current() + rowCount_ >= Rows() && source->CanFetchMore() &&
                   source->FetchMore() > 0) {}
        });
    const int current = Current();
    // Moves the view no further than needed. With 3 panels and top row 0, current row 5 gives the
    // range 3 to 5 and so top row 3; going back from top row 4 to current row 2 gives 2. The
    // difference current - top_ thus stays within 0 to rowCount_ - 1.
    top_ = std::clamp(top_, std::max(0, current - rowCount_ + 1), current);
    panel_->setGeometry(PanelRect(current - top_));
    panel_->setEnabled(Rows() > 0);
    scroll_->setGeometry(width() - scroll_->sizeHint().width(), 0, scroll_->sizeHint().width(),
                         height());
    syncing_ = true;
    scroll_->setRange(0, std::max(0, Rows() - 1));
    scroll_->setValue(current);
    syncing_ = false;
    update();
}

void TDBCtrlGrid::ClickAt(const QPoint& point)
{
    const int height = this->height() / rowCount_;
    // The panel height is 0 when the grid has fewer pixels than panels, and the division below
    // needs it positive.
    if (height <= 0 || DataSource() == nullptr || DataSource()->Editing())
        return;
    const int row = top_ + point.y() / height;
    if (row < Rows() && row != Current())
        DataSource()->SetCurrentRow(row);
    Sync();
}

void TDBCtrlGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int current = Current();
    for (int index = 0; index < rowCount_; ++index) {
        const QRect place = PanelRect(index);
        painter.drawRect(place.adjusted(0, 0, -1, -1));
        const int row = top_ + index;
        // The current row is left out because the live controls already show it; places past the
        // last row keep just their frame.
        if (row >= Rows() || row == current)
            continue;
        for (QWidget* control : panel_->findChildren<QWidget*>()) {
            // TDataAwareControl is a second base beside the widget class, so the cast goes across
            // by dynamic_cast; labels and other plain widgets give null and are not painted.
            const auto* shown = dynamic_cast<const TDataAwareControl*>(control);
            if (shown == nullptr)
                continue;
            const QRect box =
                control->geometry().translated(place.topLeft()).adjusted(3, 2, -3, -2);
            const QString text = QString::fromStdString(shown->RowText(row));
            // An edit's text keeps to its one line, cut short with an ellipsis.
            if (qobject_cast<const QLineEdit*>(control))
                painter.drawText(
                    box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    painter.fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
            else
                painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        }
    }
}

void TDBCtrlGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Sync();
}

void TDBCtrlGrid::mousePressEvent(QMouseEvent* event)
{
    ClickAt(event->position().toPoint());
    QWidget::mousePressEvent(event);
}
