/*
 * Checks the fixed-width version line, the list that collects such lines by level, and the lookup
 * of texts by number. Widths are counted in characters, not in UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Resources.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Version.h"

TEST(Version, LineIsSixtyCharacters)
{
    EXPECT_EQ(VersionNumber(1, 8, 50), "1.08.050");
    std::string line = VersionLine("SignalFilter", "1.04.002", "03.11.2009");
    // The name fills 30 columns from the left; version and date are set right in 15 columns each:
    // 7 + 8 and 5 + 10.
    EXPECT_EQ(line, std::string("SignalFilter") + std::string(18, ' ') + std::string(7, ' ') +
                        "1.04.002" + std::string(5, ' ') + "03.11.2009");
    // Long texts are cut; umlauts count as one character.
    std::string longLine = VersionLine(std::string(40, 'N') + "Ä", "Über", std::string(20, '9'));
    EXPECT_EQ(Utf8Length(longLine), 60u);
    EXPECT_EQ(longLine.substr(0, 30), std::string(30, 'N'));
    std::string umlaut = VersionLine("Größe", "1", "2");
    EXPECT_EQ(umlaut.size(), 62u);  // 60 characters, two of them two bytes long
    EXPECT_EQ(umlaut.substr(0, 7), "Größe");
}

TEST(Version, EVIAddsLevelPrefix)
{
    TVersionInfo info("SignalFilter", "1.04.002", "03.11.2009");
    TStringList list;
    info.EVI(&list, 1);
    info.EVI(&list, 3);
    // A null list is accepted and adds nothing, so the count stays at 2.
    info.EVI(nullptr, 2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], info.asVersionString());
    EXPECT_EQ(list[1], "--" + info.asVersionString());
}

TEST(Resources, SharedTextsAndRegistration)
{
    EXPECT_EQ(LoadStr(15101), "Fehler");
    EXPECT_EQ(LoadStr(15102), "Hinweis");
    EXPECT_EQ(LoadStr(99999), "");
    // Constructing the table registers its texts. Being static, it lives on after the test.
    static const StringTable extra{{99998, "Zusatz"}};
    EXPECT_EQ(LoadStr(99998), "Zusatz");
}
