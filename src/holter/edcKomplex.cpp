/*
 * Builds the beat records of the Holter analysis and defines their sort orders. A beat comes
 * either from finished values or from a library result, whose numeric code FromHESCode turns into
 * type, class and template while the position is converted to the scale of nRPos. The comparisons
 * order beats by nRPos or by library position, with null entries first.
 */
#include "holter/edcKomplex.h"

namespace {

struct HESCode {
    uint8_t nTyp;
    char cClass;
    uint16_t nTemplate;
};

// Type, class and template of a library beat code; codes 100 and above
// mean the same as the code 100 less.
HESCode FromHESCode(int c)
{
    // Only one hundred is taken off: 170 is read as 70 and gives class S, but 200 leaves 100 and
    // falls under the unknown codes, as negative ones do.
    int code = c >= 100 ? c - 100 : c;
    if (c < 0 || code >= 100)
        return {13, 'U', 3};
    switch (code) {
    case 0: return {13, 'U', 1};
    case 1: return {1, 'N', 1};
    case 2: return {1, 'N', 2};
    case 3: return {1, 'N', 3};
    case 4: return {1, 'N', 10};
    case 5: return {0, 'A', 5};
    case 65: return {12, 'P', 1};
    case 70: return {2, 'S', 1};
    // Shares type 0 with code 5 but has no class, so TypCode2Class would return 'A' for this beat
    // although cClass is zero.
    case 80: return {0, '\0', 0};
    default: break;
    }
    if (code >= 10 && code <= 60)
        return {5, 'V', uint16_t(code - 8)};
    return {13, 'U', 3};
}

}  // namespace

TEKGKomplex::TEKGKomplex(int nRPos_, uint8_t nTyp_, char cClass_, uint16_t nTemplate_,
                         uint8_t nQuelle_, int nRRDist_, int16_t nBegin_, int16_t nEnd_,
                         int16_t nOnset_, int16_t nOffset_, const std::array<int16_t, 15>& anWerte_,
                         bool bRepraesentant_)
    : nEnd(nEnd_),
      nBegin(nBegin_),
      nOnset(nOnset_),
      nOffset(nOffset_),
      bRepraesentant(bRepraesentant_),
      nRPos(nRPos_),
      nTyp(nTyp_),
      cClass(cClass_),
      nTemplate(nTemplate_),
      nQuelle(nQuelle_),
      nRRDist(nRRDist_),
      anWerte(anWerte_)
{
}

// The string is ignored. The library position counts five steps per unit of nRPos, and r is added
// as an offset: t = 1000 and r = 20 give 220. The division drops the remainder, so t = 1004 gives
// 220 as well.
TEKGKomplex::TEKGKomplex(const std::string&, uint32_t t, int c,
                         const std::array<int16_t, 7>& anHESWerte_, bool bErweitert_, int r, int o,
                         bool bRepraesentant_)
    : bErweitert(bErweitert_),
      nHESPos(int32_t(t)),
      nHESTyp(int16_t(c)),
      anHESWerte(anHESWerte_),
      nOnset(int16_t(r)),
      nOffset(int16_t(o)),
      bRepraesentant(bRepraesentant_),
      nRPos(r + int(t / 5))
{
    HESCode code = FromHESCode(c);
    nTyp = code.nTyp;
    cClass = code.cClass;
    nTemplate = code.nTemplate;
}

// Covers each type that FromHESCode produces; other types give a zero character.
char TypCode2Class(int nTyp)
{
    switch (nTyp) {
    case 0: return 'A';
    case 1: return 'N';
    case 2: return 'S';
    case 5: return 'V';
    case 12: return 'P';
    case 13: return 'U';
    default: return '\0';
    }
}

int KomplexVergleichRPos(const TEKGKomplex* a, const TEKGKomplex* b)
{
    if (!a || !b)
        return (a != nullptr) - (b != nullptr);
    return (a->nRPos > b->nRPos) - (a->nRPos < b->nRPos);
}

int KomplexVergleichHESPos(const TEKGKomplex* a, const TEKGKomplex* b)
{
    if (!a || !b)
        return (a != nullptr) - (b != nullptr);
    // The constructor stores an unsigned position in a signed field, so it is compared as unsigned
    // again: 3000000000 is held as a negative number but must sort after 5.
    uint32_t ha = uint32_t(a->nHESPos), hb = uint32_t(b->nHESPos);
    if (ha != hb)
        return ha < hb ? -1 : 1;
    // Beats with the same library position are ordered by nRPos.
    return KomplexVergleichRPos(a, b);
}
