#pragma once
// One row of tbUTrDat_: the trend curves of an examination, each a blob
// with its count beside it.

#include "db/record/object/edcDBObject.h"

class TUntersuchung;

class TUTrDat : public TDBObject {
public:
    TUTrDat();
    ~TUTrDat() override;

    TUntersuchung* usUntersuchung = nullptr;  // owning examination; not owned
};
