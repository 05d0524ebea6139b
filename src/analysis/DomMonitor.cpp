/*
 * Keeps a ring of the last kDomWindow beats and derives from it the template that represents the
 * dominant rhythm. DomMonitor writes one entry for each beat and adjusts the per-template counts
 * as entries enter and leave, so the counts must stay in step with the ring. The move helpers
 * relabel ring and counts together when templates merge, move or are replaced.
 */
#include "analysis/EKGAnal.h"

using namespace ekganal;

short TEKGAnalyse::DomMonitor(short morphType, short rhythmClass, short beatWidth, short rr,
                              short reset)
{
    auto& d = st_.dom;
    // index is the next slot to write, so index - 2 is the beat before the previous one.
    int i = d.index - 2;
    if (i < 0)
        i += kDomWindow;
    const short oldType = d.types[i];

    if (reset) {
        // The rhythms need no clearing, as they are read here only for entries with a valid type.
        for (int k = 0; k < kDomWindow; ++k) {
            d.types[k] = -1;
            d.normal[k] = 0;
        }
        for (int k = 0; k < kMaxTypes; ++k)
            d.beatCounts[k] = d.normCounts[k] = 0;
        d.irregCount = 0;
        return 0;
    }

    // Drop the entry about to be overwritten from the counts.
    const short leaving = d.types[d.index];
    if (leaving >= 0 && leaving < kMaxTypes) {
        --d.beatCounts[leaving];
        d.normCounts[leaving] = short(d.normCounts[leaving] - d.normal[d.index]);
        if (d.rhythms[d.index] == 13)
            --d.irregCount;
    }

    if (ValidType(morphType)) {
        d.types[d.index] = morphType;
        ++d.beatCounts[morphType];
        d.rhythms[d.index] = rhythmClass;
        if (rhythmClass == 13)
            ++d.irregCount;

        int k = d.index - 1;
        if (k < 0)
            k += kDomWindow;
        int run = 0;
        // The limit of 6 also ends the loop when the whole ring holds this type. Only a run of at
        // least 1 matters below, meaning that the previous beat had the same template.
        while (d.types[k] == morphType && run < 6) {
            ++run;
            if (--k < 0)
                k += kDomWindow;
        }
        const bool regularNarrow = rhythmClass == 1 && beatWidth < 13 && run >= 1;
        // The factor 200 / 100 converts template samples to the finer units of rr: a distance of
        // 20 samples becomes a limit of 40.
        const bool withinBeat =
            rr < (kFiducial - GetBeatBegin(morphType)) * 200 / 100 && morphType == oldType;
        if (regularNarrow || withinBeat) {
            d.normal[d.index] = 1;
            ++d.normCounts[morphType];
        } else {
            d.normal[d.index] = 0;
        }
    } else {
        // The beat still takes a slot, but -1 keeps it out of the counts when it leaves.
        d.types[d.index] = -1;
        d.normal[d.index] = 0;
    }
    if (++d.index == kDomWindow)
        d.index = 0;

    // The template with the most normal beats, unless another one clearly
    // outnumbers it or few of its beats are normal.
    short dom = 0, most = 0;
    for (short k = 1; k < kMaxTypes; ++k) {
        if (d.normCounts[k] > d.normCounts[dom])
            dom = k;
        if (d.beatCounts[k] > d.beatCounts[most])
            most = k;
    }
    if (d.beatCounts[dom] != 0) {
        // Integer division makes this a test for at least twice as many: 52 against 26 gives 2 and
        // falls back, 51 gives 1 and does not. The zero test comes first because normCounts[dom]
        // is the divisor below.
        if (d.normCounts[dom] == 0 || d.beatCounts[most] / d.beatCounts[dom] >= 2)
            dom = GetDominantType();
        else if (d.beatCounts[dom] / d.normCounts[dom] >= 2)
            dom = GetDominantType();
    }

    // More than 10 beats in the window without a normal one cost a template its class 1, and
    // Classify may then class it anew.
    for (short k = 0; k < kMaxTypes; ++k)
        if (k != dom && d.beatCounts[k] > 10 && d.normCounts[k] == 0 && GetBeatClass(k) == 1)
            SetBeatClass(k, 13);

    d.domType = dom;
    return dom;
}

namespace {
// Relabels the window entries of oldType as newType and hands its counts
// over: replacing newType's counts, or adding to them.
void MoveDomData(TDomState& d, short oldType, short newType, bool add)
{
    if (oldType < 0 || oldType >= kMaxTypes)
        return;
    for (short& t : d.types)
        if (t == oldType)
            t = newType;
    // If 5 beats move to a type that has 12, adding gives 17 and replacing gives 5. A newType
    // outside the slots drops the counts. The two types must differ, because the old counts are
    // zeroed last.
    if (newType >= 0 && newType < kMaxTypes) {
        d.normCounts[newType] = short((add ? d.normCounts[newType] : 0) + d.normCounts[oldType]);
        d.beatCounts[newType] = short((add ? d.beatCounts[newType] : 0) + d.beatCounts[oldType]);
    }
    d.normCounts[oldType] = d.beatCounts[oldType] = 0;
}
}  // namespace

void TEKGAnalyse::AdjustDomData(short oldType, short newType)
{
    MoveDomData(st_.dom, oldType, newType, false);
}

void TEKGAnalyse::CombineDomData(short oldType, short newType)
{
    MoveDomData(st_.dom, oldType, newType, true);
}

short TEKGAnalyse::GetDomRhythm()
{
    // irregCount is the number of window beats with rhythm class 13; up to 60 of them still pass
    // as regular.
    return st_.dom.irregCount > 60 ? 0 : 1;
}

short TEKGAnalyse::GetNewDominantType()
{
    return st_.dom.domType;
}
