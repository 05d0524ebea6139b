/*
 * Matches the pacemaker spikes of a recording to the beats that follow them and turns the spikes
 * into events. The list derives the allowed distance in samples from the sampling rate and a
 * setting in milliseconds, and hands it to the spikes it reads. A later change of rate or setting
 * does not reach spikes already in the list, so both have to be right before Read. Matches are
 * plain pointers into the beat list and have to be found again when its beats are replaced.
 */
#include "holter/edcPacerSpike.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>

#include "holter/HolterStream.h"
#include "holter/LZEKGSettings.h"
#include "holter/edcEreignisList.h"
#include "holter/edcKomplexList.h"
#include "platform/rtl/Stream.h"
#include "platform/sys/Registry.h"

namespace {

constexpr const char* kPlausIntValue = "nPlausIntPSRMS";
constexpr int kPlausIntDefault = 200;

// The setting, written with its default when missing; 0 when the settings
// cannot be read or written.
int ReadPlausIntPSRMS()
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(kLZEKGBasisKey, true))
            return 0;
        if (!reg.ValueExists(kPlausIntValue))
            reg.WriteInteger(kPlausIntValue, kPlausIntDefault);
        return reg.ReadInteger(kPlausIntValue);
    } catch (const std::exception&) {
        // With 0 the interval shrinks to nothing, and only a beat exactly at the spike's position
        // still matches.
        return 0;
    }
}

}  // namespace

bool TPacerSpike::Write(TStream* stream)
{
    return StreamTry(stream, [this](TStream& s) {
        s.WriteInt32(nPosition);
        return true;
    });
}

bool TPacerSpike::Read(TStream* stream)
{
    return StreamTry(stream, [this](TStream& s) {
        nPosition = s.ReadInt32();
        return true;
    });
}

int TPacerSpike::FindKomplex(TEKGKomplexList* komplexe, int start)
{
    // Clears an earlier match first, so that a failed search leaves no old beat behind.
    ekgkKomplex = nullptr;
    ekgkVorgaenger = nullptr;
    nKomplexIndex = -1;
    if (!komplexe || start > komplexe->Count() - 1)
        return -1;
    for (int a = std::max(start, 0); a < komplexe->Count(); ++a) {
        TEKGKomplex* k = komplexe->GetEKGKomplexe(a);
        TEKGKomplex* vorher = komplexe->GetEKGKomplexe(a - 1);
        if (!k || !vorher || k->nRPos < nPosition)
            continue;
        // Subtracts in 64 bits, as the difference of two ints can overflow. With an interval of
        // 50, a spike at 1000 takes a beat at 1050 but not at 1051.
        if (int64_t(k->nRPos) - nPosition <= nPlausInt) {
            ekgkKomplex = k;
            ekgkVorgaenger = vorher;
            nKomplexIndex = a;
        }
        // Stops at the first beat after the spike, matched or not; this relies on beats in
        // ascending R position.
        break;
    }
    return nKomplexIndex;
}

TPacerSpikeList::TPacerSpikeList(int nAbtastRate) : nAbtastRate_(nAbtastRate)
{
    SetbFreeItems(true);
    nPlausIntPSRMS_ = ReadPlausIntPSRMS();
    Recompute();
}

void TPacerSpikeList::SetnAbtastRate(int n)
{
    nAbtastRate_ = n;
    Recompute();
}

void TPacerSpikeList::SetnPlausIntPSRMS(int n)
{
    nPlausIntPSRMS_ = n;
    Recompute();
}

void TPacerSpikeList::Recompute()
{
    // 250 Hz and 200 ms give 50 samples; at 128 Hz the 25.6 is cut to 25.
    int64_t samples = int64_t(nAbtastRate_) * nPlausIntPSRMS_ / 1000;
    nPlausIntSamples_ = int(std::clamp<int64_t>(samples, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

bool TPacerSpikeList::Write(TStream* stream)
{
    return WriteHolterList(stream, items_, [stream](TPacerSpike& s) { return s.Write(stream); });
}

bool TPacerSpikeList::Read(TStream* stream)
{
    // 4 is the number of bytes one stored spike takes.
    return ReadHolterList(stream, *this, 4, [this, stream]() -> std::unique_ptr<TPacerSpike> {
        auto s = std::make_unique<TPacerSpike>(nPlausIntSamples_);
        return s->Read(stream) ? std::move(s) : nullptr;
    });
}

bool TPacerSpikeList::FindKomplexe(TEKGKomplexList* komplexe)
{
    if (!komplexe)
        return false;
    int start = 0;
    for (TPacerSpike* s : items_) {
        if (!s)
            continue;
        int r = s->FindKomplex(komplexe, start);
        // A miss returns -1 and leaves the start alone. The search resumes at the matched beat
        // itself, so two spikes can share one beat.
        if (r >= start)
            start = r;
    }
    return true;
}

bool TPacerSpikeList::PSL2Event(TEKGEreignisList* first, TEKGEreignisList* second)
{
    if (!first || !second)
        return false;
    try {
        for (TPacerSpike* s : items_) {
            if (!s)
                continue;
            int64_t pos = s->nPosition;
            auto e = std::make_unique<TEKGEreignis>(eaSchrittmacher, std::string(), int32_t(-pos),
                                                    int32_t(-(pos + 5)), 5, -1, -1, true, false, 0);
            // Both lists receive the same object, so no more than one of them may free it. Until
            // release the unique_ptr frees it if the first Add throws.
            first->Add(e.get());
            second->Add(e.release());
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
