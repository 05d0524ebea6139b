#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/rtl/Object.h"

class TStream;

// Beat category: index of the template rows and the class lists.
enum _TKategorie : uint8_t { katN = 0, katS = 1, katV = 2, katU = 3, katA = 4, katP = 5 };

// One detected beat (QRS complex). Positions and distances are samples.
//
// Stream record: the 52-byte block from nRPos to the second reserved field;
// a beat with library values (bErweitert) is written as an int32 marker -1,
// the block and the 20 library bytes (76 bytes). The marker flags, the
// representative and premature flags and the four distances are not stored.
class TEKGKomplex : public TObject {
public:
    // R position -1, class 'U', everything else 0.
    TEKGKomplex() = default;
    // The detection pass and the list reader.
    TEKGKomplex(int nRPos, uint8_t nTyp, char cClass, uint16_t nTemplate, uint8_t nQuelle,
                int nRRDist, int16_t nBegin, int16_t nEnd, int16_t nOnset, int16_t nOffset,
                const std::array<int16_t, 15>& anWerte, bool bRepraesentant);
    // A beat of the interpretation library's beat table: time t (5 per
    // sample), beat code c, R offset r from t / 5, QRS offset distance o.
    // Type, class and template follow from c; the description is not kept.
    TEKGKomplex(const std::string& asBeschreibung, uint32_t t, int c,
                const std::array<int16_t, 7>& anHESWerte, bool bErweitert, int r, int o,
                bool bRepraesentant);

    // The extended form when bErweitert is set or the R position is -1
    // (which a reader takes for the extended marker). False on a null
    // stream or a stream error.
    virtual bool Write(TStream* stream);
    // Either form, told apart by the first int32.
    virtual bool Read(TStream* stream);

    int GetnBeginAbs() const { return nRPos - nBegin; }
    int GetnOnsetAbs() const { return nRPos - nOnset; }
    int GetnOffsetAbs() const { return nRPos + nOffset; }
    int GetnEndAbs() const { return nRPos + nEnd; }

    bool bEreignisMarker = false;  // inside a marked event stretch
    bool bErweitert = false;       // carries library values, extended form
    int32_t nHESPos = 0;           // library beat time
    int16_t nHESTyp = 0;           // library beat code
    std::array<int16_t, 7> anHESWerte{};
    int16_t nEnd = 0;     // R to end of beat
    int16_t nBegin = 0;   // begin of beat to R
    int16_t nOnset = 0;   // QRS onset to R
    int16_t nOffset = 0;  // R to QRS offset
    bool bRepraesentant = false;
    bool bVorzeitig = false;

    // The stored block.
    int32_t nRPos = -1;
    uint8_t nTyp = 0;  // classifier type code
    char cClass = 'U';
    uint16_t nTemplate = 0;
    uint8_t nQuelle = 0;                  // detection path
    int32_t nRRDist = 0;                  // to the next beat's R position
    std::array<uint8_t, 8> abReserve1{};  // kept as read
    std::array<int16_t, 15> anWerte{};
    uint8_t bReserve2 = 0;  // kept as read
};

// Class letter of a classifier type code: 0 'A', 1 'N', 2 'S', 5 'V',
// 12 'P', 13 'U'; the zero character for every other code.
char TypCode2Class(int nTyp);

// A heartbeat for the gap and pause searches: class N, V, S or U.
inline bool IstHerzschlag(char c)
{
    return c == 'N' || c == 'V' || c == 'S' || c == 'U';
}

// R position ascending; a null item first.
int KomplexVergleichRPos(const TEKGKomplex* a, const TEKGKomplex* b);
// Library time ascending as an unsigned number, then R position; nulls first.
int KomplexVergleichHESPos(const TEKGKomplex* a, const TEKGKomplex* b);
