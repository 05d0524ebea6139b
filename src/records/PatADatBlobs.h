#pragma once
// The four fixed-layout records of a patient's anamnesis, each kept in a
// blob of its own: version word, flags and numbers at fixed offsets
// (little-endian, a bool one byte, padding 0), the first two followed by
// counted 8-bit texts (int32 byte count, bytes, no terminator). Texts are
// UTF-8 in memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class TStream;

// Known diagnoses; 72 bytes, then the eight texts.
struct TPatADatDiagStruct {
    static constexpr std::size_t Groesse = 72;
    static constexpr std::size_t ofsVersion = 0;
    static constexpr std::size_t ofsAP = 4;
    static constexpr std::size_t ofsGE = 8;
    static constexpr std::size_t ofsZNHI = 12;
    static constexpr std::size_t ofsVWI = 13;
    static constexpr std::size_t ofsHWI = 14;
    static constexpr std::size_t ofsKHKSonstige = 15;
    static constexpr std::size_t ofsRhythmusStoerungen = 16;
    static constexpr std::size_t ofsVArrhythmien = 17;
    static constexpr std::size_t ofsSVArrhythmien = 18;
    static constexpr std::size_t ofsVorhofflimmern = 19;
    static constexpr std::size_t ofsAVB = 20;
    static constexpr std::size_t ofsAVBlock = 24;
    static constexpr std::size_t ofsAA = 28;
    static constexpr std::size_t ofsPM = 29;
    static constexpr std::size_t ofsICD = 30;
    static constexpr std::size_t ofsRhStSonstige = 31;
    static constexpr std::size_t ofsPCI = 32;
    static constexpr std::size_t ofsPCIStent = 33;
    static constexpr std::size_t ofsACB = 34;
    static constexpr std::size_t ofsIMA = 35;
    static constexpr std::size_t ofsMKE = 36;
    static constexpr std::size_t ofsAKE = 37;
    static constexpr std::size_t ofsTKE = 38;
    static constexpr std::size_t ofsPKE = 39;
    static constexpr std::size_t ofsEingriffeSonstige = 40;
    static constexpr std::size_t ofsDCM = 41;
    static constexpr std::size_t ofsHCM = 42;
    static constexpr std::size_t ofsRCM = 43;
    static constexpr std::size_t ofsARVC = 44;
    static constexpr std::size_t ofsNKCM = 45;
    static constexpr std::size_t ofsSpezCM = 46;
    static constexpr std::size_t ofsCMSonstige = 47;
    static constexpr std::size_t ofsVitien = 48;
    static constexpr std::size_t ofsSHKSonstige = 49;
    static constexpr std::size_t ofsPAVK = 50;
    static constexpr std::size_t ofsArtHypertonie = 51;
    static constexpr std::size_t ofsDiabetesMellitus = 52;
    static constexpr std::size_t ofsDiabetesTyp = 56;
    static constexpr std::size_t ofsCOPD = 60;
    static constexpr std::size_t ofsNInsuff = 61;
    static constexpr std::size_t ofsBAA = 62;
    static constexpr std::size_t ofsAneurysma = 63;
    static constexpr std::size_t ofsOrtho = 64;
    static constexpr std::size_t ofsDSonstige = 65;
    static constexpr std::size_t ofsNYHA = 68;

    // Positions in asTexte.
    enum Text {
        txKHKSonstige,
        txRhStSonstige,
        txEingriffeSonstige,
        txSpezCM,
        txCMSonstige,
        txVitien,
        txSHKSonstige,
        txDSonstige,
        AnzahlTexte
    };

    int32_t nVersion = 0;
    bool bAP = false;
    int32_t nGE = 0;  // 0..3, 0: not ticked
    bool bZNHI = false, bVWI = false, bHWI = false, bKHKSonstige = false;
    bool bRhythmusStoerungen = false, bVArrhythmien = false, bSVArrhythmien = false;
    bool bVorhofflimmern = false, bAVB = false;
    int32_t nAVBlock = 0;  // grade 0..3
    bool bAA = false, bPM = false, bICD = false, bRhStSonstige = false;
    bool bPCI = false, bPCIStent = false, bACB = false, bIMA = false;
    bool bMKE = false, bAKE = false, bTKE = false, bPKE = false, bEingriffeSonstige = false;
    bool bDCM = false, bHCM = false, bRCM = false, bARVC = false, bNKCM = false;
    bool bSpezCM = false, bCMSonstige = false, bVitien = false, bSHKSonstige = false;
    bool bPAVK = false, bArtHypertonie = false, bDiabetesMellitus = false;
    int32_t nDiabetesTyp = 0;  // 1 "Typ 1", 2 "Typ 2", 0 none
    bool bCOPD = false, bNInsuff = false, bBAA = false, bAneurysma = false;
    bool bOrtho = false, bDSonstige = false;
    int32_t nNYHA = 0;  // 0..4, 0: not ticked
    std::array<std::string, AnzahlTexte> asTexte;

    bool operator==(const TPatADatDiagStruct&) const = default;
};

// Medication; 16 bytes, then the other medication's text.
struct TPatADatMedikStruct {
    static constexpr std::size_t Groesse = 16;
    static constexpr std::size_t ofsVersion = 0;
    static constexpr std::size_t ofsACEHemmer = 4;
    static constexpr std::size_t ofsDiuretika = 5;
    static constexpr std::size_t ofsBetaBlocker = 6;
    static constexpr std::size_t ofsKalziumantagonisten = 7;
    static constexpr std::size_t ofsTAH = 8;
    static constexpr std::size_t ofsAntikoagulantien = 9;
    static constexpr std::size_t ofsLipidsenker = 10;
    static constexpr std::size_t ofsAntiarrhythmika = 11;
    static constexpr std::size_t ofsDigitalis = 12;
    static constexpr std::size_t ofsNitrate = 13;
    static constexpr std::size_t ofsMSonstige = 14;

    int32_t nVersion = 0;
    bool bACEHemmer = false, bDiuretika = false, bBetaBlocker = false;
    bool bKalziumantagonisten = false, bTAH = false, bAntikoagulantien = false;
    bool bLipidsenker = false, bAntiarrhythmika = false, bDigitalis = false, bNitrate = false;
    bool bMSonstige = false;
    std::string asMSonstige;

    bool operator==(const TPatADatMedikStruct&) const = default;
};

// Echocardiography; 24 bytes.
struct TPatADatEchoStruct {
    static constexpr std::size_t Groesse = 24;
    static constexpr std::size_t ofsVersion = 0;
    static constexpr std::size_t ofsEchokardiographie = 4;
    static constexpr std::size_t ofsEF = 8;
    static constexpr std::size_t ofsPE = 12;
    static constexpr std::size_t ofsPLE = 16;
    static constexpr std::size_t ofsLV = 20;

    int32_t nVersion = 0;
    bool bEchokardiographie = false;
    int32_t nEF = 0;   // %
    int32_t nPE = 0;   // mm
    int32_t nPLE = 0;  // mm
    int32_t nLV = 0;   // 0..3

    bool operator==(const TPatADatEchoStruct&) const = default;
};

// Exercise ECG; 32 bytes.
struct TPatADatBEKGStruct {
    static constexpr std::size_t Groesse = 32;
    static constexpr std::size_t ofsVersion = 0;
    static constexpr std::size_t ofsBEKG = 4;
    static constexpr std::size_t ofsBetaBlocker = 5;
    static constexpr std::size_t ofsMErsch = 6;
    static constexpr std::size_t ofsDyspnoe = 7;
    static constexpr std::size_t ofsSTSenkung = 8;
    static constexpr std::size_t ofsAP = 9;
    static constexpr std::size_t ofsRhythmusStoerungen = 10;
    static constexpr std::size_t ofsBegrenzung = 11;
    static constexpr std::size_t ofsRuheHF = 12;
    static constexpr std::size_t ofsMaxHF = 16;
    static constexpr std::size_t ofsMaxLast = 20;
    static constexpr std::size_t ofsSys = 24;
    static constexpr std::size_t ofsDia = 28;

    int32_t nVersion = 0;
    bool bBEKG = false, bBetaBlocker = false;
    // Reasons for stopping.
    bool bMErsch = false, bDyspnoe = false, bSTSenkung = false, bAP = false;
    bool bRhythmusStoerungen = false, bBegrenzung = false;
    int32_t nRuheHF = 0, nMaxHF = 0;  // 1/min
    int32_t nMaxLast = 0;             // W
    int32_t nSys = 0, nDia = 0;       // mmHg

    bool operator==(const TPatADatBEKGStruct&) const = default;
};

static_assert(TPatADatDiagStruct::ofsNYHA + 4 == TPatADatDiagStruct::Groesse);
static_assert(TPatADatMedikStruct::ofsMSonstige + 2 == TPatADatMedikStruct::Groesse);
static_assert(TPatADatEchoStruct::ofsLV + 4 == TPatADatEchoStruct::Groesse);
static_assert(TPatADatBEKGStruct::ofsDia + 4 == TPatADatBEKGStruct::Groesse);

// The version every writer stores.
inline constexpr int32_t kPatADatVersion = 1;

// Writes the record (version set to 1, in r too) and its texts from the
// start of the stream, which is then cut to the written length and put at
// position 0. A text with a character CP1252 cannot hold raises
// EConvertError naming it before anything is written.
void WritePatADat(TStream& stream, TPatADatDiagStruct& r);
void WritePatADat(TStream& stream, TPatADatMedikStruct& r);
void WritePatADat(TStream& stream, TPatADatEchoStruct& r);
void WritePatADat(TStream& stream, TPatADatBEKGStruct& r);
// Raises as the writer would for the record's texts; writes nothing.
void CheckPatADatTexte(const TPatADatDiagStruct& r);
void CheckPatADatTexte(const TPatADatMedikStruct& r);

// Reads the record from the start of the stream, after resetting it to
// zeros and empty texts: only a version of 1 is read. Missing bytes of the
// record read as zeros; a text ends at its first zero byte; a count that is
// negative or larger than the bytes left ends the blob there (that text and
// those after it stay empty). Bytes after the last text are ignored. The
// stream is left at position 0.
void ReadPatADat(TStream& stream, TPatADatDiagStruct& r);
void ReadPatADat(TStream& stream, TPatADatMedikStruct& r);
void ReadPatADat(TStream& stream, TPatADatEchoStruct& r);
void ReadPatADat(TStream& stream, TPatADatBEKGStruct& r);
