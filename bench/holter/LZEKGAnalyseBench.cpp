// A Holter recording of 24 hours (3 channels, 200 per second, 2 bytes per
// point: 17.28 million frames) created as the facade creates it: header and
// parameters, the import in database mode, the analysis at level 4 with
// real detectors and filters, the store in one transaction.
//
// Afterwards Analyse runs again one step at a time, in the driver's order,
// for the time of each step; detection and gap checks are told apart inside
// the beat step, the findings text (written after every run) apart from the
// steps. Detected beats are matched with the recording's reference beats
// within 150 ms.
//
// run_bench.sh writes the recording in a process of its own and runs this
// pinned to one core under /usr/bin/time -v for the peak memory.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "HolterBench.h"
#include "holter/HolterSets.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/sys/Files.h"

namespace {

constexpr long kToleranz = 30;  // frames, 150 ms

// The examination with clocks on the parts of the beat step and the findings text.
struct TGestoppt : TLangzeitEKG {
    using TLangzeitEKG::TLangzeitEKG;
    bool BDAC() override
    {
        TZeitAddieren z(tErkennung);
        return TLangzeitEKG::BDAC();
    }
    bool LueckenPruefen(int nDurchgang, int nDurchgaenge, int& nGaps, bool bNurZaehlen) override
    {
        TZeitAddieren z(tLuecken);
        return TLangzeitEKG::LueckenPruefen(nDurchgang, nDurchgaenge, nGaps, bNurZaehlen);
    }
    bool DeletePausenQRSCheckKomplexe() override
    {
        TZeitAddieren z(tLuecken);
        return TLangzeitEKG::DeletePausenQRSCheckKomplexe();
    }
    void CreateLZEKGBefund(bool bE) override
    {
        TZeitAddieren z(tBefund);
        TLangzeitEKG::CreateLZEKGBefund(bE);
    }
    void Null() { tErkennung = tLuecken = tBefund = 0; }
    double tErkennung = 0, tLuecken = 0, tBefund = 0;
};

// Reference beats matched by a detected beat, and those of class V detected as V.
struct TTreffer {
    long gefunden = 0, falsch = 0, v = 0, vAlsV = 0;
};

TTreffer Vergleichen(const std::vector<TReferenzSchlag>& referenz, const TEKGKomplexList& k)
{
    TTreffer t;
    int j = 0;
    const int n = k.Count();
    long gepaart = 0;
    for (const TReferenzSchlag& r : referenz) {
        while (j < n && k.GetEKGKomplexe(j)->nRPos < r.nRPos - kToleranz)
            ++j;
        const bool treffer = j < n && k.GetEKGKomplexe(j)->nRPos <= r.nRPos + kToleranz;
        t.v += r.cKlasse == 'V';
        if (!treffer)
            continue;
        ++t.gefunden;
        ++gepaart;
        t.vAlsV += r.cKlasse == 'V' && k.GetEKGKomplexe(j)->cClass == 'V';
        ++j;
    }
    t.falsch = n - gepaart;
    return t;
}

void BM_Day(benchmark::State& state)
{
    for (auto _ : state) {
        THolterBench b;
        const std::string datei = TagesaufnahmeDatei();
        const std::vector<TReferenzSchlag> referenz = ReferenzSchlaege(datei);
        if (!FileExists(datei) || referenz.empty()) {
            state.SkipWithError("no recording: run bench_holter_aufnahme first");
            return;
        }
        TStoppuhr ganz;
        auto l = std::make_unique<TGestoppt>(kBenchPatient, b.dm, nullptr, false);
        b.Parameter(*l, long(FileSize(datei)));
        TStoppuhr import;
        const int groesse = l->LoadFromFile(datei, 0, false);
        const double tImport = import.Sekunden();
        l->SetzePacerData(nullptr, 0);
        b.AnalyseParameter(*l, groesse);
        l->Einstellungen.lsStartAnalyse = 4;
        TStoppuhr analyse;
        const bool ok = l->StartAnalyse();
        const double tAnalyse = analyse.Sekunden();
        TStoppuhr speichern;
        const std::string key = l->InsertIntoDBSur(&b.Db(), nullptr, nullptr);
        const double tStore = speichern.Sekunden();
        const double tGanz = ganz.Sekunden();
        if (groesse < 0 || !ok || key.empty()) {
            state.SkipWithError(("import, analysis or store failed\n" + b.Meldungen()).c_str());
            return;
        }
        state.SetIterationTime(tGanz);
        const TTreffer t = Vergleichen(referenz, *l->ekgklKomplexe);
        const auto ereignisse = [&](int art) {
            return double(l->ekgellEreignisse->GetEKGEreignisListenByType(art)->Count());
        };
        state.counters["total_s"] = tGanz;
        state.counters["import_s"] = tImport;
        state.counters["analysis_s"] = tAnalyse;
        state.counters["store_s"] = tStore;
        state.counters["ref_beats"] = double(referenz.size());
        state.counters["found_beats"] = double(l->ekgklKomplexe->Count());
        state.counters["sensitivity"] = double(t.gefunden) / double(referenz.size());
        state.counters["false_beats"] = double(t.falsch);
        state.counters["V_as_V"] = t.v ? double(t.vAlsV) / double(t.v) : 0.0;
        state.counters["pauses"] =
            ereignisse(eaPause1) + ereignisse(eaPause2) + ereignisse(eaPause3);
        state.counters["V_runs"] = ereignisse(eaVESSalve) + ereignisse(eaVESPaar);

        // The steps one at a time, in the driver's order.
        const struct {
            const char* name;
            _TLZEKGAnalyseTyp typ;
        } schritte[] = {{"t_beats", lzatKomplexe},
                        {"t_events", lzatEreignisse},
                        {"t_hrv", lzatHRV},
                        {"t_stat_interval", lzatStatistik},
                        {"t_stat_edit", lzatStatistikEdit},
                        {"t_stat_trend", lzatStatistikTrend},
                        {"t_strips", lzatStreifen}};
        double befund = 0;
        for (const auto& s : schritte) {
            l->Null();
            TStoppuhr uhr;
            TLZEKGAnalyseTypen typen;
            typen << s.typ;
            l->Analyse(typen, l->Einstellungen.nLZEKGStatistikIntervallLaenge,
                       l->Einstellungen.nLZEKGStatistikTrendIntervallLaenge, false);
            const double zeit = uhr.Sekunden() - l->tBefund;
            befund = l->tBefund;
            if (s.typ == lzatKomplexe) {
                state.counters["t_detection"] = l->tErkennung;
                state.counters["t_gaps"] = l->tLuecken;
                state.counters["t_beats_rest"] = zeit - l->tErkennung - l->tLuecken;
            } else {
                state.counters[s.name] = zeit;
            }
        }
        state.counters["t_findings"] = befund;
    }
}

}  // namespace

BENCHMARK(BM_Day)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv)
{
    return HolterBenchMain(argc, argv);
}
