// A findings text of several pages with pictures, as a practice has them:
// 40 paragraphs of 80 words, two photographs (JPEG, 2400 x 1600 pixels), a
// chart (PNG, 1200 x 600), a metafile the program does not decode and
// hidden notes. The steps a user waits for, in seconds: loaded into the
// editor (load_s), painted (show_s), saved (save_s), printed through the
// findings report into the PDF file (print_s); the process's peak memory
// (peak_mb, of the whole run: run this benchmark alone) and the size of
// the saved text (saved_mb).
//
// Eight phone photographs (JPEG, 4000 x 3000 pixels) shrunk to 60 x 45 mm
// in one text, and twenty photographs (JPEG, 2400 x 1600 pixels) at their
// own size, as a rich-text control stores them pasted (25 inches wide):
// each text loaded into the editor and each photograph scrolled into view,
// then printed: the photographs the editor showed (screen_shown) and the
// printed pages show (paper_shown), the seconds of loading and scrolling
// (load_s) and of printing (print_s), and the peak memory (peak_mb: run
// each alone, bench/controls/run_photographs.sh).

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPixmap>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "controls/QuickRep.h"
#include "controls/VEviveer.h"
#include "platform/ui/RichEdit.h"
#include "support/PdfPrinter.h"
#include "support/ShownPictures.h"
#include "support/RtfPictures.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"

namespace {

// A picture with the detail of a photograph, so that it compresses as one;
// `green` keeps its detail in green throughout.
QImage Photograph(int width, int height, bool green = false)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int wave = int(127 + 120 * std::sin(x * 0.013 + y * 0.007));
            const int ripple = int(127 + 120 * std::sin(x * y * 0.00001));
            const int stripes = (x * 7 + y * 13) % 256;
            image.setPixel(x, y,
                           green ? qRgb(30 + wave / 8, 150 + ripple / 4, 30 + stripes / 8)
                                 : qRgb(wave, ripple, stripes));
        }
    return image;
}

std::string PracticeText()
{
    const std::string photo = testrtf::Encoded(Photograph(2400, 1600), "JPEG", 85);
    const std::string chart = testrtf::Encoded(Photograph(1200, 600), "PNG", 85);
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int p = 1; p <= 40; ++p) {
        for (int w = 1; w <= 80; ++w)
            rtf += "Befundwort" + std::to_string(w) + (w % 20 == 0 ? "{\\v  Notiz} " : " ");
        if (p == 5 || p == 25)
            rtf += testrtf::Pict("\\jpegblip\\picwgoal6804\\pichgoal4536", photo);
        if (p == 15)
            rtf += "{\\*\\shppict" + testrtf::Pict("\\pngblip\\picwgoal8504\\pichgoal4252", chart) +
                   "}{\\nonshppict" +
                   testrtf::Pict("\\wmetafile8\\picwgoal8504\\pichgoal4252", testrtf::Metafile()) +
                   "}";
        if (p == 35)
            rtf += testrtf::Pict("\\emfblip\\picwgoal2835\\pichgoal2835", testrtf::Metafile());
        rtf += "\\par\n";
    }
    return rtf + "}";
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Settings of their own, in which the printer component prints into a PDF
// file of a temporary folder.
struct PrintingIntoPdf {
    PrintingIntoPdf() { PrintIntoPdf(out.File("befund.pdf")); }
    ScopedSettingsFolder settings;
    TempDir out;
};

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void FindingsTextWithPictures(benchmark::State& state)
{
    const PrintingIntoPdf printing;
    const std::string text = PracticeText();
    double load = 0, show = 0, save = 0, print = 0;
    std::size_t saved = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        TRichEdit edit;
        edit.SetRtf(text);
        load += Seconds(start);
        start = Clock::now();
        edit.resize(700, 500);
        edit.show();
        benchmark::DoNotOptimize(edit.viewport()->grab());
        show += Seconds(start);
        edit.moveCursor(QTextCursor::Start);
        edit.insertPlainText("Nachtrag ");
        start = Clock::now();
        const std::string rtf = edit.Rtf();
        save += Seconds(start);
        saved = rtf.size();
        start = Clock::now();
        TQuickRep report;
        TQRBand* detail = report.AddBand("Detail", TQRBandTyp::rbDetail, 158.8, {});
        detail->Add<TQRRichText>("Befund", 2.6, 6.6, 246.1, 120)->SetRtf(rtf);
        report.Print();
        print += Seconds(start);
    }
    const auto n = double(state.iterations());
    state.counters["load_s"] = load / n;
    state.counters["show_s"] = show / n;
    state.counters["save_s"] = save / n;
    state.counters["print_s"] = print / n;
    state.counters["saved_mb"] = saved / 1e6;
    state.counters["peak_mb"] = PeakMegabytes();
}
BENCHMARK(FindingsTextWithPictures)->Unit(benchmark::kMillisecond)->Iterations(3);

// A text of green photographs loaded into the editor and each scrolled
// into view, then printed through the findings report into the PDF file:
// the photographs the editor showed and those the printed pages show, the
// seconds of each step and the peak memory.
void ShowAndPrint(benchmark::State& state, const std::string& text)
{
    const PrintingIntoPdf printing;
    double load = 0, print = 0;
    int screen = 0, paper = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            TRichEdit edit;
            edit.SetRtf(text);
            edit.resize(700, 500);
            edit.show();
            screen = testpictures::ShownInEditor(edit, testpictures::Greenish);
        }
        load += Seconds(start);
        start = Clock::now();
        TQuickRep report;
        TQRBand* detail = report.AddBand("Detail", TQRBandTyp::rbDetail, 158.8, {});
        detail->Add<TQRRichText>("Befund", 2.6, 6.6, 246.1, 120)->SetRtf(text);
        report.Print();
        print += Seconds(start);
        paper = 0;
        for (const QImage& page : report.PageImages(20))
            paper += testpictures::Areas(page, testpictures::Greenish, 100);
    }
    const auto n = double(state.iterations());
    state.counters["load_s"] = load / n;
    state.counters["print_s"] = print / n;
    state.counters["screen_shown"] = screen;
    state.counters["paper_shown"] = paper;
    state.counters["peak_mb"] = PeakMegabytes();
}

// Each photograph after a line naming it.
std::string Photographs(int count, const std::string& photo)
{
    std::string text = "{\\rtf1\\ansi ";
    for (int i = 1; i <= count; ++i)
        text += "Foto " + std::to_string(i) + " " + photo + "\\par ";
    return text + "}";
}

void EightPhonePhotographs(benchmark::State& state)
{
    ShowAndPrint(state,
                 Photographs(8, testrtf::Pict("\\jpegblip\\picwgoal3402\\pichgoal2551",
                                              testrtf::Jpeg(QColor(0, 140, 0), 4000, 3000))));
}
BENCHMARK(EightPhonePhotographs)->Unit(benchmark::kMillisecond)->Iterations(3);

void TwentyPhotographs(benchmark::State& state)
{
    ShowAndPrint(
        state, Photographs(
                   20, testrtf::Pict("\\jpegblip\\picw2400\\pich1600\\picwgoal36000\\pichgoal24000",
                                     testrtf::Encoded(Photograph(2400, 1600, true), "JPEG", 85))));
}
BENCHMARK(TwentyPhotographs)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
