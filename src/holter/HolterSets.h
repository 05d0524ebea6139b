#pragma once

#include <cstdint>

#include "holter/EKGEreignisArt.h"
#include "platform/rtl/Set.h"

// A set of event kinds in 32 bytes (kind k is bit k mod 8 of byte k div 8;
// kind 0 is never a member). Stored inside the analysis header.
template <class T, int Lo, int Hi>
using SuperSet = Set<T, Lo, Hi>;

using TEKGEreignisArten = SuperSet<_TEKGEreignisArt, 1, 255>;
static_assert(sizeof(TEKGEreignisArten) == 32);

// Kind of a printed strip.
enum _TLZEKGStreifenArt : uint8_t {
    lzsaAuto = 1,    // events found by the analysis
    lzsaAndere = 2,  // the other events (patient, manual)
};
using TLZEKGStreifenArten = Set<_TLZEKGStreifenArt, 1, 2>;
static_assert(sizeof(TLZEKGStreifenArten) == 1);

// A step of the Holter analysis.
enum _TLZEKGAnalyseTyp : uint8_t {
    lzatKomplexe = 0,        // beat detection
    lzatEreignisse = 1,      // events with the special class lists
    lzatHRV = 2,             // heart-rate variability
    lzatStatistik = 3,       // interval statistics
    lzatStatistikEdit = 4,   // edit statistics
    lzatStatistikTrend = 5,  // trend statistics
    lzatStreifen = 6,        // strips
    lzatNurEreignisse = 7,   // events only, from the existing class lists
};
using TLZEKGAnalyseTypen = Set<_TLZEKGAnalyseTyp, 0, 7>;
static_assert(sizeof(TLZEKGAnalyseTypen) == 1);
