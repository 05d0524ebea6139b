#pragma once
// Radix-2 FFT on single-precision data, 1-based: the transforms work on
// data[1] ... data[n]; data[0] is never touched.

namespace hrv {

// Complex FFT of nn complex values stored interleaved at data[1..2nn]
// (real at odd, imaginary at even positions). nn must be a power of two.
void four(float* data, int nn, int isign);

// Real-input FFT of n values at data[1..n] (n a power of two). For isign = +1
// the result is packed: data[1] = DC, data[2] = Nyquist, data[2k+1], data[2k+2]
// = real and imaginary part of bin k. isign = -1 is the inverse (scaled by n/2).
void realft(float* data, int n, int isign);

}  // namespace hrv
