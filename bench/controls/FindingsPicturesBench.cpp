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
// in one text, loaded into the editor and printed: the pixels decoded for
// the editor (screen_mb) and for paper (paper_mb), as a reading's picture
// budget counts them (at most 256 MB each), the photographs shown of the
// eight (shown), the seconds of loading and printing, and the peak memory
// (peak_mb: run it alone, bench/controls/run_photographs.sh).

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "controls/QuickRep.h"
#include "controls/VEviveer.h"
#include "platform/sys/Registry.h"
#include "platform/ui/RichEdit.h"
#include "support/RtfPictures.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"

namespace {

// A picture with the detail of a photograph, so that it compresses as one.
QImage Photograph(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(
                x, y,
                qRgb(int(127 + 120 * std::sin(x * 0.013 + y * 0.007)),
                     int(127 + 120 * std::sin(x * y * 0.00001)), (x * 7 + y * 13) % 256));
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
    PrintingIntoPdf()
    {
        TRegistry reg(HKEY_CURRENT_USER);
        reg.OpenKey(kVEviveKey, true);
        reg.WriteString(kVEvivePdfFile, out.File("befund.pdf"));
    }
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

// The pictures a document shows: how many bytes their pixels take, and
// how many are of `colour` at their middle (decoded, not marked).
struct TShownPictures {
    double bytes = 0;
    int of = 0;
};

TShownPictures Shown(const QTextDocument& doc, QColor colour)
{
    TShownPictures shown;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QVariant value =
                doc.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
            const QImage image = value.userType() == QMetaType::QPixmap
                                     ? value.value<QPixmap>().toImage()
                                     : value.value<QImage>();
            shown.bytes += double(image.sizeInBytes());
            const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
            shown.of += std::abs(middle.green() - colour.green()) < 30 && middle.red() < 30;
        }
    return shown;
}

void EightPhonePhotographs(benchmark::State& state)
{
    const PrintingIntoPdf printing;
    const QColor green(0, 140, 0);
    std::string text = "{\\rtf1\\ansi ";
    {
        const std::string photo = testrtf::Pict("\\jpegblip\\picwgoal3402\\pichgoal2551",
                                                testrtf::Jpeg(green, 4000, 3000));
        for (int i = 1; i <= 8; ++i)
            text += "Foto " + std::to_string(i) + " " + photo + "\\par ";
        text += "}";
    }
    double load = 0, print = 0;
    TShownPictures screen, paper;
    for (auto _ : state) {
        auto start = Clock::now();
        TRichEdit edit;
        edit.SetRtf(text);
        edit.resize(700, 500);
        edit.show();
        benchmark::DoNotOptimize(edit.viewport()->grab());
        load += Seconds(start);
        screen = Shown(*edit.document(), green);
        start = Clock::now();
        TQuickRep report;
        TQRBand* detail = report.AddBand("Detail", TQRBandTyp::rbDetail, 158.8, {});
        TQRRichText* befund = detail->Add<TQRRichText>("Befund", 2.6, 6.6, 246.1, 120);
        befund->SetRtf(text);
        report.Print();
        print += Seconds(start);
        paper = Shown(befund->Document(), green);
    }
    const auto n = double(state.iterations());
    state.counters["load_s"] = load / n;
    state.counters["print_s"] = print / n;
    state.counters["screen_mb"] = screen.bytes / 1e6;
    state.counters["paper_mb"] = paper.bytes / 1e6;
    state.counters["shown"] = std::min(screen.of, paper.of);
    state.counters["peak_mb"] = PeakMegabytes();
}
BENCHMARK(EightPhonePhotographs)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
