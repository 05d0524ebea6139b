// CalcHRV on the NN and RR intervals of a 24-hour recording (about 100,000
// beats). Peak memory: run through run_bench.sh (/usr/bin/time -v).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "analysis/HRVCalculator.h"

namespace {

struct DayOfBeats {
    std::vector<int> pos, nn, ends;
};

// 24 hours: a slow day-night swing, respiratory and baroreflex waves and
// some beat-to-beat jitter; sections end at every full hour.
DayOfBeats MakeDay()
{
    DayOfBeats d;
    double t = 0;
    unsigned seed = 12345;
    while (t < 86400.0) {
        seed = seed * 1103515245u + 12345u;
        const double jitter = static_cast<double>((seed >> 16) % 41) - 20.0;
        const double nn = 860 + 120 * std::sin(2 * M_PI * t / 86400) +
                          40 * std::sin(2 * M_PI * 0.1 * t) + 25 * std::sin(2 * M_PI * 0.25 * t) +
                          jitter;
        const int interval = static_cast<int>(std::lround(nn));
        const int hourBefore = static_cast<int>(t / 3600);
        t += interval / 1000.0;
        if (static_cast<int>(t / 3600) != hourBefore && !d.pos.empty())
            d.ends.push_back(static_cast<int>(d.pos.size()) - 1);
        d.pos.push_back(static_cast<int>(std::lround(t * 1000)));
        d.nn.push_back(interval);
    }
    d.ends.push_back(static_cast<int>(d.pos.size()) - 1);
    return d;
}

void BM_CalcHRV24h(benchmark::State& state)
{
    DayOfBeats day = MakeDay();
    int* rows[3] = {day.pos.data(), day.nn.data(), day.ends.data()};
    const int count = static_cast<int>(day.pos.size());
    for (auto _ : state) {
        state.PauseTiming();
        THRVCalculator calc(nullptr);
        calc.bSilent = true;
        calc.AssignNNArray(rows, count, 46000.0, 46001.0);
        calc.AssignRRArray(rows, count, 3600, static_cast<int>(day.ends.size()), 46000.0, 46001.0);
        state.ResumeTiming();
        if (!calc.CalcHRV(300000, 1))
            state.SkipWithError("CalcHRV failed");
    }
    state.counters["beats"] = count;
}

}  // namespace

BENCHMARK(BM_CalcHRV24h)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
