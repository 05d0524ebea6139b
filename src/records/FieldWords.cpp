/*
 * Holds constant tables that pair a property name with the German words shown for it, and a code
 * table that puts the stored code between the two. Each function hands out one table as a span.
 * The tables have static storage, so a span stays valid as long as the program runs. The names are
 * plain text that the compiler does not check against the records, so a renamed property needs its
 * entry renamed here as well.
 */
#include "records/FieldWords.h"

namespace {

// As the patient dialog's labels read.
constexpr TFieldWords kPatient[] = {
    {"ExtID", "Externe ID"},
    {"IntID", "Interne ID"},
    {"GebName", "Geburtsname"},
    {"AktAlter", "Alter"},
    {"VersicherungsNr", "Versicherungs-Nr."},
    {"KassenNr", "Station / Zimmer"},
    {"VStatus", "Status"},
    {"AktGewicht", "Akt. Gewicht"},
    {"AktGroesse", "Akt. Größe"},
    {"Diabetikertyp", "Diabetiker-Typ"},
    {"IDEP", "IDEp"},
    {"DatumLetzteU", "Letzte Untersuchung"},
    {"Aufnahme", "Aufnahmedatum"},
    {"Entlassung", "Entlassdatum"},
    {"Bemerkung2", "Bemerkung 2"},
};

// As the patient dialog's choice shows the sex.
constexpr TCodeWords kPatientCodes[] = {
    {"Geschlecht", "M", "männlich"},
    {"Geschlecht", "W", "weiblich"},
};

// A veterinary host reuses the person's fields: GebName, the birth name in kPatient, holds the
// animal's name and Geburtsort its species, while Name and Vorname belong to the owner. GebName
// and Diabetikertyp stand in both tables with different words.
constexpr TFieldWords kTier[] = {
    {"Name", "Halter-Name"},   {"Vorname", "Halter-Vorname"}, {"GebName", "Tiername"},
    {"Geburtsort", "Tierart"}, {"Diabetikertyp", "Position"},
};

// Several names may share their words: UBeginn and UntersuchungsBeginn both read
// Untersuchungsbeginn, Divers and Frei both Weitere Angaben. Befund, Diagnose and Medikation have
// no entry, so this table gives them no words.
constexpr TFieldWords kUntersuchung[] = {
    {"Ereignis", "Untersuchungsart"},
    {"SWName", "Software"},
    {"SWVersion", "Software-Version"},
    {"UBeginn", "Untersuchungsbeginn"},
    {"UEnde", "Untersuchungsende"},
    {"UntersuchungsBeginn", "Untersuchungsbeginn"},
    {"UntersuchungsEnde", "Untersuchungsende"},
    {"Geraet", "Gerät"},
    {"Flags", "Kennzeichen"},
    {"Filter35", "Filter 35 Hz"},
    {"Filter50", "Filter 50 Hz"},
    {"FilterDrift", "Driftfilter"},
    {"KanalAnzahl", "Kanalanzahl"},
    {"BytesProPunkt", "Bytes pro Messpunkt"},
    {"AbtastRate", "Abtastrate"},
    {"Divers", "Weitere Angaben"},
    {"Frei", "Weitere Angaben"},
    {"OrgUSur", "Ursprüngliche Untersuchung"},
    {"AusleseDatum", "Ausgelesen am"},
    {"AnfangsZeitpunkt", "Aufzeichnungsbeginn"},
    {"EndeZeitpunkt", "Aufzeichnungsende"},
    // The findings dialog's: "Befundet" with "am" and "durch" beside it.
    {"BefundetDurch", "Befundet durch"},
    {"BefundetAm", "Befundet am"},
    {"XDTExport", "xDT-Export"},
    {"DarstellungsParameter", "Darstellungsparameter"},
};

// The count, curve and time points of one ST series carry the same number in their words, as
// AnzahlST1, ST1Kurve and ST1XWerte do.
constexpr TFieldWords kKurven[] = {
    {"Intervall", "Messintervall"},
    {"AnzahlLast", "Anzahl Lastwerte"},
    {"AnzahlLastBelastung", "Anzahl Lastwerte Belastung"},
    {"AnzahlLastErholung", "Anzahl Lastwerte Erholung"},
    {"AnzahlPuls", "Anzahl Pulswerte"},
    {"AnzahlBD", "Anzahl Blutdruckwerte"},
    {"BDIndizes", "Blutdruck-Messzeitpunkte"},
    {"AnzahlDrehzahl", "Anzahl Drehzahlwerte"},
    {"AnzahlHZV", "Anzahl HZV-Werte"},
    {"HZVKurve", "HZV-Kurve"},
    {"AnzahlSV", "Anzahl SV-Werte"},
    {"SVKurve", "SV-Kurve"},
    {"AnzahlST1", "Anzahl ST-Werte 1"},
    {"ST1Kurve", "ST-Kurve 1"},
    {"ST1XWerte", "ST-Kurve 1, Zeitpunkte"},
    {"AnzahlST2", "Anzahl ST-Werte 2"},
    {"ST2Kurve", "ST-Kurve 2"},
    {"ST2XWerte", "ST-Kurve 2, Zeitpunkte"},
    {"AnzahlActions", "Anzahl Aktionen"},
    {"Actions", "Aktionen"},
    {"ActionsXWerte", "Aktionen, Zeitpunkte"},
};

}  // namespace

std::span<const TFieldWords> PatientFieldWords()
{
    return kPatient;
}

std::span<const TCodeWords> PatientCodeWords()
{
    return kPatientCodes;
}

std::span<const TFieldWords> AnimalFieldWords()
{
    return kTier;
}

std::span<const TFieldWords> ExaminationFieldWords()
{
    return kUntersuchung;
}

// Fits the `own` parameter of DeclareFieldWords, which sets the examination's words itself
// beforehand.
std::span<const TFieldWords> CurveFieldWords()
{
    return kKurven;
}
