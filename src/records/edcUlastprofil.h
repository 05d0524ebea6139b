#pragma once
// The load profile kept with one stress or lactate test: a child row of the
// examination in tbULastProfil_, filled from a TLastProfil by position.

#include "db/record/object/edcDBObject.h"

class TULastProfil : public TDBObject {
public:
    TULastProfil();

    // Normalises Typ, LBProtokoll and the lactate and treadmill-recovery
    // values after a read. Always true.
    bool AfterRead(TIBDatabase* db, TIBTransaction* tr) override;
};
