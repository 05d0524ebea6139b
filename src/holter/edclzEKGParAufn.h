#pragma once
// One row of tbLZEKGParAufn_: the recording parameters of a Holter
// examination (recorder, period, channels, sample format, sampling rate).

#include <functional>

#include "db/record/object/edcDBObject.h"

class TUntersuchung;

class TLZEKGParAufn : public TDBObject {
public:
    TLZEKGParAufn();
    ~TLZEKGParAufn() override;

    TUntersuchung* usUntersuchung = nullptr;  // owning examination; not owned
    // Told after every read of the row: values cached from it are stale.
    std::function<void()> OnGelesen;

    bool AfterRead(TIBDatabase* db, TIBTransaction* tr) override;
};
