#pragma once
// The examination kinds as the facade's store, update and copy operations
// see them: member name, parameter word, the child codes in naming order
// and what the store does around the insert. The errors the store members
// raise for missing arguments or a connection that cannot be opened.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"

class TDBObject;
class TPatient;
class TUntersuchung;

ORVANO_DECLARE_EXCEPTION(EKeinUntersuchungsObjekt, Exception);
ORVANO_DECLARE_EXCEPTION(EKeinPatientenObjekt, Exception);
ORVANO_DECLARE_EXCEPTION(EKeinLastProfilObjekt, Exception);
ORVANO_DECLARE_EXCEPTION(EKeineDatenbankVerbindung, Exception);

// "<member>(): Parameter <parameter> darf nicht NULL sein"
std::string NullParameterText(const std::string& member, const std::string& parameter);
inline constexpr const char* kKeineVerbindungText =
    "Verbindung zur Datenbank konnte nicht hergestellt werden!";

// Where a store member checks and what reaches its host.
enum class TSpeicherRahmen {
    // Patient and connection first (missing: empty key); a missing
    // examination and other errors reach the caller.
    Weitergeben,
    // Patient and connection first (missing: empty key); a missing
    // examination and other errors are shown in the error box.
    Abfangen,
    // Wait cursor, then examination, patient and load profile, then the
    // connection (EKeineDatenbankVerbindung); every error in the box.
    PruefenDannVerbinden,
    // The same, but a connection that cannot be opened gives an empty key
    // without a box.
    PruefenDannStillVerbinden,
};

// Where the load profile of the load-profile child comes from.
enum class TLastProfilQuelle {
    Keine,
    Pflicht,        // the argument; missing: EKeinLastProfilObjekt
    AusVerordnung,  // the argument, else the patient's prescription's
};

struct TUArt {
    const char* asSpeichern;          // store member, e.g. "SpeichereRuheEKG"
    const char* asParameter;          // its examination parameter word
    std::vector<const char*> kinder;  // child codes in naming order
    TSpeicherRahmen rahmen = TSpeicherRahmen::Weitergeben;
    TLastProfilQuelle lastProfil = TLastProfilQuelle::Keine;
    std::size_t nLastProfilKind = 0;  // index of the load-profile child
    // The examination asks to keep the creation user and date its rows
    // held (its bSaveAsItIs); null for kinds that never do.
    bool (*bSaveAsItIs)(const TUntersuchung&) = nullptr;
    // The examination's own references to its patient, set before the
    // children are named; null for kinds without them.
    void (*mitPatient)(TUntersuchung&, TPatient&) = nullptr;
    // What the kind does right after its child i has been named; null for
    // kinds without further steps.
    void (*nachBenennen)(TUntersuchung&, TPatient&, std::size_t i) = nullptr;
    // Children an update re-stamps: indices into kinder.
    std::vector<std::size_t> neuGestempelt;
};

// The examination's children in the naming order of its kind.
std::vector<TDBObject*> Kinder(const TUArt& art, TUntersuchung& u);

namespace uart {
extern const TUArt RuheEKG, RuheEKGNK, BelastungsEKG, RhythmusEKG, LangzeitBlutdruckMessung,
    Spirometrie, IPNTest, LaktatTest, ArchivUntersuchung, LangzeitEKG, RehaTraining, RTAuswertung;
}
