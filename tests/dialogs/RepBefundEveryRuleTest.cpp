// Every case of tests/data/paper (each folder there, found when the tests
// start), its four boxes printed by the findings report in each font the
// layout checks use, the fonts it names given that font, every cell's lines
// blue: each rule every findings text keeps on paper (PrintedRules.h) read
// back from every page of each print; printed at the PDF's 1200 dpi too, in
// the first font, every letter where it stood at 300.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "PaperCases.h"
#include "RepBefundFixture.h"
#include "controls/paper/PrintedRules.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

class RepBefundEveryRule : public RepBefund, public testing::WithParamInterface<std::string> {
protected:
    // The case printed in `font`: what it breaks of each rule.
    TRulesRead PrintCase(const std::string& name, const std::string& font)
    {
        std::vector<TBoxOnPaper> boxes;
        const QRectF band = form_.qrBefund.BandRect(*form_.QRBand1);
        for (TQRRichText* box :
             {form_.qrrtKommentar, form_.qrrtBefund, form_.qrrtMedikation, form_.qrrtDiagnose}) {
            const std::string file = box->Caption->Caption;
            box->Font.Name = font;
            box->SetRtf(WithBlueCells(NamingFont(CaseFile(name, file.c_str()), font)));
            boxes.push_back(
                {file, file,
                 QRectF(band.left() + box->Left, band.top() + box->Top, box->Width, box->Height),
                 band.bottom(), QString::fromStdString(box->Text())});
        }
        PrintAt(kPrintDpi);
        return TPrintedRules(pdf_, boxes, QString::fromStdString(font)).Read();
    }
};

}  // namespace

TEST_P(RepBefundEveryRule, EveryRuleHoldsInEachFont)
{
    const std::string name = GetParam();
    TRulesBroken broken;
    bool first = true;
    const int fonts = InEachFont(*form_.qrrtBefund, [&](const std::string& font) {
        const TRulesRead read = PrintCase(name, font);
        EXPECT_GT(read.letters, 0) << font;
        broken.Add(font + ", " + std::to_string(kPrintDpi) + " dpi", read);
        if (!std::exchange(first, false))
            return;
        // The rules read at one resolution hold at any: a print at the PDF's
        // 1200 dpi reads alike, letter for letter.
        const std::vector<std::vector<PrintedLetter>> printed = ReadLetters(pdf_);
        PrintAt(1200);
        EXPECT_EQ(LettersUnlike(printed, ReadLetters(pdf_)), std::vector<std::string>()) << font;
    });
    EXPECT_GT(fonts, 0);
    broken.ExpectNone(name);
}

INSTANTIATE_TEST_SUITE_P(Paper, RepBefundEveryRule, testing::ValuesIn(PaperCases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

#endif
