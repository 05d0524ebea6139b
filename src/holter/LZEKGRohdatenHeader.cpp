/*
 * Converts the raw recording header between its struct and its 72 stored bytes, and checks it in
 * two stages. RohdatenHeaderAusBytes copies fields without judging them; IstRohdatenHeader then
 * recognises the kind of block, and RohdatenHeaderPasst tests the offsets and counts against the
 * signal size. Code that follows the offsets needs both checks first.
 */
#include "holter/LZEKGRohdatenHeader.h"

#include "holter/HolterBytes.h"

namespace {

// Stored positions are spelled out so that the format does not depend on how the compiler pads the
// struct. A change here makes existing recordings unreadable.
constexpr std::size_t ofsMagic = 0;
constexpr std::size_t ofsLaenge = 4;
constexpr std::size_t ofsVersion = 8;
constexpr std::size_t ofsBeginn = 16;  // 12..15 reserved
constexpr std::size_t ofsEnde = 24;
constexpr std::size_t ofsGeraeteTyp = 32;
constexpr std::size_t ofsAbtastRate = 36;
constexpr std::size_t ofsBytesProPunkt = 40;
constexpr std::size_t ofsKanalAnzahl = 44;
constexpr std::size_t ofsPatEventAnzahl = 48;
constexpr std::size_t ofsPatEventOffset = 52;
constexpr std::size_t ofsPacerAnzahl = 56;
constexpr std::size_t ofsPacerOffset = 60;
constexpr std::size_t ofsDatenOffset = 64;
constexpr std::size_t ofsReserve = 68;
// Guards the two 8-byte times and the total length; the 4-byte fields between them are not
// checked.
static_assert(ofsBeginn + 8 == ofsEnde && ofsEnde + 8 == ofsGeraeteTyp);
static_assert(ofsDatenOffset + 4 == ofsReserve && ofsReserve + 4 == kLZEKGRohdatenHeaderLaenge);

// Signed copy of the length, so that comparisons with the int32_t fields do not mix signed and
// unsigned.
constexpr int32_t kLaenge = int32_t(kLZEKGRohdatenHeaderLaenge);
constexpr int32_t kVersion = 1;

}  // namespace

std::array<uint8_t, kLZEKGRohdatenHeaderLaenge> RohdatenHeaderBytes(const _TLZEKGRohdatenHeader& h)
{
    // The braces zero the array, which is what leaves bytes 12..15 and 68..71 at zero, as nothing
    // is put there.
    std::array<uint8_t, kLZEKGRohdatenHeaderLaenge> b{};
    uint8_t* p = b.data();
    Put(p, ofsMagic, h.nMagic);
    Put(p, ofsLaenge, h.nHeaderLaenge);
    Put(p, ofsVersion, h.nVersion);
    Put(p, ofsBeginn, h.dBeginn);
    Put(p, ofsEnde, h.dEnde);
    Put(p, ofsGeraeteTyp, h.nGeraeteTyp);
    Put(p, ofsAbtastRate, h.nAbtastRate);
    Put(p, ofsBytesProPunkt, h.nBytesProPunkt);
    Put(p, ofsKanalAnzahl, h.nKanalAnzahl);
    Put(p, ofsPatEventAnzahl, h.nPatEventAnzahl);
    Put(p, ofsPatEventOffset, h.nPatEventOffset);
    Put(p, ofsPacerAnzahl, h.nPacerAnzahl);
    Put(p, ofsPacerOffset, h.nPacerOffset);
    Put(p, ofsDatenOffset, h.nDatenOffset);
    return b;
}

// Reads 72 bytes from p without a length check; the caller must supply that many.
_TLZEKGRohdatenHeader RohdatenHeaderAusBytes(const uint8_t* p)
{
    _TLZEKGRohdatenHeader h;
    h.nMagic = Get<int32_t>(p, ofsMagic);
    h.nHeaderLaenge = Get<int32_t>(p, ofsLaenge);
    h.nVersion = Get<int32_t>(p, ofsVersion);
    h.dBeginn = Get<double>(p, ofsBeginn);
    h.dEnde = Get<double>(p, ofsEnde);
    h.nGeraeteTyp = Get<int32_t>(p, ofsGeraeteTyp);
    h.nAbtastRate = Get<int32_t>(p, ofsAbtastRate);
    h.nBytesProPunkt = Get<int32_t>(p, ofsBytesProPunkt);
    h.nKanalAnzahl = Get<int32_t>(p, ofsKanalAnzahl);
    h.nPatEventAnzahl = Get<int32_t>(p, ofsPatEventAnzahl);
    h.nPatEventOffset = Get<int32_t>(p, ofsPatEventOffset);
    h.nPacerAnzahl = Get<int32_t>(p, ofsPacerAnzahl);
    h.nPacerOffset = Get<int32_t>(p, ofsPacerOffset);
    h.nDatenOffset = Get<int32_t>(p, ofsDatenOffset);
    return h;
}

bool IstRohdatenHeader(int32_t magic, int32_t laenge, int32_t version)
{
    return magic == kMRVN && laenge == kLaenge && version == kVersion;
}

bool RohdatenHeaderPasst(const _TLZEKGRohdatenHeader& h, int64_t signalGroesse)
{
    // The data may start exactly at the end of the signal, which is a recording without samples.
    const int64_t daten = h.nDatenOffset;
    if (daten < kLaenge || daten > signalGroesse)
        return false;
    // A block takes 4 bytes for its count and 4 for each position. With offset 72 and 3 entries it
    // ends at 72 + 4 * 4 = 88, so the data must start at 88 or later. The sum is done in 64 bits,
    // as a large count would overflow 32. With offset 0 only the sign of the count matters.
    const auto blockPasst = [daten](int32_t offset, int32_t anzahl) {
        return anzahl >= 0 &&
               (offset == 0 ||
                (offset >= kLaenge && int64_t(offset) + 4 * (int64_t(anzahl) + 1) <= daten));
    };
    return blockPasst(h.nPatEventOffset, h.nPatEventAnzahl) &&
           blockPasst(h.nPacerOffset, h.nPacerAnzahl);
}
