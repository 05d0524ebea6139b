// A Holter examination of 24 hours (3 channels, 200 per second, 2 bytes per
// point, about 104 MB) stored and read back, each in its own transaction,
// against one plain blob row of the same content: the signal compressed
// through the same ZIP blob code at the same level, the analysis bytes as
// they are. In database mode and in raw-file mode.
//
// The recording comes from bench_holter_aufnahme (run_bench.sh); its
// reference beats are the examination's beats, and events, statistics and
// heart-rate variability are built from them.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "HolterBench.h"
#include "LZEKGSchlaege.h"
#include "db/record/blob/BlobColumn.h"
#include "db/RecordProbes.h"
#include "holter/edcLZEKG.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/sys/Files.h"
#include "records/ChildColumns.h"
#include "records/edcblob.h"

namespace {

// The examination with the day's recording imported and its beats analysed.
std::unique_ptr<TLangzeitEKG> Untersuchung(THolterBench& b, bool rawFile, double& import)
{
    const std::string datei = TagesaufnahmeDatei();
    const std::vector<TReferenzSchlag> referenz = ReferenzSchlaege(datei);
    if (!FileExists(datei) || referenz.empty())
        return nullptr;
    auto l = std::make_unique<TLangzeitEKG>(kBenchPatient, b.dm, nullptr, false);
    b.Parameter(*l, long(FileSize(datei)));
    TStoppuhr uhr;
    const int groesse = l->LoadFromFile(datei, 0, rawFile);
    import = uhr.Sekunden();
    if (groesse < 0)
        return nullptr;
    b.AnalyseParameter(*l, groesse);
    std::string klassen;
    std::vector<int> rr;
    for (std::size_t i = 0; i < referenz.size(); ++i) {
        klassen += referenz[i].cKlasse;
        rr.push_back(i + 1 < referenz.size() ? int(referenz[i + 1].nRPos - referenz[i].nRPos) : 0);
    }
    Schlaege(*l, klassen, rr, int(referenz.front().nRPos));
    l->SonderKomplexEreignisListenErzeugen(false);
    l->StatistikNeu(3600, false, 0, 100);
    l->StatistikOrgSaveNeu();
    l->StatistikEditNeu();
    l->StatistikTrendNeu(60, false, 0, 100);
    l->HRVAnalyse(0, 300);
    return l;
}

// Stores the examination and reads it back, each in its own transaction;
// the record is let go in between (it holds its raw file). The examination
// read, or null when the store or the read failed, showed a message or
// differs in beats or signal size.
std::unique_ptr<TLangzeitEKG> SpeichernUndLesen(THolterBench& b, std::unique_ptr<TLangzeitEKG> l,
                                                double& speichern, double& lesen)
{
    TStoppuhr s;
    const std::string key = l->InsertIntoDBSur(&b.Db(), nullptr, nullptr);
    speichern = s.Sekunden();
    const int schlaege = l->ekgklKomplexe->Count();
    const int64_t bytes = l->bdSignal->EsName("Inhalt")->stmAktuell->Size();
    l.reset();
    if (key.empty())
        return nullptr;
    auto r = std::make_unique<TLangzeitEKG>(kBenchPatient, b.dm, nullptr, false);
    r->ePK->vWert = Variant(key);
    const std::size_t boxen = b.boxen.Count();
    TStoppuhr u;
    const bool ok = r->ReadFromDB(&b.Db(), nullptr);
    lesen = u.Sekunden();
    if (!ok || b.boxen.Count() != boxen || r->ekgklKomplexe->Count() != schlaege ||
        r->bdSignal->EsName("Inhalt")->stmAktuell->Size() != bytes) {
        std::fprintf(stderr, "read %d, beats %d of %d, signal %lld of %lld bytes\n", ok,
                     r->ekgklKomplexe->Count(), schlaege,
                     (long long)r->bdSignal->EsName("Inhalt")->stmAktuell->Size(),
                     (long long)bytes);
        return nullptr;
    }
    return r;
}

// One row of two blobs: the signal compressed like the examination's, the
// analysis as it is. Write and read each in a transaction of its own.
struct TBlobZeile {
    std::unique_ptr<TEigenschaft> signal{NeueBlobSpalte("Signal", "blSignal_")};
    std::unique_ptr<TEigenschaft> analyse{NeueBlobSpalte("Analyse", "blAnalyse_")};

    TBlobZeile(TEigenschaft& vorbildSignal, TEigenschaft& vorbildAnalyse)
    {
        for (auto [e, vorbild] :
             {std::pair{signal.get(), &vorbildSignal}, std::pair{analyse.get(), &vorbildAnalyse}}) {
            e->nMaxMemoryStreamSize = vorbild->nMaxMemoryStreamSize;
            e->nCompLevel = vorbild->nCompLevel;
            e->bKomprimiert = vorbild->bKomprimiert;
            if (vorbild->stmAktuell->Size() > e->nMaxMemoryStreamSize)
                e->MemToFileStream();
            vorbild->stmAktuell->SetPosition(0);
            e->stmAktuell->CopyFrom(*vorbild->stmAktuell, vorbild->stmAktuell->Size());
            vorbild->stmAktuell->SetPosition(0);
        }
        signal->bKomprimiert = true;
    }

    void Schreiben(TIBDatabase& db)
    {
        RunStatement(
            db, "insert into tbBenchBlob_ (nNr_, blSignal_, blAnalyse_) values (1, :sig, :anal)",
            [](TIBSQL&) {},
            [&](TIBSQL& q) {
                q.ParamByName("sig")->LoadFromStream(*BlobColumnSource(*signal));
                q.ParamByName("anal")->LoadFromStream(*BlobColumnSource(*analyse));
            });
        signal->DeleteZipFile();
    }

    void Lesen(TIBDatabase& db)
    {
        RunStatement(
            db, "select blSignal_, blAnalyse_ from tbBenchBlob_ where nNr_ = 1", [&](TIBSQL& q) {
                for (auto [e, spalte] : {std::pair{signal.get(), 0}, std::pair{analyse.get(), 1}}) {
                    TIBXSQLVAR* col = q.Fields(spalte);
                    LoadBlobColumn(*e, col->BlobSize(), [&](TStream& s) { col->SaveToStream(s); });
                }
            });
    }
};

// Database mode also writes and reads the plain row for the ratio.
void BM_StoreAndRead(benchmark::State& state, bool rawFile)
{
    for (auto _ : state) {
        THolterBench b;
        double import = 0;
        auto l = Untersuchung(b, rawFile, import);
        if (!l) {
            state.SkipWithError("no recording: run bench_holter_aufnahme first");
            return;
        }
        const int64_t bytes = l->bdSignal->EsName("Inhalt")->stmAktuell->Size();
        const double mb = double(bytes) / 1e6;
        double speichern = 0, lesen = 0;
        l = SpeichernUndLesen(b, std::move(l), speichern, lesen);
        if (!l) {
            state.SkipWithError(("store or read failed\n" + b.Meldungen()).c_str());
            return;
        }
        const double exam = speichern + lesen;
        state.SetIterationTime(exam);
        state.counters["import_s"] = import;
        state.counters["store_s"] = speichern;
        state.counters["read_s"] = lesen;
        state.counters["signal_MB"] = mb;
        state.counters["exam_MB/s"] = 2 * mb / exam;
        if (rawFile)
            continue;

        ExecSql(b.Db(),
                "create table tbBenchBlob_ (nNr_ integer not null primary key, "
                "blSignal_ blob sub_type 0, blAnalyse_ blob sub_type 0)");
        TBlobZeile zeile(*l->bdSignal->EsName("Inhalt"), *l->bdAnalyse->EsName("Inhalt"));
        state.counters["analysis_MB"] = double(zeile.analyse->stmAktuell->Size()) / 1e6;
        l.reset();
        TStoppuhr schreiben;
        zeile.Schreiben(b.Db());
        const double plainWrite = schreiben.Sekunden();
        zeile.signal->ResetStream();
        zeile.analyse->ResetStream();
        TStoppuhr plain;
        zeile.Lesen(b.Db());
        const double plainRead = plain.Sekunden();
        if (zeile.signal->stmAktuell->Size() != bytes)
            state.SkipWithError("the plain row read back differs in size");
        state.counters["plain_write_s"] = plainWrite;
        state.counters["plain_read_s"] = plainRead;
        state.counters["plain_MB/s"] = 2 * mb / (plainWrite + plainRead);
        state.counters["ratio"] = exam / (plainWrite + plainRead);
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_StoreAndRead, database, false)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_StoreAndRead, raw_file, true)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return HolterBenchMain(argc, argv);
}
