#pragma once
// The tunables of the Holter examination, read from the settings store
// (root HKEY_LOCAL_MACHINE) when the examination is made.

#include <cstdint>
#include <string>

// Settings key of the Holter analysis tunables.
inline constexpr const char* kLZEKGBasisKey =
    "\\SOFTWARE\\Kestrel\\Marovin24\\Einstellungen\\Basis";
inline constexpr const char* kLZEKGAnalyseKey =
    "\\SOFTWARE\\Kestrel\\Marovin24\\Einstellungen\\Analyse";
inline constexpr const char* kLZEKGStreifenKey =
    "\\SOFTWARE\\Kestrel\\Marovin24\\Einstellungen\\Streifen";
inline constexpr const char* kLZEKGDebugKey = "Software\\Kestrel\\Log\\LZEKGDebug";
inline constexpr const char* kLindrelEinstellungenKey =
    "\\SOFTWARE\\Kestrel\\Lindrel\\Einstellungen";

// Every member starts with its default; LZEKGEinstellungenLesen replaces
// what the store holds.
struct TLZEKGEinstellungen {
    // "LZEKGDebug": trace of the analysis
    std::string asLogFileDir;  // program folder + "Log" when empty
    int nLogLevel = 1;

    // "Basis"
    bool bLZEKGDebug = false;
    int nPatEventDauer = 5000;
    int nMinPatEventTimeDiff = 2000;
    bool bTemplateWarnung = true;
    int nMaxSchlagOhneTemplateWarnung = 100;
    bool bEreignisHFMeanRR = false;
    int nLZEKGReadBufferSize = 100000;
    int nLZEKGAnzahlMittelung = 4;
    int nDSFaktor = 1;
    int nMaxEreignisse = 20;
    int nBradykardieDauer = 15;
    int nRauschLevel = 50000;
    int nRauschBufferLen = 200;
    int nRauschGrenzFrequenz = 25;
    int nTPGrenzFrequenz100 = 50;
    int nTPPhasenVerschiebung = 100;
    bool bArtefaktMarkierung = true;
    int nPlsbMaxHF = 230;
    int nPlsbMinHF = 30;
    int nRauschHysterese = 100;
    int nSFidIntv100 = 500;
    int nEPHFMaxUmg = 3;
    int nEPHFMaxSDMeanProz100 = 1000;
    int nSVorzSDMeanProz100 = 1000;
    bool bEPPauseRangeCheck = false;
    bool bEPPauseQRSCheck = true;
    bool bEPPauseQRSCheckValidierung = true;  // read by the analysis driver
    int nLZEKGSignalVorz = 1;                 // read by the beat detection loop
    int nEPPauseQRSVorlauf1000 = 10000;
    int nEPPauseQrsOffsetBeginn1000 = 100;
    int nEPPauseQrsOffsetEnde1000 = 100;
    int nEPPauseQRSMinLaenge1000 = 2000;  // shortest gap to re-check, ms
    bool bEPPauseMaxDauerCheck = true;
    int nEPPauseMaxDauerMS = 5000;
    bool bEPPauseStreuungCheck = false;
    int nEPPauseSattProz100 = 1000;
    int nEPPauseSattZeitProz100 = 100;
    int nEPPauseAmplDigits = 100;
    int nDatrixOben = 388;
    int nDatrixUnten = -388;
    int nSYS350Unten = -2048;

    // "Analyse"
    bool bLZEKGEKGEMinMaxHF2StatEditGesamt = true;
    bool bStatGesamtHFMinMaxAusTrend = true;
    bool bEKGEMinMaxHFAusTrend = false;
    bool bOverwriteEKGMinMaxHFSettings = true;
    bool bLZEKGRaenderAbschneiden = true;
    int nLZEKGStatistikIntervallLaenge = 3600;
    int nLZEKGStatistikTrendIntervallLaenge = 60;
    int nTachZwischenSchlaege = 3;
    int nTachHFInt = 3;
    int nBradyZwischenSchlaege = 3;
    uint8_t lsStartAnalyse = 4;  // the low byte of the stored value
    int nBradyHFInt = 3;

    // "Lindrel\Einstellungen": window of the heart-rate variability, 0..3
    int LZEKGFensterHRV = 0;

    // "Streifen"
    bool bPreselectPatEventsForPrinting = true;

    bool operator==(const TLZEKGEinstellungen&) const = default;
};

// Reads every value; a missing one is written with its default. A value
// that cannot be read or written keeps its default and the rest are read
// all the same; a key that cannot be opened leaves its values at their
// defaults. Values that the analysis steps or divides by are repaired to
// their defaults (and written back) when they fall below their minimum.
// The log folder loses one trailing delimiter and is created with its
// parents.
void LZEKGEinstellungenLesen(TLZEKGEinstellungen& e);

// Re-reads the tunables of the pause check (range, scatter and QRS switches,
// lead-in and margins, saturation and sample limits) by the same rules.
void LZEKGPausenEinstellungenLesen(TLZEKGEinstellungen& e);
// Re-reads the shortest gap, lead-in and margins of the gap check.
void LZEKGLueckenEinstellungenLesen(TLZEKGEinstellungen& e);

// Re-reads the two gap-check switches bEPPauseQRSCheck and
// bEPPauseQRSCheckValidierung (missing ones are written as true).
void LZEKGQRSCheckEinstellungenLesen(TLZEKGEinstellungen& e);
// Re-reads nLZEKGSignalVorz (a missing value is written as 1).
void LZEKGSignalVorzLesen(TLZEKGEinstellungen& e);

// The prematurity mode "VorzMode" of the "Basis" key: 0 or 1; a missing
// value or one outside 0..1 gives 0, which is written. Raises when the store
// cannot be read or holds another type there.
int LZEKGVorzModeLesen();
