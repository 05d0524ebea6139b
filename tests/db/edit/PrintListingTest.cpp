// The listing of a record's declarations and its print into the PDF file
// of the printer's setting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/VEviveer.h"
#include "db/print/PropertyListing.h"
#include "db/TestRecords.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "support/PdfPages.h"
#include "support/SettingsFixture.h"

namespace {

const std::string kPlus(60, '+'), kMinus(60, '-'), kDots(59, '.');

// Forty plain properties.
class TVierzig : public TDBObject {
public:
    TVierzig() : TDBObject(nullptr)
    {
        asTabellenname = "tbVierzig_";
        for (int i = 1; i <= 40; ++i)
            AddEigenschaft(Plain(("Wert" + std::to_string(i)).c_str(),
                                 ("nWert" + std::to_string(i) + "_").c_str()));
        BuildQuerySQL();
    }
};

// A property whose column and parameter names make a line wider than
// the page.
class TLangeNamen : public TDBObject {
public:
    TLangeNamen() : TDBObject(nullptr)
    {
        asTabellenname = "tbLBE_";
        AddEigenschaft(
            Plain("GeschwindigkeitAb", "dLBE1GeschwindigkeitAb_", "dLBE1GeschwindigkeitAb"));
        BuildQuerySQL();
    }
};

// `count` plain properties, then one whose line of names is wider than the
// page.
class TUmbruch : public TDBObject {
public:
    explicit TUmbruch(int count) : TDBObject(nullptr)
    {
        asTabellenname = "tbUmbruch_";
        for (int i = 1; i <= count; ++i)
            AddEigenschaft(Plain(("Wert" + std::to_string(i)).c_str(),
                                 ("nWert" + std::to_string(i) + "_").c_str()));
        AddEigenschaft(
            Plain("GeschwindigkeitAb", "dLBE1GeschwindigkeitAb_", "dLBE1GeschwindigkeitAb"));
        BuildQuerySQL();
    }
};

class PropertyLines : public SettingsFixture {};

TEST_F(PropertyLines, AttributeLinesFollowTheFlagBits)
{
    TSmallRecord r;
    r.EsName("Name")->bMussfeld = true;
    r.EsName("Name")->asFormat = "dd/mm/yyyy";
    const std::vector<std::string> all = {
        kPlus,
        "Klasse: TSmallRecord",
        "Tabellenname: tbSmall_",
        kMinus,
        "Primary Key: ",
        kMinus,
        "Nummer: 0 Name: Surrogat",
        "Blob: Nein Mussfeld: Nein Format: ",
        "ResID: -1 Bezeichner:",
        "Feldname: vcSurrogat_ Parametername: vcSurrogat_",
        kDots,
        kMinus,
        "Foreign Keys: ",
        kMinus,
        "Nummer: 0 Name: FKPatient",
        "Blob: Nein Mussfeld: Nein Format: ",
        "ResID: -1 Bezeichner:FKPatient",
        "Feldname: vcPatSur_ Parametername: vcPatSur_",
        kDots,
        kMinus,
        "Eigenschaften: ",
        kMinus,
        "Nummer: 0 Name: Name",
        "Blob: Nein Mussfeld: Ja Format: dd/mm/yyyy",
        "ResID: -1 Bezeichner:Name",
        "Feldname: vcName_ Parametername: vcName_",
        kDots,
        "Nummer: 1 Name: Wert",
        "Blob: Nein Mussfeld: Nein Format: ",
        "ResID: -1 Bezeichner:Wert",
        "Feldname: nWert_ Parametername: nWert_",
        kDots,
    };
    EXPECT_EQ(PropertyListing(r, 15), all);
    // Each bit alone keeps its own line of every property; 0 keeps none.
    const auto attribute = [](const std::string& line) {
        const char* const starts[] = {"Nummer:", "Blob:", "ResID:", "Feldname:"};
        for (int bit = 0; bit < 4; ++bit)
            if (line.rfind(starts[bit], 0) == 0)
                return 1 << bit;
        return 0;
    };
    for (int flags : {0, 1, 2, 4, 8}) {
        std::vector<std::string> expected;
        for (const std::string& line : all)
            if (attribute(line) == 0 || attribute(line) == flags)
                expected.push_back(line);
        EXPECT_EQ(PropertyListing(r, flags), expected) << flags;
    }
}

class PrintedListing : public SettingsFixture {
protected:
    void SetUp() override { PrintTo(pdf_); }

    static void PrintTo(const std::string& file)
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(kVEviveKey, true));
        reg.WriteString(kVEvivePdfFile, file);
    }

    TempDir out_;
    std::string pdf_ = out_.File("liste.pdf");
};

#ifdef ORVANO_HAVE_POPPLER
// The printed lines of every page.
std::vector<std::vector<PrintedLine>> PrintedLines(const std::string& file)
{
    std::vector<std::vector<PrintedLine>> pages;
    for (const auto& words : ReadPages(file))
        pages.push_back(PageLines(words));
    return pages;
}

// A listing line as the printed words show it: no trailing blank.
std::string AsPrinted(std::string line)
{
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

TEST_F(PrintedListing, FlagsChooseTheLinesOfOnePage)
{
    for (int flags : {15, 0}) {
        TSmallRecord r;
        r.PrintEigenschaften(flags);
        const auto pages = PrintedLines(pdf_);
        ASSERT_EQ(pages.size(), 1u) << flags;
        std::vector<std::string> printed, expected;
        for (const PrintedLine& line : pages[0])
            printed.push_back(line.text);
        for (const std::string& line : PropertyListing(r, flags))
            expected.push_back(AsPrinted(line));
        EXPECT_EQ(printed, expected) << flags;
        // 20 mm margins: the first line at the top-left margin corner.
        EXPECT_NEAR(pages[0].front().topMm, 20, 1.5);
    }
}

// The page height and line advance of a printer set up as the listing's;
// a line is printed at y while y < the page height, so a page holds the
// lines of `perPage`.
struct ListingPage {
    int height = 0, advance = 0;
    std::size_t perPage = 0;
};

ListingPage ProbeListingPage()
{
    ListingPage page;
    TVEvive probe(nullptr);
    probe.Canvas()->Font().Name = "Courier New";
    probe.Canvas()->Font().SetSize(12);
    probe.SetScaling(pscMetric100);
    probe.MarginLeft = probe.MarginRight = probe.MarginTop = probe.MarginBottom = 2000;
    probe.BeginDoc();
    page.height = probe.PageHeight();
    page.advance = std::abs(probe.Canvas()->Font().Height());
    probe.EndDoc();
    if (page.advance > 0)
        page.perPage = std::size_t((page.height + page.advance - 1) / page.advance);
    return page;
}

// The words of the lines, in order.
std::vector<std::string> WordsOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> words;
    for (const std::string& line : lines)
        for (std::size_t start = 0, end = 0; start < line.size(); start = end + 1) {
            end = std::min(line.find(' ', start), line.size());
            if (end > start)
                words.push_back(line.substr(start, end - start));
        }
    return words;
}

// Each page holds as many printed lines as fit, the first at the top
// margin, and the pages together the listing's words in order.
void ExpectPagesFull(const std::vector<std::vector<PrintedLine>>& pages,
                     const std::vector<std::string>& listing, std::size_t perPage)
{
    std::size_t total = 0;
    for (const auto& page : pages)
        total += page.size();
    ASSERT_EQ(pages.size(), (total + perPage - 1) / perPage);
    std::vector<std::string> printed;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(pages[p].size(), std::min(perPage, total - p * perPage)) << p;
        EXPECT_NEAR(pages[p].front().topMm, 20, 1.5) << p;
        for (const PrintedLine& line : pages[p])
            printed.push_back(line.text);
    }
    EXPECT_EQ(WordsOf(printed), WordsOf(listing));
}

TEST_F(PrintedListing, LongListingContinuesOnNewPagesAboveThePageHeight)
{
    const ListingPage page = ProbeListingPage();
    ASSERT_GT(page.advance, 0);
    TVierzig r;
    r.PrintEigenschaften(15);
    const std::vector<std::string> listing = PropertyListing(r, 15);
    const auto pages = PrintedLines(pdf_);
    ASSERT_GE(pages.size(), 2u);
    ASSERT_EQ(pages.size(), (listing.size() + page.perPage - 1) / page.perPage);
    ExpectPagesFull(pages, listing, page.perPage);
    std::vector<std::string> printed, expected;
    for (const auto& lines : pages)
        for (const PrintedLine& line : lines)
            printed.push_back(line.text);
    for (const std::string& line : listing)
        expected.push_back(AsPrinted(line));
    EXPECT_EQ(printed, expected);
}

// A line wider than the page whose parts end exactly at a page's end, and
// one whose first part is the page's last line: the page breaks between
// its parts where the page is full, and no part is lost.
TEST_F(PrintedListing, LineWrappedAtThePageEndGoesOnOnTheNextPage)
{
    const ListingPage page = ProbeListingPage();
    ASSERT_GT(page.perPage, 2u);
    for (std::size_t vorDemEnde : {std::size_t(2), std::size_t(1)}) {
        SCOPED_TRACE(vorDemEnde);
        // The fill before the long line that puts its first part
        // `vorDemEnde` lines before the first page's end.
        bool found = false;
        for (int flags : {8, 9, 11, 15}) {
            for (int count = 0; count < int(page.perPage) && !found; ++count) {
                TUmbruch r(count);
                const std::vector<std::string> listing = PropertyListing(r, flags);
                const auto lang = std::find_if(listing.begin(), listing.end(), [](const auto& l) {
                    return l.rfind("Feldname: dLBE1", 0) == 0;
                });
                if (std::size_t(lang - listing.begin()) != page.perPage - vorDemEnde)
                    continue;
                found = true;
                r.PrintEigenschaften(flags);
                const auto pages = PrintedLines(pdf_);
                ASSERT_GE(pages.size(), 2u);
                ExpectPagesFull(pages, listing, page.perPage);
            }
            if (found)
                break;
        }
        EXPECT_TRUE(found);
    }
}

// The line of the long names goes on below, each name whole, every word
// within the 20 mm margins.
TEST_F(PrintedListing, LineWiderThanThePageGoesOnBelowWithinTheMargins)
{
    TLangeNamen r;
    r.PrintEigenschaften(8);
    const auto pages = ReadPages(pdf_);
    ASSERT_EQ(pages.size(), 1u);
    const double right = PageWidthMm(pdf_) - 20;
    std::string printed, expected;
    for (const PrintedText& w : pages[0]) {
        EXPECT_GE(w.leftMm, 20 - 0.5) << w.text;
        EXPECT_LE(w.rightMm, right + 0.5) << w.text;
        printed += w.text + " ";
    }
    for (const std::string& line : PropertyListing(r, 8))
        for (std::size_t start = 0, end = 0; start < line.size(); start = end + 1) {
            end = std::min(line.find(' ', start), line.size());
            if (end > start)
                expected += line.substr(start, end - start) + " ";
        }
    EXPECT_EQ(printed, expected);
    EXPECT_GT(PageLines(pages[0]).size(), PropertyListing(r, 8).size());
}
#endif

TEST_F(PrintedListing, PrinterFailureReachesTheCallerAndLeavesNoJob)
{
    const std::string unwritable = out_.File("fehlt/liste.pdf");
    PrintTo(unwritable);
    TSmallRecord r;
    EXPECT_THROW(r.PrintEigenschaften(15), EPrinter);
    EXPECT_FALSE(FileExists(unwritable));
    // Nothing is left open: the next listing prints.
    PrintTo(pdf_);
    r.PrintEigenschaften(15);
    EXPECT_GT(FileSize(pdf_), 0);
}

}  // namespace
