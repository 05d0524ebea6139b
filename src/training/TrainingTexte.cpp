#include "training/TrainingTexte.h"

#include "platform/rtl/Resources.h"

namespace {

const StringTable kTrainingTexte{
    {15181, "Trainingskenndaten"},
    {15401, "Die Trainingskenndaten wurden zwischenzeitlich von einer anderen Anwendung geändert. "
            "Die Änderungen werden nicht in der Datenbank gespeichert!"},
    {15423, "P"},
};

}  // namespace

std::string TrainingText(int id)
{
    return LoadStr(id);
}
