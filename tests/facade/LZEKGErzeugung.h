#pragma once
// A Holter examination made through the facade from a small recording: the
// recording, the analysis parts a host hands the facade, and the call. Used
// by the tests and by the child process that the crash tests kill.

#include <memory>
#include <string>

#include "analysis/EKGAnal.h"
#include "analysis/SignalFilter.h"
#include "facade/zuzov.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "records/edcPatient.h"

namespace lzekgtest {

inline constexpr int kRate = 200;
inline constexpr int kKanaele = 3;
inline constexpr int kFrames = 2 * 60 * kRate;  // two minutes
inline const TDateTime kBeginn = EncodeDate(2024, 6, 3) + EncodeTime(8, 0, 0, 0);

// Three channels of 16-bit samples around 2048, a narrow beat every 0.8 s.
inline std::string Aufzeichnung()
{
    std::string bytes;
    bytes.reserve(std::size_t(kFrames) * kKanaele * 2);
    for (int t = 0; t < kFrames; ++t) {
        const int phase = t % 160;
        const int qrs = phase < 6 ? phase * 70 : phase < 12 ? (12 - phase) * 70 : 0;
        for (int c = 0; c < kKanaele; ++c) {
            const int v = 2048 + qrs / (c + 1);
            bytes += char(v & 0xFF);
            bytes += char((v >> 8) & 0xFF);
        }
    }
    return bytes;
}

// The analysis parts a host hands the facade.
struct TAnalyseTeile {
    std::unique_ptr<TEKGAnalyse> detektoren[5] = {
        MakeComponent<TEKGAnalyse>(), MakeComponent<TEKGAnalyse>(), MakeComponent<TEKGAnalyse>(),
        MakeComponent<TEKGAnalyse>(), MakeComponent<TEKGAnalyse>()};
    std::unique_ptr<TSignalFilter> filterK = MakeComponent<TSignalFilter>();
    std::unique_ptr<TSignalFilter> filterTP = MakeComponent<TSignalFilter>();

    void Hosten(TZuzOV& facade) const
    {
        facade.ekgaEKGAnalyse = detektoren[0].get();
        facade.ekgaEKGAnalyseReferenz = detektoren[1].get();
        facade.ekgaPlaus1 = detektoren[2].get();
        facade.ekgaPlaus2 = detektoren[3].get();
        facade.ekgaPlaus3 = detektoren[4].get();
        facade.sfLZEKGK = filterK.get();
        facade.sfLZEKGTP = filterTP.get();
    }
};

// The facade's call with the recording in datei; SVES and VES prematurity
// differ so that their places show. Without patient events and event
// kinds the analysis finds no event.
inline TLangzeitEKG* Erzeugen(TZuzOV& facade, TPatient* patient, const std::string& datei,
                              bool rawFile, const std::string& zweiterText = "Treppe",
                              bool hes = false, int analyseKanal = 1, bool ohneEreignisse = false,
                              const std::string& befundetDurch = "Dr. Muster")
{
    int patEvents[] = {kRate * 30, kRate * 90};
    TStringList texte;
    texte.Add("Schwindel");
    texte.Add(zweiterText);
    TEKGEreignisArten arten;
    for (int art = eaMinRR; art <= eaQuadrigeminus && !ohneEreignisse; ++art)
        arten << art;
    return facade.ErzeugeLangzeitEKG(patient, datei, "Rekorder", 2, kBeginn, 0.0, kKanaele, kRate,
                                     2, 0.005, patEvents, ohneEreignisse ? 0 : 2, nullptr, 0,
                                     analyseKanal, 2, 10, 10, 100, 50, 120, 120, 2.0, 2.5, 3.0,
                                     false, 30.0, 20.0, arten, 15, 15, 15, 15, 15, 15, "ASS 100",
                                     "Synkope", befundetDurch, -5, 0, rawFile, hes, &texte);
}

}  // namespace lzekgtest
