#pragma once

#include "platform/ib/IBCustomDataSet.h"

// A read-only query; SQL() is its select statement.
class TIBQuery : public TIBCustomDataSet {
public:
    explicit TIBQuery(TComponent* owner) : TIBCustomDataSet(owner) {}

    TStringList& SQL() { return SelectText(); }
};
