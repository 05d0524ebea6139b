/*
 * Rates the noise in the signal in two ways. HFNoiseCheck takes one beat buffer and relates its
 * fastest wiggles to the QRS height. NoiseCheck stores each sample in a ring and measures the
 * swing per sample in a stretch between two beats, and GetNoiseEstimate repeats its last result.
 */
#include <cstdlib>

#include "analysis/EKGAnal.h"

using namespace ekganal;

short TEKGAnalyse::HFNoiseCheck(short* beat)
{
    int qrsMax = 0, qrsMin = 0;
    for (int i = 33; i < 48; ++i) {
        if (beat[i] > qrsMax)
            qrsMax = beat[i];
        else if (beat[i] < qrsMin)
            qrsMin = beat[i];
    }

    // Largest 5-point sum of the second difference outside the QRS.
    int ave[5] = {};
    int avePtr = 0, sum = 0, maxNoise = 0;
    for (int i = 12; i < 68; ++i) {
        const int v = std::abs(beat[i] - 2 * beat[i - 1] + beat[i - 2]);
        // Running total: the value from five steps back leaves as the new one enters.
        sum += v - ave[avePtr];
        ave[avePtr] = v;
        if (++avePtr == 5)
            avePtr = 0;
        if ((i < 35 || i > 51) && sum > maxNoise)
            maxNoise = sum;
    }
    const int range = qrsMax - qrsMin;
    // Below 4 the divisor range / 4 would be 0. A range of 200 with noise 40 gives 400 / 50 = 8.
    if (range >= 4)
        return short(maxNoise * 10 / (range / 4));
    return 0;
}

short TEKGAnalyse::NoiseCheck(short datum, short delay, short rr, short beatBegin, short beatEnd)
{
    auto& p = st_.pipe;
    p.noiseRing[p.noiseIndex] = datum;
    if (++p.noiseIndex == kNoiseRing)
        p.noiseIndex = 0;

    // Both bounds count samples back from the newest. Delay 75, rr 200, beatEnd 60 and beatBegin
    // 50 give 215 and 125, and the cap cuts 215 to 175.
    int start = delay + rr - beatEnd;
    const int stop = delay + beatBegin;
    if (start > stop + 50)
        start = stop + 50;

    short estimate;
    if (delay != 0 && start < kNoiseRing && start > stop) {
        int ptr = (p.noiseIndex - start) % kNoiseRing;
        if (ptr < 0)
            ptr += kNoiseRing;
        int max = p.noiseRing[ptr], min = max;
        for (int i = 0; i < start - stop; ++i) {
            const int v = p.noiseRing[ptr];
            if (v > max)
                max = v;
            else if (v < min)
                min = v;
            if (++ptr == kNoiseRing)
                ptr = 0;
        }
        // A rail-to-rail jump over a short stretch exceeds 16 bits: saturate.
        const double rate = double(max - min) / double(start - stop) * 10.0;
        estimate = rate >= 32767.0 ? short(32767) : short(rate);
    } else {
        // Each failed condition subtracts its own power of two, so -10 means zero delay and an
        // empty stretch. Measured rates are never negative.
        estimate = 0;
        if (delay == 0)
            estimate -= 2;
        if (start >= kNoiseRing)
            estimate -= 4;
        if (start <= stop)
            estimate -= 8;
    }
    p.noiseEstimate = estimate;
    return estimate;
}

short TEKGAnalyse::GetNoiseEstimate()
{
    return st_.pipe.noiseEstimate;
}
