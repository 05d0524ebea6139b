/*
 * Turns Qt drag events into calls of the form's virtual drag handlers, with PlatzZiehEreignis
 * telling moves and drops apart. The grid's events come through the event filter with points of
 * its viewport, the form's own through event() with points of the form. Until ZiehenAnnehmen has
 * set grid_, the filter passes everything on and no point counts as over the grid.
 */
#include "rehab/PlatzForm.h"

#include <QTableWidget>

#include "rehab/PlatzZiehen.h"

void TPlatzForm::ZiehenAnnehmen(QTableWidget& grid)
{
    grid_ = &grid;
    setAcceptDrops(true);
    grid.viewport()->setAcceptDrops(true);
    grid.viewport()->installEventFilter(this);
}

int TPlatzForm::ZeileBei(const QPoint& punkt) const
{
    return grid_ ? grid_->rowAt(punkt.y()) : -1;
}

bool TPlatzForm::UeberGrid(const QPoint& punkt) const
{
    // The grid's corner is mapped into the form's coordinates, so the point must be one of the
    // form, not of the viewport as in ZeileBei.
    return grid_ && QRect(grid_->mapTo(this, QPoint(0, 0)), grid_->size()).contains(punkt);
}

bool TPlatzForm::eventFilter(QObject* watched, QEvent* event)
{
    if (grid_ && watched == grid_->viewport() &&
        PlatzZiehEreignis(
            *event,
            [this](const QPoint& punkt, const QMimeData& daten) {
                return sgBelegungDragOver(punkt, daten);
            },
            [this](const QPoint& punkt, const QMimeData& daten) {
                sgBelegungDragDrop(punkt, daten);
            }))
        return true;
    return TForm::eventFilter(watched, event);
}

// Drags over the form outside the grid; one the grid refuses comes here too.
bool TPlatzForm::event(QEvent* event)
{
    if (PlatzZiehEreignis(
            *event,
            [this](const QPoint& punkt, const QMimeData& daten) {
                return !UeberGrid(punkt) && FormDragOver(daten);
            },
            [this](const QPoint& punkt, const QMimeData& daten) {
                if (!UeberGrid(punkt))
                    FormDragDrop(daten);
            }))
        return true;
    return TForm::event(event);
}
