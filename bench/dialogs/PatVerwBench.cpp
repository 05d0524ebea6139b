// The patient list frame on 100 000 patients: the memory the list takes
// when it is opened and shown in the frame, and a sort change that returns
// to a patient near the end of the list (the requery with its twelve
// system-parameter writes through the system-parameter operations, and the
// positioning), next to a bare open of the same list, in the same run.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "db/FakeZuzOV.h"
#include "db/RecordProbes.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/syspar/SysParOperations.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "platform/ib/IBField.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/StdCtrls.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

constexpr int kPatients = 100000;

// A facade whose integer system parameters are rows of the database.
class BenchFacade : public TComponent, public FakeZuzOV {
public:
    BenchFacade() : TComponent(nullptr) {}
    TdmPat* dm = nullptr;
    int GetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                     const std::string& k4, const std::string& k5, int def) override
    {
        return TSysParOperations(*dm, this).GetInt({k1, k2, k3, k4, k5}, def);
    }
    void SetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                      const std::string& k4, const std::string& k5, int value) override
    {
        TSysParOperations(*dm, this).SetInt({k1, k2, k3, k4, k5}, value);
    }
};

void FillPatients(TIBDatabase& db)
{
    ExecSql(
        db,
        "execute block as\n"
        "declare i integer = 0;\n"
        "begin\n"
        "  while (i < " +
            std::to_string(kPatients) +
            ") do begin\n"
            "    insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, dtGebDatum_, dtLetzteUntersuchung_)\n"
            "      values ('P' || lpad(:i, 6, '0'), 'Name' || lpad(:i, 6, '0'), 'Vorname' || mod(:i, 997),\n"
            "              current_date - mod(:i, 30000), current_timestamp);\n"
            "    i = i + 1;\n"
            "  end\n"
            "end");
}

struct World {
    ScopedSettingsFolder settings;
    testdb::QuillstoreDatabase db;
    BenchFacade facade;
    std::unique_ptr<TfrPatVerw> frame;

    World()
    {
        FillPatients(db.Database());
        facade.dm = NewComponent<TdmPat>(&facade);
        if (!facade.dm->Connect(db.Path(), "", "", false, false, false, nullptr))
            std::abort();
        TdmPat& dm = *facade.dm;
        frame = std::make_unique<TfrPatVerw>();
        frame->Init(awEKG);
        frame->dmPat = &dm;
        frame->dbgPatList->SetDataSource(&dm.dsPatList);
        dm.ibtaDefault->StartTransaction();
        frame->bSortierungLaden = true;
        frame->Oeffnen(false, "");
        frame->LadeSortierung();
        frame->bSortierungLaden = false;
    }

    // Near the end of the list in either sort.
    void GoToTarget() { facade.dm->ibquPatList->Locate("VCSURROGAT_", Variant("P099900")); }
};

// Made at first use; main ends it while the Qt application still runs.
std::unique_ptr<World>& WorldSlot()
{
    static std::unique_ptr<World> world;
    return world;
}

World& TheWorld()
{
    if (!WorldSlot())
        WorldSlot() = std::make_unique<World>();
    return *WorldSlot();
}

// The process's resident memory in MiB, from /proc.
double ResidentMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string name;
    double kib = 0;
    while (status >> name) {
        if (name == field) {
            status >> kib;
            break;
        }
        status.ignore(4096, '\n');
    }
    return kib / 1024;
}

// The list closed, then opened and shown in the frame as a user sees it:
// the memory that takes, and the rows the grid holds.
void BM_PatientListShownMemory(benchmark::State& state)
{
    World& w = TheWorld();
    TIBQuery& list = *w.facade.dm->ibquPatList;
    double before = 0, after = 0;
    int rows = 0;
    for (auto _ : state) {
        list.Close();
        ProcessMessages();
        malloc_trim(0);
        before = ResidentMiB("VmRSS:");
        const auto t0 = std::chrono::steady_clock::now();
        w.frame->Oeffnen(false, "");
        w.frame->resize(900, 600);
        w.frame->show();
        ProcessMessages();
        state.counters["shown_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        after = ResidentMiB("VmRSS:");
        rows = w.frame->dbgPatList->model()->rowCount();
        w.frame->hide();
    }
    state.counters["rss_mib"] = after;
    state.counters["list_mib"] = after - before;
    state.counters["grid_rows"] = rows;
}

// Alternately sorted by name and by first name, returning to the target.
void BM_SortChangeVsBareOpen(benchmark::State& state)
{
    World& w = TheWorld();
    TIBQuery& list = *w.facade.dm->ibquPatList;
    using Clock = std::chrono::steady_clock;
    double requery = 0, bare = 0;
    int step = 0;
    bool found = true;
    for (auto _ : state) {
        w.GoToTarget();
        w.frame->cbxSortierung[1]->SetItemIndex(step++ % 2 == 0 ? 2 : 1);
        const auto t0 = Clock::now();
        w.frame->cbxSortierungChange();
        const auto t1 = Clock::now();
        found = found && list.Fields(0)->AsString() == "P099900";
        list.Close();
        list.Open();
        benchmark::DoNotOptimize(list.RecordCount());
        const auto t2 = Clock::now();
        requery += std::chrono::duration<double, std::milli>(t1 - t0).count();
        bare += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["requery_ms"] = requery / n;
    state.counters["open_ms"] = bare / n;
    state.counters["vs_open"] = requery / bare;
    state.counters["returned"] = found ? 1 : 0;
    state.counters["rows"] = list.RecordCount();
}

}  // namespace

BENCHMARK(BM_PatientListShownMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortChangeVsBareOpen)->Unit(benchmark::kMillisecond)->Iterations(6);

int main(int argc, char** argv)
{
    // The embedded engine needs the build's private root before it loads.
    setenv("FIREBIRD", ORVANO_FIREBIRD_ROOT, 0);
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    TApplicationHost host(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    WorldSlot().reset();
    benchmark::Shutdown();
    return 0;
}
