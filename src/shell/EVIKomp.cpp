#include "shell/EVIKomp.h"

#include <cstdlib>
#include <vector>

#include "controls/VEviveer.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/sys/System.h"
#include "platform/ui/MessageBox.h"
#include "shell/fEVI.h"

namespace {

const std::string kRule(70, '-');
// The printed report's margins (hundredths of a millimetre), those of the
// findings report.
constexpr int kMarginLeft = 3000, kMarginTop = 1500, kMarginRight = 1500, kMarginBottom = 1000;

}  // namespace

std::string EVIReportFilePath(const std::string& programFilePath)
{
    return ExtractFilePath(programFilePath) +
           ChangeFileExt(ExtractFileName(programFilePath), ".EVI");
}

TEVI::TEVI(TComponent* owner) : TEVI(owner, ProgramFilePath()) {}

TEVI::TEVI(TComponent* owner, const std::string& programFilePath)
    : TComponent(owner),
      TVersionMembers({"EVI", VersionNumber(1, 1, 0), "16.11.2001"}),
      lines_(std::make_unique<TStringList>()),
      printer_(new TVEvive(this)),
      programDir_(ExtractFilePath(programFilePath)),
      programFileName_(ExtractFileName(programFilePath)),
      reportFilePath_(EVIReportFilePath(programFilePath))
{
}

TEVI::~TEVI()
{
    delete printer_;
}

void TEVI::EVI(TStringList* list, int level) const
{
    AddVersionLine(list, level, GetasVersionString());
    printer_->EVI(list, level + 1);
}

void TEVI::Header()
{
    lines_->Add("Datei:       " + programFileName_);
    lines_->Add("Version:     " + asModuleVersion);
    lines_->Add("Datum:       " + asModuleVersionDate);
    lines_->Add("Verzeichnis: " + programDir_);
    lines_->Add(kRule);
    lines_->Add("");
    lines_->Add("Verwendete Komponenten:");
    lines_->Add(kRule);
    EVI(lines_.get(), 1);
}

void TEVI::DatenSammeln()
{
    lines_->Clear();
    Header();
    if (OnDatenSammeln)
        OnDatenSammeln(this, lines_.get());
}

void TEVI::Info(TExVersionInfoTyp kind)
{
    DatenSammeln();
    switch (kind) {
    case eviFile: VersionInfoFile(); break;
    case eviPrinter: VersionInfoPrinter(); break;
    default: VersionInfoScreen(); break;
    }
}

// Written beside and renamed over the old report, so that a reader never
// sees half a report.
void TEVI::VersionInfoFile()
{
    // A report of what is installed, written again on every run: a
    // character without a CP1252 code (in a path, say) becomes "?" rather
    // than leave the report unwritten.
    WriteFileAtomic(reportFilePath_, Cp1252FromUtf8(lines_->Text()));
}

void TEVI::VersionInfoScreen()
{
    try {
        TfmEVI dialog(this);
        dialog.ShowLines(*lines_);
        dialog.ShowModal();
    } catch (const std::exception& e) {
        MessageBox(e.what(), "", MB_OK | MB_TASKMODAL);
    }
}

// One line after the other within the margins of the findings report; a
// line wider than the page goes on below, a line that no longer fits on
// the page starts the next one.
void TEVI::VersionInfoPrinter()
{
    if (printer_->GetPrinting())
        return;
    if (!printer_->GetPrinterAvailable())
        throw EPrinter("Leinwand/Bild erlaubt kein Zeichnen");
    printer_->SetTitle(programFileName_ + " - EVI");
    printer_->SetScaling(pscMetric100);
    printer_->MarginLeft = kMarginLeft;
    printer_->MarginTop = kMarginTop;
    printer_->MarginRight = kMarginRight;
    printer_->MarginBottom = kMarginBottom;
    TCanvas* canvas = printer_->Canvas();
    canvas->Font().Name = "Courier New";
    canvas->Font().SetSize(12);
    printer_->BeginDoc();
    try {
        const int lineHeight = std::abs(canvas->Font().Height());
        int y = 0;
        for (int i = 0; i < lines_->Count(); ++i) {
            std::vector<std::string> parts =
                canvas->WrappedLines((*lines_)[i], printer_->PageWidth());
            // A rule is cut to the page, not continued below.
            if ((*lines_)[i] == kRule)
                parts.resize(1);
            for (const std::string& part : parts) {
                if (y > 0 && y + lineHeight > printer_->PageHeight()) {
                    printer_->NewPage();
                    y = 0;
                }
                canvas->TextOut(0, y, part);
                y += lineHeight;
            }
        }
    } catch (...) {
        printer_->Abort();
        throw;
    }
    printer_->EndDoc();
}
