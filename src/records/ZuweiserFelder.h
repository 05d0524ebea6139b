#pragma once
// The texts of a referrer in stream order, with the table field that shows
// each and its size in characters.

#include <array>

#include "records/edcZuweiserAdr.h"

struct TZuweiserText {
    const char* feld;  // field of the referrer table
    AnsiString TZuweiserAdresse::*member;
    int groesse;              // characters the dialog takes for it
    const char* bezeichnung;  // its label in the dialog; null: not shown there
};

// ZID .. Frei4: the 16 texts after the key and the active flag.
extern const std::array<TZuweiserText, 16> kZuweiserTexte;
// The key's field and size.
extern const TZuweiserText kZuweiserSurrogat;

// A text the stream can hold: Windows-1252; else EConvertError naming the
// field. A text longer than its field came in so: it is kept whole, and
// the dialog refuses it only where the user posts its row.
void ZuweiserTextPruefen(const TZuweiserText& feld, const AnsiString& text);
// A key the stream can hold and the table keeps whole: no more characters
// than its field's size either; else EConvertError naming the field.
void ZuweiserSchluesselPruefen(const AnsiString& key);
