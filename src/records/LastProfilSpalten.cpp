/*
 * Describes the columns of a load profile in one table and turns each row into a property of a
 * record, with its default value and its words. The row order becomes the property order, which
 * copies by position depend on. After a row has been read from the database, LastProfilNachLesen
 * replaces values of the wrong kind in ten of these properties, which it finds by name, so the
 * columns must have been declared before. The number test and the replacement can also be used on
 * single properties.
 */
#include "records/LastProfilSpalten.h"

#include <memory>

#include "db/record/messages/ValueText.h"
#include "db/record/object/edcDBObject.h"

namespace {

// Chooses a column's default and whether it is a blob. IntFalse is for number columns that start
// as boolean false instead of 0, such as Anfangslast or MaxLast; IstZahl without mitBool does not
// count that start value as a number, while it does count the 0 of an Int column.
enum class TArt { Int, IntFalse, Str, Dbl, Flag, Blob };

struct TSpalte {
    // The property name, by which EsName finds it and by which kCodes refers to it.
    const char* name;
    // The database column. It cannot be derived from the property name: AGHFAktiv is stored in
    // bAGHF_ and AGHF in nAGHF_, told apart by the prefix alone, whereas AGVESAktiv is stored in
    // bAGVESAktiv_.
    const char* feld;
    TArt art;
    const char* worte;  // as the load-profile frame names it (FieldLabel.h)
};

// A new column changes LastProfilSpaltenAnzahl too. With more rows than the constant says, the
// code does not compile; with fewer, the array is filled up with rows of null pointers, which the
// declaring loop would take for names. Inserting or moving a row shifts the positions of those
// after it.
constexpr TSpalte kSpalten[LastProfilSpaltenAnzahl] = {
    {"Nummer", "nNummer_", TArt::Int, "Nummer"},
    {"Kuerzel", "vcKuerzel_", TArt::Str, "Bezeichnung"},
    {"Beschreibung", "vcBeschreibung_", TArt::Str, "Beschreibung"},
    {"Typ", "nTyp_", TArt::Int, "Typ"},
    {"Anfangslast", "nAnfangsLast_", TArt::IntFalse, "Anfangslast"},
    {"Anfangslastdauer", "nAnfangsLastDauer_", TArt::IntFalse, "Anfangslast, Dauer"},
    {"Belastungsform", "vcBelastungsform_", TArt::Str, "Art der Belastung"},
    {"Stufenhoehe", "nStufenhoehe_", TArt::Int, "Stufe, Höhe"},
    {"Stufendauer", "nStufendauer_", TArt::Int, "Stufe, Dauer"},
    {"Rampensteigung", "nRampensteigung_", TArt::Int, "Rampe"},
    {"MaxLast", "nMaxLast_", TArt::IntFalse, "Max. Last"},
    {"LBProtokoll", "nLBProtokoll_", TArt::Int, "Laufband-Profil"},
    {"LBAnfangGeschwindigkeit", "dLBAnfangGeschwindigkeit_", TArt::Dbl,
     "Laufband Anfang, Geschwindigkeit"},
    {"LBAnfangSteigung", "dLBAnfangSteigung_", TArt::Dbl, "Laufband Anfang, Steigung"},
    {"LBAnfangDauer", "nLBAnfangDauer_", TArt::Int, "Laufband Anfang, Dauer"},
    {"LBStufeGeschwindigkeit", "dLBStufeGeschwindigkeit_", TArt::Dbl,
     "Laufband Stufen, Geschwindigkeit"},
    {"LBStufeSteigung", "dLBStufeSteigung_", TArt::Dbl, "Laufband Stufen, Steigung"},
    {"LBStufeDauer", "nLBStufeDauer_", TArt::Int, "Laufband Stufen, Dauer"},
    {"LBMaxGeschwindigkeit", "dLBMaxGeschwindigkeit_", TArt::Dbl,
     "Laufband Maximum, Geschwindigkeit"},
    {"LBMaxSteigung", "dLBMaxSteigung_", TArt::Dbl, "Laufband Maximum, Steigung"},
    {"E1Typ", "bE1Typ_", TArt::Flag, "Erholphase 1, relativ"},
    {"E1AbsWert", "nE1AbsWert_", TArt::Int, "Erholphase 1, absolut (W)"},
    {"E1RelWert", "nE1RelWert_", TArt::Int, "Erholphase 1, % der letzten Laststufe"},
    {"E1Dauer", "nE1Dauer_", TArt::IntFalse, "Erholphase 1, Dauer"},
    {"E2Typ", "bE2Typ_", TArt::Flag, "Erholphase 2, relativ"},
    {"E2AbsWert", "nE2AbsWert_", TArt::Int, "Erholphase 2, absolut (W)"},
    {"E2RelWert", "nE2RelWert_", TArt::Int, "Erholphase 2, % der letzten Laststufe"},
    {"E2Dauer", "nE2Dauer_", TArt::IntFalse, "Erholphase 2, Dauer"},
    {"LBE1Typ", "bLBE1Typ_", TArt::Flag, "Laufband Erholphase 1, relativ"},
    {"LBE1GeschwindigkeitAbsWert", "dLBE1GeschwindigkeitAbsWert_", TArt::Dbl,
     "Laufband Erholphase 1, Geschwindigkeit absolut"},
    {"LBE1SteigungAbsWert", "dLBE1SteigungAbsWert_", TArt::Dbl,
     "Laufband Erholphase 1, Steigung absolut"},
    {"LBE1GeschwindigkeitRelWert", "nLBE1GeschwindigkeitRelWert_", TArt::Int,
     "Laufband Erholphase 1, % der letzten Geschwindigkeit"},
    {"LBE1SteigungRelWert", "nLBE1SteigungRelWert_", TArt::Int,
     "Laufband Erholphase 1, % der letzten Steigung"},
    {"LBE1Dauer", "nLBE1Dauer_", TArt::IntFalse, "Laufband Erholphase 1, Dauer"},
    {"LBE2Typ", "bLBE2Typ_", TArt::Flag, "Laufband Erholphase 2, relativ"},
    {"LBE2GeschwindigkeitAbsWert", "dLBE2GeschwindigkeitAbsWert_", TArt::Dbl,
     "Laufband Erholphase 2, Geschwindigkeit absolut"},
    {"LBE2SteigungAbsWert", "dLBE2SteigungAbsWert_", TArt::Dbl,
     "Laufband Erholphase 2, Steigung absolut"},
    {"LBE2GeschwindigkeitRelWert", "nLBE2GeschwindigkeitRelWert_", TArt::Int,
     "Laufband Erholphase 2, % der letzten Geschwindigkeit"},
    {"LBE2SteigungRelWert", "nLBE2SteigungRelWert_", TArt::Int,
     "Laufband Erholphase 2, % der letzten Steigung"},
    {"LBE2Dauer", "nLBE2Dauer_", TArt::IntFalse, "Laufband Erholphase 2, Dauer"},
    {"FRLastFrei", "blFRLastFrei_", TArt::Blob, "FR Frei Belastung"},
    {"BDLFrei", "blBDLFrei_", TArt::Blob, "Blutdruckmessung frei, Belastung"},
    {"BDEFrei", "blBDEFrei_", TArt::Blob, "Blutdruckmessung frei, Erholung"},
    {"Divers1", "blDivers1_", TArt::Blob, "Weitere Angaben 1"},
    {"Divers2", "blDivers2_", TArt::Blob, "Weitere Angaben 2"},
    {"AGHFAktiv", "bAGHF_", TArt::Flag, "Alarmgrenze Herzfrequenz ein"},
    {"AGSysAktiv", "bAGSys_", TArt::Flag, "Alarmgrenze Systole ein"},
    {"AGDiasAktiv", "bAGDias_", TArt::Flag, "Alarmgrenze Diastole ein"},
    {"AGSTAktiv", "bAGST_", TArt::Flag, "Alarmgrenze ST-Senkung ein"},
    {"AGVESAktiv", "bAGVESAktiv_", TArt::Flag, "Alarmgrenze VES ein"},
    {"AGVTACHAktiv", "bAGVTACHAktiv_", TArt::Flag, "Alarmgrenze V-Tachykardie"},
    {"AGHF", "nAGHF_", TArt::IntFalse, "Alarmgrenze Herzfrequenz"},
    {"AGSys", "nAGSys_", TArt::IntFalse, "Alarmgrenze Systole"},
    {"AGDias", "nAGDias_", TArt::IntFalse, "Alarmgrenze Diastole"},
    {"AGST", "nAGST_", TArt::IntFalse, "Alarmgrenze ST-Senkung"},
    {"AGVESMinute", "nAGVESMinute_", TArt::Int, "Alarmgrenze VES / min"},
    {"BDIntervallLast", "nBDIntervallLast_", TArt::Int, "Blutdruckmessung Belastung alle"},
    {"BDIntervallErholung", "nBDIntervallErholung_", TArt::Int, "Blutdruckmessung Erholung alle"},
    {"BDMAuto", "bBDMAuto_", TArt::Flag, "Blutdruckmessung automatisch"},
    {"LaktatLaststufe", "bLaktatLaststufe_", TArt::Flag,
     "Laktatmessung gegen Ende jeder Laststufe"},
    {"LaktatLastRampe", "bLaktatLastRampe_", TArt::Flag, "Laktatmessung Belastung alle"},
    {"LaktatRampeMinute", "nLaktatRampeMinute_", TArt::Int,
     "Laktatmessung Belastung alle (Minuten)"},
    {"LaktatErholung", "bLaktatErholung_", TArt::Flag, "Laktatmessung Erholung alle"},
    {"LaktatErholungMinute", "nLaktatErholungMinute_", TArt::Int,
     "Laktatmessung Erholung alle (Minuten)"},
    {"LaktatAuto", "bLaktatAuto_", TArt::Flag, "Laktatmessung automatisch"},
    {"LaktatLBAutoStop", "bLaktatLBAutoStop_", TArt::Flag, "Laufband anhalten"},
};

// As the load-profile editor's choices show the codes.
constexpr TCodeWords kCodes[] = {
    {"Typ", "1", "Fahrrad-Ergometrie"},
    {"Typ", "2", "Laufband-Ergometrie"},
    {"Typ", "3", "IPN-Test"},
    {"Belastungsform", BFSTUFE, "Stufe"},
    {"Belastungsform", BFRAMPE, "Rampe"},
    {"Belastungsform", BFFREI, "Frei"},
    {"Belastungsform", BFSTUFE_SPIRO, "Stufe, Ergospirometrie"},
    {"Belastungsform", BFRAMPE_SPIRO, "Rampe, Ergospirometrie"},
    {"LBProtokoll", "1", "Bruce"},
    {"LBProtokoll", "2", "Modified Bruce"},
    {"LBProtokoll", "3", "Naughton"},
    {"LBProtokoll", "4", "Ellestad"},
    {"LBProtokoll", "5", "Balke"},
    {"LBProtokoll", "6", "Frei"},
    {"BDIntervallLast", "-2", "Freie Zeitpunkte"},
    {"BDIntervallLast", "-1", "Blutdruckmessung gegen Ende jeder Laststufe"},
    {"BDIntervallLast", "0", "Keine Blutdruckmessung"},
    {"BDIntervallErholung", "0", "Keine Blutdruckmessung"},
};

// The value a property holds until a row is read or a value is set. The kind of the variant
// matters as well as its value, since IstZahl tells numbers from booleans.
Variant Vorgabe(TArt art)
{
    switch (art) {
    case TArt::Int: return Variant(int32_t(0));
    case TArt::Str: return Variant("");
    case TArt::Dbl: return Variant(0.0);
    case TArt::IntFalse:
    case TArt::Flag: return Variant(false);
    // Leaves the switch for the empty variant below: a blob starts without a value, not with an
    // empty text.
    case TArt::Blob: break;
    }
    return Variant();
}

// One rule for after a read: the property's name, whether a boolean passes as its value, and what
// replaces a value that does not pass.
struct TNormalisierung {
    const char* name;
    bool mitBool;
    Variant ersatz;
};

}  // namespace

void DeclareLastProfilSpalten(TDBObject& record)
{
    for (const TSpalte& s : kSpalten) {
        const bool blob = s.art == TArt::Blob;
        // The unique_ptr frees the property if one of the assignments below raises; release gives
        // it up when the record takes it over.
        auto e = std::make_unique<TEigenschaft>(s.name, s.feld, "", false, blob, -1, 0, nullptr,
                                                nullptr, false);
        e->vWert = Vorgabe(s.art);
        e->asBezeichner = s.worte;
        record.AddEigenschaft(e.release());
    }
    // Typ and LBProtokoll start at 0, for which kCodes has no words, as their codes begin at 1.
    // For BDIntervallLast 0 is a code of its own, and so are -1 and -2; other values there are
    // plain intervals.
    SetCodeWords(record, kCodes);
}

bool IstZahl(const Variant& v, bool mitBool)
{
    // The kind decides, not the value: 0 is a number, and false is one only with mitBool.
    return v.IsNumeric() || (mitBool && v.VarType() == varBoolean);
}

void ZahlNormalisieren(TEigenschaft& e, bool mitBool, const Variant& ersatz)
{
    // A value that passes is kept as it is and not converted, so a flag read as the number 1 stays
    // the number 1 and does not become true.
    if (!IstZahl(e.vWert, mitBool))
        e.vWert = ersatz;
}

void LastProfilNachLesen(TDBObject& record)
{
    // Flags accept booleans as well as numbers; codes and minutes accept numbers alone. A Typ read
    // as 0 is a number and stays 0, while an unset one becomes 1. The IntFalse columns have no
    // rule here, so their false is left standing, and neither have E1Typ and E2Typ, unlike their
    // treadmill counterparts LBE1Typ and LBE2Typ.
    const TNormalisierung regeln[] = {
        {"Typ", false, Variant(int32_t(1))},
        {"LBProtokoll", false, Variant(int32_t(1))},
        {"LaktatAuto", true, Variant(false)},
        {"LaktatErholung", true, Variant(false)},
        {"LBE1Typ", true, Variant(false)},
        {"LBE2Typ", true, Variant(false)},
        {"LaktatLaststufe", true, Variant(false)},
        {"LaktatLastRampe", true, Variant(false)},
        {"LaktatRampeMinute", false, Variant(int32_t(0))},
        {"LaktatErholungMinute", false, Variant(int32_t(0))},
    };
    // The result of EsName is dereferenced, so each name in the rules has to be a declared
    // property of the record.
    for (const TNormalisierung& r : regeln)
        ZahlNormalisieren(*record.EsName(r.name), r.mitBool, r.ersatz);
}

bool IstSpiroForm(const AnsiString& form)
{
    // Upper and lower case count. BFSTUFE without the suffix, BFFREI and an empty form give false.
    return form == BFRAMPE_SPIRO || form == BFSTUFE_SPIRO;
}
