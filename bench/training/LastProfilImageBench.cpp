// How fast a load profile crosses into its image and back, as the training
// records do on every store and read.
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/rtl/Stream.h"
#include "training/edcLastprofil.h"

namespace {

void FreieStufen(TLastProfil& p, int n)
{
    TStream& s = *p.EsName("FRLastFrei")->stmAktuell;
    s.SetSize(0);
    s.WriteInt32(n);
    for (int i = 1; i <= n; ++i)
        for (int32_t v : {i, 30, 25 * i, 120})
            s.WriteInt32(v);
    s.SetPosition(0);
}

void BM_FillAndSetFromStruct(benchmark::State& state)
{
    TLastProfil p;
    TLastProfil q;
    FreieStufen(p, int(state.range(0)));
    TLastProfil::TLastProfilStruct image;
    for (auto _ : state) {
        p.FillStruct(&image);
        q.SetFromStruct(&image);
        benchmark::DoNotOptimize(image.Data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillAndSetFromStruct)->Arg(0)->Arg(20);

void BM_StoredImageRoundTrip(benchmark::State& state)
{
    TLastProfil p;
    FreieStufen(p, 20);
    TLastProfil::TLastProfilStruct image;
    p.FillStruct(&image);
    TLastProfil::TLastProfilStruct back;
    for (auto _ : state) {
        TMemoryStream m;
        image.WriteToStream(m);
        m.SetPosition(0);
        back.ReadFromStream(m);
        benchmark::DoNotOptimize(back.Data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoredImageRoundTrip);

}  // namespace

int main(int argc, char** argv)
{
    // Blob properties read their limits from the settings; keep them away
    // from the user's own.
    const std::string dir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                            "/orvano-bench-training";
    setenv("ORVANO_CONFIG_DIR", dir.c_str(), 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
