/*
 * Declares the columns of a recording parameter record with their start values, then has the
 * queries built. A fresh record holds the moment of its creation as begin and end, zeros for the
 * measures and false for the filters.
 */
#include "records/edcuParAufn.h"

#include "platform/rtl/DateTime.h"
#include "records/ChildColumns.h"

TUParAufn::TUParAufn() : TDBObject(nullptr)
{
    asTabellenname = "tbUParAufn_";
    DeclareChildKeys(*this);
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    // Begin and end each call Now(), so their two defaults may differ slightly.
    TEigenschaft* beginn = NeueSpalte("UBeginn", "dtUntersuchungsBeginn_", true, Variant(Now()));
    // In this format nn stands for the minutes, since mm is the month.
    beginn->asFormat = "dd/mm/yyyy hh:nn:ss";
    AddEigenschaft(beginn);
    AddEigenschaft(NeueSpalte("UEnde", "dtUntersuchungsEnde_", true, Variant(Now())));
    AddEigenschaft(NeueSpalte("Abtastrate", "dpAbtastrate_", true, Variant(0.0)));
    AddEigenschaft(NeueSpalte("Vorschub", "dpVorschub_", true, Variant(0.0)));
    AddEigenschaft(NeueSpalte("Intensität", "dpIntensitaet_", true, Variant(0.0)));
    AddEigenschaft(NeueSpalte("Filter35", "bFilter35_", false, Variant(false)));
    AddEigenschaft(NeueSpalte("Filter50", "bFilter50_", false, Variant(false)));
    AddEigenschaft(NeueSpalte("FilterDrift", "bFilterDrift_", false, Variant(false)));
    // The default is a list of dashes, each closed by a semicolon, the last one too.
    AddEigenschaft(NeueSpalte("Kanalbezeichner", "vcKanalbezeichner_", false,
                              Variant("-;-;-;-;-;-;-;-;-;-;-;-;")));
    AddEigenschaft(NeueSpalte("Elektrodenabstand", "dpElektrodenAbstand_", false, Variant(0.0)));
    AddEigenschaft(NeueSpalte("Hämatokrit", "dpHaematokrit_", false, Variant(0.0)));
    AddEigenschaft(NeueSpalte("Flags", "flArt_", false, Variant(int32_t(0))));
    AddEigenschaft(NeueSpalte("Gerätetyp", "vcGeraeteTyp_", false, Variant("")));
    AddEigenschaft(NeueSpalte("Gerätekennung", "vcGeraeteKennung_", false, Variant("")));
    AddEigenschaft(NeueBlobSpalte("Divers", "blDivers_"));
    DeclareFieldWords(*this);
    // Stays last, after all columns have been added.
    BuildQuerySQL();
}

TUParAufn::~TUParAufn() = default;
