/*
 * Declares the columns of a training's curve row, where a count column precedes the blob or blobs
 * it belongs to; "BDIndizes", "Systolenkurve" and "Diastolenkurve" follow the single count
 * "AnzahlBD". The constructor does all the work: columns first, then the curve words, then the
 * query.
 */
#include "training/edcUTrTrDat.h"

#include "platform/rtl/DateTime.h"
#include "records/ChildColumns.h"
#include "records/FieldWords.h"

TUTrTrDat::TUTrTrDat() : TDBObject(nullptr)
{
    asTabellenname = "tbUTrTrDat_";
    DeclareChildKeys(*this);
    const auto zahl = [this](const char* name, const char* column) {
        AddEigenschaft(NeueSpalte(name, column, false, Variant(int32_t(0))));
    };
    const auto blob = [this](const char* name, const char* column) {
        AddEigenschaft(NeueBlobSpalte(name, column));
    };
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    // Declared without the zahl helper because its zero must be a TDateTime and not an int32_t.
    AddEigenschaft(NeueSpalte("Intervall", "dtIntervall_", false, Variant(TDateTime(0.0))));
    zahl("AnzahlLast", "nAnzahlLast_");
    blob("Lastkurve", "blLast_");
    zahl("AnzahlPuls", "nAnzahlPuls_");
    blob("Pulskurve", "blPuls_");
    zahl("AnzahlBD", "nAnzahlBD_");
    blob("BDIndizes", "blBDIndizes_");
    blob("Systolenkurve", "blSystole_");
    blob("Diastolenkurve", "blDiastole_");
    zahl("AnzahlDrehzahl", "nAnzahlDZ_");
    blob("Drehzahlkurve", "blDrehzahl_");
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    // Comes after the last column, so a new curve and its count have to be declared above this
    // call.
    DeclareFieldWords(*this, CurveFieldWords());
    BuildQuerySQL();
}

TUTrTrDat::~TUTrTrDat() = default;
