#pragma once
// One row of tbArchivParAufn_: the recording data of an archived
// examination: the program that stored it, the key, begin and end of the
// examination it was made from, and a free blob.

#include "db/record/object/edcDBObject.h"

class TUntersuchung;

class TArchivParAufn : public TDBObject {
public:
    TArchivParAufn();
    ~TArchivParAufn() override;

    TUntersuchung* usUntersuchung = nullptr;  // owning examination; not owned
};
