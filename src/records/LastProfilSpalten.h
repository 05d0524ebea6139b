#pragma once
// The 66 columns that a load profile and an examination's copy of it declare
// in the same order (copies between them go by position), and the value
// normalisation both apply after a read.

#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"

class TDBObject;
class TEigenschaft;

inline constexpr int LastProfilSpaltenAnzahl = 66;

// Appends the 66 properties with their defaults to the record.
void DeclareLastProfilSpalten(TDBObject& record);

// Whether v holds a number (booleans count only when mitBool is set).
bool IstZahl(const Variant& v, bool mitBool);
// Gives e the replacement when its value is no number in that sense.
void ZahlNormalisieren(TEigenschaft& e, bool mitBool, const Variant& ersatz);

// After a read: Typ and LBProtokoll 1, the lactate and treadmill-recovery
// flags false and the lactate minutes 0 where they are unset or of another kind.
void LastProfilNachLesen(TDBObject& record);

// Load-form codes.
inline constexpr const char* BFSTUFE = "BFSTUFE";
inline constexpr const char* BFRAMPE = "BFRAMPE";
inline constexpr const char* BFFREI = "BFFREI";
inline constexpr const char* BFSTUFE_SPIRO = "BFSTUFE_SPIRO";
inline constexpr const char* BFRAMPE_SPIRO = "BFRAMPE_SPIRO";

// Whether a load form is one with ergospirometry (exact text).
bool IstSpiroForm(const AnsiString& form);
