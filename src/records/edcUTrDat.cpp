/*
 * Describes the trend row of an examination: counts and curve blobs, first from a table of fixed
 * curves, then from a loop for ten numbered free curves. The constructor does all the work, and
 * the order of its calls is the order in which the columns are declared.
 */
#include "records/edcUTrDat.h"

#include <string>

#include "platform/rtl/DateTime.h"
#include "records/ChildColumns.h"
#include "records/FieldWords.h"

namespace {

struct Curve {
    const char* count;  // name and column of the count, or null
    const char* countColumn;
    const char* name;  // name and column of the curve blob
    const char* column;
};

// The curves after Intervall, in column order; the x values follow their
// curve without a count of their own.
constexpr Curve kCurves[] = {
    {"AnzahlLastBelastung", "nAnzahlLastBelastung_", nullptr, nullptr},
    {"AnzahlLastErholung", "nAnzahlLastErholung_", "Lastkurve", "blLast_"},
    {"AnzahlPuls", "nAnzahlPuls_", "Pulskurve", "blPuls_"},
    {"AnzahlBD", "nAnzahlBD_", "BDIndizes", "blBDIndizes_"},
    {nullptr, nullptr, "Systolenkurve", "blSystole_"},
    {nullptr, nullptr, "Diastolenkurve", "blDiastole_"},
    {"AnzahlDrehzahl", "nAnzahlDZ_", "Drehzahlkurve", "blDrehzahl_"},
    {"AnzahlHZV", "nAnzahlHZV_", "HZVKurve", "blHZV_"},
    {"AnzahlSV", "nAnzahlSV_", "SVKurve", "blSV_"},
    {"AnzahlST1", "nAnzahlST1_", "ST1Kurve", "blST1_"},
    {nullptr, nullptr, "ST1XWerte", "blST1X_"},
    {"AnzahlST2", "nAnzahlST2_", "ST2Kurve", "blST2_"},
    {nullptr, nullptr, "ST2XWerte", "blST2X_"},
    {"AnzahlActions", "nAnzahlActions_", "Actions", "blActions_"},
    {nullptr, nullptr, "ActionsXWerte", "blActionsX_"},
};

}  // namespace

TUTrDat::TUTrDat() : TDBObject(nullptr)
{
    asTabellenname = "tbUTrDat_";
    DeclareChildKeys(*this);
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    AddEigenschaft(NeueSpalte("Intervall", "dtIntervall_", false, Variant(TDateTime(0.0))));
    // Either half of an entry may be null. The load curve has two counts, so its first entry
    // brings a count alone and the second a count with the blob. The 15 entries give 10 counts and
    // 14 blobs.
    for (const Curve& c : kCurves) {
        if (c.count)
            AddEigenschaft(NeueSpalte(c.count, c.countColumn, false, Variant(int32_t(0))));
        if (c.name)
            AddEigenschaft(NeueBlobSpalte(c.name, c.column));
    }
    // Adds 20 columns; i = 3 gives "AnzahlFrei3" in nAnzahlFrei3_ and "Frei3Kurve" in blFrei3_.
    for (int i = 1; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        TEigenschaft* anzahl =
            NeueSpalte("AnzahlFrei" + n, "nAnzahlFrei" + n + "_", false, Variant(int32_t(0)));
        // The free curves get a readable label of their own, set before the column is handed over.
        anzahl->asBezeichner = "Anzahl Werte freie Kurve " + n;
        AddEigenschaft(anzahl);
        TEigenschaft* kurve = NeueBlobSpalte("Frei" + n + "Kurve", "blFrei" + n + "_");
        kurve->asBezeichner = "Freie Kurve " + n;
        AddEigenschaft(kurve);
    }
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    DeclareFieldWords(*this, CurveFieldWords());
    // Comes last, when the fixed, free and software columns are all declared.
    BuildQuerySQL();
}

TUTrDat::~TUTrDat() = default;
