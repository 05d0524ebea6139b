#pragma once
// The HL7 result of a training evaluation that one site's host condenses
// into its message: 84 little-endian int32 slots (336 bytes); slots 0-1 and
// 6-7 hold one double each.

#include <array>
#include <cstddef>
#include <cstdint>

struct _TVelmoraHL7Result {
    static constexpr std::size_t Slots = 84;
    // Slots: the first and the last training of the period.
    static constexpr int slotErsterBeginn = 0;  // double
    static constexpr int slotErsterBelastungsPuls = 2;
    static constexpr int slotErsterFrei1 = 3;
    static constexpr int slotErsterFrei2 = 4;
    static constexpr int slotErsterLastDurchschnitt = 5;
    static constexpr int slotLetzterBeginn = 6;  // double
    static constexpr int slotLetzterBelastungsPuls = 8;
    static constexpr int slotLetzterFrei1 = 9;
    static constexpr int slotLetzterFrei2 = 10;
    static constexpr int slotLetzterLastDurchschnitt = 11;
    static constexpr int slotAnzahlK = 12;  // durations nKU .. nKO
    static constexpr int slotAnzahlL = 13;  // other durations nLU .. nLO
    static constexpr int slotImmerMinus1 = 78;
    static constexpr int slotErsterMaxLast = 79;
    static constexpr int slotErsterMaxLastRed = 80;
    static constexpr int slotLetzterMaxLast = 81;
    static constexpr int slotLetzterMaxLastRed = 82;

    std::array<int32_t, Slots> nSlot{};

    double GetDouble(int slot) const;
    void SetDouble(int slot, double v);
};
static_assert(sizeof(_TVelmoraHL7Result) == 336);
static_assert(_TVelmoraHL7Result::slotLetzterMaxLastRed * 4 == 328);
