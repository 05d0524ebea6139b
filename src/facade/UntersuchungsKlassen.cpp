/*
 * Turns a host kind and an event code into a factory for the matching examination record.
 * UntersuchungsKlasse picks a row table by host kind, Suche walks it from the top with Passt, and
 * the factory of the first matching row is handed back without creating anything yet. The record
 * comes into being when the caller invokes the factory with a context, which supplies the data
 * module and the Holter flags. Separately, AuswertungsRecord starts from an existing examination
 * and finds its evaluation record by run-time type.
 */
#include "facade/UntersuchungsKlassen.h"

#include <span>
#include <vector>

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcLBDM.h"
#include "abpm_fitness/edclbdmParAusw.h"
#include "holter/edcLZEKG.h"
#include "holter/edclzekgParAusw.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKGNK.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"
#include "rehab/edcRTAuswertung.h"
#include "training/edcRehaTraining.h"

namespace {

// A row of the choice: the code in full (prefix 0) or its first prefix
// characters.
struct TKlassenZeile {
    const char* code;
    // In a prefix row this must equal the length of code: Passt compares that many characters with
    // the whole of code, so another number would never match.
    size_t prefix;
    TUntersuchungsFabrik fabrik;
};

// Serves the classes built from an empty string and the data module alone; those needing further
// arguments have a lambda of their own.
template <class T>
TUntersuchungsFabrik Einfach()
{
    return [](const TUntersuchungsKontext& k) -> std::unique_ptr<TUntersuchung> {
        return std::make_unique<T>("", k.dm);
    };
}

TUntersuchungsFabrik Training()
{
    return Einfach<TRehaTraining>();
}

TUntersuchungsFabrik TrainingsAuswertung()
{
    return [](const TUntersuchungsKontext& k) -> std::unique_ptr<TUntersuchung> {
        return std::make_unique<TRTAuswertung>("", "", k.dm);
    };
}

const std::vector<TKlassenZeile>& DiagnostikZeilen()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. URTRAIN does not catch URTRAINAUSW, as both are compared in full. A new prefix row
    // has to stand below the full codes that begin with it, or it would take them.
    static const std::vector<TKlassenZeile> rows = {
        {"UREKGNK", 0, Einfach<TRuheEKGNK>()},
        {"UREKG", 0, Einfach<TRuheEKG>()},
        {"UBEKG", 0, Einfach<TBelastungsEKG>()},
        {"UBEKG_SPIRO", 0, Einfach<TBelastungsEKG>()},
        // Stress ECGs with lactate are stored as stress ECGs.
        {"UBEKG_LAKTAT", 0, Einfach<TBelastungsEKG>()},
        {"UBEKG_SPIRO_LAKTAT", 0, Einfach<TBelastungsEKG>()},
        {"URYEKG", 0, Einfach<TRhythmusEKG>()},
        {"URTRAIN", 0, Training()},
        {"URTRAINAUSW", 0, TrainingsAuswertung()},
        {"ULBDM", 0, Einfach<TLangzeitBlutdruckMessung>()},
        {"ULZEKG", 0,
         [](const TUntersuchungsKontext& k) -> std::unique_ptr<TUntersuchung> {
             // The flags are read when the factory runs, not when it is chosen.
             auto u = std::make_unique<TLangzeitEKG>("", k.dm, nullptr, false);
             u->bStatOrgSave = k.bLZEKGStatOrgSave;
             u->bEStatOrgSave = k.bLZEKGEStatOrgSave;
             return u;
         }},
        {"USPIRO", 6,
         [](const TUntersuchungsKontext& k) -> std::unique_ptr<TUntersuchung> {
             // USPIROMETRIE and USPIROMVV both arrive here; UBEKG_SPIRO does not, since the prefix
             // must stand at the start.
             return std::make_unique<TSpirometrie>("", k.dm, pcpSpirometrie);
         }},
        {"UIPN", 0, Einfach<TIPNTest>()},
        {"ULAKTAT", 7, Einfach<TLaktatTest>()},
        {"UA", 2,
         [](const TUntersuchungsKontext& k) -> std::unique_ptr<TUntersuchung> {
             return std::make_unique<TArchivUntersuchung>("", k.dm, "");
         }},
    };
    return rows;
}

const std::vector<TKlassenZeile>& RehaZeilen()
{
    // A diagnostic code such as UREKG finds no row here, so the training host gets an empty
    // factory for it.
    static const std::vector<TKlassenZeile> rows = {
        {"URTRAIN", 0, Training()},
        {"URTRAINAUSW", 0, TrainingsAuswertung()},
    };
    return rows;
}

bool Passt(const TKlassenZeile& row, const std::string& code)
{
    if (row.prefix == 0)
        return code == row.code;
    // With prefix 7, "ULAKTAT2" matches on its first seven characters, while "ULAK" already fails
    // on its length.
    return code.size() >= row.prefix && code.compare(0, row.prefix, row.code) == 0;
}

TUntersuchungsFabrik Suche(std::span<const TKlassenZeile> rows, const std::string& code)
{
    for (const TKlassenZeile& row : rows)
        if (Passt(row, code))
            return row.fabrik;
    // An empty std::function: callers must test the result, because calling it throws
    // std::bad_function_call.
    return {};
}

}  // namespace

TUntersuchungsFabrik UntersuchungsKlasse(TAnwendung awTyp, const std::string& asEreignis)
{
    switch (awTyp) {
    case awEKG:
    case awVetEKG:
    case awEKGHL7: return Suche(DiagnostikZeilen(), asEreignis);
    case awReha: return Suche(RehaZeilen(), asEreignis);
    default:
        // Other host kinds get the base class whatever the event code, and the context is ignored,
        // so the record has no data module.
        return [](const TUntersuchungsKontext&) -> std::unique_ptr<TUntersuchung> {
            return std::make_unique<TUntersuchung>("0", nullptr);
        };
    }
}

TDBObject* AuswertungsRecord(TUntersuchung* u)
{
    // A dynamic_cast of null gives null, so a null u passes through all the casts to the final
    // return. The pointer handed out is not the caller's to delete.
    if (auto* r = dynamic_cast<TRuheEKG*>(u))
        return r->uparAusw.get();
    if (auto* b = dynamic_cast<TBelastungsEKG*>(u))
        return b->uparAusw.get();
    if (auto* ry = dynamic_cast<TRhythmusEKG*>(u))
        return ry->uparAusw.get();
    if (auto* l = dynamic_cast<TLangzeitBlutdruckMessung*>(u))
        return l->lbdmParAusw.get();
    if (auto* lz = dynamic_cast<TLangzeitEKG*>(u))
        return lz->lzekgParAusw.get();
    return nullptr;
}
