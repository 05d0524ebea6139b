// A long-term run through the stand-in library on the worker thread: the
// time a user waits per recorded hour, beat detection and table writing.
#include <filesystem>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "SyntheticEcg.h"
#include "analysis/HESInterpretation.h"
#include "platform/sys/Files.h"

namespace {

void BM_LongTermRunPerHour(benchmark::State& state)
{
    const long seconds = 3600;
    // The process id in the name keeps runs going on at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("hes-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);

    auto hes = MakeComponent<THESInterpretation>();
    hes->asLibraryDir = HES_LIBRARY_DIR;
    hes->SetasWorkingDir(dir.string());
    hes->SetasFileName("LZHBENCH");
    hes->SetasECGFile((dir / "ecg.raw").string());
    hes->nAufnahmedauer = seconds;

    TSyntheticEcg ecg(seconds * TSyntheticEcg::kRate);
    ecg.AddTrain(100, ecg.Length() - 100, 70);
    // Sized to the full header before FillHeader writes into its buffer, so the samples appended
    // below start right behind the header.
    std::string data(kHESHeaderSize, '\0');
    hes->FillHeader(data.data(), "BENCH", 'M', 0, 50, 80, 180, 0, false, 0, 1, 5000, 4900, 12, 5000,
                    50, 4, 74, 0);
    for (short s : ecg.Samples()) {
        // Low byte first, whatever the host's byte order: -2 is stored as FE FF.
        data += char(s & 0xFF);
        data += char((s >> 8) & 0xFF);
    }
    WriteFileAtomic((dir / "ecg.raw").string(), data);

    // The recording is already on disk, so only Execute is timed, and as the file holds one hour,
    // the time per iteration is the time per recorded hour.
    for (auto _ : state)
        if (!hes->Execute(true, false))
            state.SkipWithError(hes->GetasLastError().c_str());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LongTermRunPerHour)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
