#pragma once
// The results of a fitness test as the fitness-test module reads and
// writes them: a version word and two sets of 504 bytes (computed, edited)
// in 1,016 bytes, little-endian. The sets are packed to 4 bytes, as the
// module lays them out: the edited set starts right after the computed one.

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the fitness-test structures are little-endian and read as bytes");

inline constexpr int kIPNMaxHFMerker = 100;

#pragma pack(push, 4)
struct TIPNAuswSatz {
    int32_t Intervall;
    int32_t DeltaLast;
    int32_t AnfangsLast;
    uint8_t HFGrenzeErreicht;  // flag byte
    uint8_t abFrei13[3];       // zero
    int32_t ZHFIndex;
    int32_t HFErreicht;
    int32_t nHFMerkerAnzahl;  // -1: no list
    int32_t HFMerker[kIPNMaxHFMerker];
    int32_t Score;
    int32_t SportTyp;
    uint8_t ErschoepfungsAbbruch;  // flag byte
    uint8_t abFrei437[3];          // zero
    float EndeLast;
    float PWCSoll;
    float PWCErreicht;
    float AbsolutLeistung;
    uint8_t abFrei456[4];  // zero
    double FitnessIndex;
    int32_t Beurteilung;  // rating code
    int32_t nFrei1;       // extension values of the Frei blob
    float fFrei1;
    int32_t KardAlter;
    int32_t AusdauerHFLB;
    int32_t AusdauerHFFR;
    int32_t FettVerbrnHFLB;
    int32_t FettVerbrnHFFR;
    int32_t nFrei2;
};

struct TIPNAuswStruct {
    int32_t nVersion;  // which extension values are valid: 0 to 3
    TIPNAuswSatz Org;  // computed
    TIPNAuswSatz Ed;   // edited
    uint8_t abFrei1012[4];
};
#pragma pack(pop)

// Offsets in the whole structure, computed set (the edited set lies 504
// bytes further).
static_assert(offsetof(TIPNAuswStruct, nVersion) == 0);
static_assert(offsetof(TIPNAuswStruct, Org) == 4);
static_assert(offsetof(TIPNAuswStruct, Ed) == 508);
static_assert(offsetof(TIPNAuswStruct, abFrei1012) == 1012);
static_assert(sizeof(TIPNAuswStruct) == 1016);
static_assert(sizeof(TIPNAuswSatz) == 504);
static_assert(4 + offsetof(TIPNAuswSatz, Intervall) == 4);
static_assert(4 + offsetof(TIPNAuswSatz, DeltaLast) == 8);
static_assert(4 + offsetof(TIPNAuswSatz, AnfangsLast) == 12);
static_assert(4 + offsetof(TIPNAuswSatz, HFGrenzeErreicht) == 16);
static_assert(4 + offsetof(TIPNAuswSatz, ZHFIndex) == 20);
static_assert(4 + offsetof(TIPNAuswSatz, HFErreicht) == 24);
static_assert(4 + offsetof(TIPNAuswSatz, nHFMerkerAnzahl) == 28);
static_assert(4 + offsetof(TIPNAuswSatz, HFMerker) == 32);
static_assert(4 + offsetof(TIPNAuswSatz, Score) == 432);
static_assert(4 + offsetof(TIPNAuswSatz, SportTyp) == 436);
static_assert(4 + offsetof(TIPNAuswSatz, ErschoepfungsAbbruch) == 440);
static_assert(4 + offsetof(TIPNAuswSatz, EndeLast) == 444);
static_assert(4 + offsetof(TIPNAuswSatz, PWCSoll) == 448);
static_assert(4 + offsetof(TIPNAuswSatz, PWCErreicht) == 452);
static_assert(4 + offsetof(TIPNAuswSatz, AbsolutLeistung) == 456);
static_assert(4 + offsetof(TIPNAuswSatz, abFrei456) == 460);
static_assert(4 + offsetof(TIPNAuswSatz, FitnessIndex) == 464);
static_assert(4 + offsetof(TIPNAuswSatz, Beurteilung) == 472);
static_assert(4 + offsetof(TIPNAuswSatz, nFrei1) == 476);
static_assert(4 + offsetof(TIPNAuswSatz, fFrei1) == 480);
static_assert(4 + offsetof(TIPNAuswSatz, KardAlter) == 484);
static_assert(4 + offsetof(TIPNAuswSatz, AusdauerHFLB) == 488);
static_assert(4 + offsetof(TIPNAuswSatz, AusdauerHFFR) == 492);
static_assert(4 + offsetof(TIPNAuswSatz, FettVerbrnHFLB) == 496);
static_assert(4 + offsetof(TIPNAuswSatz, FettVerbrnHFFR) == 500);
static_assert(4 + offsetof(TIPNAuswSatz, nFrei2) == 504);
