#pragma once
// A form with a grid of training places that takes drags: onto the grid
// (patients, places, groups) and, for a place dragged out, onto the form
// outside the grid. Row 0 of the grid holds the titles.

#include "platform/ui/Form.h"

class QMimeData;
class QPoint;
class QTableWidget;

class TPlatzForm : public TForm {
    Q_OBJECT

public:
    using TForm::TForm;

    // A drag over / a drop on the grid at a point of its viewport; whether
    // the drag is accepted there.
    virtual bool sgBelegungDragOver(const QPoint& punkt, const QMimeData& daten) = 0;
    virtual void sgBelegungDragDrop(const QPoint& punkt, const QMimeData& daten) = 0;
    // A drag over / a drop on the form outside the grid.
    virtual bool FormDragOver(const QMimeData& daten) const = 0;
    virtual void FormDragDrop(const QMimeData& daten) = 0;

protected:
    // The grid whose drags the form handles; once, after it is made.
    void ZiehenAnnehmen(QTableWidget& grid);
    // The grid row under a point of its viewport, -1 for none.
    int ZeileBei(const QPoint& punkt) const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool UeberGrid(const QPoint& punkt) const;

    QTableWidget* grid_ = nullptr;
};
