#pragma once
// The tests the test-choice pad offers, and the set of those it enables.

#include <cstdint>

#include "platform/rtl/Set.h"

enum _TPTKSButton : uint8_t {
    ptksPSSFahrrad = 0,   // pulse steady state on the bicycle
    ptksPSSLaufband = 1,  // pulse steady state on the treadmill
    ptksLTFahrrad = 2,    // lactate test on the bicycle
    ptksLTLaufband = 3,   // lactate test on the treadmill
    ptksIPN = 4,          // fitness test
};

// One byte: value k is bit k.
using TPTKSButtons = Set<_TPTKSButton, 0, 7>;

// Whether the set enables the test; values outside 0 .. 4 never do.
inline bool PTKSAktiv(const TPTKSButtons& buttons, int button)
{
    return button >= ptksPSSFahrrad && button <= ptksIPN && buttons.Contains(button);
}
