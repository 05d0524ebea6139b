/*
 * Sets up a child record for table tbBlobs_: foreign keys first, then the text columns and the
 * blob column, and the SQL at the end.
 */
#include "records/edcblob.h"

#include "records/ChildColumns.h"

TBlobDaten::TBlobDaten() : TBlobDaten("", "", "") {}

TBlobDaten::TBlobDaten(const AnsiString& ueKey, const AnsiString& eventKey,
                       const AnsiString& patientKey)
    : TDBObject(nullptr)
{
    asTabellenname = "tbBlobs_";
    // Must run before the FKName calls, which look up the keys it declares.
    DeclareChildKeys(*this);
    FKName("FKUEreignis")->vWert = Variant(ueKey);
    FKName("FKPatEreignis")->vWert = Variant(eventKey);
    FKName("FKPatient")->vWert = Variant(patientKey);
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", false, Variant("")));
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", false, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", false, Variant("")));
    AddEigenschaft(NeueBlobSpalte("Inhalt", "blInhalt_"));
    // Comes last, after the columns have been added.
    BuildQuerySQL();
}

TBlobDaten::~TBlobDaten() = default;

int TBlobDaten::Edit()
{
    return 0;
}
