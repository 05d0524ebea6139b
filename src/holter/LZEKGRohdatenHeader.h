#pragma once
// The 72-byte header in front of a Holter recording's samples (in the raw
// signal and, for recordings of the interpretation library, in the archive's
// "RHeader" blob), with the offsets of its patient-event and pacemaker blocks.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kLZEKGRohdatenHeaderLaenge = 72;
// The interpretation library's recording header, in place of the raw header.
inline constexpr std::size_t kLZEKGHESHeaderLaenge = 1024;

struct _TLZEKGRohdatenHeader {
    int32_t nMagic = 0;  // kMRVN
    int32_t nHeaderLaenge = 0;
    int32_t nVersion = 0;
    double dBeginn = 0.0;     // TDateTime
    double dEnde = 0.0;       // TDateTime
    int32_t nGeraeteTyp = 0;  // recorder kind 1..3
    int32_t nAbtastRate = 0;
    int32_t nBytesProPunkt = 0;
    int32_t nKanalAnzahl = 0;
    int32_t nPatEventAnzahl = 0;
    int32_t nPatEventOffset = 0;
    int32_t nPacerAnzahl = 0;
    int32_t nPacerOffset = 0;
    int32_t nDatenOffset = 0;
};

// The header as stored; reserved bytes are zero.
std::array<uint8_t, kLZEKGRohdatenHeaderLaenge> RohdatenHeaderBytes(const _TLZEKGRohdatenHeader& h);
_TLZEKGRohdatenHeader RohdatenHeaderAusBytes(const uint8_t* bytes);
// Whether the first three int32 of a block are magic, 72 and 1.
bool IstRohdatenHeader(int32_t magic, int32_t laenge, int32_t version);
// Whether the header fits a signal of the given size: the data offset from
// the end of the header to the end of the signal, each block (offset 0 for
// none) with its count and positions behind the header and before the data,
// no negative count.
bool RohdatenHeaderPasst(const _TLZEKGRohdatenHeader& h, int64_t signalGroesse);

// Whole frames of `rahmen` bytes from frame `erster` behind the data offset
// to the end of a signal of `signalGroesse` bytes; 0 when that frame lies
// outside the data.
inline int64_t SignalRahmenAb(int64_t signalGroesse, int64_t datenOffset, int64_t rahmen,
                              int64_t erster)
{
    if (rahmen <= 0 || erster < 0 || datenOffset < 0 || datenOffset > signalGroesse)
        return 0;
    const int64_t rahmenDa = (signalGroesse - datenOffset) / rahmen;
    return erster < rahmenDa ? rahmenDa - erster : 0;
}
