/*
 * Keeps up to kMaxTypes averaged beat shapes and matches each incoming beat against them. Classify
 * calls BestMorphMatch first and may then call UpdateBeatType, which blends the beat into the
 * matched template, or NewBeatType, which fills a slot; both finish with SetTemplateShape so that
 * the stored width, centre and limits follow the samples. Templates in use occupy slots 0 to
 * typeCount - 1 without gaps, and a merge moves the later ones down. The beat counts in st_.dom
 * are keyed by the same slot numbers, so reusing or moving a slot goes together with AdjustDomData
 * or CombineDomData.
 */
#include <cstdint>
#include <cstdlib>

#include "analysis/EKGAnal.h"

using namespace ekganal;

namespace {
constexpr int kMatchFrom = 25;  // compared span: beat samples 25..54
constexpr int kMatchTo = 55;
constexpr int kMatchLength = kMatchTo - kMatchFrom;
// With this limit the second beat of a comparison is read from sample 21 to sample 58, so it must
// hold at least that many samples.
constexpr int kMaxShift = 4;

int SpanRange(const short* b)
{
    return ExtremesOf(b, kMatchFrom, kMatchTo).Range();
}

// Smallest sum of absolute differences over the shifts, after removing the
// mean difference. diff(i, shift, offset) is b1[i] - offset - b2'[i + shift].
// Sums run on 64 bits: a large scale times a large sample leaves the int range.
template <class Diff>
int64_t BestShiftSum(Diff diff, short* shiftAdj)
{
    int64_t minDiff = 0;
    int minShift = -kMaxShift;
    for (int shift = -kMaxShift; shift <= kMaxShift; ++shift) {
        // The negated running value goes in as offset, so diff returns b1[i] + meanDiff - b2'[i +
        // shift] and the loop builds up the sum. With a scaled beat each step also drops the
        // fraction.
        int64_t meanDiff = 0;
        for (int i = kMatchFrom; i < kMatchTo; ++i)
            meanDiff = int64_t(diff(i, shift, -meanDiff));
        meanDiff /= kMatchLength;
        int64_t diffSum = 0;
        for (int i = kMatchFrom; i < kMatchTo; ++i)
            diffSum += std::llabs(int64_t(diff(i, shift, meanDiff)));
        // The first shift seeds the minimum, and on a tie the earlier, more negative shift stays.
        if (shift == -kMaxShift || diffSum < minDiff) {
            minDiff = diffSum;
            minShift = shift;
        }
    }
    *shiftAdj = short(minShift);
    return minDiff;
}

// Relates the summed difference to beat height, so limits such as 1.2 can serve tall and low beats
// alike. A sum of 240 with divisor 400 gives about 0.6; divisor 0, from flat beats, leaves the sum
// undivided.
double MatchIndex(int64_t minDiff, int divisor)
{
    double metric = double(minDiff);
    if (divisor != 0)
        metric /= divisor;
    metric *= kMatchLength;
    metric *= 1.0 / kMatchLength;
    return metric;
}

// Merged class of two templates: normal wins over ventricular.
short MergedClass(short a, short b)
{
    // Class 1 is tested first, so merging classes 5 and 1 gives 1, and 13 and 5 give 5.
    if (a == 1 || b == 1)
        return 1;
    if (a == 5 || b == 5)
        return 5;
    return a;
}
}  // namespace

// Stretches beat2 to the height of beat1 and so compares shape alone. Ranges of 200 and 100 give
// scale 2 and, as both beats then span 200, divisor 400. The order of arguments matters: beat1
// sets the height and beat2 is the one shifted.
double TEKGAnalyse::CompareBeats(short* beat1, short* beat2, short* shiftAdj)
{
    const int m1 = SpanRange(beat1), m2 = SpanRange(beat2);
    const double scale = m2 != 0 ? double(m1) / m2 : double(m1);
    const int64_t minDiff = BestShiftSum(
        [&](int i, int shift, int64_t offset) {
            return double(beat1[i] - offset) - scale * beat2[i + shift];
        },
        shiftAdj);
    return MatchIndex(minDiff, 2 * m1);
}

// Leaves the heights as they are, so a difference in amplitude raises this index even where
// CompareBeats finds the shapes alike.
double TEKGAnalyse::CompareBeats2(short* beat1, short* beat2, short* shiftAdj)
{
    const int m1 = SpanRange(beat1), m2 = SpanRange(beat2);
    const int64_t minDiff = BestShiftSum(
        [&](int i, int shift, int64_t offset) { return beat1[i] - offset - beat2[i + shift]; },
        shiftAdj);
    return MatchIndex(minDiff, m1 + m2);
}

// Running average with weight 7/8 for the old value: 100 and a new sample of 180 give 880 >> 3 =
// 110. Samples whose shifted partner lies outside the beat stay unchanged.
void TEKGAnalyse::UpdateBeat(short* aveBeat, short* newBeat, short shift)
{
    for (int i = 0; i < kBeatLength; ++i) {
        const int j = i + shift;
        if (j >= 0 && j < kBeatLength)
            aveBeat[i] = short((7 * aveBeat[i] + newBeat[j]) >> 3);
    }
}

void TEKGAnalyse::SetTemplateShape(short type)
{
    auto& t = st_.tmpl;
    short onset, offset, iso, begin, end, amp;
    AnalyzeBeat(t.beats[type], &onset, &offset, &iso, &begin, &end, &amp);
    t.widths[type] = short(offset - onset);
    t.centers[type] = short((onset + offset) / 2);
    t.begins[type] = begin;
    t.ends[type] = end;
    t.amps[type] = amp;
}

// Stores the beat as a template of one beat with class 13 and returns its slot, evicting another
// template when all slots are taken.
short TEKGAnalyse::NewBeatType(short* newBeat)
{
    auto& t = st_.tmpl;
    for (int i = 0; i < t.typeCount; ++i)
        t.sinceLastMatch[i] = SatAdd(t.sinceLastMatch[i], 1);

    short slot;
    if (t.typeCount < kMaxTypes) {
        slot = t.typeCount;
    } else {
        // Replace the template with the fewest beats, the longest unmatched first.
        slot = 0;
        for (short i = 1; i < kMaxTypes; ++i) {
            if (t.counts[i] < t.counts[slot] ||
                (t.counts[i] == t.counts[slot] && t.sinceLastMatch[i] > t.sinceLastMatch[slot]))
                slot = i;
        }
        // 8 lies outside the slots, so the evicted template's window entries no longer count for
        // any slot and its counts drop to zero. Without this the new template would inherit them.
        AdjustDomData(slot, 8);
    }
    for (int i = 0; i < kBeatLength; ++i)
        t.beats[slot][i] = newBeat[i];
    t.counts[slot] = 1;
    t.classes[slot] = 13;
    SetTemplateShape(slot);
    t.sinceLastMatch[slot] = 0;
    // A reused slot lies below typeCount, so the count grows only when a fresh slot was taken.
    if (slot == t.typeCount)
        ++t.typeCount;
    return slot;
}

void TEKGAnalyse::UpdateBeatType(short matchType, short* newBeat, double mi2, short shiftAdj)
{
    auto& t = st_.tmpl;
    for (int i = 0; i < t.typeCount; ++i) {
        if (i != matchType)
            t.sinceLastMatch[i] = SatAdd(t.sinceLastMatch[i], 1);
        else
            t.sinceLastMatch[i] = 0;
    }
    // The ages above are updated first, so an invalid type still ages the templates in use.
    if (!ValidType(matchType))
        return;
    short* tb = t.beats[matchType];
    // The second beat gets equal weight with the first: 100 and 60 give 80. From the third beat on
    // the slower 7/8 average takes over.
    if (t.counts[matchType] == 1) {
        for (int i = 0; i < kBeatLength; ++i) {
            const int j = i + shiftAdj;
            if (j >= 0 && j < kBeatLength)
                tb[i] = short((tb[i] + newBeat[j]) >> 1);
        }
    } else {
        UpdateBeat(tb, newBeat, shiftAdj);
    }
    SetTemplateShape(matchType);
    t.counts[matchType] = SatAdd(t.counts[matchType], 1);
    double* h = t.matchIndex[matchType];
    // The history holds unscaled indices, newest first, and runs from the end down so that no
    // entry is overwritten before it has moved. MinimumBeatVariation and WideBeatVariation read
    // it.
    for (int i = kHistory - 1; i > 0; --i)
        h[i] = h[i - 1];
    h[0] = mi2;
}

void TEKGAnalyse::BeatCopy(short srcBeat, short destBeat)
{
    if (!ValidType(srcBeat) || !ValidType(destBeat))
        return;
    auto& t = st_.tmpl;
    auto& pc = st_.post;
    for (int i = 0; i < kBeatLength; ++i)
        t.beats[destBeat][i] = t.beats[srcBeat][i];
    t.counts[destBeat] = t.counts[srcBeat];
    t.widths[destBeat] = t.widths[srcBeat];
    t.centers[destBeat] = t.centers[srcBeat];
    for (int i = 0; i < kHistory; ++i) {
        pc.postClass[destBeat][i] = pc.postClass[srcBeat][i];
        pc.postRhythm[destBeat][i] = pc.postRhythm[srcBeat][i];
    }
    t.classes[destBeat] = t.classes[srcBeat];
    t.begins[destBeat] = t.begins[srcBeat];
    t.ends[destBeat] = t.ends[srcBeat];
    t.sinceLastMatch[destBeat] = t.sinceLastMatch[srcBeat];
    t.amps[destBeat] = t.amps[srcBeat];
    // For the dominance data this is a move: window entries of srcBeat become destBeat and the
    // counts of srcBeat are zeroed.
    AdjustDomData(srcBeat, destBeat);
}

void TEKGAnalyse::MergeTemplates(short& best, short second, short shift)
{
    auto& t = st_.tmpl;
    // The lower index survives and takes the average of both.
    const short dest = best < second ? best : second;
    const short src = best < second ? second : best;
    for (int i = 0; i < kBeatLength; ++i) {
        if (best < second) {
            const int j = i + shift;
            if (j > 0 && j < kBeatLength)
                t.beats[dest][i] = short((t.beats[dest][i] + t.beats[src][j]) >> 1);
        } else {
            t.beats[dest][i] = short((t.beats[dest][i] + t.beats[src][i]) >> 1);
        }
    }
    t.classes[dest] = MergedClass(t.classes[dest], t.classes[src]);
    t.counts[dest] = SatAdd(t.counts[dest], t.counts[src]);
    // The host hears of the merge before the moves below, while src still carries its own class.
    TemplComb(dest, src, t.classes[dest], t.classes[src]);
    CombineDomData(src, dest);
    // Closes the gap left by src. The order must be ascending, so that each slot is copied down
    // before its own successor replaces it.
    for (short i = src; i < t.typeCount - 1; ++i) {
        BeatCopy(short(i + 1), i);
        TemplShift(i, i + 1, t.classes[i], t.classes[i + 1]);
    }
    best = dest;
    --t.typeCount;
    // GetDominantType scans unused slots too, so a leftover class 1 here could make the vacated
    // slot dominant.
    t.classes[t.typeCount] = 13;
}

// Ranks the templates by scaled index, then lets the unscaled index settle a close race. Returns
// the winner's scaled index in matchIndex and its unscaled one in mi2. It may merge two templates,
// after which slot numbers held from before the call can mean other templates.
void TEKGAnalyse::BestMorphMatch(short* newBeat, short* matchType, double* matchIndex, double* mi2,
                                 short* shiftAdj)
{
    auto& t = st_.tmpl;
    // mi2 is not written on this path. Classify tests matchIndex < 1.2 before it looks at mi2, and
    // 1000.0 fails that test.
    if (t.typeCount == 0) {
        *matchType = 0;
        *matchIndex = 1000.0;
        *shiftAdj = 0;
        return;
    }

    short best = 0, second = 0, bestShift = 0, shift = 0;
    double bestDiff = 0.0, secondDiff = 10000.0;
    // Keeps the two lowest indices in one pass. Indices 0.9, 1.1 and 0.6 end with best 2 and
    // second 0, because a new best pushes the old one into second place.
    for (short type = 0; type < t.typeCount; ++type) {
        const double diff = CompareBeats(t.beats[type], newBeat, &shift);
        if (type == 0) {
            best = 0;
            bestDiff = diff;
            bestShift = shift;
        } else if (diff < bestDiff) {
            second = best;
            secondDiff = bestDiff;
            best = type;
            bestDiff = diff;
            bestShift = shift;
        } else if (type == 1) {
            second = 1;
            secondDiff = diff;
        } else if (diff < secondDiff) {
            second = type;
            secondDiff = diff;
        }
    }

    // Two close matches: keep the better unscaled one, merge the two
    // templates when they have become alike.
    if (bestDiff < 1.2 && secondDiff < 1.2 && t.typeCount >= 2) {
        short shift1 = 0, shift2 = 0;
        const double u1 = CompareBeats2(t.beats[best], newBeat, &shift1);
        const double u2 = CompareBeats2(t.beats[second], newBeat, &shift2);
        // Until the merge test below, mi2 holds the unscaled index of the loser. After a swap
        // matchIndex need not be the smallest one, but it is still below 1.2.
        if (u2 < u1) {
            const short tmp = best;
            best = second;
            second = tmp;
            bestDiff = secondDiff;
            bestShift = shift2;
            *mi2 = u1;
        } else {
            *mi2 = u2;
        }
        // A second template with a steady history is kept apart when the new beat is 1.0 or more
        // away from it, even if the two templates look alike.
        const double c = CompareBeats(t.beats[best], t.beats[second], &shift);
        if (c < 0.8 && (*mi2 < 1.0 || !MinimumBeatVariation(second)))
            MergeTemplates(best, second, shift);
    }

    *mi2 = CompareBeats2(t.beats[best], newBeat, &shift);
    *matchType = best;
    *matchIndex = bestDiff;
    *shiftAdj = bestShift;
}

// Returns 1 when no stored index exceeds 0.5. The zeros written by ResetMatch pass as good
// matches, so a young template can count as steady.
short TEKGAnalyse::MinimumBeatVariation(short type)
{
    if (!ValidType(type))
        return 0;
    for (double m : st_.tmpl.matchIndex[type])
        if (m > 0.5)
            return 0;
    return 1;
}

short TEKGAnalyse::WideBeatVariation(short type)
{
    if (!ValidType(type))
        return 0;
    // A young template has fewer beats than history entries, so the average covers at most as many
    // entries as it has beats.
    int n = st_.tmpl.counts[type];
    if (n > kHistory)
        n = kHistory;
    if (n <= 0)
        return 0;
    double ave = 0.0;
    for (int i = 0; i < n; ++i)
        ave += st_.tmpl.matchIndex[type][i];
    ave /= n;
    return ave > 0.5 ? 1 : 0;
}

// Prefers the class 1 template with the most beats. Without one it takes the largest template, but
// only after more than 300 beats in all; until then it returns -1.
short TEKGAnalyse::GetDominantType()
{
    const auto& t = st_.tmpl;
    short maxType = -1, maxCount = 0;
    for (short i = 0; i < kMaxTypes; ++i) {
        if (t.classes[i] == 1 && t.counts[i] > maxCount) {
            maxType = i;
            maxCount = t.counts[i];
        }
    }
    if (maxType != -1)
        return maxType;
    int total = 0;
    for (int i = 0; i < t.typeCount; ++i)
        total += t.counts[i];
    if (total <= 300)
        return -1;
    maxType = 0;
    for (short i = 1; i < t.typeCount; ++i)
        if (t.counts[i] > t.counts[maxType])
            maxType = i;
    return maxType;
}

// An invalid type on either side gives 1000.0, far above the limits in TempClass, so a missing
// dominant template reads as no resemblance.
double TEKGAnalyse::DomCompare(short newType, short domType)
{
    if (!ValidType(newType) || !ValidType(domType))
        return 1000.0;
    short shift;
    return CompareBeats2(st_.tmpl.beats[domType], st_.tmpl.beats[newType], &shift);
}

double TEKGAnalyse::DomCompare2(short* newBeat, short domType)
{
    if (!ValidType(domType))
        return 1000.0;
    short shift;
    return CompareBeats2(st_.tmpl.beats[domType], newBeat, &shift);
}

void TEKGAnalyse::ResetMatch()
{
    auto& t = st_.tmpl;
    t.typeCount = 0;
    for (int i = 0; i < kMaxTypes; ++i) {
        t.counts[i] = 0;
        t.classes[i] = 13;
        for (double& m : t.matchIndex[i])
            m = 0.0;
    }
}

void TEKGAnalyse::ClearLastNewType()
{
    if (st_.tmpl.typeCount > 0)
        --st_.tmpl.typeCount;
}

short TEKGAnalyse::GetTypesCount()
{
    return st_.tmpl.typeCount;
}
// The getters check the slot range only, not typeCount. Types such as -1, 8 and 9 give 0 here and
// 13 from GetBeatClass, and Classify relies on both.
short TEKGAnalyse::GetBeatTypeCount(short type)
{
    return ValidType(type) ? st_.tmpl.counts[type] : 0;
}
short TEKGAnalyse::GetBeatWidth(short type)
{
    return ValidType(type) ? st_.tmpl.widths[type] : 0;
}
short TEKGAnalyse::GetBeatCenter(short type)
{
    return ValidType(type) ? st_.tmpl.centers[type] : 0;
}
short TEKGAnalyse::GetBeatBegin(short type)
{
    return ValidType(type) ? st_.tmpl.begins[type] : 0;
}
short TEKGAnalyse::GetBeatEnd(short type)
{
    return ValidType(type) ? st_.tmpl.ends[type] : 0;
}
short TEKGAnalyse::GetBeatAmp(short type)
{
    return ValidType(type) ? st_.tmpl.amps[type] : 0;
}
short TEKGAnalyse::GetBeatClass(short type)
{
    return ValidType(type) ? st_.tmpl.classes[type] : 13;
}

void TEKGAnalyse::SetBeatClass(short type, short beatClass)
{
    if (ValidType(type))
        st_.tmpl.classes[type] = beatClass;
}
