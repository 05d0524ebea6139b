#pragma once
// One row of tbUParAufn_: the recording parameters of an ECG-type
// examination (time, sampling, filters, channels, device).

#include "db/record/object/edcDBObject.h"

class TUntersuchung;

class TUParAufn : public TDBObject {
public:
    TUParAufn();
    ~TUParAufn() override;

    TUntersuchung* usUntersuchung = nullptr;  // owning examination; not owned
};
