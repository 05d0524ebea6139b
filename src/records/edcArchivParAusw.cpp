/*
 * Declares the findings row and leaves the dialog work to shared helpers. The three overrides pass
 * this record and its own dialog pointer, so the helpers act on the dialog that belongs to it.
 */
#include "records/edcArchivParAusw.h"

#include <cstdint>

#include "platform/ui/Form.h"
#include "records/BefundDialog.h"
#include "records/ChildColumns.h"

TArchivParAusw::TArchivParAusw() : TDBObject(nullptr)
{
    asTabellenname = "tbArchivParAusw_";
    DeclareChildKeys(*this);
    AddForeignKey(NeueSpalte("FKTherapeut", "vcTherapeutSur_", false, Variant("")));
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    AddEigenschaft(NeueBlobSpalte("Frei", "blFrei_"));
    // "Befundet" is an integer until read or set, unlike the evaluation
    // record's flag.
    DeclareBefundSpalten(*this, Variant(int32_t(0)));
    DeclareFieldWords(*this);
    BuildQuerySQL();
}

TArchivParAusw::~TArchivParAusw() = default;

int TArchivParAusw::Edit()
{
    // fmParAusw is set only while this call runs; filling and reading the fields work on the
    // dialog it names.
    return EditInRecordDialog(*this, BefundAnzeigeEdit(), fmParAusw);
}

void TArchivParAusw::EditFelderFuellen()
{
    BefundFelderFuellen(*this, fmParAusw);
}

bool TArchivParAusw::EditFelderLesen()
{
    return BefundFelderLesen(*this, fmParAusw);
}
