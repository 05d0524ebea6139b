// What users wait for: a printed listing of many pages, a findings report
// whose texts go on over several pages, are lists or hold a paragraph of
// many tabs, and the parsing of numbers typed into edits when a record
// reads back a form.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <string>
#include <vector>

#include "controls/EDTools.h"
#include "controls/QuickRep.h"
#include "controls/VEviveer.h"
#include "platform/ui/Application.h"
#include "support/PdfPrinter.h"
#include "support/SettingsFixture.h"
#include "support/TableTexts.h"
#include "support/TempDir.h"

namespace {

// Lines of a listing as the record layer prints it, 20 mm margins, 12 pt.
void PrintListing(benchmark::State& state)
{
    ScopedSettingsFolder settings;
    TempDir out;
    PrintIntoPdf(out.File("liste.pdf"));
    const int lines = int(state.range(0));
    for (auto _ : state) {
        auto printer = MakeComponent<TVEvive>();
        printer->Font().Name = "Courier New";
        printer->Font().SetSize(12);
        printer->SetScaling(pscMetric100);
        printer->MarginLeft = printer->MarginTop = printer->MarginRight = printer->MarginBottom =
            2000;
        printer->BeginDoc();
        int y = 0;
        for (int i = 0; i < lines; ++i) {
            printer->Canvas()->TextOut(
                0, y, "Eigenschaft " + std::to_string(i) + " ........ VCNAME_ VARCHAR(60)");
            y += std::abs(printer->Canvas()->Font().Height());
            if (y >= printer->PageHeight()) {
                y = 0;
                printer->NewPage();
            }
        }
        printer->EndDoc();
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(PrintListing)->Arg(620)->Unit(benchmark::kMillisecond);

// Four copies of `text` (of `words` words) in boxes of the findings
// report's size, printed into a PDF file.
void PrintFourTexts(benchmark::State& state, const std::string& text, int64_t words)
{
    ScopedSettingsFolder settings;
    TempDir out;
    PrintIntoPdf(out.File("befund.pdf"));
    TQuickRep report;
    TQRBand* detail = report.AddBand("Detail", TQRBandTyp::rbDetail, 158.8, {});
    for (double top : {6.6, 40.5, 72.2, 106.1})
        detail->Add<TQRRichText>("Text", 2.6, top, 246.1, 29.9)->SetRtf(text);
    for (auto _ : state)
        report.Print();
    state.SetItemsProcessed(state.iterations() * 4 * words);
}

// Four justified texts of `words` words each with a tab after every 13th;
// with `stops` 1 at a left, a right and a decimal tab stop, every 150th
// word one of 300 letters.
void PrintReportWithTabbedTexts(benchmark::State& state)
{
    const bool stops = state.range(1) != 0;
    std::string text = stops ? "{\\rtf1\\qj\\tx2835\\tqr\\tx5000\\tqdec\\tx7000 " : "{\\rtf1\\qj ";
    for (int w = 1; w <= state.range(0); ++w) {
        text += stops && w % 150 == 0 ? std::string(300, char('a' + w % 26)) : "Wort";
        text += std::to_string(w) + (w % 13 == 0 ? " \\tab " : " ");
    }
    PrintFourTexts(state, text + "\\par }", state.range(0));
}
BENCHMARK(PrintReportWithTabbedTexts)
    ->ArgNames({"words", "stops"})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond);

// Four texts of `words` words each as a numbered list as a rich-text
// control writes it: items of 40 words with a hanging indent, space after
// and one and a half lines' spacing, every 10th word struck out, raised or
// highlighted.
void PrintReportWithListTexts(benchmark::State& state)
{
    std::string text =
        "{\\rtf1\\ansi{\\colortbl ;\\red255\\green255\\blue0;}"
        "\\pard\\fi-360\\li720\\sa120\\sl360\\slmult1 ";
    static const char* const marks[] = {"{\\strike ", "{\\super ", "{\\highlight1 "};
    for (int w = 1; w <= state.range(0); ++w) {
        if (w % 40 == 1)
            text += "{\\pntext " + std::to_string(w / 40 + 1) + ".\\tab}";
        const std::string word = "Wort" + std::to_string(w);
        text += w % 10 == 0 ? marks[w / 10 % 3] + word + "}" : word;
        text += w % 40 == 0 ? "\\par " : " ";
    }
    PrintFourTexts(state, text + "\\par }", state.range(0));
}
BENCHMARK(PrintReportWithListTexts)->ArgNames({"words"})->Arg(2000)->Unit(benchmark::kMillisecond);

// Four lab histories of `rows` rows in tables as a word processor writes
// them (date, value and unit, every cell's lines drawn), printed over the
// pages their rows take.
void PrintReportWithTables(benchmark::State& state)
{
    std::vector<testrtf::TableRow> rows{{"Datum", "Kreatinin", "Einheit"}};
    for (int r = 1; r <= state.range(0); ++r)
        rows.push_back(
            {std::to_string(r % 28 + 1) + ".03.2024", std::to_string(80 + r % 40), "mmol/l"});
    PrintFourTexts(state, testrtf::TableRtf({0, 2500, 7000, 9000}, rows), state.range(0) * 3);
}
BENCHMARK(PrintReportWithTables)->ArgNames({"rows"})->Arg(200)->Unit(benchmark::kMillisecond);

// Four lab histories of `rows` rows of 40 columns of 30 mm (1200 mm, scaled
// into the report's box), each cell a value with a decimal comma ("10,1").
void PrintReportWithWideTables(benchmark::State& state)
{
    constexpr int kColumns = 40, kColumnTwips = 1701;  // 30 mm
    std::vector<int> edges;
    for (int column = 0; column <= kColumns; ++column)
        edges.push_back(column * kColumnTwips);
    std::vector<testrtf::TableRow> rows;
    for (int r = 0; r < state.range(0); ++r) {
        testrtf::TableRow row;
        for (int column = 0; column < kColumns; ++column)
            row.push_back(std::to_string(10 + (r + column) % 90) + "," +
                          std::to_string((r * 7 + column) % 10));
        rows.push_back(row);
    }
    PrintFourTexts(state, testrtf::TableRtf(edges, rows), state.range(0) * kColumns);
}
BENCHMARK(PrintReportWithWideTables)->ArgNames({"rows"})->Arg(30)->Unit(benchmark::kMillisecond);

// A pasted paragraph of many tabs: `text` 0 is 10,000 tabs on one line,
// each before a number (every third with a decimal comma), 1 is 5,000
// one-letter words each after a tab; with a left, a right and a decimal
// stop, and the same text without stops, each read into the findings
// report's box (read_s, the text with stops), counted into pages and
// printed once. Bound: with stops at most twice the time without
// (vs_no_stops <= 2).
std::string ManyTabs(int text, bool stops)
{
    std::string rtf = stops ? "{\\rtf1\\tx2835\\tqr\\tx5000\\tqdec\\tx7000 " : "{\\rtf1 ";
    if (text == 0) {
        for (int i = 1; i <= 10000; ++i)
            rtf += "\\tab " + std::to_string(i) + (i % 3 == 0 ? ",5" : "");
    } else {
        for (int i = 0; i < 5000; ++i)
            rtf += std::string("\\tab ") + char('a' + i % 26);
    }
    return rtf + "\\par }";
}

// Seconds to read the text into the report's box, and to count the
// report's pages and print it.
struct TTimes {
    double read = 0, print = 0;
};

TTimes ReadCountAndPrint(const std::string& rtf)
{
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    TQuickRep report;
    TQRBand* detail = report.AddBand("Detail", TQRBandTyp::rbDetail, 158.8, {});
    TQRRichText* text = detail->Add<TQRRichText>("Text", 2.6, 6.6, 246.1, 29.9);
    TTimes times;
    auto start = Clock::now();
    text->SetRtf(rtf);
    times.read = seconds(start);
    start = Clock::now();
    benchmark::DoNotOptimize(report.PageCount());
    report.Print();
    times.print = seconds(start);
    return times;
}

void PrintParagraphOfManyTabs(benchmark::State& state)
{
    ScopedSettingsFolder settings;
    TempDir out;
    PrintIntoPdf(out.File("befund.pdf"));
    const int text = int(state.range(0));
    const std::string withStops = ManyTabs(text, true), without = ManyTabs(text, false);
    TTimes stops, noStops;
    for (auto _ : state) {
        const TTimes a = ReadCountAndPrint(withStops), b = ReadCountAndPrint(without);
        stops.read += a.read;
        stops.print += a.print;
        noStops.read += b.read;
        noStops.print += b.print;
    }
    const auto n = double(state.iterations());
    state.counters["read_s"] = stops.read / n;
    state.counters["with_stops_s"] = stops.print / n;
    state.counters["no_stops_s"] = noStops.print / n;
    state.counters["vs_no_stops"] = stops.print / noStops.print;
}
BENCHMARK(PrintParagraphOfManyTabs)
    ->ArgNames({"text"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// `paragraphs` rows of a lab table lined up with the Tab key on the
// document's default stops every `deftab` twips, read into the findings
// report's box, counted into pages and printed once. The peak memory of
// the two texts, each run alone, is what run_default_stops.sh compares:
// \deftab1 (a default stop every twip) within 1.2 times that of \deftab720.
void PrintParagraphsOnDefaultStops(benchmark::State& state)
{
    ScopedSettingsFolder settings;
    TempDir out;
    PrintIntoPdf(out.File("befund.pdf"));
    std::string rtf = "{\\rtf1\\deftab" + std::to_string(state.range(0)) + " ";
    for (int i = 1; i <= state.range(1); ++i)
        rtf += "Kalium " + std::to_string(i) + "\\tab 4,5\\tab mmol/l\\tab 3,5-5,1\\par ";
    rtf += "}";
    for (auto _ : state) {
        TQuickRep report;
        TQRBand* detail = report.AddBand("Detail", TQRBandTyp::rbDetail, 158.8, {});
        detail->Add<TQRRichText>("Text", 2.6, 6.6, 246.1, 29.9)->SetRtf(rtf);
        benchmark::DoNotOptimize(report.PageCount());
        report.Print();
    }
    state.SetItemsProcessed(state.iterations() * state.range(1));
}
BENCHMARK(PrintParagraphsOnDefaultStops)
    ->ArgNames({"deftab", "paragraphs"})
    ->Args({720, 2000})
    ->Args({1, 2000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void ParseTypedNumbers(benchmark::State& state)
{
    auto tools = MakeComponent<TEDTools>();
    const std::vector<std::string> texts{"72,5", "1.82",  "120",  "",
                                         "abc",  "-3,25", "98.6", "1.234,5"};
    for (auto _ : state)
        for (const std::string& t : texts)
            benchmark::DoNotOptimize(tools->StrToFloatEx(t));
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}
BENCHMARK(ParseTypedNumbers);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    TApplicationHost host(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
