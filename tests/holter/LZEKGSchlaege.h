#pragma once
// Recordings for the Holter analysis tests: beats from class letters and a
// signal from a function of frame and channel.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/RecordProbes.h"
#include "holter/HolterBytes.h"
#include "holter/LZEKGRohdatenHeader.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/DateTime.h"
#include "records/edcblob.h"

inline const TDateTime kSchlaegeBeginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);

// The examination's recording values: one day, 200 per second.
inline void Aufnahme(TLangzeitEKG& l, int kanaele = 1, int bpp = 2, int rate = 200)
{
    l.SetzeAufnahmeParameter("Rekorder", kSchlaegeBeginn, kSchlaegeBeginn + 1.0, kanaele, bpp, rate,
                             0.0);
    l.lzrhHeader.nBytesProPunkt = bpp;
    l.lzrhHeader.nKanalAnzahl = kanaele;
    l.lzrhHeader.nAbtastRate = rate;
    l.SetnAnalyseKanal(1);
}

// Beats of the main list: letter i at R position r0 + rr[0] + .. + rr[i - 1],
// its interval rr[i] (the last value repeats for the rest), beat begin 20
// and end 40 samples around R.
inline void Schlaege(TLangzeitEKG& l, std::string_view klassen, std::vector<int> rr, int r0 = 100)
{
    int r = r0;
    for (std::size_t i = 0; i < klassen.size(); ++i) {
        const int dist = rr.empty() ? 0 : rr[std::min(i, rr.size() - 1)];
        l.ekgklKomplexe->Add(
            new TEKGKomplex(r, 1, klassen[i], 0, 0, dist, 20, 40, 8, 8, {}, false));
        r += dist;
    }
}

// Frames of interleaved samples, unsigned with the zero at 128 (8 bit) or
// 2048 (16 bit, little-endian), behind a data offset of 0.
inline void SignalSetzen(TLangzeitEKG& l, int frames, int kanaele, int bpp,
                         const std::function<int(int t, int c)>& wert)
{
    std::string bytes;
    bytes.reserve(std::size_t(frames) * kanaele * bpp);
    for (int t = 0; t < frames; ++t)
        for (int c = 0; c < kanaele; ++c) {
            const int v = wert(t, c) + (bpp == 1 ? 128 : 2048);
            bytes += char(v & 0xFF);
            if (bpp == 2)
                bytes += char((v >> 8) & 0xFF);
        }
    l.lzrhHeader.nDatenOffset = 0;
    Fill(*l.bdSignal->EsName("Inhalt"), bytes);
}

// Puts a raw header in front of the signal whose data offset lies outside
// it (a damaged header).
inline void BeschaedigterKopfDavor(TLangzeitEKG& l, int32_t datenOffset)
{
    _TLZEKGRohdatenHeader h;
    h.nMagic = kMRVN;
    h.nHeaderLaenge = int32_t(kLZEKGRohdatenHeaderLaenge);
    h.nVersion = 1;
    h.nGeraeteTyp = 1;
    h.nDatenOffset = datenOffset;
    const auto kopf = RohdatenHeaderBytes(h);
    TEigenschaft& e = *l.bdSignal->EsName("Inhalt");
    Fill(e, std::string(kopf.begin(), kopf.end()) + Content(e));
}
