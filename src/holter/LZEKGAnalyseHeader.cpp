/*
 * Converts the Holter analysis header between its struct and a fixed byte block, field by field at
 * named offsets, so the stored layout does not depend on how the compiler lays out the struct.
 * Fuellen writes the part common to both block lengths; the two AnalyseHeaderBytes functions
 * supply a zeroed block of the right size, and the longer form adds two more offsets at its end.
 * AnalyseHeaderAusBytes is the reverse. A change to a field therefore has to be made in the offset
 * table, in the writer and in the reader alike.
 */
#include "holter/LZEKGAnalyseHeader.h"

#include <cstring>

#include "holter/HolterBytes.h"

namespace {

// Offsets count bytes from the start of the block. The int32 fields take four bytes each and the
// doubles eight, so a changed offset or width moves everything behind it and makes stored headers
// unreadable.
constexpr std::size_t ofsMagic = 0;
constexpr std::size_t ofsLaenge = 4;
constexpr std::size_t ofsVersion = 8;
constexpr std::size_t ofsKomplexe = 12;
constexpr std::size_t ofsEreignisse = 16;
constexpr std::size_t ofsStatistik = 20;
constexpr std::size_t ofsStatistikEdit = 24;
constexpr std::size_t ofsStatistikTrend = 28;
constexpr std::size_t ofsHRV = 32;
constexpr std::size_t ofsDatenGroesse = 36;
constexpr std::size_t ofsAnalyseBytes = 40;
constexpr std::size_t ofsErsterSample = 44;
constexpr std::size_t ofsLetzterSample = 48;
constexpr std::size_t ofsTachykardieSchlaege = 52;
constexpr std::size_t ofsBradykardieSchlaege = 56;
constexpr std::size_t ofsTachykardieHF = 60;
constexpr std::size_t ofsBradykardieHF = 64;
constexpr std::size_t ofsVTachHF = 68;
constexpr std::size_t ofsSTachHF = 72;
constexpr std::size_t ofsKomplexeErkannt = 76;
// The three pauses are doubles: 80, 88 and 96, ending at 104.
constexpr std::size_t ofsPause1 = 80;
constexpr std::size_t ofsPause2 = 88;
constexpr std::size_t ofsPause3 = 96;
constexpr std::size_t ofsKeineSAusw = 104;  // 105..107 padding
// The flag before it takes one byte at 104; the padding brings this int32 to the next multiple of
// four.
constexpr std::size_t ofsKanalAnzahl = 108;
constexpr std::size_t ofsAnalyseKanal = 112;
constexpr std::size_t ofsReferenzKanal = 116;
constexpr std::size_t ofsSVorzeit = 120;
constexpr std::size_t ofsVVorzeit = 128;
constexpr std::size_t ofsEreignisArten = 136;
constexpr std::size_t ofsStrMax = 168;
constexpr std::size_t ofsStrMaxST = 172;
constexpr std::size_t ofsStrMaxProInt = 176;
constexpr std::size_t ofsStrMaxGlBezProInt = 180;
constexpr std::size_t ofsStrMaxGlBez = 184;
constexpr std::size_t ofsStrMinAbstGlBez = 188;
// From here on only the longer block has room; the shorter one ends at 192.
constexpr std::size_t ofsStatistikOrgSave = 192;
constexpr std::size_t ofsEStatistik = 196;
// These checks guard the places where the field width changes, for example 76 + 4 = 80 and 96 + 8
// = 104. The last two tie the table to the block lengths: 188 + 4 = 192 and 196 + 4 = 200. They do
// not cover every neighbouring pair, so a wrong offset between them still compiles.
static_assert(ofsKomplexeErkannt + 4 == ofsPause1 && ofsPause3 + 8 == ofsKeineSAusw);
static_assert(ofsVVorzeit + 8 == ofsEreignisArten);
static_assert(ofsEreignisArten + sizeof(TEKGEreignisArten) == ofsStrMax);
static_assert(ofsStrMinAbstGlBez + 4 == kLZEKGAnalyseHeaderLaenge4);
static_assert(ofsEStatistik + 4 == kLZEKGAnalyseHeaderLaenge56);

// Needs at least 192 writable bytes at p. Magic, length and version are written as h holds them,
// so the caller must have set the length that fits the chosen block. Put copies as many bytes as
// the member's type has; widening a member in the struct would overwrite the start of the next
// field.
void Fuellen(uint8_t* p, const _TLZEKGAnalyseHeader& h)
{
    Put(p, ofsMagic, h.nMagic);
    Put(p, ofsLaenge, h.nHeaderLaenge);
    Put(p, ofsVersion, h.nVersion);
    Put(p, ofsKomplexe, h.nKomplexOffset);
    Put(p, ofsEreignisse, h.nEreignisOffset);
    Put(p, ofsStatistik, h.nStatistikOffset);
    Put(p, ofsStatistikEdit, h.nStatistikEditOffset);
    Put(p, ofsStatistikTrend, h.nStatistikTrendOffset);
    Put(p, ofsHRV, h.nHRVOffset);
    Put(p, ofsDatenGroesse, h.nDatenGroesse);
    Put(p, ofsAnalyseBytes, h.nAnalyseBytes);
    Put(p, ofsErsterSample, h.nErsterSample);
    Put(p, ofsLetzterSample, h.nLetzterSample);
    Put(p, ofsTachykardieSchlaege, h.nTachykardieSchlaege);
    Put(p, ofsBradykardieSchlaege, h.nBradykardieSchlaege);
    Put(p, ofsTachykardieHF, h.nTachykardieHF);
    Put(p, ofsBradykardieHF, h.nBradykardieHF);
    Put(p, ofsVTachHF, h.nVTachHF);
    Put(p, ofsSTachHF, h.nSTachHF);
    Put(p, ofsKomplexeErkannt, h.nKomplexeErkannt);
    Put(p, ofsPause1, h.dPause1);
    Put(p, ofsPause2, h.dPause2);
    Put(p, ofsPause3, h.dPause3);
    // The cast fixes the flag at one byte. Bytes 105 to 107 are not written here and keep the
    // zeros of the caller's block.
    Put(p, ofsKeineSAusw, uint8_t(h.bKeineSAusw));
    Put(p, ofsKanalAnzahl, h.nKanalAnzahl);
    Put(p, ofsAnalyseKanal, h.nAnalyseKanal);
    Put(p, ofsReferenzKanal, h.nReferenzKanal);
    Put(p, ofsSVorzeit, h.dSVorzeitProzent);
    Put(p, ofsVVorzeit, h.dVVorzeitProzent);
    // The set goes in as its 32 raw bytes, 136 to 167. Kind eaVES = 15, for example, is bit 7 of
    // byte 1, hence of block byte 137.
    std::memcpy(p + ofsEreignisArten, h.eaEreignisArten.Bytes().data(), sizeof(TEKGEreignisArten));
    Put(p, ofsStrMax, h.nStrMax);
    Put(p, ofsStrMaxST, h.nStrMaxST);
    Put(p, ofsStrMaxProInt, h.nStrMaxProInt);
    Put(p, ofsStrMaxGlBezProInt, h.nStrMaxGlBezProInt);
    Put(p, ofsStrMaxGlBez, h.nStrMaxGlBez);
    Put(p, ofsStrMinAbstGlBez, h.nStrMinAbstGlBez);
}

}  // namespace

std::array<uint8_t, kLZEKGAnalyseHeaderLaenge4> AnalyseHeaderBytes(const _TLZEKGAnalyseHeader& h)
{
    // The braces zero the block, so the padding has a defined value and equal headers give equal
    // bytes.
    std::array<uint8_t, kLZEKGAnalyseHeaderLaenge4> b{};
    Fuellen(b.data(), h);
    return b;
}

std::array<uint8_t, kLZEKGAnalyseHeaderLaenge56> AnalyseHeaderBytes56(const _TLZEKGAnalyseHeader& h)
{
    std::array<uint8_t, kLZEKGAnalyseHeaderLaenge56> b{};
    Fuellen(b.data(), h);
    // Added here and not in Fuellen, because at 192 and 196 they would lie beyond the end of the
    // shorter block.
    Put(b.data(), ofsStatistikOrgSave, h.nStatistikOrgSaveOffset);
    Put(b.data(), ofsEStatistik, h.nEStatistikOffset);
    return b;
}

// Reads 192 bytes at p, or 200 with mitErweiterung; the caller must ensure that they are there.
// Magic, length and version are returned unchecked for the caller to judge. p needs no alignment,
// since Get copies bytes.
_TLZEKGAnalyseHeader AnalyseHeaderAusBytes(const uint8_t* p, bool mitErweiterung)
{
    _TLZEKGAnalyseHeader h;
    h.nMagic = Get<int32_t>(p, ofsMagic);
    h.nHeaderLaenge = Get<int32_t>(p, ofsLaenge);
    h.nVersion = Get<int32_t>(p, ofsVersion);
    h.nKomplexOffset = Get<int32_t>(p, ofsKomplexe);
    h.nEreignisOffset = Get<int32_t>(p, ofsEreignisse);
    h.nStatistikOffset = Get<int32_t>(p, ofsStatistik);
    h.nStatistikEditOffset = Get<int32_t>(p, ofsStatistikEdit);
    h.nStatistikTrendOffset = Get<int32_t>(p, ofsStatistikTrend);
    h.nHRVOffset = Get<int32_t>(p, ofsHRV);
    h.nDatenGroesse = Get<int32_t>(p, ofsDatenGroesse);
    h.nAnalyseBytes = Get<int32_t>(p, ofsAnalyseBytes);
    h.nErsterSample = Get<int32_t>(p, ofsErsterSample);
    h.nLetzterSample = Get<int32_t>(p, ofsLetzterSample);
    h.nTachykardieSchlaege = Get<int32_t>(p, ofsTachykardieSchlaege);
    h.nBradykardieSchlaege = Get<int32_t>(p, ofsBradykardieSchlaege);
    h.nTachykardieHF = Get<int32_t>(p, ofsTachykardieHF);
    h.nBradykardieHF = Get<int32_t>(p, ofsBradykardieHF);
    h.nVTachHF = Get<int32_t>(p, ofsVTachHF);
    h.nSTachHF = Get<int32_t>(p, ofsSTachHF);
    h.nKomplexeErkannt = Get<int32_t>(p, ofsKomplexeErkannt);
    h.dPause1 = Get<double>(p, ofsPause1);
    h.dPause2 = Get<double>(p, ofsPause2);
    h.dPause3 = Get<double>(p, ofsPause3);
    // Any nonzero byte counts as set, and writing the header again stores 1.
    h.bKeineSAusw = Get<uint8_t>(p, ofsKeineSAusw) != 0;
    h.nKanalAnzahl = Get<int32_t>(p, ofsKanalAnzahl);
    h.nAnalyseKanal = Get<int32_t>(p, ofsAnalyseKanal);
    h.nReferenzKanal = Get<int32_t>(p, ofsReferenzKanal);
    h.dSVorzeitProzent = Get<double>(p, ofsSVorzeit);
    h.dVVorzeitProzent = Get<double>(p, ofsVVorzeit);
    std::array<uint8_t, sizeof(TEKGEreignisArten)> arten;
    std::memcpy(arten.data(), p + ofsEreignisArten, arten.size());
    h.eaEreignisArten.SetBytes(arten);
    h.nStrMax = Get<int32_t>(p, ofsStrMax);
    h.nStrMaxST = Get<int32_t>(p, ofsStrMaxST);
    h.nStrMaxProInt = Get<int32_t>(p, ofsStrMaxProInt);
    h.nStrMaxGlBezProInt = Get<int32_t>(p, ofsStrMaxGlBezProInt);
    h.nStrMaxGlBez = Get<int32_t>(p, ofsStrMaxGlBez);
    h.nStrMinAbstGlBez = Get<int32_t>(p, ofsStrMinAbstGlBez);
    // Without the extension the two offsets keep what the default construction of h gave them;
    // reading them from a shorter block would run past its end.
    if (mitErweiterung) {
        h.nStatistikOrgSaveOffset = Get<int32_t>(p, ofsStatistikOrgSave);
        h.nEStatistikOffset = Get<int32_t>(p, ofsEStatistik);
    }
    return h;
}
