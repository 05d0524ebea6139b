#pragma once
// One row of tbUTrTrDat_: the trend curves of one rehabilitation training
// (as recorded or as edited), each a blob with its count; stored and
// returned byte for byte.

#include "db/record/object/edcDBObject.h"

class TUntersuchung;

class TUTrTrDat : public TDBObject {
public:
    TUTrTrDat();
    ~TUTrTrDat() override;

    TUntersuchung* usUntersuchung = nullptr;  // owning training; not owned
};
