/*
 * Takes the signal one sample at a time and reports each beat some time after its QRS. Every
 * sample goes into a ring buffer and the detector; detections wait in a queue until enough signal
 * has followed them. Then a window around the oldest is cut from the ring, halved in rate and
 * classified. The result is 0 while there is nothing to report, otherwise the number of samples
 * back to the adjusted QRS position.
 */
#include "analysis/EKGAnal.h"

using namespace ekganal;

namespace {
constexpr short kBeatWait = 120;    // samples after a QRS before its beat is cut
constexpr short kPreFiducial = 80;  // samples of the window before the QRS
constexpr short kMaxFidShift = 17;
}  // namespace

// samplesIn must hold 2 * kBeatLength samples. Each output is the mean of a pair, rounded down:
// 101 and 104 give 102.
void TEKGAnalyse::DownSampleBeat(short* beatOut, short* samplesIn)
{
    for (int i = 0; i < kBeatLength; ++i)
        beatOut[i] = short((samplesIn[2 * i] + samplesIn[2 * i + 1]) >> 1);
}

short TEKGAnalyse::BeatDetectAndClassify(short sample, short* beatClass, short* templ,
                                         short* noiseEstimate, short* hfNoise,
                                         short* widthPlusShift, short* widthMinusShift,
                                         short* beatBegin, short* beatEnd, short* isoLevel)
{
    auto& p = st_.pipe;
    p.ring[p.ringIndex] = sample;
    if (++p.ringIndex == kRingLength)
        p.ringIndex = 0;
    p.rrCount = SatAdd(p.rrCount, 1);
    // Each queue entry is the age of a detection in samples, so all of them grow with every new
    // sample.
    for (int i = 0; i < p.queueCount; ++i)
        ++p.queue[i];

    const short detDelay = QRSDet(sample, 0);
    if (detDelay != 0) {
        p.queue[p.queueCount] = detDelay;
        // Keeps the write index at kQueueLength - 1 at most.
        if (p.queueCount < kQueueLength - 1)
            ++p.queueCount;
    }

    if (p.queueCount == 0 || p.queue[0] < kBeatWait) {
        // The noise check must see every sample, also between beats. It reads beatBegin and
        // beatEnd here, so the caller has to keep these values from one call to the next.
        NoiseCheck(sample, 0, 0, *beatBegin, *beatEnd);
        *noiseEstimate = -1;
        return 0;
    }

    // rrCount runs on while the beat waits, so its age is taken off: 300 counted with a delay of
    // 120 is an interval of 180. Counting then goes on from this QRS, already 120 samples back.
    const short rr = short(p.rrCount - p.queue[0]);
    const short delay = p.queue[0];
    p.rrCount = delay;

    const short dom = GetDominantType();
    if (dom == -1) {
        *beatBegin = 50;
        *beatEnd = 60;
    } else {
        *beatBegin = short((kFiducial - GetBeatBegin(dom)) * 2);
        *beatEnd = short(GetBeatEnd(dom) * 2 - 2 * kFiducial);
    }
    short noise = NoiseCheck(sample, delay, rr, *beatBegin, *beatEnd);
    *noiseEstimate = noise;
    if (noise < 0)
        noise = 0;

    // Cut two seconds around the QRS; the start wraps within the ring even
    // for a delay longer than the ring (a late search-back detection).
    short window[2 * kBeatLength];
    // In C++ the remainder of a negative number is negative or zero, hence the correction below.
    int j = (p.ringIndex - delay - kPreFiducial) % kRingLength;
    if (j < 0)
        j += kRingLength;
    for (short& v : window) {
        v = p.ring[j];
        if (++j == kRingLength)
            j = 0;
    }
    DownSampleBeat(p.beat, window);

    for (int i = 1; i < p.queueCount; ++i)
        p.queue[i - 1] = p.queue[i];
    --p.queueCount;

    short fidAdj = 0;
    // The first beat has no earlier one to measure an interval from, so it gets a fixed class
    // without Classify, and the width outputs are left untouched.
    if (p.firstBeat) {
        p.firstBeat = false;
        *beatClass = 13;
        *templ = 0;
        *hfNoise = -3;
        *isoLevel = 0;
    } else {
        short onset = 0, offset = 0, begin = 0, end = 0, width = 0;
        *beatClass = Classify(p.beat, rr, noise, templ, &fidAdj, 0, hfNoise, &onset, &offset,
                              &begin, &end, &width, isoLevel);
        *beatBegin = short((kFiducial - begin) * 2);
        *beatEnd = short(end * 2 - 2 * kFiducial);
        // Limits too close to the QRS are replaced by fixed distances in input samples.
        if (*beatBegin <= 10)
            *beatBegin = 32;
        if (*beatEnd <= 32)
            *beatEnd = 60;
        const short w = short((2 * width) / 2), f = short((2 * fidAdj) / 2);
        *widthPlusShift = short(w + f);
        *widthMinusShift = short(w - f);
    }

    if (*beatClass == 100) {
        // Class 100 is not reported as a beat. Its interval is given back, so the next one is
        // measured from the beat before: 120 + 180 restores the 300.
        p.rrCount = SatAdd(p.rrCount, rr);
        return 0;
    }
    // The shift is in halved-rate samples, so it is doubled for the input rate and then limited:
    // 10 becomes 20, then 17, and a delay of 120 returns 103. As the delay is at least 120, a
    // reported beat never returns 0.
    fidAdj = short(fidAdj * 2);
    if (fidAdj > kMaxFidShift)
        fidAdj = kMaxFidShift;
    else if (fidAdj < -kMaxFidShift)
        fidAdj = -kMaxFidShift;
    return short(delay - fidAdj);
}
