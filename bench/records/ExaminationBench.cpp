// Whole examinations stored and read per second: an event row with
// recording parameters, findings and a 10 s, 12-channel, 500 Hz signal
// (120 000 bytes), each in one transaction.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "db/RecordProbes.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/rtl/Component.h"
#include "records/TestEKG.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// 10 s of 12 channels at 500 samples per second and 2 bytes per sample: 120 000 bytes.
constexpr std::size_t kSignalBytes = 10 * 12 * 500 * 2;

// Both benchmarks build one before their timed loop, so creating the database and the patient row
// is not measured. Members are built in the order written and destroyed in reverse: the settings
// folder is there before the database and the data module, and outlives both.
struct Setup {
    ScopedSettingsFolder settings;
    testdb::QuillstoreDatabase qs;
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();
    TdmPat* dm = NewComponent<TdmPat>(owner.get());

    Setup()
    {
        ExecSql(qs.Database(), "insert into tbPatient_ (vcSurrogat_) values ('QSPATIENT1')");
    }

    std::unique_ptr<TTestEKG> NewEKG()
    {
        auto u = std::make_unique<TTestEKG>("QSPATIENT1", dm);
        for (TDBObject* child : u->lDBObjects) {
            child->EsName("SWName")->vWert = Variant("Bench");
            child->EsName("SWVersion")->vWert = Variant("1");
        }
        return u;
    }
};

void FillSignal(TEigenschaft& e)
{
    std::string bytes(kSignalBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7) & 0xff);
    // The pattern is 0, 7, 14 and so on modulo 256, so byte 36 is 252 and byte 37 is 3.
    e.stmAktuell->WriteBuffer(bytes.data(), bytes.size());
}

void BM_StoreExamination(benchmark::State& state)
{
    Setup s;
    auto u = s.NewEKG();
    FillSignal(*u->bdSignal->EsName("Inhalt"));
    for (auto _ : state) {
        // The same object is inserted in each iteration, so it has to become a new record first.
        // An empty key from the insert means failure.
        u->MakeNew();
        if (u->InsertIntoDBSur(&s.qs.Database(), nullptr, nullptr).empty())
            state.SkipWithError("insert failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ReadExamination(benchmark::State& state)
{
    Setup s;
    auto w = s.NewEKG();
    FillSignal(*w->bdSignal->EsName("Inhalt"));
    const std::string key = w->InsertIntoDBSur(&s.qs.Database(), nullptr, nullptr);
    for (auto _ : state) {
        // A fresh object per iteration, so nothing of an earlier read is left in it; building it
        // is part of the measured time.
        auto r = s.NewEKG();
        r->ePK->vWert = Variant(key);
        if (!r->ReadFromDB(&s.qs.Database(), nullptr))
            state.SkipWithError("read failed");
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_StoreExamination)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadExamination)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The last argument 0 keeps a FIREBIRD value that the environment already has.
    setenv("FIREBIRD", ORVANO_FIREBIRD_ROOT, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
