#pragma once
// The pause, event-kind and rate settings of the Holter analysis header that
// the Holter harness and the seed writer both start from.

#include "holter/EKGEreignisArt.h"
#include "holter/edcLZEKG.h"

namespace fuzz {

inline void SetAnalyseDefaults(_TLZEKGAnalyseHeader& h)
{
    h.dPause1 = 2.0;
    h.dPause2 = 2.5;
    h.dPause3 = 3.0;
    for (int art = eaMinRR; art <= eaQuadrigeminus; ++art)
        h.eaEreignisArten << art;
    h.nVTachHF = h.nSTachHF = 100;
    h.nTachykardieHF = 120;
    h.nBradykardieHF = 45;
    h.nTachykardieSchlaege = h.nBradykardieSchlaege = 3;
    h.dSVorzeitProzent = h.dVVorzeitProzent = 20.0;
}

}  // namespace fuzz
