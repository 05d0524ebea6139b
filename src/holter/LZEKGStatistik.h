#pragma once
// The two statistics records of the Holter examination, stored byte for byte
// (little-endian, no padding) in the analysis data.

#include <cstddef>
#include <cstdint>
#include <cstring>

// Statistics of one interval: slot n (0..103) lies at byte 4 x n; slots 0-1
// and 2-3 are the interval's begin and end, slot 4 + i is anWerte[i].
struct _TLZEKGStatistik {
    double dBeginn = 0.0;  // TDateTime
    double dEnde = 0.0;    // TDateTime
    int32_t anWerte[100] = {};

    // The integer of slot n (4..103).
    int32_t& Slot(int n) { return anWerte[n - 4]; }
    int32_t Slot(int n) const { return anWerte[n - 4]; }

    // Times (TDateTime) of the lowest and highest heart rate of an interval,
    // taken from the trend: slots 75-76 and 77-78, which the total leaves 0.
    double GetdMinHFZeit() const { return Zeit(75); }
    void SetdMinHFZeit(double d) { SetZeit(75, d); }
    double GetdMaxHFZeit() const { return Zeit(77); }
    void SetdMaxHFZeit(double d) { SetZeit(77, d); }

private:
    double Zeit(int n) const
    {
        double d = 0.0;
        std::memcpy(&d, &anWerte[n - 4], sizeof d);
        return d;
    }
    void SetZeit(int n, double d) { std::memcpy(&anWerte[n - 4], &d, sizeof d); }
};
static_assert(sizeof(_TLZEKGStatistik) == 416);
static_assert(offsetof(_TLZEKGStatistik, dEnde) == 8);
static_assert(offsetof(_TLZEKGStatistik, anWerte) == 16);

// Events of one interval of the time course; entry 0 holds the whole period.
struct _TTCEStatistik {
    double dBeginn = 0.0;  // TDateTime
    double dEnde = 0.0;    // TDateTime
    uint8_t abReserve1[8] = {};
    int32_t nEreignisse = 0;
    int32_t nKomplexe = 0;  // beats inside the events
    uint8_t abReserve2[64] = {};
};
static_assert(sizeof(_TTCEStatistik) == 96);
static_assert(offsetof(_TTCEStatistik, nEreignisse) == 24);
static_assert(offsetof(_TTCEStatistik, nKomplexe) == 28);
static_assert(offsetof(_TTCEStatistik, abReserve2) == 32);
