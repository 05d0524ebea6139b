/*
 * Keeps the German texts of the training records and forms in a table by number and hands them out
 * through LoadStr.
 */
#include "training/TrainingTexte.h"

#include "platform/rtl/Resources.h"

namespace {

// 15143 and 15144 are format texts: %s comes first and takes a word, %d follows and takes a whole
// number. A changed text must keep both places in that order.
const StringTable kTrainingTexte{
    {15143,
     "Die Person ist %s, jünger als 18 Jahre, und wiegt weniger als %d kg. Deshalb ist Test A zu bevorzugen!"},
    {15144, "Die Person ist %s und wiegt mehr als %d kg."},
    {15145, "Die Person ist älter als 18 Jahre"},
    {15146, "Deshalb ist Test B zu bevorzugen!"},
    {15147, "männlich"},
    {15148, "weiblich"},
    {15181, "Trainingskenndaten"},
    {15331, "Lastprofil laden"},
    {15332, "Lastprofil speichern"},
    {15333, "Blutdruckmessprofil (Belastung) laden"},
    {15334, "Blutdruckmessprofil (Belastung) speichern"},
    {15335, "Blutdruckmessprofil (Erholung) laden"},
    {15336, "Blutdruckmessprofil (Erholung) speichern"},
    {15337, "Freies Trainingsprofil laden"},
    {15338, "Freies Trainingsprofil speichern"},
    {15401,
     "Die Trainingskenndaten wurden zwischenzeitlich von einer anderen Anwendung geändert. "
     "Die Änderungen werden nicht in der Datenbank gespeichert!"},
    {15423, "P"},
};

}  // namespace

std::string TrainingText(int id)
{
    // The table is not named here; LoadStr gets just the number.
    return LoadStr(id);
}
