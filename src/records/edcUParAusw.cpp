#include "records/edcUParAusw.h"

#include "platform/rtl/DateTime.h"
#include "records/BefundDialog.h"
#include "records/ChildColumns.h"

TUParAusw::TUParAusw() : TDBObject(nullptr)
{
    asTabellenname = "tbUParAusw_";
    DeclareChildKeys(*this);
    AddForeignKey(NeueSpalte("FKTherapeut", "vcTherapeutSur_", false, Variant("")));
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    AddEigenschaft(NeueSpalte("Vorschub", "dpVorschub_", true, Variant(0.0)));
    AddEigenschaft(NeueSpalte("Intensität", "dpIntensitaet_", true, Variant(0.0)));
    AddEigenschaft(NeueSpalte("Filter35", "bFilter35_", false, Variant(false)));
    AddEigenschaft(NeueSpalte("Filter50", "bFilter50_", false, Variant(false)));
    AddEigenschaft(NeueSpalte("FilterDrift", "bFilterDrift_", false, Variant(false)));
    AddEigenschaft(NeueBlobSpalte("Befund", "blBefund_"));
    AddEigenschaft(NeueBlobSpalte("Diagnose", "blDiagnose_"));
    AddEigenschaft(NeueBlobSpalte("Medikation", "blMedikation_"));
    AddEigenschaft(NeueBlobSpalte("Kommentar", "blKommentar_"));
    AddEigenschaft(NeueSpalte("BefundetDurch", "vcBefundetDurch_", false, Variant("")));
    TEigenschaft* am = NeueSpalte("BefundetAm", "dtBefundZeit_", false, Variant(TDateTime(0.0)));
    am->asFormat = "dd/mm/yyyy hh:nn";
    AddEigenschaft(am);
    AddEigenschaft(NeueSpalte("Befundet", "bBefundet_", false, Variant(false)));
    AddEigenschaft(NeueSpalte("XDTExport", "bXDTExp_", false, Variant(false)));
    AddEigenschaft(NeueSpalte("Pathologisch", "bPathologisch_", false, Variant(false)));
    AddEigenschaft(NeueBlobSpalte("DarstellungsParameter", "blDarstellungsParameter_"));
    BuildQuerySQL();
}

TUParAusw::~TUParAusw() = default;

int TUParAusw::Edit()
{
    return BefundEdit(*this, fmParAusw);
}

void TUParAusw::EditFelderFuellen()
{
    BefundFelderFuellen(*this, fmParAusw);
}

bool TUParAusw::EditFelderLesen()
{
    return BefundFelderLesen(*this, fmParAusw);
}
