/*
 * Keeps HRV results as fixed-layout records, one per interval plus a global one, and moves them to
 * and from a stream. One routine visits the values for both directions, so reading and writing
 * share a single order. The kind stored in a record decides whether it counts when interval means
 * and deviations are condensed into the global result, a step that must run after the interval
 * results have been added.
 */
#include "analysis/HRVList.h"

#include <cmath>
#include <type_traits>

#include "analysis/HRVMessages.h"
#include "analysis/HRVStreamIO.h"
#include "analysis/HRVTimeDomain.h"
#include "platform/rtl/Stream.h"

// Visits the 41 values in the order that fixes the record format; moving, adding or dropping one
// makes stored data unreadable. With the kind byte and 4 bytes per value a record takes 1 + 41 * 4
// = 165 bytes, which kRecordSize must match. Self is const when writing and mutable when reading.
template <class Self, class F>
void THRVResult::ForEachValue(Self& s, F&& f)
{
    f(s.nIntervallLaenge), f(s.nBeginn), f(s.nEnde), f(s.nAnzahlNN), f(s.nMeanNN);
    f(s.nMeanOfMeans), f(s.nMaxNN), f(s.nMinNN), f(s.nModeNN), f(s.nSummeNN);
    f(s.fVarianz), f(s.fSDNNIntervall), f(s.fSDNN), f(s.fSDANN), f(s.fSDNNIndex);
    f(s.fRMSSD), f(s.fSDSD), f(s.nNN50), f(s.fPNN50), f(s.fTriIndex);
    f(s.fReserve21), f(s.fReserve22), f(s.fReserve23);
    f(s.fTotalPower), f(s.fULF), f(s.fVLF), f(s.fLF), f(s.fHF), f(s.fAboveHF);
    f(s.fULFProz), f(s.fVLFProz), f(s.fLFProz), f(s.fHFProz), f(s.fAboveHFProz);
    f(s.fLFnu), f(s.fHFnu), f(s.fLFHF);
    f(s.fReserve38), f(s.fSD1Quadrat), f(s.fSD2Quadrat), f(s.fReserve41);
}

// Arguments are positional and share a few types, so a swapped pair still compiles; the order
// follows the stream positions.
THRVResult::THRVResult(_THRVIntervall art, int intervallLaenge, int beginn, int ende, int anzahlNN,
                       int meanNN, int meanOfMeans, int maxNN, int minNN, int modeNN, int summeNN,
                       float varianz, float sdnnIntervall, float sdnn, float sdann, float sdnnIndex,
                       float rmssd, float sdsd, int nn50, float pnn50, float triIndex,
                       float reserve21, float reserve22, float reserve23, float totalPower,
                       float ulf, float vlf, float lf, float hf, float aboveHF, float ulfProz,
                       float vlfProz, float lfProz, float hfProz, float aboveHFProz, float lfnu,
                       float hfnu, float lfhf, float reserve38, float sd1Quadrat, float sd2Quadrat,
                       float reserve41)
    : Art(art),
      nIntervallLaenge(intervallLaenge),
      nBeginn(beginn),
      nEnde(ende),
      nAnzahlNN(anzahlNN),
      nMeanNN(meanNN),
      nMeanOfMeans(meanOfMeans),
      nMaxNN(maxNN),
      nMinNN(minNN),
      nModeNN(modeNN),
      nSummeNN(summeNN),
      fVarianz(varianz),
      fSDNNIntervall(sdnnIntervall),
      fSDNN(sdnn),
      fSDANN(sdann),
      fSDNNIndex(sdnnIndex),
      fRMSSD(rmssd),
      fSDSD(sdsd),
      nNN50(nn50),
      fPNN50(pnn50),
      fTriIndex(triIndex),
      fReserve21(reserve21),
      fReserve22(reserve22),
      fReserve23(reserve23),
      fTotalPower(totalPower),
      fULF(ulf),
      fVLF(vlf),
      fLF(lf),
      fHF(hf),
      fAboveHF(aboveHF),
      fULFProz(ulfProz),
      fVLFProz(vlfProz),
      fLFProz(lfProz),
      fHFProz(hfProz),
      fAboveHFProz(aboveHFProz),
      fLFnu(lfnu),
      fHFnu(hfnu),
      fLFHF(lfhf),
      fReserve38(reserve38),
      fSD1Quadrat(sd1Quadrat),
      fSD2Quadrat(sd2Quadrat),
      fReserve41(reserve41)
{
}

void THRVResult::WriteBlock(TStream& stream) const
{
    stream.WriteByte(static_cast<uint8_t>(Art));
    ForEachValue(*this, [&stream](const auto& v) {
        // decay strips the const reference from the type of v; without it the comparison with int
        // would never hold and integers would be written as floats.
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, int>)
            stream.WriteInt32(v);
        else
            stream.WriteSingle(v);
    });
}

void THRVResult::ReadBlock(TStream& stream)
{
    Art = static_cast<_THRVIntervall>(stream.ReadByte());
    ForEachValue(*this, [&stream](auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, int>)
            v = stream.ReadInt32();
        else
            v = stream.ReadSingle();
    });
}

bool THRVResult::Write(TStream* stream)
{
    return hrv::WriteGuarded(*this, stream, true);
}

bool THRVResult::Read(TStream* stream)
{
    return hrv::ReadGuarded(*this, stream, true);
}

THRVResultList::THRVResultList(int version, bool silent, bool ownsItems)
    : hrv::HRVItemList<THRVResult>(ownsItems),
      bSilent(silent),
      nVersion(version),
      global_(std::make_unique<THRVResult>())
{
    global_->Art = hrvGesamt;
}

THRVResultList::~THRVResultList() = default;

// Replaces the global result instead of resetting it, so pointers obtained earlier from
// GetGlobalResult become invalid. The items are deleted even when bOwnsItems is false.
void THRVResultList::ClearAll()
{
    FreeItems();
    global_ = std::make_unique<THRVResult>();
    global_->Art = hrvGesamt;
}

double THRVResultList::Runde(double x, int digits)
{
    return hrv::Runde(x, digits);
}

THRVResult* THRVResultList::GetHRVResults(int i)
{
    return Get(i);
}

// Takes two passes because the deviations need the finished mean. Interval means of 800, 900 and
// 1000 ms give a mean of 900, a variance of (10000 + 0 + 10000) / 3 = 6667 and an fSDANN of about
// 81.65. Without interval records the three values set here become 0; the other global fields stay
// untouched.
void THRVResultList::CalcGlobalValues()
{
    double sumMean = 0, sumSD = 0;
    int m = 0;
    for (int i = 0; i < Count(); ++i) {
        const THRVResult* r = Get(i);
        if (r->Art != hrvIntervall)
            continue;
        sumMean += r->nMeanNN;
        sumSD += r->fSDNNIntervall;
        ++m;
    }
    const double meanOfMeans = m > 0 ? sumMean / m : 0.0;
    const double meanSD = m > 0 ? sumSD / m : 0.0;

    double s = 0;
    for (int i = 0; i < Count(); ++i) {
        const THRVResult* r = Get(i);
        if (r->Art == hrvIntervall)
            s += (meanOfMeans - r->nMeanNN) * (meanOfMeans - r->nMeanNN);
    }
    const double variance = m > 0 ? s / m : 0.0;

    global_->fSDANN = variance > 0 ? static_cast<float>(std::sqrt(variance)) : 0.0f;
    // Rounding waits until here; the deviations above use the unrounded mean.
    global_->nMeanOfMeans = static_cast<int>(std::trunc(Runde(meanOfMeans, 0)));
    global_->fSDNNIndex = static_cast<float>(meanSD);
}

void THRVResultList::WriteBlock(TStream& stream) const
{
    stream.WriteInt32(nVersion);
    stream.WriteInt32(Count());
    for (int i = 0; i < Count(); ++i)
        Get(i)->WriteBlock(stream);
    global_->WriteBlock(stream);
}

void THRVResultList::ReadBlock(TStream& stream)
{
    // Clearing comes first, so an exception further on leaves the old contents gone and the list
    // incomplete; a caller that must keep them reads into a new list.
    ClearAll();
    hrv::ReadBlockVersion(stream, nVersion);
    const int n = hrv::ReadCount(stream, THRVResult::kRecordSize);
    for (int i = 0; i < n; ++i) {
        // The unique_ptr frees the record if its ReadBlock throws before the list takes it over.
        auto r = std::make_unique<THRVResult>();
        r->ReadBlock(stream);
        Add(std::move(r));
    }
    global_->ReadBlock(stream);
}

bool THRVResultList::Write(TStream* stream)
{
    return hrv::WriteGuarded(*this, stream, bSilent);
}

bool THRVResultList::Read(TStream* stream)
{
    return hrv::ReadGuarded(*this, stream, bSilent);
}
