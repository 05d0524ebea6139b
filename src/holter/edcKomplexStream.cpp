// Stream records of a beat: the plain 52-byte form and the extended 76-byte
// form, written and read field by field, little-endian.
#include <cstddef>
#include <cstring>

#include "holter/HolterBytes.h"
#include "holter/HolterStream.h"
#include "holter/edcKomplex.h"
#include "platform/rtl/Stream.h"

namespace {

// Offsets in the 52-byte block.
constexpr std::size_t ofsRPos = 0;
constexpr std::size_t ofsTyp = 4;
constexpr std::size_t ofsClass = 5;
constexpr std::size_t ofsTemplate = 6;
constexpr std::size_t ofsQuelle = 8;
// The fields are packed without alignment gaps, so this 4-byte value starts at an odd offset. That
// is why the record goes through a byte buffer instead of a copy of the object.
constexpr std::size_t ofsRRDist = 9;
constexpr std::size_t ofsReserve1 = 13;
constexpr std::size_t ofsWerte = 21;
constexpr std::size_t ofsReserve2 = 51;
constexpr std::size_t kBlock = 52;
// Ties the reserved bytes and the value array to the block size: 13 + 8 = 21, 21 + 30 = 51, 51 + 1
// = 52.
static_assert(ofsReserve1 + 8 == ofsWerte && ofsWerte + 15 * 2 == ofsReserve2 &&
              ofsReserve2 + 1 == kBlock);

// Offsets in the extended record.
constexpr std::size_t ofsMarker = 0;
constexpr std::size_t ofsExtBlock = 4;
constexpr std::size_t ofsHESPos = 56;
constexpr std::size_t ofsHESTyp = 60;
constexpr std::size_t ofsHESWerte = 62;
constexpr std::size_t kExtended = 76;
static_assert(ofsExtBlock + kBlock == ofsHESPos && ofsHESWerte + 7 * 2 == kExtended);

// Takes the place where a plain record holds its R position, so the first four bytes alone decide
// the form.
constexpr int32_t kMarker = -1;

void PutBlock(uint8_t* p, const TEKGKomplex& k)
{
    Put(p, ofsRPos, k.nRPos);
    Put(p, ofsTyp, k.nTyp);
    Put(p, ofsClass, k.cClass);
    Put(p, ofsTemplate, k.nTemplate);
    Put(p, ofsQuelle, k.nQuelle);
    Put(p, ofsRRDist, k.nRRDist);
    std::memcpy(p + ofsReserve1, k.abReserve1.data(), k.abReserve1.size());
    for (std::size_t i = 0; i < k.anWerte.size(); ++i)
        Put(p, ofsWerte + 2 * i, k.anWerte[i]);
    Put(p, ofsReserve2, k.bReserve2);
}

// Mirror of PutBlock. The types named here must agree with the member types written there, because
// offsets and widths together form the stored layout.
void GetBlock(const uint8_t* p, TEKGKomplex& k)
{
    k.nRPos = Get<int32_t>(p, ofsRPos);
    k.nTyp = Get<uint8_t>(p, ofsTyp);
    k.cClass = Get<char>(p, ofsClass);
    k.nTemplate = Get<uint16_t>(p, ofsTemplate);
    k.nQuelle = Get<uint8_t>(p, ofsQuelle);
    k.nRRDist = Get<int32_t>(p, ofsRRDist);
    std::memcpy(k.abReserve1.data(), p + ofsReserve1, k.abReserve1.size());
    for (std::size_t i = 0; i < k.anWerte.size(); ++i)
        k.anWerte[i] = Get<int16_t>(p, ofsWerte + 2 * i);
    k.bReserve2 = Get<uint8_t>(p, ofsReserve2);
}

}  // namespace

bool TEKGKomplex::Write(TStream* stream)
{
    return StreamTry(stream, [this](TStream& s) {
        uint8_t buf[kExtended] = {};
        // A default-constructed beat has R position -1 and so takes the long form even without
        // library values. It is written as the marker, a block that again starts with -1, and
        // zeros for the library fields; reading it back sets bErweitert.
        if (!bErweitert && nRPos != kMarker) {
            PutBlock(buf, *this);
            s.WriteBuffer(buf, kBlock);
            return true;
        }
        Put(buf, ofsMarker, kMarker);
        PutBlock(buf + ofsExtBlock, *this);
        Put(buf, ofsHESPos, nHESPos);
        Put(buf, ofsHESTyp, nHESTyp);
        for (std::size_t i = 0; i < anHESWerte.size(); ++i)
            Put(buf, ofsHESWerte + 2 * i, anHESWerte[i]);
        s.WriteBuffer(buf, kExtended);
        return true;
    });
}

bool TEKGKomplex::Read(TStream* stream)
{
    // Members are filled only after the last byte of the record is in the buffer, so a read that
    // raises leaves the beat as it was.
    return StreamTry(stream, [this](TStream& s) {
        uint8_t buf[kExtended];
        s.ReadBuffer(buf, sizeof kMarker);
        if (Get<int32_t>(buf, ofsMarker) != kMarker) {
            // The four bytes already read are the R position itself, so the remaining 48 are
            // placed behind them and the block is decoded from the start of the buffer.
            s.ReadBuffer(buf + sizeof kMarker, kBlock - sizeof kMarker);
            // The short form sets neither bErweitert nor the library values. The list reader makes
            // a new beat for each record, so these hold their defaults there.
            GetBlock(buf, *this);
            return true;
        }
        // Fetches the remaining 72 bytes. The block starts at offset 4 here, behind the marker,
        // and carries its own R position.
        s.ReadBuffer(buf + ofsExtBlock, kExtended - ofsExtBlock);
        GetBlock(buf + ofsExtBlock, *this);
        nHESPos = Get<int32_t>(buf, ofsHESPos);
        nHESTyp = Get<int16_t>(buf, ofsHESTyp);
        for (std::size_t i = 0; i < anHESWerte.size(); ++i)
            anHESWerte[i] = Get<int16_t>(buf, ofsHESWerte + 2 * i);
        bErweitert = true;
        return true;
    });
}
