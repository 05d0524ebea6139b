/*
 * Stores a factory in the slot behind TrGruppeErzeugen(); each call of it yields a new TTrGruppe
 * owned by the caller.
 */
#include "rehab/RehaRegistry.h"

#include <memory>

#include "dialogs/edfrtrgrauswahl.h"
#include "rehab/edcTrGruppe.h"

void RegisterRehaRecords()
{
    TrGruppeErzeugen() = [](TdmPat* dm, IZuzOV* facade,
                            TAnwendung kind) -> std::unique_ptr<TDBObject> {
        return std::make_unique<TTrGruppe>(dm, facade, kind);
    };
}
