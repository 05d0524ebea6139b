/*
 * Checks how a raw file reference is parsed out of blob bytes, which file names count as bare, and
 * where the raw data folder is looked up. The parser tests build their input with the Record
 * helpers, then damage one property at a time. The folder tests share a fixture that points the
 * process environment at a temporary root and puts it back afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "udf/RawDataFolder.h"
#include "udf/RawFileReference.h"

using orvano::udf::IsBareFileName;
using orvano::udf::ParseRawFileReference;
using orvano::udf::RawDataFolder;

namespace {

std::string Record(const std::string& name, std::int32_t n)
{
    // The explicit 15 keeps the tag's two zero bytes; without it the string would end at the bar.
    std::string r("ZuzOVRawFile|\0\0", 15);
    // Low byte first: 4000 (0x0FA0) becomes A0 0F 00 00, and -1 four FF bytes.
    for (int i = 0; i < 4; ++i)
        r.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
    r += name;
    r.push_back('\0');
    r.push_back('\0');
    return r;
}

std::string Record(const std::string& name)
{
    // The length counts the name's zero byte but not the second one: 6 for "A.TMP".
    return Record(name, static_cast<std::int32_t>(name.size() + 1));
}

}  // namespace

TEST(RawFileReference, ReadsTheNameOfAWellFormedRecord)
{
    EXPECT_EQ(ParseRawFileReference(Record("EDB20170726143005a1b2c3d4.TMP")),
              "EDB20170726143005a1b2c3d4.TMP");
}

TEST(RawFileReference, RejectsWhatIsNoRecord)
{
    const std::string good = Record("A.TMP");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"plain content", "plain blob bytes that are no reference at all"},
        {"a ZIP archive", std::string("PK\3\4\24\0\0\0", 8) + std::string(40, 'x')},
        {"tag only", good.substr(0, 15)},
        {"length beyond the bytes", Record("A.TMP", 4000)},
        {"negative length", Record("A.TMP", -1)},
        {"zero length", Record("A.TMP", 0)},
        {"name without its zero byte", Record("A.TMP", 5)},
        {"cut after the name", good.substr(0, 21)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ParseRawFileReference(c.bytes)) << c.what;
}

TEST(RawFileReference, OnlyBareFileNamesPass)
{
    // Dots are refused only as the whole name "." or "..", not inside a longer one.
    for (const char* ok : {"A.TMP", "EDB2017.TMP", "..hidden", "a..b"})
        EXPECT_TRUE(IsBareFileName(ok)) << ok;
    const std::string withZero("a\0b", 3);
    for (const std::string& bad :
         std::initializer_list<std::string>{"", ".", "..", "../etc/passwd", "/etc/passwd",
                                            "sub/A.TMP", "..\\x", "C:\\raw\\A.TMP", withZero})
        EXPECT_FALSE(IsBareFileName(bad)) << bad;
}

class RawDataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = std::filesystem::temp_directory_path() /
                ("orvano-udfroot-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        // Both must be saved before the lines below overwrite them.
        Save("FIREBIRD", firebird_);
        Save("ORVANO_RAWDATA_DIR", rawdir_);
        ::setenv("FIREBIRD", root_.c_str(), 1);
        ::unsetenv("ORVANO_RAWDATA_DIR");
    }
    void TearDown() override
    {
        Restore("FIREBIRD", firebird_);
        Restore("ORVANO_RAWDATA_DIR", rawdir_);
        std::filesystem::remove_all(root_);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next lookup; an earlier config is replaced.
    void WriteConfig(const std::string& text) { std::ofstream(root_ / "ibtools.conf") << text; }

    std::filesystem::path root_;

private:
    static void Save(const char* name, std::optional<std::string>& slot)
    {
        if (const char* v = std::getenv(name))
            slot = v;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot)
    {
        // An empty slot means the variable was unset before the test, so it is unset again.
        slot ? ::setenv(name, slot->c_str(), 1) : ::unsetenv(name);
    }
    std::optional<std::string> firebird_, rawdir_;
};

TEST_F(RawDataFolderTest, ComesFromTheConfigFileInTheFirebirdRoot)
{
    EXPECT_FALSE(RawDataFolder());
    WriteConfig("# raw data\n  RawDataDir =  /srv/raw  \n");
    EXPECT_EQ(RawDataFolder(), "/srv/raw");
}

TEST_F(RawDataFolderTest, EnvironmentWinsAndRelativeFoldersAreRefused)
{
    WriteConfig("RawDataDir = /srv/raw\n");
    ::setenv("ORVANO_RAWDATA_DIR", "/data/raw", 1);
    EXPECT_EQ(RawDataFolder(), "/data/raw");
    ::setenv("ORVANO_RAWDATA_DIR", "raw", 1);
    // The config still names a valid folder here: a relative value in the environment gives no
    // folder instead of falling back to it.
    EXPECT_FALSE(RawDataFolder());
    ::unsetenv("ORVANO_RAWDATA_DIR");
    WriteConfig("RawDataDir = ../raw\n");
    EXPECT_FALSE(RawDataFolder());
}
