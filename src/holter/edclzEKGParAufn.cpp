/*
 * Declares the columns of the recording parameters with their defaults and reports when a row has
 * been read. The constructor lists the properties first and then has the statements built.
 */
#include "holter/edclzEKGParAufn.h"

#include "platform/rtl/DateTime.h"
#include "records/ChildColumns.h"

namespace {

TEigenschaft* Zeitpunkt(const AnsiString& name, const AnsiString& column)
{
    TEigenschaft* e = NeueSpalte(name, column, true, Variant(TDateTime(0.0)));
    e->asFormat = "dd/mm/yyyy hh:nn:ss";
    return e;
}

}  // namespace

TLZEKGParAufn::TLZEKGParAufn() : TDBObject(nullptr)
{
    asTabellenname = "tbLZEKGParAufn_";
    DeclareChildKeys(*this);
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    AddEigenschaft(NeueSpalte("Geraet", "VCGERAET_", true, Variant("")));
    AddEigenschaft(Zeitpunkt("UBeginn", "dtUntersuchungsBeginn_"));
    AddEigenschaft(Zeitpunkt("UEnde", "dtUntersuchungsEnde_"));
    AddEigenschaft(NeueSpalte("KanalAnzahl", "nKanalanzahl_", true, Variant(int32_t(0))));
    AddEigenschaft(NeueSpalte("BytesProPunkt", "nBytesProPunkt_", true, Variant(int32_t(0))));
    AddEigenschaft(NeueSpalte("AbtastRate", "nAbtastRate_", true, Variant(int32_t(0))));
    DeclareFieldWords(*this);
    // Comes last, when table name, keys and columns are all declared.
    BuildQuerySQL();
}

TLZEKGParAufn::~TLZEKGParAufn() = default;

bool TLZEKGParAufn::AfterRead(TIBDatabase* db, TIBTransaction* tr)
{
    // The listener runs before the base class and whatever that returns. The test is needed
    // because calling an empty std::function throws.
    if (OnGelesen)
        OnGelesen();
    return TDBObject::AfterRead(db, tr);
}
