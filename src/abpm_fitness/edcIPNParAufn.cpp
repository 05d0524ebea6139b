/*
 * Maps one row of recording conditions to the fixed 64-byte exchange structure and back. The table
 * kPaare drives the column declaration in the constructor and the restoring of the edited copies,
 * while InSatz and AusSatz move the same values by name. A suffix selects the set: empty for the
 * recorded values, "Ed" for the copies. A new value therefore needs a table entry, a structure
 * member and a line in both functions.
 */
#include "abpm_fitness/edcIPNParAufn.h"

#include <cstring>
#include <string>

#include "abpm_fitness/Eigenschaftswerte.h"
#include "abpm_fitness/IPNPaare.h"
#include "platform/rtl/DateTime.h"
#include "records/ChildColumns.h"

namespace {

const TIPNPaar kPaare[] = {
    {"PatAlter", "nPatAlter", TIPNTyp::Int, true, "", "Alter"},
    {"PatGewicht", "fPatGewicht", TIPNTyp::Float, true, "", "Gewicht"},
    {"PatGroesse", "fPatGroesse", TIPNTyp::Float, true, "", "Größe"},
    {"PatBMI", "fPatBMI", TIPNTyp::Float, false, "", "BMI"},
    {"PatGeschlecht", "vcPatGeschlecht", TIPNTyp::Text, true, "U", "Geschlecht"},
    {"Typ", "nTyp", TIPNTyp::Int, true, "", "Testart"},
    {"RuheHF", "nRuheHF", TIPNTyp::Int, true, "", "Ruheherzfrequenz"},
    {"ZielHF", "nZielHF", TIPNTyp::Int, true, "", "Zielherzfrequenz"},
};

// The set of the values named with suffix ("" or "Ed").
void InSatz(TDBObject& r, const std::string& suffix, TIPNAufnSatz& s)
{
    // The property is dereferenced unchecked, so each name used below must be declared with both
    // suffixes through kPaare.
    const auto v = [&](const char* name) -> const Variant& {
        return r.EsName(name + suffix)->vWert;
    };
    s.PatAlter = AlsInt(v("PatAlter"));
    // Narrowed to single precision because the structure holds floats: 72.3 arrives as about
    // 72.300003.
    s.PatGewicht = float(AlsDouble(v("PatGewicht")));
    s.PatGroesse = float(AlsDouble(v("PatGroesse")));
    s.PatBMI = float(AlsDouble(v("PatBMI")));
    // The one conversion here documented to raise, for a character outside CP1252; FillStruct
    // passes a local structure for that reason.
    s.PatGeschlecht = ErstesZeichen(VarToStr(v("PatGeschlecht")));
    s.Typ = AlsInt(v("Typ"));
    s.RuheHF = AlsInt(v("RuheHF"));
    s.ZielHF = AlsInt(v("ZielHF"));
}

void AusSatz(TDBObject& r, const std::string& suffix, const TIPNAufnSatz& s)
{
    const auto v = [&](const char* name) -> Variant& { return r.EsName(name + suffix)->vWert; };
    v("PatAlter") = Variant(s.PatAlter);
    v("PatGewicht") = Variant(s.PatGewicht);
    v("PatGroesse") = Variant(s.PatGroesse);
    v("PatBMI") = Variant(s.PatBMI);
    v("PatGeschlecht") = Variant(ZeichenText(s.PatGeschlecht));
    v("Typ") = Variant(s.Typ);
    v("RuheHF") = Variant(s.RuheHF);
    v("ZielHF") = Variant(s.ZielHF);
}

}  // namespace

TIPNParAufn::TIPNParAufn() : TDBObject(nullptr)
{
    asTabellenname = "tbIPNParAufn_";
    DeclareChildKeys(*this);
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    // Start and end both default to the moment of construction, so a new row has valid times
    // before a recording sets them.
    AddEigenschaft(
        NeueSpalte("UntersuchungsBeginn", "dtUntersuchungsBeginn_", true, Variant(Now())));
    AddEigenschaft(NeueSpalte("UntersuchungsEnde", "dtUntersuchungsEnde_", true, Variant(Now())));
    DeclarePaare(*this, kPaare, false);
    DeclarePaare(*this, kPaare, true);
    AddEigenschaft(NeueBlobSpalte("Frei", "blFrei_"));
    DeclareFieldWords(*this);
    BuildQuerySQL();
}

TIPNParAufn::~TIPNParAufn() = default;

void TIPNParAufn::FillStruct(TIPNAufnStruct* s)
{
    if (!s)
        return;
    // Filled aside: a sex text that cannot be carried leaves *s untouched.
    TIPNAufnStruct neu;
    // Also zeroes the abFrei bytes, which InSatz does not set.
    std::memset(&neu, 0, sizeof neu);
    InSatz(*this, "", neu.Org);
    InSatz(*this, "Ed", neu.Ed);
    *s = neu;
}

void TIPNParAufn::FillFields(TIPNAufnStruct* s)
{
    if (!s)
        return;
    // Changes only the properties from kPaare; software name, times and Frei keep their values.
    AusSatz(*this, "", s->Org);
    AusSatz(*this, "Ed", s->Ed);
}

void TIPNParAufn::RestoreOrgWerte()
{
    RestorePaare(*this, kPaare);
}
