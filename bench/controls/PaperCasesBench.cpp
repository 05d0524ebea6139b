// Findings reports of practices holding tables (tests/data/paper, or the
// folder ORVANO_PAPER_CASES names): each case's four boxes printed into a
// PDF file in the report's boxes, one benchmark a case.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <string>

#include "controls/QuickRep.h"
#include "support/PdfPrinter.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"

namespace {

QString CasesFolder()
{
    const QString named = qEnvironmentVariable("ORVANO_PAPER_CASES");
    return named.isEmpty() ? QStringLiteral(ORVANO_SOURCE_DIR "/tests/data/paper") : named;
}

std::string BoxText(const QString& folder, const char* box)
{
    QFile file(folder + "/" + box + ".rtf");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// The case's boxes where the findings report has them, top to bottom.
void PrintCase(benchmark::State& state, const QString& folder)
{
    constexpr std::array<const char*, 4> kBoxes{"Kommentar", "Befund", "Medikation", "Diagnose"};
    constexpr std::array<double, 4> kTops{6.6, 40.5, 72.2, 106.1};
    ScopedSettingsFolder settings;
    TempDir out;
    PrintIntoPdf(out.File("befund.pdf"));
    TQuickRep report;
    TQRBand* detail = report.AddBand("Detail", TQRBandTyp::rbDetail, 158.8, {});
    for (std::size_t box = 0; box < kBoxes.size(); ++box)
        detail->Add<TQRRichText>(kBoxes[box], 2.6, kTops[box], 246.1, 29.9)
            ->SetRtf(BoxText(folder, kBoxes[box]));
    for (auto _ : state)
        report.Print();
}

// One benchmark for each case folder, registered before main runs them.
const bool kRegistered = [] {
    const QDir cases(CasesFolder());
    for (const QString& name : cases.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = cases.filePath(name);
        benchmark::RegisterBenchmark(
            ("PrintPaperCase/" + name).toStdString().c_str(),
            [folder](benchmark::State& state) { PrintCase(state, folder); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
