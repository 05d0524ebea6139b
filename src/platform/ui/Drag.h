#pragma once
// Dragging between controls of one program: Qt's drag, started through a
// replaceable starter so that tests drive a drag without a mouse.
//
//   BeginDrag(*sgBelegung, std::move(data));   // returns when the drag ended
//   ...in a drag-over handler: CancelDrag();    // ends it without a drop

#include <QMimeData>
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/ui/Replaceable.h"

// Runs a drag of the data from the source until it ends.
using TDragStarter = std::function<void(QWidget& source, const QMimeData& data)>;
// Installs a starter (empty: Qt's drag); returns the previous one.
TDragStarter SetDragStarter(TDragStarter starter);
using TDragStarterScope = TReplaceScope<TDragStarter, SetDragStarter>;

// Drags the data from the source as a move; returns when it is dropped or
// cancelled.
void BeginDrag(QWidget& source, std::unique_ptr<QMimeData> data);
// Ends the running drag without a drop; nothing when none runs.
void CancelDrag();
