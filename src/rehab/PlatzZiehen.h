#pragma once
// The content of a drag onto training places: which source it comes from
// (the patient list, a place of the grid, the group list).

#include <functional>
#include <memory>
#include <optional>

#include "rehab/TrPlatzBelegung.h"

class QEvent;
class QMimeData;
class QPoint;

std::unique_ptr<QMimeData> PlatzZiehDaten(TTrPlatzBelegung::TQuelle quelle);
// The source of a drag; none for a drag of other data.
std::optional<TTrPlatzBelegung::TQuelle> PlatzZiehQuelle(const QMimeData& daten);

// The drag events (enter, move, drop) of a widget that takes drags onto
// places: a move is accepted when `annehmen` agrees at the point, a drop runs
// `ablegen` there; errors are shown. Whether the event was one of them.
using TZiehPruefung = std::function<bool(const QPoint& punkt, const QMimeData& daten)>;
using TZiehAblage = std::function<void(const QPoint& punkt, const QMimeData& daten)>;
bool PlatzZiehEreignis(QEvent& event, const TZiehPruefung& annehmen, const TZiehAblage& ablegen);
