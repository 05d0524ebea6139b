#pragma once

#include <cstdint>

// State of one ECG beat detector and classifier. Plain data, fixed sizes:
// a reset is an assignment of a value-initialised object.
namespace ekganal {

constexpr int kMaxTypes = 8;       // beat templates
constexpr int kBeatLength = 100;   // beat samples (100 per second)
constexpr int kFiducial = 40;      // beat sample of the detected QRS
constexpr int kRingLength = 1000;  // input samples kept (5 s)
constexpr int kQueueLength = 10;   // detections waiting for their beat window
constexpr int kNoiseRing = 300;
constexpr int kBlsRing = 95;
constexpr int kHistory = 8;
constexpr int kDomWindow = 180;

// Filter chain delay lines.
struct TQRSFilterState {
    int32_t lpY1 = 0, lpY2 = 0;
    short lpData[12] = {};
    int lpPtr = 0;
    int32_t hpSum = 0;
    short hpData[26] = {};
    int hpPtr = 0;
    short d1Data[3] = {};
    int d1Ptr = 0;
    short d2Data[3] = {};
    int d2Ptr = 0;
    int32_t mvSum = 0;
    short mvData[17] = {};
    int mvPtr = 0;
};

struct TQRSDetState {
    TQRSFilterState filter;
    // peak picker
    short peakMax = 0, timeSinceMax = 0, lastDatum = 0;
    // pre-blanking hold
    short heldPeak = 0, blankCount = 0;
    short blsRing[kBlsRing] = {};
    short blsIndex = 0;
    short qrsBuf[kHistory] = {};
    short noiseBuf[kHistory] = {};
    short rrBuf[kHistory] = {};
    short resetBuf[kHistory] = {};
    short learnCount = 0;
    short resetCount = 0;
    short qMean = 0, nMean = 0, rrMean = 0;
    short threshold = 0;
    short count = 0;  // samples since the last QRS
    short sbPeak = 0, sbLoc = 0;
    short sbCount = 300;  // search-back limit
    short secondCount = 0, secondMax = 0;
    short maxDer = 0, lastMaxDer = 0;
    double detConst = 0.475;
    double threshFactor = 0.0;
};

struct TPipelineState {
    short ring[kRingLength] = {};
    int ringIndex = 0;
    short queue[kQueueLength] = {};
    short queueCount = 0;
    short rrCount = 0;  // samples since the last classified beat
    bool firstBeat = true;
    short beat[kBeatLength] = {};
    short noiseRing[kNoiseRing] = {};
    int noiseIndex = 0;
    short noiseEstimate = 0;
};

struct TTemplateStore {
    short beats[kMaxTypes][kBeatLength] = {};
    short counts[kMaxTypes] = {};
    short widths[kMaxTypes] = {};
    short centers[kMaxTypes] = {};
    short begins[kMaxTypes] = {};
    short ends[kMaxTypes] = {};
    short amps[kMaxTypes] = {};
    short classes[kMaxTypes] = {};
    short sinceLastMatch[kMaxTypes] = {};
    double matchIndex[kMaxTypes][kHistory] = {};
    short typeCount = 0;
};

struct TRhythmState {
    short rr[kHistory] = {};
    short types[kHistory] = {};
    short beatCount = 0;
    bool ready = false;
    short bigeminy = 0;
};

struct TDomState {
    short types[kDomWindow] = {};
    short normal[kDomWindow] = {};
    short rhythms[kDomWindow] = {};
    int index = 0;
    short beatCounts[kMaxTypes] = {};
    short normCounts[kMaxTypes] = {};
    short irregCount = 0;
    short domType = 0;
};

struct TPostClassState {
    short postClass[kMaxTypes][kHistory] = {};
    short postRhythm[kMaxTypes][kHistory] = {};
    short initCount = 0;
    short lastRhythm = 0;
    double lastDomIndex = 0.0;
};

struct TClassifierState {
    short recentRRs[kHistory] = {};
    short recentTypes[kHistory] = {};
    short lastRhythm = 0;
    short lastIsoLevel = 0;
    short runCount = 0;
    short morphType = 0;
};

struct TEKGAnalState {
    TPipelineState pipe;
    TQRSDetState det;
    TTemplateStore tmpl;
    TClassifierState cls;
    TRhythmState rhythm;
    TDomState dom;
    TPostClassState post;
};

// Largest and smallest of v[from .. to-1], both starting from v[from].
struct TExtremes {
    int max, min;
    int Range() const { return max - min; }
};

inline TExtremes ExtremesOf(const short* v, int from, int to)
{
    TExtremes e{v[from], v[from]};
    for (int i = from + 1; i < to; ++i) {
        if (v[i] > e.max)
            e.max = v[i];
        else if (v[i] < e.min)
            e.min = v[i];
    }
    return e;
}

// 16-bit counters that stop at the top instead of wrapping negative.
inline short SatAdd(short a, int b)
{
    const int v = a + b;
    return short(v > INT16_MAX ? INT16_MAX : (v < INT16_MIN ? INT16_MIN : v));
}

}  // namespace ekganal
