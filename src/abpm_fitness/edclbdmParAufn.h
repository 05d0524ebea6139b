#pragma once
// One row of tbLBDMParAufn_: how the blood-pressure recorder was
// programmed. Only the programmed starts of the day (Phase1Start) and the
// night (Phase2Start) are used here; the rest is the host's.

#include "db/record/object/edcDBObject.h"

class TLangzeitBlutdruckMessung;

class TLBDMParAufn : public TDBObject {
public:
    TLBDMParAufn();
    ~TLBDMParAufn() override;

    TLangzeitBlutdruckMessung* lbdmMessung = nullptr;  // owning examination; not owned
};
