// Pause events from the long RR intervals, the filter and debug stream of
// the pause search.

#include <algorithm>
#include <exception>
#include <memory>

#include "db/record/messages/ErrorBox.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Stream.h"

namespace {

const StringTable kTexte{{15318, "Ermittle Ereignisse ..."}};

}  // namespace

// Takes each pair of neighbouring heartbeats from HerzschlagPaare, turns its RR distance into
// seconds and records at most one pause event for it. An exception ends the search with a message
// and false; events recorded up to then stay in the lists.
bool TLangzeitEKG::PausenErmitteln()
{
    try {
        nPausenZaehler = 0;
        LZEKGPausenEinstellungenLesen(Einstellungen);
        const TEKGEreignisArten& arten = lzahHeader.eaEreignisArten;
        // Longest first: the first limit reached gives the kind.
        const struct {
            _TEKGEreignisArt art;
            double grenze;
        } stufen[] = {{eaPause3, lzahHeader.dPause3},
                      {eaPause2, lzahHeader.dPause2},
                      {eaPause1, lzahHeader.dPause1}};
        const int rate = GetnAbtastRate();
        const int n = ekgklKomplexe->Count();
        // The progress runs from 5 to just under 25. The product is formed in 64 bits so that a
        // long recording cannot overflow it, and n is not 0 here because the callback runs only
        // inside the beat loop.
        HerzschlagPaare(
            [&](int i) { DBProgress(LoadStr(15318), "", "", int(int64_t(i) * 20 / n + 5)); },
            [&](int i, TEKGKomplex& a) {
                // At 500 samples per second an RR distance of 1250 gives 2.5 s and a rate of 24. A
                // rate below 1 gives 0 s, which reaches no limit.
                const double sekunden = rate < 1 ? 0.0 : double(a.nRRDist) / rate;
                const double hf = sekunden > 0.0 ? 60.0 / sekunden : 0.0;
                const auto* stufe =
                    std::find_if(std::begin(stufen), std::end(stufen), [&](const auto& s) {
                        // A kind that is not selected or has no positive limit is passed over, so
                        // the interval can still match a shorter kind. With limits of 2, 3 and 4
                        // s, 3.5 s becomes eaPause2, or eaPause1 if eaPause2 is not selected.
                        return arten.Contains(s.art) && s.grenze > 0.0 && sekunden >= s.grenze;
                    });
                if (stufe == std::end(stufen))
                    return;
                // Counted before the plausibility check, so the counter includes pauses that are
                // then refused.
                ++nPausenZaehler;
                // Begin and end are beat indexes here, which PauseSignalPruefen relies on; patient
                // events pass negated sample positions in the same places.
                auto e = std::make_unique<TEKGEreignis>(stufe->art, "", i, i + 1, 2, int(hf),
                                                        a.nRRDist, true, false, 0);
                if (EreignisPlausibel(e.get()))
                    EreignisAufnehmen(std::move(e));
            });
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

void TLangzeitEKG::ResetPausenListen()
{
    if (ekgellEreignisse)
        ekgellEreignisse->ArtenLoeschen({eaPause1, eaPause2, eaPause3});
}

// Recursive low-pass filter equal to two running sums over 5 samples, hence the gain of 25 divided
// out at the end: a constant input of 100 settles at y = 2500 and returns 100. Outputs and input
// history must be reset together before a new signal, as the recursion carries old state on.
int16_t TLangzeitEKG::lpfiltNeu(int16_t x, int16_t reset)
{
    if (reset != 0) {
        nLPY1_ = nLPY2_ = 0;
        anLPX_.fill(0);
        nLPIndex_ = 0;
        return 0;
    }
    // nLPIndex_ points at the oldest of the ten stored inputs, so x10 must be read before x
    // overwrites it below.
    const int32_t x5 = anLPX_[std::size_t((nLPIndex_ + 5) % 10)];
    const int32_t x10 = anLPX_[std::size_t(nLPIndex_)];
    const int32_t y = 2 * nLPY1_ - nLPY2_ + x - 2 * x5 + x10;
    nLPY2_ = nLPY1_;
    nLPY1_ = y;
    anLPX_[std::size_t(nLPIndex_)] = x;
    nLPIndex_ = int16_t((nLPIndex_ + 1) % 10);
    return int16_t(y / 25);
}

void TLangzeitEKG::InitFileStream()
{
    // Closed first because a second call within the same second builds the same file name.
    CloseFileStream();
    fsTest_ = std::make_unique<TFileStream>(
        "Test" + FormatDateTime("yyyymmddhhnnss", Now()) + ".DAT", fmCreate);
}

void TLangzeitEKG::CloseFileStream()
{
    fsTest_.reset();
}

void TLangzeitEKG::HerzschlagPaare(const std::function<void(int i)>& fortschritt,
                                   const std::function<void(int i, TEKGKomplex& a)>& paar)
{
    const int n = ekgklKomplexe->Count();
    // At least 1, or a list of fewer than 10 beats would divide by zero in the remainder below.
    const int schritt = std::max(1, n / 10);
    for (int i = 0; i < n; ++i) {
        if (i % schritt == 0)
            fortschritt(i);
        TEKGKomplex* a = ekgklKomplexe->GetEKGKomplexe(i);
        if (!a)
            continue;
        // Cleared before the pair is tested, so beats that belong to no valid pair lose their
        // marker too.
        a->bEreignisMarker = false;
        const TEKGKomplex* b = ekgklKomplexe->GetEKGKomplexe(i + 1);
        if (b && IstHerzschlag(a->cClass) && IstHerzschlag(b->cClass) && a->nRRDist > 0)
            paar(i, *a);
    }
}

bool TLangzeitEKG::DebugAn(int bit) const
{
    return Einstellungen.bLZEKGDebug && (Einstellungen.nLogLevel & bit) != 0;
}
