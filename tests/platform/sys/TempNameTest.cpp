/*
 * Checks how temporary names, GUIDs and private folders are made, moved and cleaned up, on real
 * files and with real child processes. The TempDirectory tests redirect the base folder to one of
 * their own and then follow the layout below it: a folder for the user, in it a folder for each
 * process, in that the temporary files. Process marks in the folder names decide what a later
 * program start may remove.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <set>

#include "platform/rtl/Stream.h"
#include "platform/sys/Files.h"
#include "platform/sys/Guid.h"
#include "platform/sys/ProcessMark.h"
#include "platform/sys/TempFiles.h"
#include "ChildProcess.h"
#include "support/WaitingChild.h"
#include "support/TempDir.h"
#include "support/TmpDirScope.h"

TEST(TempName, PrefixTimeStampGuidAndExtension)
{
    std::string name = MakeTempFileName("EDB");
    // The folder's own special characters are escaped first, so "/tmp/a.b/" becomes "/tmp/a\.b/"
    // and its dot matches only a dot. After the prefix come 14 digits of time and 8 hex digits.
    std::regex form(
        std::regex_replace(TempDirectory(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
        R"(EDB\d{14}[0-9a-f]{8}\.TMP)");
    EXPECT_TRUE(std::regex_match(name, form)) << name;

    std::string given = MakeTempFileName("LZR", ".LZE", "20170726143005999");
    // The stamp passed in has 17 digits but only the first 14 go into the name: 3 letters and 14
    // digits make the 17 characters compared, and the final "999" is dropped.
    EXPECT_EQ(given.substr(TempDirectory().size(), 17), "LZR20170726143005");
    EXPECT_EQ(given.substr(given.size() - 4), ".LZE");

    // Names made this quickly share their time stamp, so the hex digits have to keep them apart.
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i)
        names.insert(MakeTempFileName("AUP"));
    EXPECT_EQ(names.size(), 200u);
}

TEST(Guid, VersionFourAndStringRoundTrip)
{
    TGUID g = CreateGUID();
    std::string s = GUIDToString(g);
    // The fixed 4 is the version digit; 8, 9, A or B is the digit that carries the variant bits.
    EXPECT_TRUE(std::regex_match(
        s,
        std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})")))
        << s;
    TGUID back;
    ASSERT_TRUE(TryStringToGUID(s, back));
    EXPECT_EQ(back, g);
    EXPECT_FALSE(TryStringToGUID("{1234}", back));
    // Right in length and dashes, but G is not a hex digit.
    EXPECT_FALSE(TryStringToGUID("{0000000G-0000-0000-0000-000000000000}", back));
}

TEST(PrivateTempFolder, OwnModeAndRemovedWithItsContent)
{
    // Declared outside the block, so that the path can still be checked once the folder objects
    // are destroyed.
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
        // With a subfolder and a file inside, a plain rmdir would fail, so the destructor has to
        // remove the content first.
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
    // "a" was moved to "c" above; a missing source also answers false and does not throw.
    EXPECT_FALSE(MoveFileNoReplace(a, dir.Path() + "d"));
}

TEST(TempDirectory, IsThisProcessFolderInTheUsersOwnReadableByNobodyElse)
{
    TempDir base;
    // Declared after base and so destroyed before it: the redirection ends while the folder still
    // exists.
    TmpDirScope tmp(base.Path());
    const std::string user = UserTempDirectory();
    EXPECT_EQ(user, base.Path() + "/orvano-" + std::to_string(::getuid()) + "/");
    const std::string dir = TempDirectory();
    EXPECT_EQ(dir, user + ThisProcessMark().Text() + "/");
    // Each folder 0700 after it was made at or loosened to `before`.
    const auto expectOwnMode = [&](mode_t before) {
        // A failed ASSERT leaves only this lambda; the test itself goes on with the next mode.
        for (const std::string& folder : {user, dir}) {
            struct stat st {};
            ASSERT_EQ(::stat(folder.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u)
                << folder << " was " << std::showbase << std::oct << before;
        }
    };
    expectOwnMode(0700);
    // Loosened by hand or by an older version, for all or for the group
    // alone, they are tightened again.
    for (const mode_t loose : {0755, 0750, 0770}) {
        for (const std::string& folder : {user, dir})
            ASSERT_EQ(::chmod(folder.c_str(), loose), 0);
        // Called for its effect alone: the modes are put right on a later call too, not just when
        // the folders are made.
        TempDirectory();
        expectOwnMode(loose);
    }
    EXPECT_EQ(MakeTempFileName("EDB").rfind(dir, 0), 0u);
}

TEST(TempDirectory, LeftoversOfProcessesThatNoLongerRunGoAtTheNextStart)
{
    TempDir base;
    TmpDirScope tmp(base.Path());
    const std::string user = UserTempDirectory();
    // Each child writes a temporary file and answers its name.
    const auto withFile = [] {
        const std::string name = MakeTempFileName("EDB");
        std::ofstream(name) << "Signal";
        return name;
    };
    // Both children live at the same time, each with a file in its own process folder. Killing one
    // gives the sweep a dead owner, while the other shows that a running process keeps its files.
    WaitingChild killed(withFile), running(withFile);
    ASSERT_TRUE(FileExists(killed.Line()));
    ASSERT_TRUE(FileExists(running.Line()));
    killed.Kill();

    // What is not a process folder of this host stays; an earlier boot's goes.
    TProcessMark otherHost{"anderer-pc", "0123456789ab", 42, 7};
    TProcessMark earlierBoot = ThisProcessMark();
    // The second value is used only if the real boot mark equals the first, so the mark differs in
    // either case.
    earlierBoot.boot = earlierBoot.boot == "000000000000" ? "000000000001" : "000000000000";
    for (const std::string& folder : {otherHost.Text(), earlierBoot.Text(), std::string("Notizen")})
        ASSERT_TRUE(ForceDirectories(user + folder + "/sub"));
    // Looks like a temporary file but lies directly in the user's folder, outside any process
    // folder, so the sweep has to leave it.
    std::ofstream(user + "EDB20240603080000a1b2c3d4.TMP") << "lose";

    // The next program start sweeps with its first temporary name.
    EXPECT_EQ(WaitChild(StartChild([] { return MakeTempFileName("EDB").empty() ? 1 : 0; })), 0);

    EXPECT_FALSE(FileExists(killed.Line()));
    EXPECT_FALSE(DirectoryExists(ExtractFileDir(killed.Line())));
    EXPECT_TRUE(FileExists(running.Line()));
    EXPECT_TRUE(DirectoryExists(user + otherHost.Text() + "/sub"));
    EXPECT_FALSE(DirectoryExists(user + earlierBoot.Text()));
    EXPECT_TRUE(DirectoryExists(user + "Notizen/sub"));
    EXPECT_TRUE(FileExists(user + "EDB20240603080000a1b2c3d4.TMP"));
}

TEST(TempDirectory, ALinkPlacedThereIsRefused)
{
    TempDir base, elsewhere;
    TmpDirScope tmp(base.Path());
    // The link must be in place before the first call for this base, at the very path where the
    // user's folder would be made. It leads to an existing folder, so a check that merely followed
    // it would find nothing wrong.
    ASSERT_EQ(::symlink(elsewhere.Path().c_str(),
                        (base.Path() + "/orvano-" + std::to_string(::getuid())).c_str()),
              0);
    EXPECT_THROW(TempDirectory(), EFCreateError);
}
