#pragma once
// The 28-byte record of the performance test (OEBH): start load, step
// height and duration, maximum load and the heart-rate alarm. It is kept in
// a prescription and, for that training kind, is its "Ergometrie" blob. It
// is written and read field by field, little-endian.

#include <array>
#include <cstddef>
#include <cstdint>

class TStream;

struct TOeBHLTDaten {
    static constexpr std::size_t Groesse = 28;
    static constexpr std::size_t ofsMagic = 0;
    static constexpr std::size_t ofsAnfangslast = 4;
    static constexpr std::size_t ofsStufenhoehe = 8;
    static constexpr std::size_t ofsStufendauer = 12;
    static constexpr std::size_t ofsMaxLast = 16;
    static constexpr std::size_t ofsAGHFAktiv = 20;
    static constexpr std::size_t ofsReserve = 21;
    static constexpr std::size_t ofsAGHF = 24;
    // The bytes "OEBH".
    static constexpr int32_t Magic = 0x4842454F;

    int32_t nMagic = 0;
    int32_t nAnfangslast = 0;  // W
    int32_t nStufenhoehe = 0;  // W
    int32_t nStufendauer = 0;  // min
    int32_t nMaxLast = 0;      // W
    uint8_t bAGHFAktiv = 0;    // 0 or 1, kept as stored
    std::array<uint8_t, 3> Reserve{};
    int32_t nAGHF = 0;  // 1/min

    bool operator==(const TOeBHLTDaten&) const = default;

    // 28 zero bytes, then the magic.
    void Leeren();
    // The 28 bytes at the stream's position.
    void Write(TStream& stream) const;
    // 28 bytes from the stream's position; fewer leave all 28 bytes zero
    // (the magic too) and give false.
    bool Read(TStream& stream);
};
