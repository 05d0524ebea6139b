/*
 * Declares the analyser whose sample stream enters through BDAC and passes on to
 * BeatDetectAndClassify. A detected beat is judged by Classify, which draws on the template store,
 * the rhythm check, the dominance monitor and the post-classification. These groups share one
 * state object and refer to templates by slot number, so a change of numbering in one has to reach
 * the others. ResetBDAC starts a new recording. The steps are virtual, so a subclass can replace
 * one of them, but must then keep its effects on the shared state.
 */
#pragma once

#include <functional>
#include <string>

#include "analysis/EKGAnalState.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/VersionMembers.h"
#include "platform/rtl/Version.h"

class TStringList;

// Template merge and move events: (Sender, destination, source,
// destination class, source class).
using TTemplEvent = std::function<void(TObject* Sender, int nDestTempl, int nSrcTempl,
                                       int nDestClass, int SrcClass)>;

// Single-channel QRS detector and beat classifier for 200 samples per second.
// Fed one sample per BDAC call; reports each beat about 0.6 s later with its
// class (1 normal, 5 ventricular, 13 unknown) and its template (0..7, 8 none).
// All state lives in the instance; separate instances share nothing.
class TEKGAnalyse : public TComponent, public TVersionMembers {
public:
    explicit TEKGAnalyse(TComponent* owner);

    // Fires once for each merge, after the surviving template has its new samples, count and class
    // but before later templates move down.
    TTemplEvent OnTemplComb;
    // Fires once for each template moved down after a merge, in ascending order and after the
    // copy, so both class arguments are equal. A host that keeps its own data by slot can follow
    // along by applying the events in sequence.
    TTemplEvent OnTemplShift;

    // Host operations.
    virtual void TemplComb(int nDestTempl, int nSrcTempl, int nDestClass, int SrcClass);
    virtual void TemplShift(int nDestTempl, int nSrcTempl, int nDestClass, int SrcClass);
    // The references must be bound to real variables, while a null pointer means the host does not
    // want that value. Returns the result of BeatDetectAndClassify unchanged.
    virtual short BDAC(short sample, short& beatClass, short& isoLevel, short& beatEnd,
                       short& beatBegin, short* widthMinusShift, short* widthPlusShift,
                       short* hfNoise, short* noiseEstimate, short* templ);
    virtual void ResBDAC();

    // Beat analysis and pipeline.
    virtual short IsoCheck(short* data, short count);
    virtual void AnalyzeBeat(short* beat, short* onset, short* offset, short* isoLevel,
                             short* beatBegin, short* beatEnd, short* amp);
    virtual void DownSampleBeat(short* beatOut, short* samplesIn);
    // Discards templates, rhythm and detector state but keeps detConst.
    virtual void ResetBDAC();
    virtual short BeatDetectAndClassify(short sample, short* beatClass, short* templ,
                                        short* noiseEstimate, short* hfNoise, short* widthPlusShift,
                                        short* widthMinusShift, short* beatBegin, short* beatEnd,
                                        short* isoLevel);
    virtual short HFNoiseCheck(short* beat);

    // Classification.
    virtual short TempClass(short rhythmClass, short morphType, short beatWidth, short domWidth,
                            short domType, short hfNoise, short noiseLevel, short blShift,
                            double domIndex);
    // Call once for each beat, since every call without reset moves the window on by one entry.
    // Returns the dominant template or -1.
    virtual short DomMonitor(short morphType, short rhythmClass, short beatWidth, short rr,
                             short reset);
    virtual short GetDomRhythm();
    virtual short GetRunCount();
    virtual short Classify(short* newBeat, short rr, short noiseLevel, short* beatMatch,
                           short* fidAdj, short init, short* hfNoiseOut, short* onsetOut,
                           short* offsetOut, short* beginOut, short* endOut, short* widthOut,
                           short* isoLevelOut);
    virtual short GetNewDominantType();
    // The counts of newType are replaced; use it when newType is being overwritten or lies outside
    // the slots.
    virtual void AdjustDomData(short oldType, short newType);
    // The counts are added; use it when both templates live on as one.
    virtual void CombineDomData(short oldType, short newType);

    // Template store.
    virtual double CompareBeats(short* beat1, short* beat2, short* shiftAdj);
    // shiftAdj receives the shift, from -4 to 4, at which beat2 fits beat1 best. Both comparisons
    // write it, so it must not be null.
    virtual double CompareBeats2(short* beat1, short* beat2, short* shiftAdj);
    virtual void UpdateBeat(short* aveBeat, short* newBeat, short shift);
    // Invalid slots are ignored. The match history is not among the copied fields.
    virtual void BeatCopy(short srcBeat, short destBeat);
    virtual short MinimumBeatVariation(short type);
    virtual void ResetMatch();
    virtual short GetTypesCount();
    virtual short GetBeatTypeCount(short type);
    virtual short GetBeatWidth(short type);
    virtual short GetBeatCenter(short type);
    virtual short GetBeatClass(short type);
    virtual void SetBeatClass(short type, short beatClass);
    virtual short NewBeatType(short* newBeat);
    virtual void BestMorphMatch(short* newBeat, short* matchType, double* matchIndex, double* mi2,
                                short* shiftAdj);
    // shiftAdj must come from a comparison with the template as beat1 and the new beat as beat2,
    // as in BestMorphMatch; the opposite order would need the opposite sign.
    virtual void UpdateBeatType(short matchType, short* newBeat, double mi2, short shiftAdj);
    virtual short GetDominantType();
    virtual void ClearLastNewType();
    virtual short GetBeatBegin(short type);
    virtual short GetBeatEnd(short type);
    virtual short GetBeatAmp(short type);
    // Serves beats that have no template of their own, while DomCompare takes two stored
    // templates.
    virtual double DomCompare2(short* newBeat, short domType);
    virtual double DomCompare(short newType, short domType);
    virtual short WideBeatVariation(short type);

    // Noise.
    virtual short GetNoiseEstimate();
    virtual short NoiseCheck(short datum, short delay, short rr, short beatBegin, short beatEnd);

    // Post-classification.
    virtual void ResetPostClassify();
    virtual void PostClassify(short* recentTypes, short domType, short* recentRRs, short width,
                              double mi2, short rhythmClass);
    virtual short CheckPostClass(short type);
    virtual short CheckPCRhythm(short type);

    // QRS detector.
    virtual short Peak(short datum, short init);
    virtual short mean(short* array, short datnum);
    virtual short thresh(short qmean, short nmean);
    virtual short BLSCheck(short* dBuf, short dbPtr, short* maxder);
    // A nonzero init resets the detector, as ResetBDAC does before the first sample.
    virtual short QRSDet(short datum, short init);
    virtual short lpfilt(short datum, short init);
    virtual short hpfilt(short datum, short init);
    virtual short deriv1(short x0, short init);
    virtual short deriv2(short x0, short init);
    virtual short mvwint(short datum, short init);
    virtual short QRSFilter(short datum, short init);

    // Rhythm.
    virtual short RRMatch(short rr0, short rr1);
    virtual short RRShort(short rr0, short rr1);
    virtual short RRShort2(short* rrIntervals, short* rrTypes);
    virtual short RRMatch2(short rr0, short rr1);
    virtual void ResetRhythmChk();
    virtual short RhythmChk(short rr);
    virtual short IsBigeminy();

private:
    // Tests the slot range only, so a slot not yet in use passes. The special types -1, 8 and 9
    // are rejected.
    bool ValidType(short type) const { return type >= 0 && type < ekganal::kMaxTypes; }
    // Merges two matching templates; best ends on the surviving index.
    void MergeTemplates(short& best, short second, short shift);
    // Renews width, centre, begin, end and amplitude from the template's samples.
    void SetTemplateShape(short type);

    // ResetBDAC replaces this object as a whole, so a new setting that has to outlive a reset must
    // be saved and restored there, as detConst is.
    ekganal::TEKGAnalState st_;
};
