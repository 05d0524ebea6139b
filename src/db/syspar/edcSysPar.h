#pragma once
// One row of the system-parameter table tbSystem_: five key strings and a
// string, an integer, a double and a blob content side by side.

#include "db/record/object/edcDBObject.h"

class TSysPar : public TDBObject {
public:
    // No data module: a new row gets its key from the table's insert trigger.
    TSysPar();
};
