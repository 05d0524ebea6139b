// A lab history whose values carry the minus sign U+2212 or two marks
// ("1.234,5"), scaled into the report's box, printed at 300 and 1200 dpi
// in each font the layout checks use: each such value whole on one line.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "PaperTablesFixture.h"
#include "support/ReportFonts.h"
#include "support/WideTables.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

// How many printed words hold the whole value `pattern` matches (a value
// parted across lines is in two).
int Whole(const std::vector<std::vector<PrintedText>>& pages, const std::regex& pattern)
{
    int whole = 0;
    for (const std::vector<PrintedText>& page : pages)
        for (const PrintedText& word : page)
            whole +=
                int(std::distance(std::sregex_iterator(word.text.begin(), word.text.end(), pattern),
                                  std::sregex_iterator()));
    return whole;
}

}  // namespace

TEST_F(PaperTables, ValuesWithAMinusSignOrTwoMarksArePrintedWhole)
{
    const std::string rtf = testrtf::SignedValuesTable();
    const std::regex minus("−[0-9],[0-9]"), marks("1\\.23[0-9],5");
    for (int dpi : {300, 1200}) {
        const int fonts = InEachFont(*text_, [&](const std::string& font) {
            SCOPED_TRACE(font + ", " + std::to_string(dpi));
            const std::vector<std::vector<PrintedText>> pages = Print(rtf, dpi);
            EXPECT_EQ(Whole(pages, minus), 16);
            EXPECT_EQ(Whole(pages, marks), 16);
        });
        EXPECT_GT(fonts, 0);
    }
}

#endif
