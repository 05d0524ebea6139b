#pragma once
// One measurement of the blood-pressure recorder as the measurement blob
// holds it: 88 bytes, copied byte for byte, so the bytes this program does
// not interpret survive a read and a write.

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the measurement blob is little-endian and copied byte for byte");

struct TLBDMMesswert {
    uint8_t abFrei0[8];  // not interpreted
    double dtZeitpunkt;  // date and time of the measurement
    int32_t nSys;
    int32_t nDias;
    int32_t nPuls;
    uint8_t abFrei28[6];      // not interpreted
    uint8_t bAusgeschlossen;  // 0: valid; else left out of the evaluation
    uint8_t abFrei35[53];     // not interpreted
};

inline constexpr std::size_t kLBDMMesswertGroesse = 88;
inline constexpr int kLBDMMaxMesswerte = 350;

static_assert(sizeof(TLBDMMesswert) == kLBDMMesswertGroesse);
static_assert(offsetof(TLBDMMesswert, dtZeitpunkt) == 8);
static_assert(offsetof(TLBDMMesswert, nSys) == 16);
static_assert(offsetof(TLBDMMesswert, nDias) == 20);
static_assert(offsetof(TLBDMMesswert, nPuls) == 24);
static_assert(offsetof(TLBDMMesswert, abFrei28) == 28);
static_assert(offsetof(TLBDMMesswert, bAusgeschlossen) == 34);
static_assert(offsetof(TLBDMMesswert, abFrei35) == 35);
