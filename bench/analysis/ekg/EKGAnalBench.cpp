/*
 * Measures how fast the beat detector gets through a day of synthetic ECG, fed one sample at a
 * time. The signal is built on first use, ahead of the timed loop, and then kept, so making it
 * does not count. One detector serves the whole run and is reset before each pass. The beats found
 * in the last pass are reported beside the sample rate.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "SyntheticEcg.h"
#include "analysis/EKGAnal.h"

namespace {
constexpr long kDay = 24L * 3600 * TSyntheticEcg::kRate;  // 17.28 million samples

// One day of ECG: heart rate drifting between 55 and 105 bpm, a premature
// ventricular beat about every 40 beats, light noise.
const std::vector<short>& Day()
{
    static const std::vector<short> samples = [] {
        TSyntheticEcg ecg(kDay);
        long beat = 0;
        for (double r = 100; r < kDay - 200; ++beat) {
            const double hours = r / TSyntheticEcg::kRate / 3600.0;
            const double bpm = 80.0 + 25.0 * std::sin(hours * 0.7) + 5.0 * std::sin(r * 0.0013);
            const double rr = 60.0 * TSyntheticEcg::kRate / bpm;
            if (beat % 40 == 39) {
                // With rr = 150 samples (80 bpm) the early beat falls about 97 samples after the
                // previous one and the next normal beat about 248 later.
                ecg.AddBeat(std::lround(r - 0.35 * rr), TBeatShape::Ventricular);
                r += 0.3 * rr;  // compensatory pause
            } else {
                ecg.AddBeat(std::lround(r), TBeatShape::Normal);
            }
            r += rr;
        }
        ecg.AddNoise(0, kDay, 0.02, 12345);
        return ecg.Samples();
    }();
    return samples;
}

void BM_BDAC_Day(benchmark::State& state)
{
    const std::vector<short>& s = Day();
    TEKGAnalyse det(nullptr);
    long beats = 0;
    for (auto _ : state) {
        det.ResBDAC();
        // Starts again at zero so that the counter shows the beats of one day, not the sum over
        // the iterations.
        beats = 0;
        for (short x : s) {
            short cls = 0, iso = 0, end = 0, begin = 0, wm = 0, wp = 0, hf = 0, noise = 0, t = 0;
            if (det.BDAC(x, cls, iso, end, begin, &wm, &wp, &hf, &noise, &t) > 0)
                ++beats;
        }
        benchmark::DoNotOptimize(beats);
    }
    state.counters["samples_per_s"] = benchmark::Counter(
        double(s.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["beats"] = double(beats);
}
}  // namespace

BENCHMARK(BM_BDAC_Day)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
