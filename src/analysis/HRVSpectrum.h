#pragma once
// Frequency-domain steps of the HRV analysis on a packed real spectrum
// (layout of hrv::realft): taper, band powers, per-bin power.

#include <vector>

namespace hrv {

// Powers in ms^2 of the tachogram bands and their derived ratios.
struct HRVBandPowers {
    float fTotal = 0, fULF = 0, fVLF = 0, fLF = 0, fHF = 0, fAboveHF = 0;
    float fULFProz = 0, fVLFProz = 0, fLFProz = 0, fHFProz = 0, fAboveHFProz = 0;
    float fLFnu = 0, fHFnu = 0, fLFHF = 0;
};

// Band limits as packed positions for transform size n and grid step (s).
struct HRVBandIndices {
    HRVBandIndices(int n, double stepSeconds);
    int kULF, kVLF, kLF, kHF, kTop;
    float fDeltaF;  // frequency step of one bin, Hz
};

// Multiplies bins 1 ... n/2-1 by the weight of window kind 1 (Hann),
// 2 (Hamming) or 3 (triangular); any other kind leaves the data alone.
void ApplyTaper(float* data, int n, int windowKind);

// Power of the bin whose real part is at odd position p: 2 (re^2 + im^2) / n^2.
float BinPower(const float* data, int p, int n);

// Sums the band powers below 0.5 Hz. ULF is only summed when withULF is set.
HRVBandPowers SumBands(const float* data, int n, double stepSeconds, bool withULF);

// Resamples (position, NN) pairs of one interval on a 250 ms grid; returns
// the interpolated NN values in grid order.
std::vector<int> ResampleInterval(const std::vector<int>& positions, const std::vector<int>& nn);

}  // namespace hrv
