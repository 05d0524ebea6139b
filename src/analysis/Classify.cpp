/*
 * Turns one extracted beat and its RR interval into a beat class. Classify measures the beat,
 * matches it to a template, updates the rhythm, dominance and post-classification data and then
 * picks the class. TempClass supplies a rule-based guess from rhythm, width, noise and likeness to
 * the dominant template, used when neither the template nor the post-classification decides. The
 * history in st_.cls is shared between calls, so beats must arrive in order, after one call with
 * init set.
 */
#include <cstdlib>

#include "analysis/EKGAnal.h"

using namespace ekganal;

namespace {
constexpr short kNoType = 8;  // a noisy regular beat, not kept
constexpr short kTooNoisy = 9;
}  // namespace

// Subtracts the isoelectric level from newBeat in place, so the caller's buffer is changed. With
// init set it only resets state, returns 0 and writes no output.
short TEKGAnalyse::Classify(short* newBeat, short rr, short noiseLevel, short* beatMatch,
                            short* fidAdj, short init, short* hfNoiseOut, short* onsetOut,
                            short* offsetOut, short* beginOut, short* endOut, short* widthOut,
                            short* isoLevelOut)
{
    auto& c = st_.cls;
    if (init) {
        ResetRhythmChk();
        ResetMatch();
        ResetPostClassify();
        c.runCount = 0;
        DomMonitor(0, 0, 0, 0, 1);
        return 0;
    }

    short hfNoise = HFNoiseCheck(newBeat);
    *hfNoiseOut = hfNoise;
    const short rhythmClass = RhythmChk(rr);

    short onset = 0, offset = 0, isoLevel = 0, begin = 0, end = 0, amp = 0;
    AnalyzeBeat(newBeat, &onset, &offset, &isoLevel, &begin, &end, &amp);
    *onsetOut = onset;
    *offsetOut = offset;
    *beginOut = begin;
    *endOut = end;

    // Baseline jump since the previous beat: levels 30 and -50 give 80, still under the limit of
    // 100 used below.
    short blShift = short(std::abs(c.lastIsoLevel - isoLevel));
    c.lastIsoLevel = isoLevel;
    *isoLevelOut = isoLevel;
    for (int i = 0; i < kBeatLength; ++i)
        newBeat[i] = short(newBeat[i] - isoLevel);

    short morphType = 0, shiftAdj = 0;
    double matchIndex = 0.0, mi2 = 0.0;
    BestMorphMatch(newBeat, &morphType, &matchIndex, &mi2, &shiftAdj);

    // A good match is trusted whatever the noise.
    if (matchIndex < 0.7) {
        // Only the local copies are cleared; hfNoiseOut already holds the measured value.
        hfNoise = 0;
        noiseLevel = 0;
        blShift = 0;
    }

    // The order of these tests matters. A class 5 rhythm beat that fits a steady template only
    // after scaling gets its own template, so it cannot blur the old one. With matchIndex 0.6 and
    // mi2 3.0 the noise values are already zero, so the beat opens a new template. A poorly
    // matching beat with moderate noise is dropped as kNoType only when this rhythm and the last
    // are both class 1.
    if (matchIndex < 1.2 && rhythmClass == 5 && MinimumBeatVariation(morphType) && mi2 > 0.9)
        morphType = NewBeatType(newBeat);
    else if (matchIndex < 1.2 && mi2 <= 2.5)
        UpdateBeatType(morphType, newBeat, mi2, shiftAdj);
    else if (blShift < 100 && noiseLevel < 18 && hfNoise < 75)
        morphType = NewBeatType(newBeat);
    else if (hfNoise >= 75)
        morphType = kTooNoisy;
    else if (c.lastRhythm != 1 || rhythmClass != 1)
        morphType = NewBeatType(newBeat);
    else
        morphType = kNoType;
    c.morphType = morphType;

    // Newest first: entry 0 is the current beat, which GetRunCount takes as its reference.
    for (int i = kHistory - 1; i > 0; --i) {
        c.recentRRs[i] = c.recentRRs[i - 1];
        c.recentTypes[i] = c.recentTypes[i - 1];
    }
    c.recentRRs[0] = rr;
    c.recentTypes[0] = morphType;
    c.lastRhythm = rhythmClass;

    short beatClass, width;
    if (morphType < kNoType) {
        beatClass = GetBeatClass(morphType);
        width = GetBeatWidth(morphType);
        *fidAdj = short(GetBeatCenter(morphType) - kFiducial);
        // A template of four beats or fewer is not yet a firm average, so a narrower beat uses its
        // own measure: onset 42 and offset 60 against a template width of 22 give 18.
        if (offset - onset < width && GetBeatTypeCount(morphType) <= 4) {
            width = short(offset - onset);
            *fidAdj = short((onset + offset) / 2 - kFiducial);
        }
    } else {
        width = short(offset - onset);
        beatClass = 13;
        *fidAdj = short((onset + offset) / 2 - kFiducial);
    }
    *widthOut = width;

    // Such a beat stays out of the dominance window and the post-classification, and beatMatch
    // keeps the value the caller gave it.
    if (morphType == kTooNoisy)
        return 13;

    const short domType = DomMonitor(morphType, rhythmClass, width, rr, 0);
    // Without a dominant template domType is -1, which makes this width 0 and the index below
    // 1000.0.
    const short domWidth = GetBeatWidth(domType);

    double domIndex;
    if (morphType != domType && morphType != kNoType)
        domIndex = DomCompare(morphType, domType);
    else if (morphType == kNoType)
        domIndex = DomCompare2(newBeat, domType);
    else
        domIndex = matchIndex;

    PostClassify(c.recentTypes, domType, c.recentRRs, width, domIndex, rhythmClass);

    const short tempClass = TempClass(rhythmClass, morphType, width, domWidth, domType, hfNoise,
                                      noiseLevel, blShift, domIndex);

    // Give an unclassified template a class once it has proven itself.
    if (beatClass == 13 && morphType < kNoType) {
        // The run includes the current beat. Three in a row suffice when the width is close to the
        // dominant one; six are needed when there is no dominant template.
        c.runCount = GetRunCount();
        if (c.runCount >= 3 && domType != -1 && width < domWidth + 2)
            SetBeatClass(morphType, 1);
        else if (c.runCount >= 6 && domType == -1)
            SetBeatClass(morphType, 1);
        else if (IsBigeminy() == 1) {
            if (rhythmClass == 5 && width > 10)
                SetBeatClass(morphType, 5);
            else if (rhythmClass == 1)
                SetBeatClass(morphType, 1);
        }
    }

    *beatMatch = morphType;
    // The class is read again because the block above may have just set it. A beat of kNoType gets
    // 13 here and falls through to the weaker evidence.
    if (GetBeatClass(morphType) != 13)
        return GetBeatClass(morphType);
    if (CheckPostClass(morphType) == 5)
        return 5;
    return tempClass;
}

// Counts from the newest beat back, between 1 and kHistory: types 2, 2, 2, 0 give 3.
short TEKGAnalyse::GetRunCount()
{
    const auto& c = st_.cls;
    short i = 1;
    while (i < kHistory && c.recentTypes[0] == c.recentTypes[i])
        ++i;
    return i;
}

// The first rule that applies decides, so later rules rely on the earlier ones having failed, and
// moving one changes the result.
short TEKGAnalyse::TempClass(short rhythmClass, short morphType, short beatWidth, short domWidth,
                             short domType, short hfNoise, short noiseLevel, short blShift,
                             double domIndex)
{
    if (domType < 0)
        return 13;
    if (MinimumBeatVariation(domType) && rhythmClass == 5 && domIndex > 1.0 && GetDomRhythm() == 1)
        return 5;
    if (beatWidth < 9)
        return 1;
    if (morphType == kNoType && rhythmClass != 5)
        return 1;
    // With all slots taken, a lone beat in its own template and rhythm class 13 are too little
    // evidence for class 5.
    if (GetTypesCount() == kMaxTypes && GetBeatTypeCount(morphType) == 1 && rhythmClass == 13)
        return 1;
    if (domIndex < 1.2 && rhythmClass == 1)
        return 1;
    if (domIndex < 1.5 && CheckPCRhythm(morphType) == 1)
        return 1;
    if (domIndex < 2.0 && rhythmClass != 5 && WideBeatVariation(domType))
        return 1;
    if (domIndex > 2.5 && GetBeatTypeCount(morphType) >= 3 && CheckPCRhythm(morphType) == 5 &&
        GetDomRhythm() == 1)
        return 5;
    const int wider = beatWidth - domWidth;
    // Wide beats need low noise and a repeated shape. Against a dominant width of 12 a beat of 16
    // is enough, but against 15 it takes 21.
    if (beatWidth >= 11 && ((wider >= 4 && domWidth < 14) || wider >= 6) && hfNoise < 45 &&
        noiseLevel < 14 && blShift < 100 && morphType < kNoType && GetBeatTypeCount(morphType) > 1)
        return 5;
    if (rhythmClass == 5 && GetDomRhythm() == 1)
        return 5;
    if (rhythmClass == 1 && GetDomRhythm() == 1)
        return 1;
    if (beatWidth > domWidth && domIndex > 3.5 && beatWidth >= 10)
        return 5;
    if (beatWidth < 10)
        return 1;
    if (beatWidth < domWidth + 2)
        return 1;
    if (domIndex < 1.5)
        return 1;
    if (hfNoise > 75)
        return 1;
    // What arrives here is at least 10 wide, at least 2 wider than the dominant template, has an
    // index of 1.5 or more and hfNoise of at most 75.
    return 5;
}
