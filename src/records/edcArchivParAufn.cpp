/*
 * Declares the columns of the recording-data row in its constructor, child keys first and the
 * query text last; beyond that the record adds no behaviour.
 */
#include "records/edcArchivParAufn.h"

#include "platform/rtl/DateTime.h"
#include "records/ChildColumns.h"

TArchivParAufn::TArchivParAufn() : TDBObject(nullptr)
{
    asTabellenname = "tbArchivParAufn_";
    DeclareChildKeys(*this);
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    AddEigenschaft(NeueSpalte("OrgUSur", "vcOrgPatEreignisSur_", true, Variant("")));
    // Unlike the four texts above, the two dates are not required columns; they start as TDateTime
    // 0.0.
    AddEigenschaft(NeueSpalte("UBeginn", "dtUBeginn_", false, Variant(TDateTime(0.0))));
    AddEigenschaft(NeueSpalte("UEnde", "dtUEnde_", false, Variant(TDateTime(0.0))));
    AddEigenschaft(NeueBlobSpalte("Frei", "blFrei_"));
    DeclareFieldWords(*this);
    BuildQuerySQL();
}

TArchivParAufn::~TArchivParAufn() = default;
