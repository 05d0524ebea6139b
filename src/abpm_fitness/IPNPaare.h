#pragma once
// Values a fitness-test record keeps twice: as recorded or computed (the
// property's name, column stem + "_") and as edited copy (name + "Ed",
// column stem + "Ed_"). One table of pairs declares both and restores the
// copies.

#include <span>

class TDBObject;

enum class TIPNTyp { Int, Float, Double, Text, Bool, Blob };

struct TIPNPaar {
    const char* name;
    const char* stamm;  // the column without its trailing "_"
    TIPNTyp typ;
    bool bMussfeld;
    const char* text;   // initial value of a text
    const char* worte;  // the words users know it by; its copy's add "(bearbeitet)"
};

// Declares the originals of the pairs in order, or (ed) their copies.
void DeclarePaare(TDBObject& record, std::span<const TIPNPaar> paare, bool ed);
// Copies each original over its edited copy, in order; a blob is copied
// as its whole content.
void RestorePaare(TDBObject& record, std::span<const TIPNPaar> paare);
