// Compression of a blob held in a file through the one-member ZIP archive,
// next to plain zlib at the same level on the same signal, in the same run.
//
// Signal: 24 hours of a two-channel ECG-like recording, 200 Hz, 16-bit
// samples interleaved (about 69 MB).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "db/record/blob/BlobColumn.h"
#include "db/record/property/edcEigenschaft.h"
#include "platform/sys/Files.h"

namespace {

using Clock = std::chrono::steady_clock;

// Built once, on the first call, and kept for the whole process, so the benchmarks share one
// buffer of 200 * 86400 * 2 samples of two bytes, 69,120,000 bytes. The generator starts from a
// fixed seed, which makes the data, and so the compression ratio, repeatable from run to run.
const std::string& Signal()
{
    static const std::string bytes = [] {
        const int rate = 200;
        const int64_t n = int64_t(rate) * 24 * 3600;
        std::vector<int16_t> s(std::size_t(n) * 2);
        uint32_t rng = 12345;
        double phase = 0, rr = 0.8;
        for (int64_t i = 0; i < n; ++i) {
            const double t = double(i) / rate;
            // phase is the position within the current beat, from 0 up to 1. With rr = 0.8 s a
            // beat takes 200 * 0.8 = 160 samples, so each sample adds 1/160.
            phase += 1.0 / (rate * rr);
            if (phase >= 1) {
                // Subtracting 1 instead of setting 0 carries the overshoot into the next beat, so
                // rounding to whole samples does not add up.
                phase -= 1;
                rng = rng * 1664525u + 1013904223u;
                // The next beat's length in seconds: a slow swing between 0.2 and 1.0 plus a
                // jitter of 0 to 255/2560, just under 0.1. It stays at 0.2 or above, so the
                // division by rate * rr is never by zero.
                rr = 0.6 + 0.4 * std::sin(t / 3600.0) + double(rng >> 24) / 2560.0;
            }
            // A narrow bell at 30 % of the beat, down to 1/e at 0.025 beats from its centre; the
            // next one is wider (0.125 beats) and lower, at 60 %.
            const double qrs = std::exp(-std::pow((phase - 0.3) * 40, 2)) * 1200;
            const double tw = std::exp(-std::pow((phase - 0.6) * 8, 2)) * 250;
            const double wander = 150 * std::sin(2 * M_PI * 0.25 * t);
            rng = rng * 1664525u + 1013904223u;
            // The top three bits give 0 to 7, so the noise runs from -4 to 3 in whole steps.
            const double noise = double(int(rng >> 29) - 4);
            // The sum stays within 1200 + 250 + 150 + 3 = 1603, far inside the 16-bit range, so
            // the cast only drops the fraction.
            s[std::size_t(2 * i)] = int16_t(qrs + tw + wander + noise);
            s[std::size_t(2 * i + 1)] = int16_t(0.7 * qrs - 0.5 * tw + wander + noise);
        }
        return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
    }();
    return bytes;
}

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The content is written after the switch to the file stream, then the position goes back to the
// start, since writing leaves it behind the last byte.
std::unique_ptr<TEigenschaft> FileBlob(const std::string& content)
{
    auto e = std::make_unique<TEigenschaft>("Signal", "blSignal_", "", false, true, -1, 0, nullptr,
                                            nullptr, true);
    e->MemToFileStream();
    e->stmAktuell->WriteBuffer(content.data(), content.size());
    e->stmAktuell->SetPosition(0);
    return e;
}

// Reads the whole archive into memory before DeleteZipFile, so the returned string outlives the
// file. Building, reading back and deleting therefore all count in the time of a caller that puts
// its clock around this call.
std::string ZipOf(TEigenschaft& e)
{
    TStream* src = BlobColumnSource(e);
    std::string archive = src->ReadBytes(src->Size());
    e.DeleteZipFile();
    return archive;
}

std::string ZlibCompress(const std::string& in, int level)
{
    // compressBound is zlib's worst case for this input size, so the buffer is large enough even
    // for data that does not shrink. len goes in as the capacity and comes back as the bytes
    // written, to which out is then cut.
    uLongf len = compressBound(uLong(in.size()));
    std::string out(len, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(in.data()),
              uLong(in.size()), level);
    out.resize(len);
    return out;
}

// ours and zlib are seconds summed over all iterations, hence the factor runs: 69.12 MB, three
// iterations and 6 s give 34.56 MB/s. Throughput refers to the uncompressed size in both
// directions; an overhead of 1.2 means 20 % more time than zlib.
void ReportCounters(benchmark::State& state, double ours, double zlib, std::size_t compressed,
                    int level)
{
    const double mb = double(Signal().size()) / 1e6;
    const double runs = double(state.iterations());
    state.counters["level"] = level;
    state.counters["ours_MB/s"] = mb * runs / ours;
    state.counters["zlib_MB/s"] = mb * runs / zlib;
    state.counters["ratio"] = double(compressed) / double(Signal().size());
    state.counters["overhead"] = ours / zlib;
}

void BM_Compress(benchmark::State& state)
{
    auto e = FileBlob(Signal());
    e->SetbKomprimiert(true);
    // Taken from the property after compression is switched on, so that zlib runs at the level the
    // property holds.
    const int level = e->nCompLevel;
    double ours = 0, zlib = 0;
    std::size_t compressed = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        compressed = ZipOf(*e).size();
        auto t1 = Clock::now();
        // Signal() was already built for FileBlob above, so this call only fetches the reference
        // and its generation does not count in zlib's time.
        benchmark::DoNotOptimize(ZlibCompress(Signal(), level));
        auto t2 = Clock::now();
        ours += Seconds(t0, t1);
        zlib += Seconds(t1, t2);
        // With UseManualTime this becomes the benchmark's reported time; zlib's share shows up
        // only in the counters.
        state.SetIterationTime(Seconds(t0, t1));
    }
    ReportCounters(state, ours, zlib, compressed, level);
}

void BM_Decompress(benchmark::State& state)
{
    auto writer = FileBlob(Signal());
    writer->SetbKomprimiert(true);
    const int level = writer->nCompLevel;
    // Both compressed forms are made once, ahead of the loop, so the loop times nothing but the
    // way back.
    const std::string archive = ZipOf(*writer);
    const std::string zlibData = ZlibCompress(Signal(), level);
    writer.reset();

    auto reader = std::make_unique<TEigenschaft>("Signal", "blSignal_", "", false, true, -1, 0,
                                                 nullptr, nullptr, false);
    reader->bKomprimiert = true;
    std::string plain(Signal().size(), '\0');
    double ours = 0, zlib = 0;
    for (auto _ : state) {
        // A new stream per iteration, built before t0, lets each load begin at the start of the
        // archive without its construction being timed.
        TMemoryStream column(archive);
        auto t0 = Clock::now();
        LoadBlobColumn(*reader, column, int64_t(archive.size()));
        auto t1 = Clock::now();
        // uncompress reads len as the capacity of plain and overwrites it with the size produced,
        // so it is set anew in each iteration. plain itself is allocated once, outside the timing.
        uLongf len = uLongf(plain.size());
        uncompress(reinterpret_cast<Bytef*>(plain.data()), &len,
                   reinterpret_cast<const Bytef*>(zlibData.data()), uLong(zlibData.size()));
        auto t2 = Clock::now();
        ours += Seconds(t0, t1);
        zlib += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    if (reader->stmAktuell->Size() != int64_t(Signal().size()))
        state.SkipWithError("decompressed size differs");
    ReportCounters(state, ours, zlib, archive.size(), level);
}

// Both directions, as a blob makes its way into the database and back.
void BM_RoundTrip(benchmark::State& state)
{
    auto writer = FileBlob(Signal());
    writer->SetbKomprimiert(true);
    const int level = writer->nCompLevel;
    auto reader = std::make_unique<TEigenschaft>("Signal", "blSignal_", "", false, true, -1, 0,
                                                 nullptr, nullptr, false);
    reader->bKomprimiert = true;
    std::string plain(Signal().size(), '\0');
    double ours = 0, zlib = 0;
    std::size_t compressed = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // Unlike in BM_Decompress, the stream over the archive is built inside the timed span
        // here, as part of the round trip.
        const std::string archive = ZipOf(*writer);
        TMemoryStream column(archive);
        LoadBlobColumn(*reader, column, int64_t(archive.size()));
        auto t1 = Clock::now();
        const std::string z = ZlibCompress(Signal(), level);
        uLongf len = uLongf(plain.size());
        uncompress(reinterpret_cast<Bytef*>(plain.data()), &len,
                   reinterpret_cast<const Bytef*>(z.data()), uLong(z.size()));
        auto t2 = Clock::now();
        ours += Seconds(t0, t1);
        zlib += Seconds(t1, t2);
        // archive ends with the loop body, so its size is kept for the report.
        compressed = archive.size();
        state.SetIterationTime(Seconds(t0, t1));
    }
    ReportCounters(state, ours, zlib, compressed, level);
}

BENCHMARK(BM_Compress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Decompress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
