#include "platform/ui/Drag.h"

#include <QDrag>

TDragStarter SetDragStarter(TDragStarter starter)
{
    return ReplaceSlot(std::move(starter));
}

void BeginDrag(QWidget& source, std::unique_ptr<QMimeData> data)
{
    const TDragStarter starter = ReplaceableSlot<TDragStarter>();  // a copy: it may replace itself
    if (starter) {
        starter(source, *data);
        return;
    }
    auto* drag = new QDrag(&source);  // owned by the source until the drag ends
    drag->setMimeData(data.release());
    drag->exec(Qt::MoveAction);
}

void CancelDrag()
{
    QDrag::cancel();
}
