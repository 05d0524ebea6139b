// Examination and facade objects built again and again in a settings folder
// whose defaults are already written: time per construction and what the
// settings store did with its files per construction. Argument 1 holds the
// store in memory only, the yardstick for the store on disk (argument 0).

#include <benchmark/benchmark.h>

#include <memory>

#include "facade/zuzov.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Component.h"
#include "platform/sys/SettingsFile.h"
#include "records/edcRuheEKG.h"
#include "support/SettingsFixture.h"

namespace {

void CountFileWork(benchmark::State& state, const TSettingsFileCounters& before)
{
    const TSettingsFileCounters after = SettingsFileCounters();
    auto perIteration = [&](uint64_t a, uint64_t b) {
        return benchmark::Counter(double(a - b), benchmark::Counter::kAvgIterations);
    };
    state.counters["stats"] = perIteration(after.stats, before.stats);
    state.counters["opens"] = perIteration(after.opens, before.opens);
    state.counters["locks"] = perIteration(after.locks, before.locks);
    state.counters["fsyncs"] = perIteration(after.fsyncs, before.fsyncs);
    state.counters["parses"] = perIteration(after.parses, before.parses);
}

// Construction and destruction, kept out of line so that callgrind can count
// them alone: --toggle-collect='*MeasuredConstruction*'.
template <class Make>
[[gnu::noinline]] void MeasuredConstruction(Make& make)
{
    benchmark::DoNotOptimize(make());
}

// The first construction writes the defaults; the loop measures the rest.
template <class Make>
void Construct(benchmark::State& state, Make make)
{
    ScopedSettingsFolder settings;
    make();
    SetSettingsInMemoryOnly(state.range(0) != 0);
    make();
    const TSettingsFileCounters before = SettingsFileCounters();
    for (auto _ : state)
        MeasuredConstruction(make);
    CountFileWork(state, before);
    SetSettingsInMemoryOnly(false);
}

void BM_HolterExamination(benchmark::State& state)
{
    Construct(state, [] { return std::make_unique<TLangzeitEKG>("PAT1", nullptr, nullptr, true); });
}

void BM_RestingECG(benchmark::State& state)
{
    Construct(state, [] { return std::make_unique<TRuheEKG>("PAT1", nullptr); });
}

void BM_Facade(benchmark::State& state)
{
    Construct(state, [] { return MakeComponent<TZuzOV>(); });
}

}  // namespace

BENCHMARK(BM_HolterExamination)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestingECG)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Facade)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
