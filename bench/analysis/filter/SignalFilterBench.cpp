// Frames per second of the signal filter: a Holter day through the legacy
// filter, and a 12-channel resting ECG through the 250-tap sets, next to a
// plain scalar loop over the same data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "analysis/SignalFilter.h"
#include "analysis/SignalFilterTaps.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Settings of a folder of our own so that the run leaves no trace.
void UsePrivateSettings()
{
    // The static initialiser runs once per process, so later benchmarks share the folder. mkdtemp
    // replaces the X characters in place, which is why the pattern has to be a writable string; if
    // it fails, the environment variable is left as it was.
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "filterbench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            setenv("ORVANO_CONFIG_DIR", pattern.c_str(), 1);
        return pattern;
    }();
    // Constructed after the folder name and therefore destroyed before it, so the name is still
    // valid when the destructor reads it at exit. The error_code overload keeps a failed removal
    // from throwing out of the destructor.
    static const struct Cleanup {
        ~Cleanup()
        {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } cleanup;
}

// ECG-like test signal: a 1.2 Hz spiky wave, baseline drift, hum and noise.
std::vector<float> Signal(int frames, int channels, double fs)
{
    // The fixed seed gives the same noise on every run, so the component and the scalar loop
    // filter identical input.
    std::mt19937 gen(42);
    std::normal_distribution<float> noise(0.0f, 8.0f);
    // Samples are interleaved by frame: with 3 channels, channel 1 of frame 2 is at index 2 * 3 +
    // 1 = 7.
    std::vector<float> out(std::size_t(frames) * std::size_t(channels));
    for (int n = 0; n < frames; ++n) {
        const double t = n / fs;
        // Clipping the cosine at 0 and raising it to the 40th power leaves one narrow spike per
        // cycle, 72 a minute: 1.0 stays 1.0, but 0.9 already drops to about 0.015.
        const double beat = std::pow(std::max(0.0, std::cos(2.0 * kPi * 1.2 * t)), 40.0);
        for (int c = 0; c < channels; ++c)
            out[std::size_t(n * channels + c)] =
                float(1000.0 * beat * (1.0 + 0.1 * c) + 200.0 * std::sin(2.0 * kPi * 0.3 * t) +
                      50.0 * std::sin(2.0 * kPi * 50.0 * t)) +
                noise(gen);
    }
    return out;
}

void HolterDayLegacyFilter(benchmark::State& state)
{
    UsePrivateSettings();
    constexpr int kChannels = 3;
    constexpr double kRate = 200.0;
    constexpr long kFramesPerDay = 24L * 3600L * 200L;
    const int blockFrames = 10 * int(kRate);
    // Ten seconds hold whole cycles of all three waves (12 of the beat, 3 of the drift, 500 of the
    // hum), so repeating the block causes no jump in them at the seam.
    const std::vector<float> block = Signal(blockFrames, kChannels, kRate);
    auto filter = MakeComponent<TSignalFilter>();
    filter->SetnNumKanaele(kChannels);
    filter->SetfEpsilon(0.45f);
    filter->SetftypFiltertyp(FT_TIEFPASS);
    filter->SetfAbtastrate(float(kRate));
    filter->SetfGrenzfrequenz(40.0f);
    filter->SetVerstaerkung(1.3f);
    filter->bAktiv = true;
    float frame[kChannels];
    for (auto _ : state) {
        for (long n = 0; n < kFramesPerDay; ++n) {
            // The day is the 2000-frame block over and over: frame 2000 reads block frame 0 again.
            // The filter gets a copy, so nothing it writes can reach the input of later rounds.
            std::copy_n(&block[std::size_t(n % blockFrames) * kChannels], kChannels, frame);
            filter->DigiFilter(frame);
            benchmark::DoNotOptimize(frame);
        }
    }
    // The count is for one iteration; this counter flag multiplies it by the iterations before
    // dividing by the time.
    state.counters["frames_per_s"] =
        benchmark::Counter(double(kFramesPerDay), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(HolterDayLegacyFilter)->Unit(benchmark::kMillisecond);

constexpr int kRestChannels = 12;
constexpr double kRestRate = 500.0;
constexpr int kRestFrames = 10 * int(kRestRate);

TFilterArt Variant(const benchmark::State& state)
{
    return TFilterArt(state.range(0));
}

const SignalFilterTaps::LongSet& TapsOf(TFilterArt variant, int baselineMode)
{
    switch (variant) {
    case fa600Bessel35: return SignalFilterTaps::kBandStop35Hz;
    case fa600Bessel50: return SignalFilterTaps::kBandStop50Hz;
    // Only the baseline filter depends on the mode, which is clamped to the table's five sets: 7
    // picks set 4, -1 picks set 0.
    default: return SignalFilterTaps::kBaseline[std::size_t(std::clamp(baselineMode, 0, 4))];
    }
}

void SetLabel(benchmark::State& state)
{
    // Indexed directly by the benchmark's Arg, so the names must follow the numeric values of the
    // enum, and a value above 3 would read past the end.
    static const char* const names[] = {"", "baseline", "35 Hz band-stop", "50 Hz band-stop"};
    state.SetLabel(names[state.range(0)]);
    state.counters["frames_per_s"] =
        benchmark::Counter(double(kRestFrames), benchmark::Counter::kIsIterationInvariantRate);
}

// The component's own path: its inner loop runs across channels.
void RestingEcg250Taps(benchmark::State& state)
{
    UsePrivateSettings();
    const std::vector<float> ecg = Signal(kRestFrames, kRestChannels, kRestRate);
    auto filter = MakeComponent<TSignalFilter>();
    filter->SetfAbtastrate(float(kRestRate));
    filter->SetfaTyp(Variant(state));
    std::vector<float> work(ecg.size());
    for (auto _ : state) {
        // Each iteration starts from the raw signal, not from what the last one left in the
        // buffer. The scalar benchmark makes the same copy inside its timing, so the two stay
        // comparable.
        work = ecg;
        for (int n = 0; n < kRestFrames; ++n)
            filter->NewDigiFilter(&work[std::size_t(n) * kRestChannels]);
        benchmark::DoNotOptimize(work.data());
    }
    SetLabel(state);
}
BENCHMARK(RestingEcg250Taps)
    ->Arg(fa600Bessel)
    ->Arg(fa600Bessel35)
    ->Arg(fa600Bessel50)
    ->Unit(benchmark::kMillisecond);

// The same filtering as a plain scalar loop: per channel, shift the delay
// line and sum tap by tap.
void RestingEcg250TapsScalar(benchmark::State& state)
{
    UsePrivateSettings();
    const std::vector<float> ecg = Signal(kRestFrames, kRestChannels, kRestRate);
    // A temporary component is asked for its baseline mode so that the scalar loop picks its taps
    // by the component's own setting.
    const int mode = MakeComponent<TSignalFilter>()->nBLCMode();
    const SignalFilterTaps::LongSet& taps = TapsOf(Variant(state), mode);
    // Factor on the finished sum: about 1.037 for the baseline filter, 1.066 for the 50 Hz
    // band-stop, and 1 for the 35 Hz one.
    const double scale = Variant(state) == fa600Bessel     ? 198.0 / 191.0
                         : Variant(state) == fa600Bessel50 ? 7128.0 / 6685.0
                                                           : 1.0;
    // One delay line per channel, cleared in every iteration, so the first output is just taps[0]
    // times the first sample, scaled.
    std::vector<std::array<double, SignalFilterTaps::kLongTaps>> lines(kRestChannels);
    std::vector<float> work(ecg.size());
    for (auto _ : state) {
        work = ecg;
        for (auto& line : lines)
            line.fill(0.0);
        for (int n = 0; n < kRestFrames; ++n) {
            float* frame = &work[std::size_t(n) * kRestChannels];
            for (int c = 0; c < kRestChannels; ++c) {
                auto& d = lines[std::size_t(c)];
                // Source and target overlap, so the copy must run from the back: a, b, c becomes
                // a, a, b, and the new sample then replaces the first. Afterwards d[j] is the
                // input of j frames ago, matching taps[j].
                std::copy_backward(d.begin(), d.end() - 1, d.end());
                d[0] = frame[c];
                double sum = 0.0;
                for (std::size_t j = 0; j < d.size(); ++j)
                    sum += taps[j] * d[j];
                // Overwriting the input is possible because the raw sample is already kept in
                // d[0].
                frame[c] = float(sum * scale);
            }
        }
        benchmark::DoNotOptimize(work.data());
    }
    SetLabel(state);
}
BENCHMARK(RestingEcg250TapsScalar)
    ->Arg(fa600Bessel)
    ->Arg(fa600Bessel35)
    ->Arg(fa600Bessel50)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
