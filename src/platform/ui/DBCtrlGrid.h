#pragma once
// Data-aware control grid: RowCount panels in view, one per row of the data
// source. The controls placed on Panel() show and edit the current row in
// that row's panel; the other panels show the texts those controls would
// show for their rows (controls that are TDataAwareControl), at the
// controls' places, an edit's text on one line. A click on a panel makes
// its row current; the scroll bar moves the current row.

#include <QWidget>

#include "platform/ui/GridSource.h"

class QScrollBar;

class TDBCtrlGrid : public QWidget {
    Q_OBJECT

public:
    explicit TDBCtrlGrid(QWidget* parent = nullptr);

    void SetDataSource(TGridSource* source);
    TGridSource* DataSource() const { return link_.Source(); }
    // The panel that holds the controls of the current row.
    QWidget* Panel() const { return panel_; }
    int RowCount() const { return rowCount_; }
    void SetRowCount(int rows);
    // The first row in view.
    int TopRow() const { return top_; }
    // The place of a panel in view (0 .. RowCount - 1).
    QRect PanelRect(int index) const;
    // Makes the row in the panel at the point current (when there is one and
    // no row is being edited).
    void ClickAt(const QPoint& point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Sync();
    int Rows() const;
    int Current() const;

    TGridSourceLink link_;
    QWidget* panel_;
    QScrollBar* scroll_;
    int rowCount_ = 3;
    int top_ = 0;
    bool syncing_ = false;
};
