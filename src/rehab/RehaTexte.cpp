/*
 * Keeps the German texts of the rehabilitation forms in one table keyed by number and returns them
 * through LoadStr. RehaText passes on only the number and does not name the table, so both have to
 * stay in the same source file for a use of the function to bring the table along.
 */
#include "rehab/RehaTexte.h"

#include "platform/rtl/Resources.h"

namespace {

// The numbers must agree with the constants in RehaTexte.h. Zone names and explanations run in the
// same order, 6 apart: name 15410 belongs to text 15416. Inserting a zone in between would break
// that pairing. Texts 15170 and 15171 take the patient list at their single "%s". Long texts are
// split into adjacent literals which the compiler joins without a separator, so the blank at the
// end of a piece is needed to keep two words apart.
const StringTable kRehaTexte{
    {15156, ""},
    {15157, "fehlt"},
    {15158, "inaktiv"},
    {15159, "aktiv"},
    {15160, "reserviert"},
    {15161, "belegt"},
    {15162, "Training"},
    {15163, "Alarm"},
    {15164, "Platz"},
    {15165, "Status"},
    {15166, "Name"},
    {15170,
     "Der Trainingsplatz der folgenden Patienten steht zur Zeit nicht zur Verfügung: \n\r%s"},
    {15171, "Die folgenden Patienten sind bereits einem anderen Trainingsplatz zugeordnet: \n\r%s"},
    {15391, "Warte auf BTEKG"},
    {15392, "Warte auf EKG"},
    {15397, "Sie müssen mindestens eine Trainingsart auswählen!"},
    {15408, "Erholungsbereich"},
    {15409, "regenerativer, niedrig extensiver Ausdauerbereich"},
    {15410, "extensiver Ausdauerbereich"},
    {15411, "intensiver Ausdauerbereich I"},
    {15412, "intensiver Ausdauerbereich II"},
    {15413, "Warnbereich"},
    {15414,
     "Muskellockerung / Entspannung / aktive Pause\r\n"
     "(Aufwärmphase I / Abkühlphase)"},
    {15415,
     "Fettstoffwechseltraining (Dauer > 90 min), Ökonomisierung der Bewegungstechnik, "
     "Ausbildung der Vagotonie\r\n"
     "Eingewöhnungsphase im Ergometertraining über 3-5 Trainingseinheiten im PSS oder im "
     "LSS-Training (Trainingsphase)"},
    {15416,
     "Training im aerob-anaeroben Übergang, Ökonomisierung der Bewegungstechnik, "
     "Ausbildung der Vagotonie\r\n"
     "Intensiviertes Ergometertraining im PSS oder im LSS-Training oder im puls- oder "
     "lastgesteuerten Rampenprotokoll (Trainingsphase)"},
    {15417,
     "Verbesserung des gemischt aerob-anaeroben Stoffwechsels, Aktivierung der "
     "Laktatproduktion und Lakatakelimination, Kraftausdauertraining für die Muskulatur\r\n"
     "Intensiviertes Ergometertraining im puls- oder lastgesteuerten Rampenprotokoll "
     "(Trainingsphase) im Sinne der extensiven Intervallmethode"},
    {15418,
     "Verbesserung des gemischt aerob-anaeroben Stoffwechsels, Aktivierung der "
     "Laktatproduktion und Lakatakelimination, Kraftausdauertraining für die Muskulatur\r\n"
     "Intensiviertes Ergometertraining im puls- oder lastgesteuerten Stufenprotokoll "
     "(Trainingsphase) im Sinne der extensiven Intervallmethode mit Kurzzeitintervallen "
     "(30 s Belastung, 60-90 s Pause)"},
    {15419, "Sympathikusaktivierung, hochintensive Belastung"},
    {15420,
     "Achtung! Bevor die Default-Werte eingetragen werden, werden alle vorhanden "
     "Trainingsbereichs-Datensätze gelöscht! Wollen Sie wirklich fortsetzen?"},
};

}  // namespace

std::string RehaText(int id)
{
    return LoadStr(id);
}
