#pragma once

#include "platform/ib/IBCustomDataSet.h"

// Opens a dataset for a scope and closes it when the scope is left, also by
// an exception.
class TIBDataSetOpen {
public:
    explicit TIBDataSetOpen(TIBCustomDataSet& dataSet) : dataSet_(dataSet) { dataSet_.Open(); }
    ~TIBDataSetOpen()
    {
        try {
            dataSet_.Close();
        } catch (...) {
        }
    }
    TIBDataSetOpen(const TIBDataSetOpen&) = delete;
    TIBDataSetOpen& operator=(const TIBDataSetOpen&) = delete;

private:
    TIBCustomDataSet& dataSet_;
};
