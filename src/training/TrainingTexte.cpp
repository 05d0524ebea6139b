#include "training/TrainingTexte.h"

#include "platform/rtl/Resources.h"

namespace {

const StringTable kTrainingTexte{
    {15181, "Trainingskenndaten"},
    {15331, "Lastprofil laden"},
    {15332, "Lastprofil speichern"},
    {15333, "Blutdruckmessprofil (Belastung) laden"},
    {15334, "Blutdruckmessprofil (Belastung) speichern"},
    {15335, "Blutdruckmessprofil (Erholung) laden"},
    {15336, "Blutdruckmessprofil (Erholung) speichern"},
    {15401, "Die Trainingskenndaten wurden zwischenzeitlich von einer anderen Anwendung geändert. "
            "Die Änderungen werden nicht in der Datenbank gespeichert!"},
    {15423, "P"},
};

}  // namespace

std::string TrainingText(int id)
{
    return LoadStr(id);
}
