/*
 * Drives TIniFile against real files in the fixture's settings folder. Files are either laid down
 * byte for byte before the object is made or created through its own writes. Results are checked
 * both through the reading methods and on the raw bytes, since line ends, spacing and comments
 * show only there.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/IniFile.h"
#include "support/SettingsFixture.h"

namespace {
class IniFile : public SettingsFixture {};
}

TEST_F(IniFile, ReadsAndWritesInTheSettingsFolderKeepingComments)
{
    {
        // The stream is a temporary, closed at the end of the statement, so the bytes are in the
        // file before TIniFile is made.
        std::ofstream(SettingsDir() + "/WIN.INI", std::ios::binary)
            << "; Kommentar\r\n[Windows]\r\nDevice = Drucker\r\n\r\n[Intl]\r\nsDate=.\r\n";
    }
    TIniFile ini("WIN.INI");
    EXPECT_EQ(ini.FileName(), SettingsDir() + "/WIN.INI");
    EXPECT_EQ(ini.ReadString("windows", "DEVICE", "x"), "Drucker");
    EXPECT_EQ(ini.ReadString("Windows", "fehlt", "vorgabe"), "vorgabe");
    // The value is ".", which is no number, so the default 5 comes back.
    EXPECT_EQ(ini.ReadInteger("Intl", "sDate", 5), 5);
    ini.WriteInteger("Windows", "Zahl", 12);
    ini.WriteString("Neu", "Name", "Müller");
    ini.WriteBool("Intl", "sDate", true);
    EXPECT_EQ(ini.ReadInteger("windows", "zahl", 0), 12);
    EXPECT_TRUE(ini.ReadBool("INTL", "sdate", false));
    // A new key goes after its section's last key, ahead of the blank line; a new section goes to
    // the end after a blank line of its own. The untouched Device line keeps its spaces, while
    // true is stored as 1.
    EXPECT_EQ(
        ReadFileBytes(ini.FileName()),
        "; Kommentar\r\n[Windows]\r\nDevice = Drucker\r\nZahl=12\r\n\r\n[Intl]\r\nsDate=1\r\n\r\n[Neu]\r\nName=Müller\r\n");

    TStringList l;
    ini.ReadSections(l);
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"Windows", "Intl", "Neu"}));
    // The list still holds the section names and must be replaced, not added to; the blanks around
    // "=" are dropped.
    ini.ReadSectionValues("Windows", l);
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"Device=Drucker", "Zahl=12"}));
    ini.DeleteKey("Windows", "device");
    ini.EraseSection("intl");
    EXPECT_FALSE(ini.ValueExists("Windows", "Device"));
    EXPECT_FALSE(ini.SectionExists("Intl"));
    EXPECT_THROW(ini.WriteString("A", "B", "zwei\nZeilen"), EIniFileException);
}

TEST_F(IniFile, RefusesNamesThatWouldChangeTheFilesLines)
{
    TIniFile ini("names.ini");
    ini.WriteString("A", "B", "1");
    const std::string before = ReadFileBytes(ini.FileName());
    // Line breaks would start new lines, ";B" would read as a comment and "[B" as a section's
    // start; empty names are refused too.
    const struct {
        const char* section;
        const char* ident;
    } bad[] = {{"A]\r\n[B", "X"}, {"A\nB", "X"}, {"A", ";B"}, {"A", "[B"},
               {"A", "B\r\nC"},   {"", "B"},     {"A", ""}};
    for (const auto& b : bad) {
        EXPECT_THROW(ini.WriteString(b.section, b.ident, "v"), EIniFileException)
            << b.section << "/" << b.ident;
        EXPECT_EQ(ReadFileBytes(ini.FileName()), before) << b.section << "/" << b.ident;
    }
    ini.WriteString("A", " B ", "2");  // blanks around the name are the same key
    EXPECT_EQ(ini.ReadString("A", "B", ""), "2");
}

TEST_F(IniFile, ReadsCp1252Files)
{
    {
        // The literal is split after \xDF because the "e" would otherwise count as another hex
        // digit.
        std::ofstream(SettingsDir() + "/alt.ini", std::ios::binary)
            << "[A]\r\nName=Gr\xF6\xDF"
               "e\r\nPfad = \" C:\\x \"\r\n";
    }
    TIniFile ini("alt.ini");
    EXPECT_EQ(ini.ReadString("A", "Name", ""), "Größe");
    // The quotes go, but the blanks inside them stay.
    EXPECT_EQ(ini.ReadString("A", "Pfad", ""), " C:\\x ");
}
