/*
 * Two constant tables turn stored names into the words users see: one maps a property to its
 * label, the other maps a property together with a stored code to the text for that value. Both
 * are handed out as spans over static arrays, so nothing is copied and the views stay valid for
 * the whole run. The tables are independent: a property can have code texts without having a label
 * here, as "Trainingsart" does.
 */
#include "training/TrainingsWorte.h"

namespace {

// A row of a group shows as "group, row".
constexpr TFieldWords kWorte[] = {
    {"HFMax", "Trainingsherzfrequenz"},
    {"PMax", "Trainingslast"},
    {"Anfangslast", "Aufwärmphase 1, Last"},
    {"LastAnstieg", "Aufwärmphase 2, Lastanstieg"},
    {"TrLastAnstieg", "Anstiegsrate (steigende Flanke)"},
    {"Intervall1", "Mindestzeit (oberes Lastniveau)"},
    {"Intervall2", "Zeit (unteres Lastniveau)"},
    {"Rampe", "relative Lastreduzierung"},
    {"BDMIntervall", "Blutdruckmessung alle"},
    {"AGHF", "Alarmgrenze Herzfrequenz"},
    {"AGLast", "Maximale Last"},
    {"AGSystole", "Alarmgrenze Blutdruck systolisch"},
    {"AGDiastole", "Alarmgrenze Blutdruck diastolisch"},
    {"FreiesProfil", "Freies Lastprofil"},
    {"IDEWirktest", "IDE - Training, Abbruch nach Verbrauch von"},
    {"AKIDE", "IDE - Training, IDE"},
    {"LBA1M", "Aufwärmphase 1, Steigung"},
    {"LBA1V", "Aufwärmphase 1, Geschwindigkeit"},
    {"LBA1Vkmh", "Aufwärmphase 1, Geschwindigkeit (km/h)"},
    {"LBA2dM", "Aufwärmphase 2, Steigung"},
    {"LBA2dV", "Aufwärmphase 2, Erhöhung pro min"},
    {"LBA2dVkmh", "Aufwärmphase 2, Erhöhung pro min (km/h)"},
    {"LBTPM", "Trainingsphase, Steigung"},
    {"LBTPV", "Trainingsphase, Geschwindigkeit"},
    {"LBTPVkmh", "Trainingsphase, Geschwindigkeit (km/h)"},
    {"ChipKartenID", "Chipkarte"},
    {"LBPSSHFMin", "Ziel-Herzfrequenz-Korridor Min."},
    {"LBPSSHFMax", "Ziel-Herzfrequenz-Korridor Max"},
    {"LBPSSMaxV", "Max. Geschwindigkeit"},
    {"LBPSSMaxVkmh", "Max. Geschwindigkeit (km/h)"},
    {"HFBestimmung", "Herzfrequenz von"},
    {"A2AnstiegsZeit", "Aufwärmphase 2, Anstiegszeit"},
    {"A2AnstiegsModus", "Aufwärmphase 2, Anstiegsart"},
    {"UnteresLastNiveau", "Unteres Lastniveau"},
    {"UnteresLastNiveauModus", "Unteres Lastniveau, Art"},
    {"TAnstiegsZeit", "Trainingsphase, Anstiegszeit"},
    {"TAnstiegsModus", "Trainingsphase, Anstiegsart"},
    {"GeraeteTyp", "Gerätetyp"},
    {"StairAnfangsGang", "Aufwärmphase 1, Gang"},
    {"StairGangAnstieg", "Aufwärmphase 2, Gang-Lastanstieg"},
    {"StairTrainingsGang", "Trainingsgang"},
    {"StairRelLastRed", "relative Gangreduzierung"},
    {"SpeicherArt", "Speicherart"},
    // The examination's copy keeps these besides.
    {"EKGVorschub", "EKG-Vorschub"},
    {"EKGVerstaerkung", "EKG-Verstärkung"},
    {"EKGAbtastrate", "EKG-Abtastrate"},
};

// The key is the pair of property and code: "0" reads as "EKG" under HFBestimmung only. Codes are
// texts even where they are digits. Some codes begin with another code, so a lookup has to compare
// the whole text: TRBFRE is the pulse-controlled form and TRBFRE2 the load-controlled one, and a
// match by prefix would mix them up.
constexpr TCodeWords kCodes[] = {
    {"Trainingsart", "TRBFPSS", "Puls Steady State"},
    {"Trainingsart", "TRBFRE", "Impuls (pulsgesteuert)"},
    {"Trainingsart", "TRBFDR", "Rampen-Intervall (pulsgesteuert)"},
    {"Trainingsart", "TRBFKL", "Konstantlast"},
    {"Trainingsart", "TRBFRE2", "Impuls (lastgesteuert)"},
    {"Trainingsart", "TRBFDR2", "Rampen-Intervall (lastgesteuert)"},
    {"Trainingsart", "TRBFLB", "Laufband Konstant"},
    {"Trainingsart", "TRBFLBPSS", "Laufband Puls Steady State"},
    {"Trainingsart", "TRBFFREI", "Freies Lastprofil"},
    {"Trainingsart", "TRBFSTKG", "Stair Konstantgang"},
    {"Trainingsart", "TRBFIDEPTESTA", "IDE-Bestimmungstest A"},
    {"Trainingsart", "TRBFIDEPTESTB", "IDE-Bestimmungstest B"},
    {"Trainingsart", "TRBFFRERGOMETRIE", "Fahrrad-Ergometrie"},
    {"Trainingsart", "TRBFLBERGOMETRIE", "Laufband-Ergometrie"},
    {"Trainingsart", "TRBFIPN", "Fitness-Test"},
    {"Trainingsart", "TRBFOEBHLT", "Leistungstest (österr. Bundesheer)"},
    {"HFBestimmung", "0", "EKG"},
    {"HFBestimmung", "1", "Trainingsgerät"},
    {"HFBestimmung", "2", "Trainingsgerät, kein EKG"},
};

}  // namespace

// Rows of both coded properties come in one span, so a caller has to compare the property name as
// well as the code.
std::span<const TCodeWords> TrainingsCodeWorte()
{
    // The span takes its length from the array, so an added row is included without a count to
    // adjust.
    return kCodes;
}

// Speeds have two rows, such as LBA1V and LBA1Vkmh, and just the km/h label names its unit.
std::span<const TFieldWords> TrainingsWorte()
{
    // The array has static storage, so the returned view outlives the call.
    return kWorte;
}
