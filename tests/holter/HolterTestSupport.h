#pragma once
// Items that count their living instances, to see that lists free exactly
// what they own.

#include <string>

#include "holter/edcEreignis.h"
#include "holter/edcPacerSpike.h"

struct ZaehlEreignis : TEKGEreignis {
    ZaehlEreignis(_TEKGEreignisArt art, int nBeginn, int nEnde, int nHF, int nDauer)
        : TEKGEreignis(art, std::string(), nBeginn, nEnde, nEnde - nBeginn + 1, nHF, nDauer, true, false, 0)
    {
        ++lebend;
    }
    ~ZaehlEreignis() override { --lebend; }
    static inline int lebend = 0;
};

struct ZaehlSpike : TPacerSpike {
    explicit ZaehlSpike(int nPosition) : TPacerSpike(40, nPosition) { ++lebend; }
    ~ZaehlSpike() override { --lebend; }
    static inline int lebend = 0;
};
