#include <algorithm>
#include <cstdlib>

#include "analysis/EKGAnal.h"

// Band-pass, derivative and moving-window stages of the QRS detector.
// Each stage keeps its own delay line; init zeroes it and returns 0.

namespace {
template <int N>
void Clear(short (&data)[N], int& ptr)
{
    std::fill(data, data + N, short(0));
    ptr = 0;
}

// Clears a delay line with a running sum.
template <int N>
short ClearSum(int32_t& sum, short (&data)[N], int& ptr)
{
    sum = 0;
    Clear(data, ptr);
    return 0;
}

// Stores x in the delay line; returns x[n - N], the value it replaces.
template <int N>
short Shift(short (&data)[N], int& ptr, short x)
{
    const short old = data[ptr];
    data[ptr] = x;
    if (++ptr == N)
        ptr = 0;
    return old;
}

// x[n - k] of a delay line of N whose next write goes to ptr (before the write).
template <int N>
short Delayed(const short (&data)[N], int ptr, int k)
{
    return data[ptr - k < 0 ? ptr - k + N : ptr - k];
}

short Derivative(short x0, short init, short (&data)[3], int& ptr)
{
    if (init) {
        Clear(data, ptr);
        return 0;
    }
    return short(x0 - Shift(data, ptr, x0));
}
}  // namespace

short TEKGAnalyse::lpfilt(short datum, short init)
{
    auto& f = st_.det.filter;
    if (init) {
        f.lpY1 = f.lpY2 = 0;
        Clear(f.lpData, f.lpPtr);
        return 0;
    }
    const short half = Delayed(f.lpData, f.lpPtr, 6);
    const short oldest = Shift(f.lpData, f.lpPtr, datum);
    const int32_t y0 = 2 * f.lpY1 - f.lpY2 + datum - 2 * half + oldest;
    f.lpY2 = f.lpY1;
    f.lpY1 = y0;
    return short(y0 / 36);
}

short TEKGAnalyse::hpfilt(short datum, short init)
{
    auto& f = st_.det.filter;
    if (init)
        return ClearSum(f.hpSum, f.hpData, f.hpPtr);
    const short mid = Delayed(f.hpData, f.hpPtr, 13);
    f.hpSum += datum - Shift(f.hpData, f.hpPtr, datum);
    return short(mid - f.hpSum / 26);
}

short TEKGAnalyse::deriv1(short x0, short init)
{
    return Derivative(x0, init, st_.det.filter.d1Data, st_.det.filter.d1Ptr);
}

short TEKGAnalyse::deriv2(short x0, short init)
{
    return Derivative(x0, init, st_.det.filter.d2Data, st_.det.filter.d2Ptr);
}

short TEKGAnalyse::mvwint(short datum, short init)
{
    auto& f = st_.det.filter;
    if (init)
        return ClearSum(f.mvSum, f.mvData, f.mvPtr);
    f.mvSum += datum - Shift(f.mvData, f.mvPtr, datum);
    const int32_t out = f.mvSum / 17;
    return short(std::min<int32_t>(out, 32000));
}

short TEKGAnalyse::QRSFilter(short datum, short init)
{
    if (init) {
        hpfilt(0, 1);
        lpfilt(0, 1);
        mvwint(0, 1);
        deriv1(0, 1);
        deriv2(0, 1);
        return 0;
    }
    short y = lpfilt(datum, 0);
    y = hpfilt(y, 0);
    y = deriv2(y, 0);
    y = short(std::abs(int(y)));
    return mvwint(y, 0);
}
