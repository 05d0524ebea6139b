#pragma once

#include <cstdint>

// Kind of a Holter event; its display name is string 15200 + kind.
// Events and lists made without a kind carry -1.
enum _TEKGEreignisArt : int16_t {
    eaAlle = 0,  // the list of all events
    eaMinRR = 1,
    eaMaxRR = 2,
    eaMinHF = 3,
    eaMaxHF = 4,
    eaTachykardie = 5,
    eaBradykardie = 6,
    eaPause1 = 7,
    eaPause2 = 8,
    eaPause3 = 9,
    eaSVES = 10,
    eaSVESPaar = 11,
    eaSVESSalve = 12,
    eaSVESTachSchnellste = 13,
    eaSVESTachLaengste = 14,
    eaVES = 15,
    eaVESPaar = 16,
    eaVESSalve = 17,
    eaVESTachSchnellste = 18,
    eaVESTachLaengste = 19,
    eaBigeminus = 20,
    eaTrigeminus = 21,
    eaQuadrigeminus = 22,
    eaVerdachtVorhofflimmern = 23,
    eaVorhofflimmern = 24,
    eaPatientenEreignis = 96,
    eaSchrittmacher = 97,
    eaManuell = 98,
    eaStreifen = 99,
};

// String resource of the first kind name.
inline constexpr int kEreignisArtTextBasis = 15200;
