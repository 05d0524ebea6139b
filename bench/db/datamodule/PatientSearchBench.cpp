// The patient list of the data module on 100 000 patients: opening it,
// reading it through to its last row (per row, next to the engine's own
// part), and a search with three umlauts (eight bound variants) next to the
// same search as one plain parameterised STARTING WITH, in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "db/FakeZuzOV.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBField.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

constexpr int kPatients = 100000;
// Stored as typed; the search types it in lower case.
constexpr const char* kStoredPrefix = "MüKöBä";
constexpr const char* kTypedSearch = "müköbä";

class BenchFacade : public TComponent, public FakeZuzOV {
public:
    BenchFacade() : TComponent(nullptr) {}
};

// Names from seven syllables, three of them with umlauts: 1 in 343 rows
// starts with kStoredPrefix.
void FillPatients(TIBDatabase& db)
{
    TIBTransaction& tr = *db.DefaultTransaction();
    tr.StartTransaction();
    TIBSQL sql(nullptr);
    sql.SetDatabase(&db);
    sql.SetTransaction(&tr);
    sql.SetParamCheck(false);
    sql.SQL().SetText(
        "execute block as\n"
        "declare i integer = 0;\n"
        "declare s varchar(28) = 'Mü  Kö  Bä  SchuHa  Le  Wi  ';\n"
        "begin\n"
        "  while (i < " +
        std::to_string(kPatients) +
        ") do begin\n"
        "    insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, dtLetzteUntersuchung_) values (\n"
        "      'P' || :i,\n"
        "      trim(substring(:s from 1 + 4 * mod(:i, 7) for 4)) || trim(substring(:s from 1 + 4 * mod(:i / 7, 7) for 4))\n"
        "        || trim(substring(:s from 1 + 4 * mod(:i / 49, 7) for 4)) || '-' || :i,\n"
        "      'Vorname' || mod(:i, 100), current_timestamp);\n"
        "    i = i + 1;\n"
        "  end\n"
        "end");
    sql.ExecQuery();
    tr.Commit();
}

struct World {
    testdb::QuillstoreDatabase db;
    BenchFacade facade;
    TdmPat* dm = nullptr;
    TIBQuery* plain = nullptr;

    World()
    {
        FillPatients(db.Database());
        dm = NewComponent<TdmPat>(&facade);
        if (!dm->Connect(db.Path(), "", "", false, false, false, nullptr))
            std::abort();
        plain = NewComponent<TIBQuery>(&facade);
        plain->SetDatabase(dm->ibdbQuillstore);
        plain->SetTransaction(dm->ibtaDefault);
        plain->SQL().SetText(
            "SELECT vcSurrogat_, vcName_, vcVorname_, vcName_ ||', ' || vcVorname_ as vcHalterName_, "
            "vcGebName_ as vcTierName_, vcGeburtsOrt_ as vcTierArt_, dtGebDatum_, nAktAlter_, VCEXTID_, VCINTID_, "
            "VCGESCHLECHT_, dtLetzteUntersuchung_ FROM tbPatient_ where vcName_ starting with :vcSuche_ "
            "ORDER BY vcName_, vcVorname_");
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

int RunSearch(World& w)
{
    const TPatListSort sort[] = {8, 0, 0};
    w.dm->SetzePatListSQL(sort, 2, true, scName, kTypedSearch);
    w.dm->ibquPatList->Open();
    const int n = w.dm->ibquPatList->RecordCount();
    w.dm->ibquPatList->Close();
    return n;
}

int RunPlain(World& w)
{
    w.plain->ParamByName("vcSuche_")->SetAsString(kStoredPrefix);
    w.plain->Open();
    const int n = w.plain->RecordCount();
    w.plain->Close();
    return n;
}

// Opening: the list's first row is there to show.
void BM_OpenPatientList(benchmark::State& state)
{
    World& w = TheWorld();
    const TPatListSort sort[] = {8, 0, 0};
    w.dm->SetzePatListSQL(sort, 2, false, scNone, "");
    for (auto _ : state) {
        w.dm->ibquPatList->Open();
        benchmark::DoNotOptimize(w.dm->ibquPatList->Fields(0)->AsString());
        w.dm->ibquPatList->Close();
    }
    state.counters["rows"] = kPatients;
}

// Thread CPU time in milliseconds: the embedded engine works in the calling
// thread, and CPU time varies less than wall time on a shared machine.
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The whole list read through (open, then the last row) next to the same
// statement executed and fetched to its end without reading a column: the
// difference is what the dataset adds per row. first_row_ms is the engine's
// time to the first row (with the sort of the whole table when it sorts).
// Counters in CPU time.
void BM_FetchWholePatientList(benchmark::State& state)
{
    World& w = TheWorld();
    const TPatListSort sort[] = {8, 0, 0};
    w.dm->SetzePatListSQL(sort, 2, false, scNone, "");
    TIBQuery& list = *w.dm->ibquPatList;
    StartTransactionIfIdle(w.dm->ibtaDefault);
    TIBSQL bare(nullptr);
    bare.SetDatabase(w.dm->ibdbQuillstore);
    bare.SetTransaction(w.dm->ibtaDefault);
    bare.SQL().SetText(list.SQL().Text());
    double whole = 0, engine = 0, first = 0;
    bool last = true;
    for (auto _ : state) {
        const double t0 = CpuMs();
        list.Open();
        list.Last();
        last = last && list.RecNo() == kPatients;
        list.Close();
        const double t1 = CpuMs();
        bare.ExecQuery();
        const double t2 = CpuMs();
        while (!bare.Eof())
            bare.Next();
        bare.Close();
        const double t3 = CpuMs();
        whole += t1 - t0;
        first += t2 - t1;
        engine += t3 - t1;
    }
    const double n = double(state.iterations());
    state.counters["us_per_row"] = whole * 1000 / n / kPatients;
    state.counters["engine_us_per_row"] = engine * 1000 / n / kPatients;
    state.counters["added_us_per_row"] = (whole - engine) * 1000 / n / kPatients;
    state.counters["first_row_ms"] = first / n;
    state.counters["reached_last"] = last ? 1 : 0;
}

// Both searches alternately, so that both see the same cache state.
void BM_SearchThreeUmlautsVsPlain(benchmark::State& state)
{
    World& w = TheWorld();
    using Clock = std::chrono::steady_clock;
    double search = 0, plain = 0;
    int found = 0, foundPlain = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        found = RunSearch(w);
        const auto t1 = Clock::now();
        foundPlain = RunPlain(w);
        const auto t2 = Clock::now();
        search += std::chrono::duration<double, std::milli>(t1 - t0).count();
        plain += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["search_ms"] = search / n;
    state.counters["plain_ms"] = plain / n;
    state.counters["vs_plain"] = search / plain;
    state.counters["found"] = found;
    state.counters["found_plain"] = foundPlain;
}

}  // namespace

BENCHMARK(BM_OpenPatientList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FetchWholePatientList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchThreeUmlautsVsPlain)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    // The embedded engine needs the build's private root before it loads.
    setenv("FIREBIRD", ORVANO_FIREBIRD_ROOT, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
