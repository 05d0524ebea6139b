#pragma once
// The header of the Holter analysis data: section offsets, the analysis
// window and the analysis parameters. 192 bytes in version 4; 200 bytes in
// versions 5 and 6, which add the offsets of the saved statistics and of
// the event statistics.

#include <array>
#include <cstddef>
#include <cstdint>

#include "holter/HolterSets.h"

inline constexpr std::size_t kLZEKGAnalyseHeaderLaenge4 = 192;
inline constexpr std::size_t kLZEKGAnalyseHeaderLaenge56 = 200;

struct _TLZEKGAnalyseHeader {
    int32_t nMagic = 0;  // kMRVN
    int32_t nHeaderLaenge = 0;
    int32_t nVersion = 0;
    int32_t nKomplexOffset = 0;   // beat section = header length
    int32_t nEreignisOffset = 0;  // section offsets: -1 when absent
    int32_t nStatistikOffset = 0;
    int32_t nStatistikEditOffset = 0;
    int32_t nStatistikTrendOffset = 0;
    int32_t nHRVOffset = 0;
    int32_t nDatenGroesse = 0;  // raw signal in bytes, as imported
    int32_t nAnalyseBytes = 0;  // (last - first sample) x channels x bytes per point
    int32_t nErsterSample = 0;  // analysis window
    int32_t nLetzterSample = 0;
    int32_t nTachykardieSchlaege = 0;
    int32_t nBradykardieSchlaege = 0;
    int32_t nTachykardieHF = 0;
    int32_t nBradykardieHF = 0;
    int32_t nVTachHF = 0;
    int32_t nSTachHF = 0;
    int32_t nKomplexeErkannt = 0;  // 1 once the beat detection ran
    double dPause1 = 0.0;          // s
    double dPause2 = 0.0;
    double dPause3 = 0.0;
    bool bKeineSAusw = false;
    int32_t nKanalAnzahl = 0;
    int32_t nAnalyseKanal = 0;
    int32_t nReferenzKanal = 0;
    double dSVorzeitProzent = 0.0;
    double dVVorzeitProzent = 0.0;
    TEKGEreignisArten eaEreignisArten;  // the selected event kinds
    int32_t nStrMax = 0;
    int32_t nStrMaxST = 0;
    int32_t nStrMaxProInt = 0;
    int32_t nStrMaxGlBezProInt = 0;
    int32_t nStrMaxGlBez = 0;
    int32_t nStrMinAbstGlBez = 0;
    int32_t nStatistikOrgSaveOffset = 0;  // versions 5, 6
    int32_t nEStatistikOffset = 0;        // version 6
};

// The first 192 bytes as stored (padding zero).
std::array<uint8_t, kLZEKGAnalyseHeaderLaenge4> AnalyseHeaderBytes(const _TLZEKGAnalyseHeader& h);
// All 200 bytes of a version-5 or version-6 image.
std::array<uint8_t, kLZEKGAnalyseHeaderLaenge56> AnalyseHeaderBytes56(
    const _TLZEKGAnalyseHeader& h);
// Reads 192 bytes, or 200 when mitErweiterung (else the two extra offsets stay 0).
_TLZEKGAnalyseHeader AnalyseHeaderAusBytes(const uint8_t* bytes, bool mitErweiterung);
