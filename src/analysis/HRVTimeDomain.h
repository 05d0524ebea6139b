#pragma once
// Time-domain HRV values of one analysis interval and of a whole recording.

#include <vector>

namespace hrv {

// floor(x * 10^digits + 0.5) / 10^digits
double Runde(double x, int digits);

// Histogram of the NN values in 0 ... 5000 ms (5001 bins).
class NNHistogram {
public:
    NNHistogram();
    void Add(int nn);
    // Value of the first bin with the largest count; -1 when every bin is empty.
    int Mode() const;
    int Count(int bin) const { return bins_[bin]; }

private:
    std::vector<int> bins_;
};

struct HRVIntervalValues {
    int nLongest = 0;
    int nShortest = 999999;
    int nMode = -1;
    float fVariance = 0;
    float fSDNN = 0;
};

// Values of one interval from its n NN intervals and their rounded mean.
HRVIntervalValues CalcIntervalValues(const std::vector<int>& nn, int meanNN);

struct HRVRecordingValues {
    int nMeanNN = 0;
    float fVariance = 0, fSDNN = 0, fRMSSD = 0, fSDSD = 0;
    int nNN50 = 0;
    float fPNN50 = 0, fTriIndex = 0, fSD1Quadrat = 0, fSD2Quadrat = 0;
};

// Values of the whole recording over nn[0] ... nn[count-2]; the last entry
// takes no part. Needs count > 2.
HRVRecordingValues CalcRecordingValues(const int* nn, int count);

}  // namespace hrv
