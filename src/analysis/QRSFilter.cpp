#include <cstdlib>

#include "analysis/EKGAnal.h"

// Band-pass, derivative and moving-window stages of the QRS detector.
// Each stage keeps its own delay line; init zeroes it and returns 0.

short TEKGAnalyse::lpfilt(short datum, short init)
{
    auto& f = st_.det.filter;
    if (init) {
        f.lpY1 = f.lpY2 = 0;
        for (short& v : f.lpData)
            v = 0;
        f.lpPtr = 0;
        return 0;
    }
    int half = f.lpPtr - 6;
    if (half < 0)
        half += 12;
    const int32_t y0 = 2 * f.lpY1 - f.lpY2 + datum - 2 * f.lpData[half] + f.lpData[f.lpPtr];
    f.lpY2 = f.lpY1;
    f.lpY1 = y0;
    f.lpData[f.lpPtr] = datum;
    if (++f.lpPtr == 12)
        f.lpPtr = 0;
    return short(y0 / 36);
}

short TEKGAnalyse::hpfilt(short datum, short init)
{
    auto& f = st_.det.filter;
    if (init) {
        f.hpSum = 0;
        for (short& v : f.hpData)
            v = 0;
        f.hpPtr = 0;
        return 0;
    }
    f.hpSum += datum - f.hpData[f.hpPtr];
    int half = f.hpPtr - 13;
    if (half < 0)
        half += 26;
    const int32_t z = f.hpData[half] - f.hpSum / 26;
    f.hpData[f.hpPtr] = datum;
    if (++f.hpPtr == 26)
        f.hpPtr = 0;
    return short(z);
}

namespace {
short Derivative(short x0, short init, short (&data)[3], int& ptr)
{
    if (init) {
        data[0] = data[1] = data[2] = 0;
        ptr = 0;
        return 0;
    }
    const short y = short(x0 - data[ptr]);
    data[ptr] = x0;
    if (++ptr == 3)
        ptr = 0;
    return y;
}
} // namespace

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
    if (init) {
        f.mvSum = 0;
        for (short& v : f.mvData)
            v = 0;
        f.mvPtr = 0;
        return 0;
    }
    f.mvSum += datum - f.mvData[f.mvPtr];
    f.mvData[f.mvPtr] = datum;
    if (++f.mvPtr == 17)
        f.mvPtr = 0;
    const int32_t out = f.mvSum / 17;
    return short(out > 32000 ? 32000 : out);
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
