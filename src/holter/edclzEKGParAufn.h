#pragma once
// One row of tbLZEKGParAufn_: the recording parameters of a Holter
// examination (recorder, period, channels, sample format, sampling rate).

#include "db/edcDBObject.h"

class TUntersuchung;

class TLZEKGParAufn : public TDBObject {
public:
    TLZEKGParAufn();
    ~TLZEKGParAufn() override;

    TUntersuchung* usUntersuchung = nullptr;  // owning examination; not owned
};
