/*
 * Classifies the rhythm from successive RR intervals. RhythmChk shifts each new interval into
 * newest-first histories and then branches on the type given to the previous one, so the type
 * history acts as the state of a state machine. Each branch stores a type for the new interval and
 * returns a rhythm class. Some branches also rewrite the previous type when the new interval shows
 * it in another light, which steers the next call.
 */
#include <cstdlib>

#include "analysis/EKGAnal.h"

using namespace ekganal;

namespace {
// Interval types.
constexpr short kUnclear = 0, kRegular = 1, kPremature = 2, kPause = 3, kRun = 4;
}  // namespace

short TEKGAnalyse::RRMatch(short rr0, short rr1)
{
    // The difference must stay below a quarter of the average: 200 and 170 match (30 < 46), 200
    // and 150 do not (50 > 43).
    return std::abs(rr0 - rr1) < ((rr0 + rr1) >> 3) ? 1 : 0;
}

short TEKGAnalyse::RRMatch2(short rr0, short rr1)
{
    // Half the tolerance of RRMatch: 200 and 180 match (20 < 23), 200 and 170 do not.
    return std::abs(rr0 - rr1) < ((rr0 + rr1) >> 4) ? 1 : 0;
}

short TEKGAnalyse::RRShort(short rr0, short rr1)
{
    // Short means below three quarters: against 200, anything under 150.
    return rr0 < rr1 - (rr1 >> 2) ? 1 : 0;
}

short TEKGAnalyse::RRShort2(short* rrIntervals, short* rrTypes)
{
    int sum = 0, n = 0;
    for (int i = 1; i < 7 && n < 4; ++i) {
        if (rrTypes[i] == kRegular) {
            ++n;
            sum += rrIntervals[i];
        }
    }
    // Fewer than four regular intervals among entries 1 to 6 give no reliable average.
    if (n < 4)
        return 0;
    const short rrMean = short(sum >> 2);
    // The average uses the first four regular intervals, but each one in the range must lie within
    // a sixteenth of it.
    for (int i = 1; i < 7; ++i)
        if (rrTypes[i] == kRegular && std::abs(rrMean - rrIntervals[i]) > (rrMean >> 4))
            return 0;
    return rrIntervals[0] < rrMean - (rrMean >> 3) ? 1 : 0;
}

void TEKGAnalyse::ResetRhythmChk()
{
    // The next three calls store their intervals as unclear; the fourth is the first to be
    // classified.
    st_.rhythm.beatCount = 0;
    st_.rhythm.ready = false;
}

short TEKGAnalyse::IsBigeminy()
{
    return st_.rhythm.bigeminy;
}

short TEKGAnalyse::RhythmChk(short rr)
{
    auto& r = st_.rhythm;
    short* R = r.rr;
    short* T = r.types;
    r.bigeminy = 0;
    if (r.beatCount < 4 && ++r.beatCount == 4)
        r.ready = true;
    for (int i = kHistory - 1; i > 0; --i) {
        R[i] = R[i - 1];
        T[i] = T[i - 1];
    }
    R[0] = rr;

    auto result = [&](short type, short rhythm) {
        T[0] = type;
        return rhythm;
    };
    if (!r.ready)
        return result(kUnclear, 13);

    switch (T[1]) {
    case kUnclear: {
        int i = 0;
        while (i < 3 && RRMatch(R[i], R[i + 1]))
            ++i;
        if (i == 3)
            return result(kRegular, 1);
        int alt = 0, nonAdj = 0;
        // Both loops must reach 6: each interval matches the one two back and none matches its
        // neighbour, as in 120, 240, 120, 240. The check reaches back to R[7].
        while (alt < 6 && RRMatch(R[alt], R[alt + 2]))
            ++alt;
        while (nonAdj < 6 && !RRMatch(R[nonAdj], R[nonAdj + 1]))
            ++nonAdj;
        if (alt == 6 && nonAdj == 6) {
            r.bigeminy = 1;
            if (R[0] < R[1]) {
                // The longer partner is retyped as the pause, so the next call continues from the
                // alternating pattern.
                T[1] = kPause;
                return result(kPremature, 5);
            }
            T[1] = kPremature;
            return result(kPause, 1);
        }
        // Recognises a second early beat after a first one with its compensating pause, for
        // example 120, 200, 200, 280, 120, 200 from newest to oldest: 280 + 120 equals two normal
        // intervals.
        if (RRShort(R[0], R[1]) && RRMatch(R[1], R[2]) &&
            RRMatch(short(2 * R[2]), short(R[3] + R[4])) && RRMatch(R[4], R[0]) &&
            RRMatch(R[5], R[2])) {
            T[1] = kRegular;
            return result(kPremature, 5);
        }
        return result(kUnclear, 13);
    }
    case kRegular:
        if (RRShort2(R, T))
            return R[1] < 300 ? result(kPremature, 5) : result(kUnclear, 13);
        if (RRMatch(R[0], R[1]))
            return result(kRegular, 1);
        if (RRShort(R[0], R[1])) {
            // The previous interval was the odd one out, and this one returns to the regular
            // length before it.
            if (RRMatch(R[0], R[2]) && T[2] == kRegular)
                return result(kRegular, 1);
            return R[1] < 300 ? result(kPremature, 5) : result(kUnclear, 13);
        }
        return result(kUnclear, 1);
    case kPremature:
        // Passing the arrays shifted by one asks whether the previous interval was short against
        // the regular ones before it.
        if (RRShort2(&R[1], &T[1])) {
            if (RRMatch(R[0], R[1])) {
                // Two equal short intervals after a steady rhythm count as a new, faster rate.
                T[1] = kRegular;
                return result(kRegular, 1);
            }
            return R[0] > R[1] ? result(kPause, 1) : result(kUnclear, 13);
        }
        if (RRMatch(R[0], R[1]))
            return result(kRun, 5);
        return R[0] > R[1] ? result(kPause, 1) : result(kUnclear, 13);
    case kPause: {
        short normal = 0, premature = 0;
        // Starts at 2 because entry 1 is the pause itself.
        for (int i = 2; i < kHistory; ++i)
            if (T[i] == kRegular) {
                normal = R[i];
                break;
            }
        if (normal != 0 && RRMatch(R[0], normal))
            return result(kRegular, 1);
        for (int i = 2; i < kHistory; ++i)
            if (T[i] == kPremature) {
                premature = R[i];
                break;
            }
        if (normal == 0 && premature != 0)
            normal = short((R[1] + premature) >> 1);
        if (premature != 0) {
            // The nearer reference decides, and the interval must also match it.
            const int dn = std::abs(normal - R[0]), dp = std::abs(premature - R[0]);
            if (dn < dp && RRMatch(normal, R[0]))
                return result(kRegular, 1);
            if (dn > dp && RRMatch(premature, R[0]))
                return result(kPremature, 5);
        }
        return result(kUnclear, 13);
    }
    case kRun:
        if (RRMatch(R[0], R[1]))
            return result(kRun, 5);
        if (RRShort(R[0], R[1]))
            return result(kUnclear, 13);
        // A clearly longer interval ends the run.
        return result(kPause, 1);
    default: return result(kUnclear, 13);
    }
}
