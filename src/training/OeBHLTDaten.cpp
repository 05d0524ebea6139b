/*
 * Stores a small fixed-size record in a stream field by field and reads it back in the same order.
 * A record that does not fit is not read in part.
 */
#include "training/OeBHLTDaten.h"

#include <cstring>

#include "platform/rtl/Stream.h"

using O = TOeBHLTDaten;
// The offsets must follow the order in Write and Read: five int32, a flag byte, three reserve
// bytes and an int32, 28 bytes in all.
static_assert(O::ofsAnfangslast == O::ofsMagic + 4);
static_assert(O::ofsStufenhoehe == O::ofsAnfangslast + 4);
static_assert(O::ofsStufendauer == O::ofsStufenhoehe + 4);
static_assert(O::ofsMaxLast == O::ofsStufendauer + 4);
static_assert(O::ofsAGHFAktiv == O::ofsMaxLast + 4);
static_assert(O::ofsReserve == O::ofsAGHFAktiv + 1);
static_assert(O::ofsAGHF == O::ofsReserve + 3);
static_assert(O::ofsAGHF + 4 == O::Groesse);

void TOeBHLTDaten::Leeren()
{
    *this = TOeBHLTDaten{};
    nMagic = Magic;
}

void TOeBHLTDaten::Write(TStream& s) const
{
    s.WriteInt32(nMagic);
    s.WriteInt32(nAnfangslast);
    s.WriteInt32(nStufenhoehe);
    s.WriteInt32(nStufendauer);
    s.WriteInt32(nMaxLast);
    s.WriteByte(bAGHFAktiv);
    s.WriteBuffer(Reserve.data(), Reserve.size());
    s.WriteInt32(nAGHF);
}

bool TOeBHLTDaten::Read(TStream& s)
{
    *this = TOeBHLTDaten{};
    // Checked up front, so a short stream leaves the default values and is moved to its end.
    if (s.Remaining() < int64_t(Groesse)) {
        s.Seek(0, soEnd);
        return false;
    }
    nMagic = s.ReadInt32();
    nAnfangslast = s.ReadInt32();
    nStufenhoehe = s.ReadInt32();
    nStufendauer = s.ReadInt32();
    nMaxLast = s.ReadInt32();
    bAGHFAktiv = s.ReadByte();
    s.ReadBuffer(Reserve.data(), Reserve.size());
    nAGHF = s.ReadInt32();
    // Says only that enough bytes were there; nMagic is not compared here.
    return true;
}
