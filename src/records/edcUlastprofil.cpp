/*
 * Declares the keys and columns of a tbULastProfil_ row and calls BuildQuerySQL only once all of
 * them are in place. After a read, the loaded values go through LastProfilNachLesen.
 */
#include "records/edcUlastprofil.h"

#include <memory>

#include "records/ChildColumns.h"
#include "records/LastProfilSpalten.h"

namespace {

TEigenschaft* Text(const char* name, const char* feld, bool muss)
{
    auto e =
        std::make_unique<TEigenschaft>(name, feld, "", muss, false, -1, 0, nullptr, nullptr, false);
    // The unique_ptr frees the object if this assignment throws; release then leaves the caller
    // owning the raw pointer.
    e->vWert = Variant("");
    return e.release();
}

}  // namespace

TULastProfil::TULastProfil() : TDBObject(nullptr)
{
    asTabellenname = "tbULastProfil_";
    AddForeignKey(Text("FKUEreignis", "vcUEreignisSur_", false));
    AddForeignKey(Text("FKPatEreignis", "vcPatEreignisSur_", false));
    AddForeignKey(Text("FKPatient", "vcPatSur_", false));
    DeclareLastProfilSpalten(*this);
    AddEigenschaft(Text("Ereignis", "vcEreignis_", true));
    AddEigenschaft(Text("SWName", "vcSoftwareName_", true));
    AddEigenschaft(Text("SWVersion", "vcSoftwareVersion_", true));
    DeclareFieldWords(*this);
    BuildQuerySQL();
}

bool TULastProfil::AfterRead(TIBDatabase*, TIBTransaction*)
{
    LastProfilNachLesen(*this);
    return true;
}
