#pragma once

#include "holter/HolterList.h"

class TEKGEreignisList;
class TEKGKomplex;
class TEKGKomplexList;
class TStream;

// A pacemaker spike reported by the recorder, matched to the beat that
// follows it within the plausibility interval.
class TPacerSpike : public TObject {
public:
    explicit TPacerSpike(int nPlausInt, int nPosition = 0)
        : nPosition(nPosition), nPlausInt(nPlausInt)
    {
    }

    // The position as int32. False on a null stream or a stream error.
    virtual bool Write(TStream* stream);
    virtual bool Read(TStream* stream);

    // Matches the first beat at or after the spike from index start on (never
    // beat 0, which has no predecessor) when its R position lies within
    // nPlausInt; the beat's index or -1.
    int FindKomplex(TEKGKomplexList* komplexe, int start);

    TEKGKomplex* ekgkKomplex = nullptr;     // the matched beat
    TEKGKomplex* ekgkVorgaenger = nullptr;  // the beat before it
    int nPosition = 0;                      // sample index in the recording
    int nKomplexIndex = -1;                 // main-list index of the matched beat
    int nPlausInt = 0;                      // samples from spike to R, at most
};

// The spikes of a recording in ascending position. Owns its spikes unless
// bFreeItems is cleared (see THolterList).
class TPacerSpikeList : public THolterList<TPacerSpike> {
public:
    // Reads nPlausIntPSRMS from the Holter "Basis" settings (200 written when
    // missing; 0 when the settings cannot be read).
    explicit TPacerSpikeList(int nAbtastRate);

    TPacerSpike* GetPacerSpikes(int i) const { return Item(i); }
    void SetPacerSpikes(int i, TPacerSpike* spike) { SetItem(i, spike); }

    int GetnAbtastRate() const { return nAbtastRate_; }
    void SetnAbtastRate(int n);
    int GetnPlausIntPSRMS() const { return nPlausIntPSRMS_; }
    void SetnPlausIntPSRMS(int n);
    // nAbtastRate x nPlausIntPSRMS / 1000.
    int GetnPlausIntSamples() const { return nPlausIntSamples_; }

    // Count, then the positions. False on a null stream or a stream error.
    virtual bool Write(TStream* stream);
    // Appends the stored spikes with the list's interval. A count that the
    // remaining bytes cannot hold fails before anything is allocated; a
    // failed read keeps the spikes read so far.
    virtual bool Read(TStream* stream);
    // Matches every spike, each search going on from the last match. False
    // for a null list.
    virtual bool FindKomplexe(TEKGKomplexList* komplexe);
    // Appends an automatic event of kind 97 per spike (nBeginn -position,
    // nEnde -(position + 5), 5 beats, no rate, no duration) to both lists
    // without order or cap. False when either list is missing.
    virtual bool PSL2Event(TEKGEreignisList* first, TEKGEreignisList* second);

private:
    void Recompute();

    int nAbtastRate_ = 0;
    int nPlausIntPSRMS_ = 0;
    int nPlausIntSamples_ = 0;
};
