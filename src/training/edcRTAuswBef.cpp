/*
 * Declares the columns of one findings record and leaves the dialog work to shared findings
 * functions, which receive the record and its fmEdit pointer.
 */
#include "training/edcRTAuswBef.h"

#include "records/BefundDialog.h"
#include "records/ChildColumns.h"

TRTAuswBef::TRTAuswBef() : TDBObject(nullptr)
{
    asTabellenname = "tbURTABef_";
    DeclareChildKeys(*this);
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    DeclareBefundSpalten(*this, Variant(false));
    DeclareFieldWords(*this);
    // Comes last, so that the SQL is built from the complete set of columns.
    BuildQuerySQL();
}

TRTAuswBef::~TRTAuswBef() = default;

int TRTAuswBef::Edit()
{
    return BefundEdit(*this, fmEdit);
}

void TRTAuswBef::EditFelderFuellen()
{
    BefundFelderFuellen(*this, fmEdit);
}

bool TRTAuswBef::EditFelderLesen()
{
    return BefundFelderLesen(*this, fmEdit);
}
