#include "records/LastProfilSpalten.h"

#include <memory>

#include "db/record/edcDBObject.h"

namespace {

enum class TArt { Int, IntFalse, Str, Dbl, Flag, Blob };

struct TSpalte {
    const char* name;
    const char* feld;
    TArt art;
};

constexpr TSpalte kSpalten[LastProfilSpaltenAnzahl] = {
    {"Nummer", "nNummer_", TArt::Int},
    {"Kuerzel", "vcKuerzel_", TArt::Str},
    {"Beschreibung", "vcBeschreibung_", TArt::Str},
    {"Typ", "nTyp_", TArt::Int},
    {"Anfangslast", "nAnfangsLast_", TArt::IntFalse},
    {"Anfangslastdauer", "nAnfangsLastDauer_", TArt::IntFalse},
    {"Belastungsform", "vcBelastungsform_", TArt::Str},
    {"Stufenhoehe", "nStufenhoehe_", TArt::Int},
    {"Stufendauer", "nStufendauer_", TArt::Int},
    {"Rampensteigung", "nRampensteigung_", TArt::Int},
    {"MaxLast", "nMaxLast_", TArt::IntFalse},
    {"LBProtokoll", "nLBProtokoll_", TArt::Int},
    {"LBAnfangGeschwindigkeit", "dLBAnfangGeschwindigkeit_", TArt::Dbl},
    {"LBAnfangSteigung", "dLBAnfangSteigung_", TArt::Dbl},
    {"LBAnfangDauer", "nLBAnfangDauer_", TArt::Int},
    {"LBStufeGeschwindigkeit", "dLBStufeGeschwindigkeit_", TArt::Dbl},
    {"LBStufeSteigung", "dLBStufeSteigung_", TArt::Dbl},
    {"LBStufeDauer", "nLBStufeDauer_", TArt::Int},
    {"LBMaxGeschwindigkeit", "dLBMaxGeschwindigkeit_", TArt::Dbl},
    {"LBMaxSteigung", "dLBMaxSteigung_", TArt::Dbl},
    {"E1Typ", "bE1Typ_", TArt::Flag},
    {"E1AbsWert", "nE1AbsWert_", TArt::Int},
    {"E1RelWert", "nE1RelWert_", TArt::Int},
    {"E1Dauer", "nE1Dauer_", TArt::IntFalse},
    {"E2Typ", "bE2Typ_", TArt::Flag},
    {"E2AbsWert", "nE2AbsWert_", TArt::Int},
    {"E2RelWert", "nE2RelWert_", TArt::Int},
    {"E2Dauer", "nE2Dauer_", TArt::IntFalse},
    {"LBE1Typ", "bLBE1Typ_", TArt::Flag},
    {"LBE1GeschwindigkeitAbsWert", "dLBE1GeschwindigkeitAbsWert_", TArt::Dbl},
    {"LBE1SteigungAbsWert", "dLBE1SteigungAbsWert_", TArt::Dbl},
    {"LBE1GeschwindigkeitRelWert", "nLBE1GeschwindigkeitRelWert_", TArt::Int},
    {"LBE1SteigungRelWert", "nLBE1SteigungRelWert_", TArt::Int},
    {"LBE1Dauer", "nLBE1Dauer_", TArt::IntFalse},
    {"LBE2Typ", "bLBE2Typ_", TArt::Flag},
    {"LBE2GeschwindigkeitAbsWert", "dLBE2GeschwindigkeitAbsWert_", TArt::Dbl},
    {"LBE2SteigungAbsWert", "dLBE2SteigungAbsWert_", TArt::Dbl},
    {"LBE2GeschwindigkeitRelWert", "nLBE2GeschwindigkeitRelWert_", TArt::Int},
    {"LBE2SteigungRelWert", "nLBE2SteigungRelWert_", TArt::Int},
    {"LBE2Dauer", "nLBE2Dauer_", TArt::IntFalse},
    {"FRLastFrei", "blFRLastFrei_", TArt::Blob},
    {"BDLFrei", "blBDLFrei_", TArt::Blob},
    {"BDEFrei", "blBDEFrei_", TArt::Blob},
    {"Divers1", "blDivers1_", TArt::Blob},
    {"Divers2", "blDivers2_", TArt::Blob},
    {"AGHFAktiv", "bAGHF_", TArt::Flag},
    {"AGSysAktiv", "bAGSys_", TArt::Flag},
    {"AGDiasAktiv", "bAGDias_", TArt::Flag},
    {"AGSTAktiv", "bAGST_", TArt::Flag},
    {"AGVESAktiv", "bAGVESAktiv_", TArt::Flag},
    {"AGVTACHAktiv", "bAGVTACHAktiv_", TArt::Flag},
    {"AGHF", "nAGHF_", TArt::IntFalse},
    {"AGSys", "nAGSys_", TArt::IntFalse},
    {"AGDias", "nAGDias_", TArt::IntFalse},
    {"AGST", "nAGST_", TArt::IntFalse},
    {"AGVESMinute", "nAGVESMinute_", TArt::Int},
    {"BDIntervallLast", "nBDIntervallLast_", TArt::Int},
    {"BDIntervallErholung", "nBDIntervallErholung_", TArt::Int},
    {"BDMAuto", "bBDMAuto_", TArt::Flag},
    {"LaktatLaststufe", "bLaktatLaststufe_", TArt::Flag},
    {"LaktatLastRampe", "bLaktatLastRampe_", TArt::Flag},
    {"LaktatRampeMinute", "nLaktatRampeMinute_", TArt::Int},
    {"LaktatErholung", "bLaktatErholung_", TArt::Flag},
    {"LaktatErholungMinute", "nLaktatErholungMinute_", TArt::Int},
    {"LaktatAuto", "bLaktatAuto_", TArt::Flag},
    {"LaktatLBAutoStop", "bLaktatLBAutoStop_", TArt::Flag},
};

Variant Vorgabe(TArt art)
{
    switch (art) {
    case TArt::Int: return Variant(int32_t(0));
    case TArt::Str: return Variant("");
    case TArt::Dbl: return Variant(0.0);
    case TArt::IntFalse:
    case TArt::Flag: return Variant(false);
    case TArt::Blob: break;
    }
    return Variant();
}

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
        auto e = std::make_unique<TEigenschaft>(s.name, s.feld, "", false, blob, -1, 0, nullptr,
                                                nullptr, false);
        e->vWert = Vorgabe(s.art);
        record.AddEigenschaft(e.release());
    }
}

bool IstZahl(const Variant& v, bool mitBool)
{
    return v.IsNumeric() || (mitBool && v.VarType() == varBoolean);
}

void ZahlNormalisieren(TEigenschaft& e, bool mitBool, const Variant& ersatz)
{
    if (!IstZahl(e.vWert, mitBool))
        e.vWert = ersatz;
}

void LastProfilNachLesen(TDBObject& record)
{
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
    for (const TNormalisierung& r : regeln)
        ZahlNormalisieren(*record.EsName(r.name), r.mitBool, r.ersatz);
}

bool IstSpiroForm(const AnsiString& form)
{
    return form == BFRAMPE_SPIRO || form == BFSTUFE_SPIRO;
}
