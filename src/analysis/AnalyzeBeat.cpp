/*
 * Measures one beat: where its QRS starts and ends, its baseline level, its outer limits and its
 * amplitude. AnalyzeBeat first looks for flat stretches on both sides of the QRS, then lets
 * FindOnsetOffset follow the steepest slopes outwards, and reconciles the two results. All reads
 * of the beat go through BeatView, which keeps positions inside the buffer, so the searches may
 * probe past its ends. Positions are sample indexes into the beat.
 */
#include "analysis/EKGAnal.h"

using namespace ekganal;

namespace {
// A window is flat when its highest and lowest values differ by less than this, so 19 passes and
// 20 does not.
constexpr int kIsoLimit = 20;

// Read access to a beat; positions outside it read the nearest end, and
// windows reaching outside are cut to the beat.
struct BeatView {
    const short* b;
    int at(int i) const { return b[i < 0 ? 0 : (i >= kBeatLength ? kBeatLength - 1 : i)]; }
    int slope(int i) const { return at(i) - at(i - 1); }
    // The slope with its sign turned, used to find a wave running against the flank with the same
    // threshold tests.
    int back(int i) const { return at(i - 1) - at(i); }
    // The n values from start, cut to the beat, span less than the limit.
    bool iso(int start, int n) const
    {
        // A window lying wholly outside the beat counts as flat, which lets forward searches end
        // at the beat's edge.
        int end = start + n;
        if (start < 0)
            start = 0;
        if (end > kBeatLength)
            end = kBeatLength;
        return start >= end || ExtremesOf(b, start, end).Range() < kIsoLimit;
    }
    // Extremes of [from, to), cut to the beat.
    TExtremes range(int from, int to) const
    {
        from = from < 0 ? 0 : (from >= kBeatLength ? kBeatLength - 1 : from);
        return ExtremesOf(b, from, to > kBeatLength ? kBeatLength : to);
    }
};

// QRS onset and offset from the steepest slopes. up is the slope sign of
// the first flank (+1 upstroke first, -1 downstroke first), s its size.
void FindOnsetOffset(const BeatView& v, int firstI, int secondI, int up, int s, int& onset,
                     int& offset)
{
    // Thresholds of the first flank (sign up) and the second flank.
    const int t1 = up > 0 ? (s >> 2) : ((-s) >> 2);
    // Both thresholds are a quarter of s, with the signs of their flanks: s = 80 gives 20 and -20
    // for an upstroke first, -20 and 20 for a downstroke first.
    const int t2 = up > 0 ? ((-s) >> 2) : (s >> 2);
    auto steep1 = [&](int x) { return up > 0 ? x > t1 : x < t1; };
    auto gentle1 = [&](int x) { return up > 0 ? x < t1 : x > t1; };
    auto steep2 = [&](int x) { return up > 0 ? x < t2 : x > t2; };
    auto gentle2 = [&](int x) { return up > 0 ? x > t2 : x < t2; };

    int i;
    for (i = firstI; i > 0 && steep1(v.slope(i)); --i) {}
    onset = i - 1;
    // A short gentle piece may only be a notch in the flank. If it turns steep again within a few
    // samples, the onset moves out to the start of that part.
    for (; i > onset - 4 && !steep1(v.slope(i)); --i) {}
    if (i > onset - 4) {
        for (; i > 0 && steep1(v.slope(i)); --i) {}
        onset = i - 1;
    }
    i = onset + 1;
    // Looks just before the flank for a small wave in the opposite direction and, if there is one,
    // includes it in the QRS.
    for (; i > onset - 4 && gentle1(v.back(i)); --i) {}
    if (i > onset - 4) {
        for (; i > 0 && steep1(v.back(i)); --i) {}
        onset = i - 1;
    }

    // The same search forwards from the second flank: its end, a notch, then a wave in the
    // opposite direction.
    for (i = secondI; i < kBeatLength && steep2(v.slope(i)); ++i) {}
    offset = i;
    for (; i < offset + 4 && !steep2(v.slope(i)); ++i) {}
    if (i < offset + 4) {
        for (; i < kBeatLength && steep2(v.slope(i)); ++i) {}
        offset = i;
    }
    i = offset;
    for (; i < offset + 4 && gentle2(v.back(i)); ++i) {}
    if (i < offset + 4) {
        for (; i < kBeatLength && steep2(v.back(i)); ++i) {}
        offset = i;
        // Only when the upstroke came first, one more downstroke within six samples after that
        // wave still belongs to the QRS.
        if (up > 0) {
            for (; i < offset + 6 && gentle2(v.slope(i)); ++i) {}
            if (i < offset + 6) {
                for (; i < kBeatLength && steep2(v.slope(i)); ++i) {}
                offset = i;
            }
        }
    }
}
}  // namespace

short TEKGAnalyse::IsoCheck(short* data, short count)
{
    return BeatView{data}.iso(0, count) ? 1 : 0;
}

void TEKGAnalyse::AnalyzeBeat(short* beat, short* onsetOut, short* offsetOut, short* isoLevel,
                              short* beatBegin, short* beatEnd, short* amp)
{
    const BeatView v{beat};
    int i;

    int isoStart;
    // Searches backwards from 32 for eight flat values and takes the last of them: a window
    // starting at 20 gives 27. If none is found, five flat values are enough.
    for (i = 32; i > 0 && !v.iso(i, 8); --i) {}
    if (i > 0) {
        isoStart = i + 7;
    } else {
        for (i = 35; i > 0 && !v.iso(i, 5); --i) {}
        isoStart = i + 4;
    }

    int isoEnd;
    for (i = 40; i < kBeatLength && !v.iso(i, 5); ++i) {}
    isoEnd = i;

    // Finds the steepest rise and fall in the range where the QRS is expected, 25 to 54.
    int maxSlope = v.slope(25), maxSlopeI = 25, minSlope = 0, minSlopeI = 25;
    for (i = 25; i < 55; ++i) {
        const int s = v.slope(i);
        if (s > maxSlope) {
            maxSlope = s;
            maxSlopeI = i;
        } else if (s < minSlope) {
            minSlope = s;
            minSlopeI = i;
        }
    }
    // The weaker flank sets the scale, so both can pass their thresholds: slopes of 90 and -60
    // give s = 60.
    const int s = maxSlope < -minSlope ? maxSlope : -minSlope;

    int onset, offset;
    if (maxSlopeI < minSlopeI)
        FindOnsetOffset(v, maxSlopeI, minSlopeI, 1, s, onset, offset);
    else
        FindOnsetOffset(v, minSlopeI, maxSlopeI, -1, s, onset, offset);

    // isoStart is 4 only when neither search found a flat window, so the onset then serves as the
    // baseline point. Otherwise an onset less than five samples after the flat stretch, or before
    // it, is moved to its end.
    if (isoStart == 4 && onset > 4)
        isoStart = onset;
    else if (onset - isoStart < 5)
        onset = isoStart;
    if (isoEnd - offset < 5)
        offset = isoEnd;

    *isoLevel = short(v.at(isoStart));

    // A QRS that ends far below its start: follow the next upstroke.
    TExtremes e = v.range(onset, offset);
    const int range = e.Range();
    // The limit is three eighths of the QRS range: for a range of 160, 40 + 20 = 60, so the end
    // must lie more than 60 below the start.
    if ((range >> 2) + (range >> 3) < v.at(onset) - v.at(offset)) {
        int best = v.slope(offset), bestI = offset;
        for (i = offset; i < offset + 10 && i < kBeatLength; ++i) {
            if (v.slope(i) > best) {
                best = v.slope(i);
                bestI = i;
            }
        }
        if (best > 0) {
            // The new offset is where the rise has slowed to half its steepest slope or less.
            for (i = bestI; i < kBeatLength && v.slope(i) > (best >> 1); ++i) {}
            offset = i;
        }
    }

    int begin;
    // Each test looks at the eight values before i. The loop ends at 15 if the first window is
    // flat and at 7 if none is.
    for (i = 15; i >= 8 && !v.iso(i - 8, 8); --i) {}
    begin = i;
    if (begin == 15) {
        // Flat from the outset: follow the flat stretch forwards and begin the beat at its last
        // flat window, staying clear of the onset.
        for (; i < onset - 5 && v.iso(i - 8, 8); ++i) {}
        begin = i - 1;
    } else if (begin == 7) {
        // Nothing flat early on: look for a flat stretch nearer the QRS and use its end. If there
        // is none, or it lasts up to the onset, begin stays 7.
        for (; i < onset && !v.iso(i - 8, 8); ++i) {}
        if (i < onset) {
            for (; i < onset && v.iso(i - 8, 8); ++i) {}
            if (i < onset)
                begin = i - 1;
        }
    }

    for (i = 70; i < kBeatLength && !v.iso(i, 8); ++i) {}
    *beatEnd = short(i);
    *beatBegin = short(begin);

    *amp = short(v.range(onset, offset).Range());
    *onsetOut = short(onset);
    *offsetOut = short(offset);
}
