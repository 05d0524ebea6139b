/*
 * Builds the findings record from the shared column table instead of listing its columns here, and
 * passes all editing on to the common findings dialog functions, which work on fmParAusw.
 */
#include "abpm_fitness/edclbdmParAusw.h"

#include "abpm_fitness/LBDMAuswSpalten.h"
#include "platform/rtl/DateTime.h"
#include "records/BefundDialog.h"
#include "records/ChildColumns.h"

namespace {

// A kind without its own case starts as empty text. Blob columns do not come here, as the
// constructor creates them with NeueBlobSpalte.
Variant Anfangswert(TLBDMStart start)
{
    switch (start) {
    case TLBDMStart::Jetzt: return Variant(Now());
    case TLBDMStart::Datum0: return Variant(TDateTime(0.0));
    case TLBDMStart::Int0: return Variant(int32_t(0));
    case TLBDMStart::Double0: return Variant(0.0);
    case TLBDMStart::Falsch: return Variant(false);
    default: return Variant("");
    }
}

}  // namespace

TLBDMParAusw::TLBDMParAusw() : TDBObject(nullptr)
{
    asTabellenname = "tbLBDMParAusw_";
    for (const TLBDMAuswSpalte& s : LBDMAuswSpalten()) {
        if (s.bForeignKey) {
            // Foreign keys are registered separately and skip the format and the AddEigenschaft
            // below.
            AddForeignKey(NeueSpalte(s.name, s.column, false, Variant("")));
            continue;
        }
        TEigenschaft* e = s.start == TLBDMStart::Blob
                              ? NeueBlobSpalte(s.name, s.column)
                              : NeueSpalte(s.name, s.column, s.bMussfeld, Anfangswert(s.start));
        e->asFormat = s.format;
        AddEigenschaft(e);
    }
    DeclareFieldWords(*this, LBDMAuswWorte());
    BuildQuerySQL();
}

TLBDMParAusw::~TLBDMParAusw() = default;

int TLBDMParAusw::Edit()
{
    return BefundEdit(*this, fmParAusw);
}

void TLBDMParAusw::EditFelderFuellen()
{
    BefundFelderFuellen(*this, fmParAusw);
}

bool TLBDMParAusw::EditFelderLesen()
{
    return BefundFelderLesen(*this, fmParAusw);
}
