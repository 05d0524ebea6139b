#pragma once
// Result records of the HRV calculator: one per analysis interval plus the
// global result of the whole recording.

#include <cstdint>
#include <memory>

#include "analysis/HRVItemList.h"
#include "platform/rtl/Object.h"

class TStream;

enum _THRVIntervall : uint8_t { hrvKeins = 0, hrvIntervall = 1, hrvGesamt = 2 };

// One set of HRV values; the members are the record positions 1 ... 41 in
// stream order. An interval result holds -1 where nothing is computed per
// interval, the global result 0 where nothing is computed for the recording.
class THRVResult : public TObject {
public:
    THRVResult() = default;
    // The kind and every value at its position 1 ... 41.
    THRVResult(_THRVIntervall art, int intervallLaenge, int beginn, int ende, int anzahlNN,
               int meanNN, int meanOfMeans, int maxNN, int minNN, int modeNN, int summeNN,
               float varianz, float sdnnIntervall, float sdnn, float sdann, float sdnnIndex,
               float rmssd, float sdsd, int nn50, float pnn50, float triIndex, float reserve21,
               float reserve22, float reserve23, float totalPower, float ulf, float vlf, float lf,
               float hf, float aboveHF, float ulfProz, float vlfProz, float lfProz, float hfProz,
               float aboveHFProz, float lfnu, float hfnu, float lfhf, float reserve38,
               float sd1Quadrat, float sd2Quadrat, float reserve41);

    virtual bool Write(TStream* stream);
    virtual bool Read(TStream* stream);
    void WriteBlock(TStream& stream) const;
    void ReadBlock(TStream& stream);

    _THRVIntervall Art = hrvKeins;
    int nIntervallLaenge = 0;  // 1 ms
    int nBeginn = 0;           // 2 ms from the recording start
    int nEnde = 0;             // 3
    int nAnzahlNN = 0;         // 4
    int nMeanNN = 0;           // 5 rounded half up
    int nMeanOfMeans = 0;      // 6
    int nMaxNN = 0;            // 7
    int nMinNN = 0;            // 8
    int nModeNN = 0;           // 9
    int nSummeNN = 0;          // 10
    float fVarianz = 0;        // 11 ms^2
    float fSDNNIntervall = 0;  // 12
    float fSDNN = 0;           // 13 whole recording
    float fSDANN = 0;          // 14
    float fSDNNIndex = 0;      // 15
    float fRMSSD = 0;          // 16
    float fSDSD = 0;           // 17
    int nNN50 = 0;             // 18
    float fPNN50 = 0;          // 19 whole percent
    float fTriIndex = 0;       // 20
    float fReserve21 = 0, fReserve22 = 0, fReserve23 = 0;
    float fTotalPower = 0;  // 24 ms^2
    float fULF = 0;         // 25 below 0.003 Hz
    float fVLF = 0;         // 26 0.003 - 0.04 Hz
    float fLF = 0;          // 27 0.04 - 0.15 Hz
    float fHF = 0;          // 28 0.15 - 0.4 Hz
    float fAboveHF = 0;     // 29 above 0.4 Hz
    float fULFProz = 0, fVLFProz = 0, fLFProz = 0, fHFProz = 0, fAboveHFProz = 0;  // 30-34
    float fLFnu = 0, fHFnu = 0;  // 35, 36 normalised units
    float fLFHF = 0;             // 37
    float fReserve38 = 0;
    float fSD1Quadrat = 0;  // 39
    float fSD2Quadrat = 0;  // 40
    float fReserve41 = 0;

    // Size of a record in the stream.
    static constexpr int kRecordSize = 165;

private:
    template <class Self, class F>
    static void ForEachValue(Self& self, F&& f);
};

// The interval results in interval order and the global result apart.
class THRVResultList : public hrv::HRVItemList<THRVResult> {
public:
    THRVResultList(int nVersion, bool bSilent, bool bOwnsItems);
    ~THRVResultList() override;

    THRVResult* GetGlobalResult() const { return global_.get(); }

    virtual bool Write(TStream* stream);
    virtual bool Read(TStream* stream);
    virtual void CalcGlobalValues();
    virtual void ClearAll();
    virtual double Runde(double x, int digits);
    // Null when i is out of range.
    virtual THRVResult* GetHRVResults(int i);

    void WriteBlock(TStream& stream) const;
    void ReadBlock(TStream& stream);

    bool bSilent;
    int nVersion;

private:
    std::unique_ptr<THRVResult> global_;
};
