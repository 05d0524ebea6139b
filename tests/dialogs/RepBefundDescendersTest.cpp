// A practice's findings texts (tests/data/paper/merged-group-last-line)
// whose tables bind rows by cells merged down, over pages, their cells
// ending in lines of descenders: printed by the findings report at a
// printer's 300 dpi and the PDF's 1200, every descender whole.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <string>
#include <vector>

#include "RepBefundFixture.h"
#include "controls/PrintedInk.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

using RepBefundDescenders = RepBefund;

// Fine enough to see a descender cut by a third, and how far short of its
// glyph's lowest point its ink may end there (mm): two pixels, its edge's
// smoothing.
constexpr double kDescenderDpi = 200;
constexpr double kDescenderCutMm = 2 * 25.4 / kDescenderDpi;

// A box's text of a case of tests/data/paper.
std::string CaseText(const std::string& name, const char* box)
{
    QFile file(qEnvironmentVariable("ORVANO_SOURCE_DIR", ".") + "/tests/data/paper/" +
               QString::fromStdString(name) + "/" + box + ".rtf");
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace

// Its merged rows parted over 35 pages in DejaVu Sans, the last line of a
// centred cell of a group continued from the page before a "y" alone.
TEST_F(RepBefundDescenders, EveryDescenderOfAPracticesMergedRowsIsPrintedWhole)
{
    const std::string name = "merged-group-last-line";
    const std::string befund = CaseText(name, "Befund");
    ASSERT_FALSE(befund.empty());
    form_.qrrtKommentar->SetRtf(CaseText(name, "Kommentar"));
    form_.qrrtBefund->SetRtf(befund);
    form_.qrrtMedikation->SetRtf(CaseText(name, "Medikation"));
    form_.qrrtDiagnose->SetRtf(CaseText(name, "Diagnose"));
    const QString family = "DejaVu Sans";
    for (TQRRichText* text :
         {form_.qrrtKommentar, form_.qrrtBefund, form_.qrrtMedikation, form_.qrrtDiagnose})
        text->Font.Name = family.toStdString();
    for (int dpi : {300, 1200}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        PrintAt(dpi);
        const std::vector<std::vector<PrintedLetter>> pages = ReadLetters(pdf_);
        EXPECT_GT(pages.size(), 20u);
        int descenders = 0, cut = 0;
        for (std::size_t p = 0; p < pages.size(); ++p)
            for (const auto& [letter, short_] :
                 DescendersCut(pdf_, int(p), pages[p], family, kDescenderDpi)) {
                ++descenders;
                if (short_ > kDescenderCutMm && ++cut <= 5)
                    ADD_FAILURE() << "\"" << letter.text << "\" on page " << p + 1 << " at "
                                  << letter.leftMm << " mm, " << short_ << " mm cut off";
            }
        EXPECT_EQ(cut, 0) << "of " << descenders;
    }
}

#endif
