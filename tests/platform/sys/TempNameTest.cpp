#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <set>

#include "platform/rtl/Stream.h"
#include "platform/sys/Files.h"
#include "platform/sys/Guid.h"
#include "platform/sys/TempFiles.h"
#include "support/TempDir.h"

namespace {

// Points $TMPDIR at a folder while it lives.
class TmpDirScope {
public:
    explicit TmpDirScope(const std::string& path)
    {
        if (const char* old = std::getenv("TMPDIR"))
            old_ = old;
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~TmpDirScope() { setenv("TMPDIR", old_.c_str(), 1); }

private:
    std::string old_ = "/tmp";
};

}  // namespace

TEST(TempName, PrefixTimeStampGuidAndExtension)
{
    std::string name = MakeTempFileName("EDB");
    std::regex form(std::regex_replace(TempDirectory(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                    R"(EDB\d{14}[0-9a-f]{8}\.TMP)");
    EXPECT_TRUE(std::regex_match(name, form)) << name;

    std::string given = MakeTempFileName("LZR", ".LZE", "20170726143005999");
    EXPECT_EQ(given.substr(TempDirectory().size(), 17), "LZR20170726143005");
    EXPECT_EQ(given.substr(given.size() - 4), ".LZE");

    std::set<std::string> names;
    for (int i = 0; i < 200; ++i)
        names.insert(MakeTempFileName("AUP"));
    EXPECT_EQ(names.size(), 200u);
}

TEST(Guid, VersionFourAndStringRoundTrip)
{
    TGUID g = CreateGUID();
    std::string s = GUIDToString(g);
    EXPECT_TRUE(std::regex_match(s, std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})")))
        << s;
    TGUID back;
    ASSERT_TRUE(TryStringToGUID(s, back));
    EXPECT_EQ(back, g);
    EXPECT_FALSE(TryStringToGUID("{1234}", back));
    EXPECT_FALSE(TryStringToGUID("{0000000G-0000-0000-0000-000000000000}", back));
}

TEST(PrivateTempFolder, OwnModeAndRemovedWithItsContent)
{
    std::string path;
    {
        TPrivateTempFolder a("ORV");
        TPrivateTempFolder b("ORV");
        path = a.Path();
        EXPECT_NE(path, b.Path());
        EXPECT_EQ(path.rfind(TempDirectory() + "ORV", 0), 0u);
        EXPECT_EQ(path.back(), '/');
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ASSERT_TRUE(ForceDirectories(path + "sub"));
        std::ofstream(path + "sub/f") << "x";
    }
    EXPECT_FALSE(DirectoryExists(path));
}

TEST(MoveFileNoReplace, NeverOverwrites)
{
    TPrivateTempFolder dir("ORV");
    const std::string a = dir.Path() + "a", b = dir.Path() + "b";
    std::ofstream(a) << "A";
    std::ofstream(b) << "B";
    EXPECT_FALSE(MoveFileNoReplace(a, b));
    EXPECT_EQ(ReadFileBytes(b), "B");
    EXPECT_EQ(ReadFileBytes(a), "A");
    const std::string c = dir.Path() + "c";
    EXPECT_TRUE(MoveFileNoReplace(a, c));
    EXPECT_FALSE(FileExists(a));
    EXPECT_EQ(ReadFileBytes(c), "A");
    EXPECT_FALSE(MoveFileNoReplace(a, dir.Path() + "d"));
}

TEST(TempDirectory, IsThisUsersOwnFolderReadableByNobodyElse)
{
    TempDir base;
    TmpDirScope tmp(base.Path());
    const std::string dir = TempDirectory();
    EXPECT_EQ(dir, base.Path() + "/orvano-" + std::to_string(::getuid()) + "/");
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::chmod(dir.c_str(), 0755);
    TempDirectory();
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(MakeTempFileName("EDB").rfind(dir, 0), 0u);
}

TEST(TempDirectory, ALinkPlacedThereIsRefused)
{
    TempDir base, elsewhere;
    TmpDirScope tmp(base.Path());
    ASSERT_EQ(::symlink(elsewhere.Path().c_str(),
                        (base.Path() + "/orvano-" + std::to_string(::getuid())).c_str()), 0);
    EXPECT_THROW(TempDirectory(), EFCreateError);
}
