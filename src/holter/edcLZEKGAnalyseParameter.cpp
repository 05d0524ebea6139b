// The analysis header of a new Holter examination: window and parameters.

#include <algorithm>
#include <climits>

#include "holter/HolterBytes.h"
#include "holter/edcLZEKG.h"

// Fills a version 4 analysis header from the caller's values and stores it as lzahHeader, with a
// version 5 twin beside it when bStatOrgSave is set. The window is first fitted to the samples the
// data can hold, and its byte count then comes from FensterBytes. That helper takes the sample
// width from lzrhHeader and not from the argument, so the raw data header has to be filled before
// this call.
void TLangzeitEKG::SetzeAnalyseParameter(
    int nDatenGroesse, int nTachykardieSchlaege, int nBradykardieSchlaege, int nTachykardieHF,
    int nBradykardieHF, int nVTachHF, int nSTachHF, double dPause1, double dPause2, double dPause3,
    bool bKeineSAusw, int nKanalAnzahl, int nAnalyseKanal, int nReferenzKanal,
    double dSVorzeitProzent, double dVVorzeitProzent, TEKGEreignisArten eaArten, int nStrMax,
    int nStrMaxST, int nStrMaxProInt, int nStrMaxGlBezProInt, int nStrMaxGlBez,
    int nStrMinAbstGlBez, int nBytesProPunkt, int nErsterSample, int nLetzterSample)
{
    _TLZEKGAnalyseHeader h;
    h.nMagic = kMRVN;
    h.nHeaderLaenge = int32_t(kLZEKGAnalyseHeaderLaenge4);
    h.nVersion = 4;
    h.nKomplexOffset = h.nHeaderLaenge;
    h.nEreignisOffset = h.nStatistikOffset = h.nStatistikEditOffset = h.nStatistikTrendOffset =
        h.nHRVOffset = -1;
    h.nDatenGroesse = nDatenGroesse;
    // Whole samples per channel: 12000 bytes with 3 channels of 2 bytes give 2000. A channel count
    // or width of 0 gives 0 samples instead of a division by zero.
    const int samples =
        nKanalAnzahl > 0 && nBytesProPunkt > 0 ? nDatenGroesse / nKanalAnzahl / nBytesProPunkt : 0;
    h.nErsterSample = std::max(nErsterSample, 0);
    // The last sample is inclusive, and 0 or below means up to the end: with 2000 samples both 0
    // and 5000 become 1999, while 500 stays.
    h.nLetzterSample = nLetzterSample > 0 ? std::min(nLetzterSample, samples - 1) : samples - 1;
    h.nAnalyseBytes = FensterBytes(h.nErsterSample, h.nLetzterSample, nKanalAnzahl);
    h.nKomplexeErkannt = 0;
    h.nTachykardieSchlaege = nTachykardieSchlaege;
    h.nBradykardieSchlaege = nBradykardieSchlaege;
    h.nTachykardieHF = nTachykardieHF;
    h.nBradykardieHF = nBradykardieHF;
    h.nVTachHF = nVTachHF;
    h.nSTachHF = nSTachHF;
    h.dPause1 = dPause1;
    h.dPause2 = dPause2;
    h.dPause3 = dPause3;
    h.bKeineSAusw = bKeineSAusw;
    h.nKanalAnzahl = nKanalAnzahl;
    h.nAnalyseKanal = nAnalyseKanal;
    h.nReferenzKanal = nReferenzKanal;
    h.dSVorzeitProzent = dSVorzeitProzent;
    h.dVVorzeitProzent = dVVorzeitProzent;
    h.eaEreignisArten = eaArten;
    h.nStrMax = nStrMax;
    h.nStrMaxST = nStrMaxST;
    h.nStrMaxProInt = nStrMaxProInt;
    h.nStrMaxGlBezProInt = nStrMaxGlBezProInt;
    h.nStrMaxGlBez = nStrMaxGlBez;
    h.nStrMinAbstGlBez = nStrMinAbstGlBez;
    lzahHeader = h;
    if (bStatOrgSave) {
        lzahHeaderV5 = h;
        lzahHeaderV5.nHeaderLaenge = int32_t(kLZEKGAnalyseHeaderLaenge56);
        lzahHeaderV5.nVersion = 5;
        lzahHeaderV5.nKomplexOffset = lzahHeaderV5.nHeaderLaenge;
    }
}

int32_t TLangzeitEKG::FensterBytes(int nErster, int nLetzter, int nKanaele) const
{
    // Widened to 64 bits before multiplying, so a long window does not overflow int; one that ends
    // before it begins gives 0.
    const int64_t bytes = (int64_t(nLetzter) - nErster) * nKanaele * lzrhHeader.nBytesProPunkt;
    return int32_t(std::clamp<int64_t>(bytes, 0, INT_MAX));
}
