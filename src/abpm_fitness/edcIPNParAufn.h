#pragma once
// One row of tbIPNParAufn_: the conditions a fitness test was recorded
// under, each as recorded and as edited copy, exchanged with the
// fitness-test module as the 64-byte TIPNAufnStruct.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "db/record/object/edcDBObject.h"

class TIPNTest;

static_assert(std::endian::native == std::endian::little,
              "the fitness-test structures are little-endian and read as bytes");

// One set of the structure: as recorded, or the edited copies.
struct TIPNAufnSatz {
    int32_t PatAlter;
    float PatGewicht;
    float PatGroesse;
    float PatBMI;
    uint8_t PatGeschlecht;  // CP1252 byte of the text's first character
    uint8_t abFrei[3];      // zero
    int32_t Typ;
    int32_t RuheHF;
    int32_t ZielHF;
};

struct TIPNAufnStruct {
    TIPNAufnSatz Org;  // the recorded values
    TIPNAufnSatz Ed;   // the edited copies
};

static_assert(offsetof(TIPNAufnSatz, PatAlter) == 0);
static_assert(offsetof(TIPNAufnSatz, PatGewicht) == 4);
static_assert(offsetof(TIPNAufnSatz, PatGroesse) == 8);
static_assert(offsetof(TIPNAufnSatz, PatBMI) == 12);
static_assert(offsetof(TIPNAufnSatz, PatGeschlecht) == 16);
static_assert(offsetof(TIPNAufnSatz, Typ) == 20);
static_assert(offsetof(TIPNAufnSatz, RuheHF) == 24);
static_assert(offsetof(TIPNAufnSatz, ZielHF) == 28);
static_assert(sizeof(TIPNAufnSatz) == 32);
static_assert(offsetof(TIPNAufnStruct, Ed) == 32);
static_assert(sizeof(TIPNAufnStruct) == 64);

class TIPNParAufn : public TDBObject {
public:
    TIPNParAufn();
    ~TIPNParAufn() override;

    TIPNTest* ipnTest = nullptr;  // owning examination; not owned

    // Zeroes s, then both sets from the properties; nothing for null. A sex
    // whose first character has no CP1252 code raises EConvertError naming
    // it, and s stays as it was.
    virtual void FillStruct(TIPNAufnStruct* s);
    // Both sets into the properties (not stored); nothing for null.
    virtual void FillFields(TIPNAufnStruct* s);
    // The recorded values over their edited copies.
    virtual void RestoreOrgWerte();
};
