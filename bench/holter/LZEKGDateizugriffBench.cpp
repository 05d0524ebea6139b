// The day's Holter examination through the facade as a host handles it:
// created from the recorder's file (import and analysis, then the store),
// loaded by its key, and updated after a findings change; in raw-file and in
// database mode. For each step the process's read and write calls
// (/proc/self/io: the file streams, the zip archives and the in-process
// database engine together) and its CPU time.
//
// The label holds what was stored and read: the raw file or the signal
// read back, the analysis blob as the database holds it after the update,
// the beats, events and statistics loaded. run_dateizugriff.sh compares it
// with the same program on unbuffered file streams and, under strace, tells
// the engine's calls apart by the access marks set between the steps.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "HolterBench.h"
#include "LZEKGErzeugung.h"
#include "Tagesaufnahme.h"
#include "db/RecordProbes.h"
#include "db/datamodule/eddmPatientHooks.h"
#include "db/record/rawfile/UnfinishedRawFile.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "facade/zuzov.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "holter/edclzekgParAusw.h"
#include "platform/rtl/Component.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "records/edcPatient.h"
#include "records/edcblob.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

constexpr const char* kPatient = "QSTAGPATIENT";

// Read and write calls and CPU seconds of the process so far.
struct TStand {
    double lesen = 0, schreiben = 0, cpu = 0;

    static TStand Jetzt()
    {
        TStand s;
        std::ifstream io("/proc/self/io");
        std::string name;
        double wert = 0;
        while (io >> name >> wert) {
            if (name == "syscr:")
                s.lesen = wert;
            else if (name == "syscw:")
                s.schreiben = wert;
        }
        rusage r{};
        ::getrusage(RUSAGE_SELF, &r);
        const auto sekunden = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
        s.cpu = sekunden(r.ru_utime) + sekunden(r.ru_stime);
        return s;
    }
};

// Marks where a step begins, for the strace tally of run_dateizugriff.sh.
void Marke(const std::string& schritt)
{
    ::access(("/bench-schritt/" + schritt).c_str(), F_OK);
}

// The counters of one step: from its start to now.
class TSchritt {
public:
    TSchritt(benchmark::State& state, const std::string& modus, std::string name)
        : state_(state), name_(std::move(name))
    {
        Marke(modus + "/" + name_);
        start_ = TStand::Jetzt();
    }
    void Ende()
    {
        const TStand jetzt = TStand::Jetzt();
        state_.counters[name_ + "_reads"] = jetzt.lesen - start_.lesen;
        state_.counters[name_ + "_writes"] = jetzt.schreiben - start_.schreiben;
        state_.counters[name_ + "_cpu_s"] = jetzt.cpu - start_.cpu;
        Marke("ende");
    }

private:
    benchmark::State& state_;
    std::string name_;
    TStand start_;
};

uint64_t Fnv(const std::string& bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string Hex(uint64_t v)
{
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// A facade on a new database with a patient, the host's analysis parts
// and a raw-data folder.
struct TPraxis {
    TPraxis()
    {
        ExecSql(qs.Database(), std::string("insert into tbPatient_ (vcSurrogat_, vcName_) "
                                           "values ('") +
                                   kPatient + "', 'Muster')");
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(std::string(kZuzOVKey) + "\\AltDB", true);
        reg.WriteString("asAltDBDefaultName", qs.Path());
        reg.WriteString("asAltDBDefaultRAWPath", rohdaten.Path() + "/");
        reg.WriteBool("bAskAltDB", false);
        // The database is current.
        ConnectSteps().SchemaUpdate = nullptr;
        facade = MakeComponent<TZuzOV>();
        facade->bUseAltDB = true;
        facade->asUserName = "SYSDBA";
        facade->asSoftwareName = "Bench";
        teile.Hosten(*facade);
        facade->SetbAktiv(true);
        patient->ePK->vWert = Variant(kPatient);
    }

    // The analysis blob as the database holds it.
    std::string AnalyseBlob(TLangzeitEKG& l)
    {
        TBlobDaten& a = *l.bdAnalyse;
        std::string bytes;
        RunStatement(qs.Database(),
                     "select " + a.EsName("Inhalt")->asFeldname + " from " + a.asTabellenname +
                         " where vcSurrogat_ = '" + VarToStr(a.ePK->vWert) + "'",
                     [&](TIBSQL& q) {
                         TMemoryStream m;
                         q.Fields(0)->SaveToStream(m);
                         bytes = m.Bytes();
                     });
        return bytes;
    }

    ScopedSettingsFolder settings;
    testdb::QuillstoreDatabase qs;
    TempDir rohdaten, ablage;
    lzekgtest::TAnalyseTeile teile;
    std::unique_ptr<TZuzOV> facade;
    std::unique_ptr<TPatient> patient = std::make_unique<TPatient>(awKeine, nullptr, false);
    TMessageBoxRecorder boxen;
};

// What the loaded examination holds, for the label.
std::string Inhalt(TLangzeitEKG& l, const std::string& analyseBlob)
{
    TEigenschaft& signal = *l.bdSignal->EsName("Inhalt");
    const TEKGEreignisList* alle = l.ekgellEreignisse->GetEKGEreignisListenByType(eaAlle);
    return "signal=" + Hex(Fnv(Content(signal))) + " analysis=" + Hex(Fnv(analyseBlob)) +
           " beats=" + std::to_string(l.ekgklKomplexe->Count()) +
           " events=" + std::to_string(alle ? alle->Count() : 0) +
           " stat=" + std::to_string(l.nStatistikAnzahl) + "/" +
           std::to_string(l.nStatistikEditAnzahl) + "/" + std::to_string(l.nStatistikTrendAnzahl);
}

void BM_Tag(benchmark::State& state, bool rawFile)
{
    const std::string modus = rawFile ? "raw_file" : "database";
    for (auto _ : state) {
        const std::string quelle = TagesaufnahmeDatei();
        if (!FileExists(quelle)) {
            state.SkipWithError("no recording: run bench_holter_aufnahme first");
            return;
        }
        TPraxis p;
        // The facade deletes the recorder's file once it is stored.
        const std::string datei = p.ablage.File("rekorder.dat");
        CopyFileOwnerOnly(quelle, datei);

        // The store begins where the analysis ends.
        auto schritt = std::make_unique<TSchritt>(state, modus, "import");
        RawFileStepObserver() = [&](TRawFileStep step) {
            if (step != TRawFileStep::Analysed)
                return;
            schritt->Ende();
            schritt = std::make_unique<TSchritt>(state, modus, "store");
        };
        std::unique_ptr<TLangzeitEKG> l;
        try {
            l.reset(lzekgtest::Erzeugen(*p.facade, p.patient.get(), datei, rawFile));
        } catch (const Exception& e) {
            state.SkipWithError((e.Message() + "\n" + Meldungen(p.boxen)).c_str());
            RawFileStepObserver() = nullptr;
            return;
        }
        schritt->Ende();
        RawFileStepObserver() = nullptr;
        if (!l || p.boxen.Count() != 0) {
            state.SkipWithError(("creation failed\n" + Meldungen(p.boxen)).c_str());
            return;
        }
        const std::string key = VarToStr(l->ePK->vWert);
        l.reset();

        TSchritt laden(state, modus, "load");
        std::unique_ptr<TLangzeitEKG> g(p.facade->LadeLangzeitEKG(key, nullptr));
        laden.Ende();
        if (!g) {
            state.SkipWithError("load failed");
            return;
        }

        TEigenschaft& befund = *g->lzekgParAusw->EsName("Befund");
        Fill(befund, "{\\rtf1 Sinusrhythmus, einzelne ventrikul\\'e4re Extrasystolen}");
        TSchritt aendern(state, modus, "update");
        const bool ok = p.facade->UpdateLangzeitEKG(g.get());
        aendern.Ende();
        if (!ok || p.boxen.Count() != 0) {
            state.SkipWithError(("update failed\n" + Meldungen(p.boxen)).c_str());
            return;
        }
        state.SetLabel(Inhalt(*g, p.AnalyseBlob(*g)));
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Tag, raw_file, true)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Tag, database, false)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv)
{
    return HolterBenchMain(argc, argv);
}
