// Resting ECGs (12 channels, 10 s at 500 Hz) stored through the facade's
// dispatcher against the record's own insert with one transaction each, in
// a database of 100 000 patients; with the patient list closed and open.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "db/RecordProbes.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/datamodule/eddmPatientHooks.h"
#include "db/datamodule/eddmPatient.h"
#include "facade/zuzov.h"
#include "platform/ib/IBQuery.h"
#include "platform/rtl/Component.h"
#include "platform/sys/Registry.h"
#include "records/edcPatient.h"
#include "records/edcRuheEKG.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// 10 s times 12 channels times 500 samples per second times 2 bytes gives 120000 bytes.
constexpr std::size_t kSignalBytes = 10 * 12 * 500 * 2;
constexpr int kStores = 200;

// One database of 100 000 patients for all runs; the facade reaches it as
// its alternative database.
struct Setup {
    // Members are destroyed in reverse order of declaration, so the patient and the facade go
    // before the database and the settings folder. Keep these two first.
    ScopedSettingsFolder settings;
    testdb::QuillstoreDatabase qs;
    std::unique_ptr<TZuzOV> facade;
    std::unique_ptr<TPatient> patient;

    Setup()
    {
        // The number is not padded, so the keys run from QSBENCH0 to QSBENCH99999, and
        // QSBENCH4711, used below, is one of them.
        ExecSql(
            qs.Database(),
            "execute block as declare i integer = 0; begin while (i < 100000) do begin "
            "insert into tbPatient_ (vcSurrogat_, vcName_) values ('QSBENCH' || :i, 'Name' || :i); "
            "i = i + 1; end end");
        // The alternative database's path and the connect hook are set before SetbAktiv(true)
        // activates the facade further down.
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(std::string(kZuzOVKey) + "\\AltDB", true);
        reg.WriteString("asAltDBDefaultName", qs.Path());
        reg.WriteBool("bAskAltDB", false);
        ConnectSteps().SchemaUpdate = nullptr;
        facade = MakeComponent<TZuzOV>();
        facade->bUseAltDB = true;
        facade->asUserName = "SYSDBA";
        facade->asSoftwareName = "Bench";
        facade->SetbAktiv(true);
        patient = std::make_unique<TPatient>(awKeine, nullptr, false);
        patient->ePK->vWert = Variant("QSBENCH4711");
    }

    std::unique_ptr<TRuheEKG> NewEKG()
    {
        auto u = std::make_unique<TRuheEKG>("QSBENCH4711", facade->dmPat());
        std::string bytes(kSignalBytes, '\0');
        // Byte i is i * 7 modulo 256, so byte 37 is 259 - 256 = 3. The pattern repeats after 256
        // bytes.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7) & 0xff);
        u->bdSignal->EsName("Inhalt")->stmAktuell->WriteBuffer(bytes.data(), bytes.size());
        for (TDBObject* child : u->lDBObjects) {
            child->EsName("SWName")->vWert = Variant("Bench");
            child->EsName("SWVersion")->vWert = Variant("1.00.000");
        }
        return u;
    }
};

std::unique_ptr<Setup> gSetup;

Setup& Shared()
{
    // Both benchmark bodies call this before their timed loop, so filling the database is not
    // measured.
    if (!gSetup)
        gSetup = std::make_unique<Setup>();
    return *gSetup;
}

void BM_RecordInsert(benchmark::State& state)
{
    Setup& s = Shared();
    auto u = s.NewEKG();
    for (auto _ : state) {
        // One object serves all passes. MakeNew comes before each insert and counts towards the
        // measured time; an empty returned key means failure.
        u->MakeNew();
        if (u->InsertIntoDBSur(s.facade->GetAktibdbQuillstore(), nullptr, nullptr).empty())
            state.SkipWithError("insert failed");
    }
}

void StoreThroughFacade(benchmark::State& state, bool patientListOpen)
{
    Setup& s = Shared();
    TIBQuery& patList = *s.facade->dmPat()->ibquPatList;
    // Opened ahead of the loop, so only the stores are timed, not the opening of the list.
    if (patientListOpen)
        patList.Open();
    auto u = s.NewEKG();
    for (auto _ : state) {
        u->MakeNew();
        if (s.facade->SpeichereUntersuchung(u.get(), s.patient.get(), nullptr).empty())
            state.SkipWithError("store failed");
    }
    // The setup is shared, so a list left open would still be open in the next benchmark.
    patList.Close();
}

void BM_FacadeStoreListsClosed(benchmark::State& state)
{
    StoreThroughFacade(state, false);
}
void BM_FacadeStorePatientListOpen(benchmark::State& state)
{
    StoreThroughFacade(state, true);
}

}  // namespace

// The fixed count gives each benchmark the same 200 stores. Nothing is deleted in between, so the
// last one starts with the 400 records of the first two.
BENCHMARK(BM_RecordInsert)->Iterations(kStores)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacadeStoreListsClosed)->Iterations(kStores)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacadeStorePatientListOpen)->Iterations(kStores)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The final 0 keeps a FIREBIRD value that is already in the environment.
    setenv("FIREBIRD", ORVANO_FIREBIRD_ROOT, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Ends the facade and the database while main still runs, not during static destruction.
    gSetup.reset();
    benchmark::Shutdown();
    return 0;
}
