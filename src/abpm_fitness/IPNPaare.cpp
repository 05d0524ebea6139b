/*
 * Builds record properties from a table of pairs and later resets the edited copies. RestorePaare
 * finds both by name and uses them unchecked, so DeclarePaare must have run for the same pairs
 * with ed false and with ed true.
 */
#include "abpm_fitness/IPNPaare.h"

#include <string>

#include "db/record/object/edcDBObject.h"
#include "records/ChildColumns.h"

namespace {

Variant Anfangswert(const TIPNPaar& p)
{
    switch (p.typ) {
    case TIPNTyp::Int: return Variant(int32_t(0));
    case TIPNTyp::Float: return Variant(0.0f);
    case TIPNTyp::Double: return Variant(0.0);
    case TIPNTyp::Bool: return Variant(false);
    default: return Variant(p.text);
    }
}

}  // namespace

void DeclarePaare(TDBObject& record, std::span<const TIPNPaar> paare, bool ed)
{
    const std::string suffix = ed ? "Ed" : "";
    for (const TIPNPaar& p : paare) {
        const std::string name = p.name + suffix;
        const std::string column = p.stamm + suffix + "_";
        // A blob column takes neither bMussfeld nor an initial value, so Anfangswert is not called
        // for it.
        TEigenschaft* e = p.typ == TIPNTyp::Blob
                              ? NeueBlobSpalte(name, column)
                              : NeueSpalte(name, column, p.bMussfeld, Anfangswert(p));
        e->asBezeichner = std::string(p.worte) + (ed ? " (bearbeitet)" : "");
        record.AddEigenschaft(e);
    }
}

void RestorePaare(TDBObject& record, std::span<const TIPNPaar> paare)
{
    for (const TIPNPaar& p : paare) {
        TEigenschaft& org = *record.EsName(p.name);
        TEigenschaft& ed = *record.EsName(std::string(p.name) + "Ed");
        if (p.typ != TIPNTyp::Blob) {
            ed.vWert = org.vWert;
            continue;
        }
        // The copy is emptied before the original is copied in; otherwise a shorter original would
        // leave the old tail behind.
        org.stmAktuell->SetPosition(0);
        ed.stmAktuell->SetPosition(0);
        ed.stmAktuell->SetSize(0);
        ed.stmAktuell->CopyFrom(*org.stmAktuell, 0);
        org.stmAktuell->SetPosition(0);
        ed.stmAktuell->SetPosition(0);
    }
}
