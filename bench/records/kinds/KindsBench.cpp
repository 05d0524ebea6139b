// Resting ECGs (12 channels, 10 s at 500 Hz) and stress ECGs (12 channels,
// 15 min at 500 Hz) stored and read back with their signal compressed, each
// operation in its own transaction. In the same run the same signal bytes go
// into one plain blob row per examination through the client layer and come
// back: "ratio" is the examination's time over the plain row's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "db/RecordProbes.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Stream.h"
#include "records/TestEKG.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcRuheEKG.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

using Clock = std::chrono::steady_clock;

// Together with 2 bytes per sample these fix the signal sizes: 10 s make 120 000 bytes, 15 minutes
// make 10 800 000.
constexpr int kChannels = 12;
constexpr int kRate = 500;

// An ECG-like signal: a beat of 72/min with a sharp spike, per-channel
// amplitude and a little noise, interleaved by channel.
std::string Signal(int seconds)
{
    const std::size_t samples = std::size_t(seconds) * kRate;
    std::string bytes(samples * kChannels * 2, '\0');
    // A fixed seed gives the same bytes in every run, so the compressor always has the same work.
    uint32_t noise = 12345;
    for (std::size_t k = 0; k < samples; ++k) {
        const double t = double(k) / kRate;
        // Position within the current beat, from 0 up to 1: 72 beats a minute are 1.2 a second, so
        // t = 1.0 s gives 0.2.
        const double phase = std::fmod(t * 1.2, 1.0);
        // A slow wave of amplitude 150, plus a half sine in the first 3 % of each beat (25 ms)
        // that peaks at 1500 when the phase is 0.015.
        const double beat = 150 * std::sin(2 * M_PI * t * 1.2) +
                            (phase < 0.03 ? 1500 * std::sin(M_PI * phase / 0.03) : 0.0);
        for (int c = 0; c < kChannels; ++c) {
            // The unsigned product is meant to wrap around. The noise is taken from the upper
            // bits, since the low bits of such a generator repeat after short periods; modulo 9
            // less 4 gives -4 to 4. Channels are scaled from 0.5 to 1.6, so the values stay far
            // inside 16 bits.
            noise = noise * 1103515245u + 12345u;
            const auto v =
                static_cast<int16_t>(beat * (0.5 + 0.1 * c) + int((noise >> 16) % 9) - 4);
            // Sample 1 of channel 2 is value 14, so its low byte is at 28 and its high byte at 29.
            const std::size_t at = (k * kChannels + std::size_t(c)) * 2;
            bytes[at] = static_cast<char>(v & 0xff);
            bytes[at + 1] = static_cast<char>((v >> 8) & 0xff);
        }
    }
    return bytes;
}

struct Setup {
    ScopedSettingsFolder settings;
    testdb::QuillstoreDatabase qs;
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();
    TdmPat* dm = NewComponent<TdmPat>(owner.get());
    // Key of the plain row in work. Plain binds it for the insert and for the select, so it may
    // change only between such pairs, and must change before each insert because it is the primary
    // key.
    int nextRow = 0;

    Setup()
    {
        ExecSql(qs.Database(), "insert into tbPatient_ (vcSurrogat_) values ('QSPATIENT1')");
        ExecSql(qs.Database(),
                "create table tbPlainBlob_ (nId_ integer not null primary key, "
                "blInhalt_ blob sub_type 0)");
    }

    template <class Kind>
    std::unique_ptr<Kind> New()
    {
        auto u = std::make_unique<Kind>("QSPATIENT1", dm);
        for (TDBObject* child : u->lDBObjects) {
            child->EsName("SWName")->vWert = Variant("Bench");
            child->EsName("SWVersion")->vWert = Variant("1");
        }
        // Set on the objects that store and on those that read back.
        u->bdSignal->EsName("Inhalt")->SetbKomprimiert(true);
        return u;
    }

    // Runs one statement in a transaction of its own; fills 'out' from the
    // first column's blob when given.
    void Plain(const std::string& sql, TMemoryStream* in, TMemoryStream* out)
    {
        auto tr = MakeComponent<TIBTransaction>();
        tr->SetDefaultDatabase(&qs.Database());
        tr->StartTransaction();
        auto q = MakeComponent<TIBSQL>();
        q->SetDatabase(&qs.Database());
        q->SetTransaction(tr.get());
        q->SQL().SetText(sql);
        q->ParamByName("Id")->SetAsInteger(nextRow);
        if (in) {
            // The same stream is stored in each iteration, so it has to be rewound every time.
            in->SetPosition(0);
            q->ParamByName("Inhalt")->LoadFromStream(*in);
        }
        q->ExecQuery();
        if (out) {
            // Drops the bytes of the previous row; otherwise the caller's size check could pass on
            // old data.
            out->SetSize(0);
            q->Fields(0)->SaveToStream(*out);
        }
        // The blob has been copied out by now, and the statement is released before its
        // transaction commits.
        q.reset();
        tr->Commit();
    }
};

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Each iteration times two round trips of the same bytes, the examination from t0 to t1 and the
// plain row from t1 to t2. Generating the signal and setting up the database stay outside both.
template <class Kind>
void StoreAndReadBack(benchmark::State& state, int seconds)
{
    Setup s;
    const std::string signal = Signal(seconds);
    auto w = s.New<Kind>();
    TStream& inhalt = *w->bdSignal->EsName("Inhalt")->stmAktuell;
    inhalt.WriteBuffer(signal.data(), signal.size());
    TMemoryStream plainIn, plainOut;
    plainIn.WriteBuffer(signal.data(), signal.size());

    Clock::duration records{}, storing{}, plain{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w->MakeNew();
        const std::string key = w->InsertIntoDBSur(&s.qs.Database(), nullptr, nullptr);
        const auto stored = Clock::now();
        // Reading into a new object makes sure that the size checked below comes from the database
        // and not from the object just stored.
        auto r = s.New<Kind>();
        r->ePK->vWert = Variant(key);
        // An empty key ends the test before any read is tried. Only the size is compared, not the
        // content.
        if (key.empty() || !r->ReadFromDB(&s.qs.Database(), nullptr) ||
            r->bdSignal->EsName("Inhalt")->stmAktuell->Size() != int64_t(signal.size()))
            state.SkipWithError("examination not stored and read back");
        const auto t1 = Clock::now();
        ++s.nextRow;
        s.Plain("insert into tbPlainBlob_ (nId_, blInhalt_) values (:Id, :Inhalt)", &plainIn,
                nullptr);
        s.Plain("select blInhalt_ from tbPlainBlob_ where nId_ = :Id", nullptr, &plainOut);
        if (plainOut.Size() != int64_t(signal.size()))
            state.SkipWithError("plain row not read back");
        const auto t2 = Clock::now();
        records += t1 - t0;
        storing += stored - t0;
        plain += t2 - t1;
        // The reported time is the examination's alone; the plain row shows only in the counters.
        state.SetIterationTime(Seconds(t1 - t0));
    }
    const double n = double(state.iterations());
    state.counters["exams/s"] = n / Seconds(records);
    state.counters["plain/s"] = n / Seconds(plain);
    state.counters["store share"] = Seconds(storing) / Seconds(records);
    // If examinations take 40 ms on average and plain rows 10 ms, the ratio is 4. The store share
    // is the part of the examination's time spent before the read begins.
    state.counters["ratio"] = Seconds(records) / Seconds(plain);
    // Counts the uncompressed signal once per iteration, although it is both written and read.
    state.SetBytesProcessed(int64_t(n) * int64_t(signal.size()));
}

void BM_RuheEKG(benchmark::State& state)
{
    StoreAndReadBack<TRuheEKG>(state, 10);
}
void BM_BelastungsEKG(benchmark::State& state)
{
    StoreAndReadBack<TBelastungsEKG>(state, 15 * 60);
}

}  // namespace

// UseManualTime makes the library take the times set in the loop. The iteration count is fixed
// instead of being chosen from the running time; the stress ECG gets fewer because its signal is
// 90 times as long.
BENCHMARK(BM_RuheEKG)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BelastungsEKG)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Set before any benchmark opens a database; a value already in the environment stays.
    setenv("FIREBIRD", ORVANO_FIREBIRD_ROOT, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
