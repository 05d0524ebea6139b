/*
 * Marks a drag with its source and answers the drag events of a widget that takes places.
 * PlatzZiehDaten stores the source's name under a private format and PlatzZiehQuelle turns it back
 * through the same table, so a drag of other data has no source and is refused on entering.
 */
#include "rehab/PlatzZiehen.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include "platform/ui/MessageBox.h"

namespace {

using TQuelle = TTrPlatzBelegung::TQuelle;

const char* const kZiehFormat = "application/x-orvano-trainingsplatz";

struct TName {
    TQuelle quelle;
    const char* name;
};
constexpr TName kNamen[] = {
    {TQuelle::Patient, "Patient"}, {TQuelle::Platz, "Platz"}, {TQuelle::Gruppe, "Gruppe"}};

}  // namespace

std::unique_ptr<QMimeData> PlatzZiehDaten(TQuelle quelle)
{
    auto daten = std::make_unique<QMimeData>();
    for (const TName& n : kNamen)
        if (n.quelle == quelle)
            daten->setData(kZiehFormat, n.name);
    return daten;
}

std::optional<TQuelle> PlatzZiehQuelle(const QMimeData& daten)
{
    const QByteArray name = daten.data(kZiehFormat);
    // An unknown name under the right format ends like a missing one, without a source.
    for (const TName& n : kNamen)
        if (name == n.name)
            return n.quelle;
    return std::nullopt;
}

bool PlatzZiehEreignis(QEvent& event, const TZiehPruefung& annehmen, const TZiehAblage& ablegen)
{
    switch (event.type()) {
    case QEvent::DragEnter: {
        // Only the kind of data is tested here, not the point: Qt sends moves and the drop only to
        // a widget that accepted the enter.
        auto& e = static_cast<QDragEnterEvent&>(event);
        if (PlatzZiehQuelle(*e.mimeData()))
            e.acceptProposedAction();
        else
            e.ignore();
        return true;
    }
    case QEvent::DragMove: {
        auto& e = static_cast<QDragMoveEvent&>(event);
        // Stays false when the check raises, so the error is shown and the move refused.
        bool angenommen = false;
        RunShowingErrors([&] { angenommen = annehmen(e.position().toPoint(), *e.mimeData()); });
        if (angenommen)
            e.acceptProposedAction();
        else
            e.ignore();
        return true;
    }
    case QEvent::Drop: {
        auto& e = static_cast<QDropEvent&>(event);
        RunShowingErrors([&] { ablegen(e.position().toPoint(), *e.mimeData()); });
        e.acceptProposedAction();
        return true;
    }
    default: return false;
    }
}
