// The conflict box's text for a findings text both workstations changed:
// two findings of about ten pages (300 paragraphs, some 40,000 characters
// of RTF each), read as plain text and compared paragraph by paragraph and
// within each differing paragraph word by word.
//
// Cases: two places changed (the usual conflict), every third paragraph
// changed, and two texts with nothing in common but their length.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <string>

#include "db/record/conflict/ConflictText.h"
#include "platform/ui/rtf/Rtf.h"

namespace {

constexpr int kAbsaetze = 300;

std::string Absatz(int i, const char* art)
{
    return "Absatz " + std::to_string(i) + " (" + art +
           "): Sinusrhythmus, Herzfrequenz 72/min, Lagetyp normal, PQ 160 ms, QRS 90 ms, "
           "QTc 410 ms, keine Erregungsr\\'fcckbildungsst\\'f6rungen, Belastung bis 125 W.";
}

// Ten pages of findings in RTF; changed(i) tells which paragraphs read otherwise.
template <class Changed>
std::string Befund(const char* art, Changed changed)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 1; i <= kAbsaetze; ++i)
        rtf += Absatz(i, changed(i) ? art : "gleich") + "\\par ";
    return rtf + "}";
}

void BoxText(benchmark::State& state, const std::string& dort, const std::string& hier)
{
    for (auto _ : state) {
        TConflictMessage message("Die Untersuchung");
        message.AddText("Befund", RtfToPlainText(dort).toStdString(),
                        RtfToPlainText(hier).toStdString());
        benchmark::DoNotOptimize(message.Text());
    }
    state.counters["rtf_bytes"] = double(dort.size());
}

void BM_ConflictTextTwoPlaces(benchmark::State& state)
{
    static const std::string dort = Befund("dort", [](int i) { return i == 180; });
    static const std::string hier = Befund("hier", [](int i) { return i == 30; });
    BoxText(state, dort, hier);
}

void BM_ConflictTextEveryThirdParagraph(benchmark::State& state)
{
    static const std::string dort = Befund("dort", [](int i) { return i % 3 == 0; });
    static const std::string hier = Befund("hier", [](int i) { return i % 3 == 1; });
    BoxText(state, dort, hier);
}

void BM_ConflictTextNothingInCommon(benchmark::State& state)
{
    static const std::string dort = Befund("dort", [](int) { return true; });
    static const std::string hier = Befund("hier", [](int) { return true; });
    BoxText(state, dort, hier);
}

BENCHMARK(BM_ConflictTextTwoPlaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConflictTextEveryThirdParagraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConflictTextNothingInCommon)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
