// The version report: its lines, the report file, the dialog and the print.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "ShellFixture.h"
#include "controls/VEviveer.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "shell/EVIKomp.h"
#include "shell/fEVI.h"

#include "support/PdfPages.h"

namespace {

class EVITest : public ShellFixture {
protected:
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);

    TEVI* NewEVI(const std::string& programPath)
    {
        auto* evi = new TEVI(owner.get(), programPath);
        // The leading blank is part of the value. Labels fill 13 columns, so "Version:" gets five
        // blanks, and this one makes the sixth seen in the report.
        evi->asModuleVersion = " 1.11.003";
        evi->asModuleVersionDate = "2017-06-27";
        return evi;
    }
};

TEST_F(EVITest, ReportWithoutHandlerHoldsHeaderAndOwnLines)
{
    TEVI* evi = NewEVI("/opt/praxis/orvano");
    evi->DatenSammeln();
    const std::string rule(70, '-');
    const std::vector<std::string> expected = {
        "Datei:       orvano",
        "Version:      1.11.003",
        "Datum:       2017-06-27",
        "Verzeichnis: /opt/praxis/",
        rule,
        "",
        "Verwendete Komponenten:",
        rule,
        "EVI                                  1.01.000     16.11.2001",
        "-VEvive                               1.08.050     15.06.2007",
    };
    EXPECT_EQ(evi->Lines().ToVector(), expected);
    // The component's own line is 3 letters and 34 blanks for the name, 8 characters of version, 5
    // blanks and 10 of date: 60 in all.
    EXPECT_EQ(evi->GetasVersionString().size(), 60u);
}

TEST_F(EVITest, EachCollectionStartsAfreshAndTheHandlerAppends)
{
    TEVI* evi = NewEVI(ProgramPath());
    int calls = 0;
    evi->OnDatenSammeln = [&](TObject* sender, TStringList* list) {
        EXPECT_EQ(sender, evi);
        ++calls;
        list->Add("Komponente");
    };
    evi->DatenSammeln();
    // A copy, because the next collection refills the list that Lines() gives.
    const auto first = evi->Lines().ToVector();
    evi->DatenSammeln();
    EXPECT_EQ(evi->Lines().ToVector(), first);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(first.back(), "Komponente");
    // Ten own lines and the handler's one; without a fresh start the second run would have left
    // 22.
    EXPECT_EQ(first.size(), 11u);
}

TEST(EVIReportFile, SitsBesideTheProgramWithExtensionEVI)
{
    EXPECT_EQ(EVIReportFilePath("/opt/praxis/orvano"), "/opt/praxis/orvano.EVI");
    EXPECT_EQ(EVIReportFilePath("/opt/praxis/ORVANO.EXE"), "/opt/praxis/ORVANO.EVI");
    // Only a dot in the file name starts an extension. Cutting at the last dot of the whole path
    // would turn this one into /opt/v1.EVI.
    EXPECT_EQ(EVIReportFilePath("/opt/v1.2/orvano"), "/opt/v1.2/orvano.EVI");
}

TEST_F(EVITest, FileHasCrLfLinesAndReplacesTheOldReport)
{
    TEVI* evi = NewEVI(ProgramPath());
    // The old file is longer than the report, so a write that did not cut it off would leave x's
    // at the end and fail the comparison with the whole text.
    WriteFileAtomic(ReportPath(), std::string(5000, 'x'));
    evi->Info(eviFile);
    const std::string text = ReadFileBytes(ReportPath());
    evi->DatenSammeln();
    EXPECT_EQ(text, evi->Lines().Text());
    EXPECT_EQ(text.rfind("Datei:       orvano\r\nVersion:      1.11.003\r\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Finds a line feed whose preceding character is not a carriage return. One as the very first
    // character would escape it, but the check of the beginning above rules that out.
    EXPECT_EQ(std::regex_search(text, std::regex("[^\r]\n")), false);
}

TEST_F(EVITest, FileThatCannotBeWrittenRaisesToTheCaller)
{
    // The folder "fehlt" is not created, so the file cannot be written. Unlike the screen report,
    // whose errors end in a message box, the file report lets the exception through.
    TEVI* evi = NewEVI(ProgramFolder().File("fehlt/orvano"));
    EXPECT_THROW(evi->Info(eviFile), Exception);
}

TEST_F(EVITest, ScreenShowsTheReportInTheDialog)
{
    TEVI* evi = NewEVI(ProgramPath());
    TModalRunner dialogs;
    std::string shown;
    // The dialog runs inside Info, so its answer must be registered before the call; the text is
    // copied out while the form still exists.
    dialogs.On<TfmEVI>([&](TfmEVI& form) {
        shown = form.memInfo->toPlainText().toStdString();
        form.bbtnClose->click();
    });
    evi->Info(7);  // any kind beyond the printer shows the dialog
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Caption, "Version Info");
    EXPECT_EQ(shown.rfind("Datei:       orvano\nVersion:      1.11.003\n", 0), 0u);
    EXPECT_NE(shown.find("-VEvive"), std::string::npos);
}

TEST_F(EVITest, ScreenErrorIsShownInABoxWithoutCaption)
{
    TEVI* evi = NewEVI(ProgramPath());
    TModalRunner dialogs;
    dialogs.Then([](TForm&) { throw Exception("Anzeige gestört"); });
    TMessageBoxRecorder boxes;
    evi->Info(eviScreen);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Anzeige gestört");
    EXPECT_EQ(boxes.Last().Caption, "");
    EXPECT_TRUE(boxes.Last().TaskModal());
}

TEST_F(EVITest, DialogFileButtonCollectsAfresh)
{
    TEVI* evi = NewEVI(ProgramPath());
    TModalRunner dialogs;
    dialogs.On<TfmEVI>([&](TfmEVI& form) {
        // Set while the dialog is already open, after its text was collected. The word can reach
        // the file only if the button collects again instead of saving what is shown.
        evi->OnDatenSammeln = [](TObject*, TStringList* list) { list->Add("nachher"); };
        form.bbtnFile->click();
    });
    evi->Info(eviScreen);
    EXPECT_NE(ReadFileBytes(ReportPath()).find("nachher\r\n"), std::string::npos);
}

TEST_F(EVITest, PrinterSetUpWithoutPrinterSaysSo)
{
    TEVI* evi = NewEVI(ProgramPath());
    if (evi->Printer()->GetPrinterAvailable())
        GTEST_SKIP() << "this machine has a printer";
    TMessageBoxRecorder boxes;
    TfmEVI form(evi);
    form.bbtnDruckerEinrichtenClick();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Keine Drucker installiert!");
    EXPECT_EQ(boxes.Last().Caption, "Hinweis");
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
    // and printing fails instead of reporting nothing
    EXPECT_THROW(evi->Info(eviPrinter), Exception);
}

// Counts the page objects in the raw bytes of the PDF. The [^s] keeps out the /Pages node above
// them, which would add one. This works as long as the page dictionaries are not stored in
// compressed object streams.
int CountPages(const std::string& pdf)
{
    const std::string bytes = ReadFileBytes(pdf);
    const std::regex page("/Type\\s*/Page[^s]");
    return int(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page),
                             std::sregex_iterator()));
}

TEST_F(EVITest, LongReportContinuesOnFurtherPages)
{
    const std::string pdf = PrintToPdf();
    TEVI* evi = NewEVI(ProgramPath());
    evi->OnDatenSammeln = [](TObject*, TStringList* list) {
        for (int i = 1; i <= 150; ++i)
            list->Add("Zeile " + std::to_string(i));
    };
    evi->Info(eviPrinter);
    ASSERT_TRUE(FileExists(pdf));
    const int pages = CountPages(pdf);
    // 160 lines * 12 points are 1920 points, more than two A4 sheets of 842 points can hold.
    EXPECT_GE(pages, 3);  // 160 lines of 12 points
#ifdef ORVANO_HAVE_POPPLER
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(pdf));
    ASSERT_TRUE(doc);
    std::string all;
    for (int i = 0; i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        const auto text = page->text().to_utf8();
        all.append(text.begin(), text.end());
        all += '\n';
    }
    EXPECT_NE(all.find("Zeile 150"), std::string::npos);
    EXPECT_NE(all.find("Datei:"), std::string::npos);
#endif
}

#ifdef ORVANO_HAVE_POPPLER
// The printed report within the findings report's margins (left 30 mm, top
// and right 15 mm): a directory wider than the page goes on below, whole.
TEST_F(EVITest, PrintedReportKeepsItsMarginsAndWrapsALongDirectory)
{
    const std::string pdf = PrintToPdf();
    std::string dir = "/srv/praxis";
    // Eleven characters, eight parts of 21 and the closing slash make 180 without a blank, so the
    // wrap has to break inside a word.
    for (int i = 1; i <= 8; ++i)
        dir += "/Kardiologie-Ablage-" + std::to_string(i);
    dir += "/";
    TEVI* evi = NewEVI(dir + "orvano");
    evi->Info(eviPrinter);
    const auto pages = ReadPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<PrintedText>& words = pages[0];
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0].text, "Datei:");
    EXPECT_NEAR(words[0].leftMm, 30, 0.5);
    EXPECT_NEAR(words[0].topMm, 15, 1.5);
    const double right = PageWidthMm(pdf) - 15;
    std::string printedDir;
    bool inDir = false;
    for (const PrintedText& w : words) {
        EXPECT_GE(w.leftMm, 30 - 0.5) << w.text;
        EXPECT_LE(w.rightMm, right + 0.5) << w.text;
        // The order of the three tests matters: a rule ends the directory before its own text
        // could be added, and the label sets the flag last, so "Verzeichnis:" itself stays out.
        // The pieces are joined without blanks, as the path has none.
        if (w.text.rfind("---", 0) == 0) {
            inDir = false;
            // The rules are cut to the page: none goes on in a line of its own.
            EXPECT_GT(w.rightMm, right - 5) << w.text;
        }
        if (inDir)
            printedDir += w.text;
        if (w.text == "Verzeichnis:")
            inDir = true;
    }
    EXPECT_EQ(printedDir, dir);
}
#endif

#ifdef ORVANO_HAVE_POPPLER
// A line wider than the page whose parts end exactly at a page's end, and
// one whose first part is the last line that fits: every page holds the
// lines that fit whole above its bottom margin, no more, and the pages
// together every word in order.
TEST_F(EVITest, LineWrappedAtThePageEndGoesOnOnTheNextPage)
{
    const std::string pdf = PrintToPdf();
    int pageHeight = 0, lineHeight = 0;
    {
        // Measures the page with margins in hundredths of a millimetre (3000 is 30 mm), so the
        // line counts below follow the printer's page instead of fixed numbers.
        TVEvive probe(nullptr);
        probe.SetScaling(pscMetric100);
        probe.MarginLeft = 3000;
        probe.MarginTop = 1500;
        probe.MarginRight = 1500;
        probe.MarginBottom = 1000;
        probe.Canvas()->Font().Name = "Courier New";
        probe.Canvas()->Font().SetSize(12);
        probe.BeginDoc();
        pageHeight = probe.PageHeight();
        // By the VCL's convention a font height may be negative, so only its size counts here.
        lineHeight = std::abs(probe.Canvas()->Font().Height());
        probe.EndDoc();
    }
    ASSERT_GT(lineHeight, 0);
    // Whole lines only: a page of 27200 and a line of 423, for example, give 64.3 and so 64.
    const std::size_t perPage = std::size_t(pageHeight / lineHeight);
    constexpr std::size_t kHeader = 10;  // the header's and the own lines
    // Keeps the unsigned loop limit below from wrapping round: perPage - 2 - kHeader must not fall
    // below zero.
    ASSERT_GT(perPage, kHeader + 2);
    const std::string lang =
        "Komponente mit einem langen Namen, der über die Breite der Seite hinausgeht und "
        "deshalb umbricht";
    // The number of lines still free on the first page when the long line comes. With 2 both its
    // parts fit there; with 1 the second part opens the next page.
    for (std::size_t vorDemEnde : {std::size_t(2), std::size_t(1)}) {
        SCOPED_TRACE(vorDemEnde);
        TEVI* evi = NewEVI("/opt/praxis/orvano");
        evi->OnDatenSammeln = [&](TObject*, TStringList* list) {
            for (std::size_t i = 1; i <= perPage - vorDemEnde - kHeader; ++i)
                list->Add("Zeile " + std::to_string(i));
            list->Add(lang);
            for (int i = 1; i <= 5; ++i)
                list->Add("Nachher " + std::to_string(i));
        };
        evi->Info(eviPrinter);
        std::vector<std::vector<PrintedLine>> pages;
        for (const auto& words : ReadPages(pdf))
            pages.push_back(PageLines(words));
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].size(), perPage - 1);  // the header's empty line shows no text
        // Seven lines follow the fillers, two parts and five more, less those that still fit on
        // the first page: 5 are left for 2, and 6 for 1.
        EXPECT_EQ(pages[1].size(), std::size_t(2 + 5 - vorDemEnde));
        // Every word in order, but the rules', which are cut to the page.
        const auto words = [](const std::string& line, std::vector<std::string>& into) {
            std::istringstream in(line);
            for (std::string word; in >> word;)
                if (word.rfind("---", 0) != 0)
                    into.push_back(word);
        };
        std::vector<std::string> printed, expected;
        for (const auto& page : pages)
            for (const PrintedLine& line : page)
                words(line.text, printed);
        for (const std::string& line : evi->Lines().ToVector())
            words(line, expected);
        EXPECT_EQ(printed, expected);
    }
}
#endif

TEST_F(EVITest, ShortReportIsOnePage)
{
    const std::string pdf = PrintToPdf();
    TEVI* evi = NewEVI(ProgramPath());
    evi->Info(eviPrinter);
    EXPECT_EQ(CountPages(pdf), 1);
}

}  // namespace
