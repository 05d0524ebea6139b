/*
 * Describes the evaluation row of an ECG as a list of named columns and passes its editing to the
 * shared findings dialog functions. Other code reaches the values by these names, as
 * TRuheEKG::FuelleBefund does with "Befundet", so renaming one breaks such lookups.
 */
#include "records/edcUParAusw.h"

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
    DeclareBefundSpalten(*this, Variant(false));
    DeclareFieldWords(*this);
    // Runs after the last declaration; new columns belong above it.
    BuildQuerySQL();
}

TUParAusw::~TUParAusw() = default;

int TUParAusw::Edit()
{
    // fmParAusw is handed to all three edit functions, so filling and reading work on the same
    // dialog.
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
