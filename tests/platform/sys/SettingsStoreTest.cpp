// The settings store keeps parsed files in memory: what another process
// writes is seen at the next read, a write that changes nothing touches no
// file, and concurrent writers lose nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Files.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/RegFile.h"
#include "platform/sys/Registry.h"
#include "platform/sys/SettingsFile.h"
#include "support/SettingsFixture.h"

namespace {

constexpr const char* kKey = "\\Software\\Kestrel\\Test";

class SettingsStore : public SettingsFixture {
protected:
    static TRegistry Key()
    {
        TRegistry reg;
        EXPECT_TRUE(reg.OpenKey(kKey, true));
        return reg;
    }
    static std::string RegPath() { return TRegistry::RootFileName(HKEY_CURRENT_USER); }
    static struct stat Stat(const std::string& path)
    {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st;
    }
};

}  // namespace

TEST_F(SettingsStore, ReadsOfAnUnchangedFileParseItNoMore)
{
    TRegistry reg = Key();
    reg.WriteInteger("Zahl", 1);
    TIniFile ini("TEST.INI");
    ini.WriteString("Abschnitt", "Text", "a");
    const TSettingsFileCounters before = SettingsFileCounters();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(reg.ReadInteger("Zahl"), 1);
        EXPECT_TRUE(reg.KeyExists(kKey));
        EXPECT_EQ(ini.ReadString("Abschnitt", "Text", ""), "a");
    }
    const TSettingsFileCounters after = SettingsFileCounters();
    EXPECT_EQ(after.parses, before.parses);
    EXPECT_EQ(after.opens, before.opens);
    EXPECT_EQ(after.locks, before.locks);
}

TEST_F(SettingsStore, AValueWrittenByAnotherProcessIsSeenAtTheNextRead)
{
    TRegistry reg = Key();
    reg.WriteString("Text", "vorher");
    TIniFile ini("TEST.INI");
    ini.WriteString("Abschnitt", "Text", "vorher");
    ASSERT_EQ(reg.ReadString("Text"), "vorher");
    ASSERT_EQ(ini.ReadString("Abschnitt", "Text", ""), "vorher");

    // Values of the same length: the file's size stays the same.
    pid_t child = StartChild([] {
        Key().WriteString("Text", "danach");
        TIniFile("TEST.INI").WriteString("Abschnitt", "Text", "danach");
        return 0;
    });
    ASSERT_EQ(WaitChild(child), 0);
    EXPECT_EQ(reg.ReadString("Text"), "danach");
    EXPECT_EQ(ini.ReadString("Abschnitt", "Text", ""), "danach");

    // The same for a second write, and for a key the child creates.
    child = StartChild([] {
        Key().WriteString("Text", "zuletzt");
        TRegistry neu;
        return neu.OpenKey("\\Software\\Kestrel\\Neu", true) ? 0 : 1;
    });
    ASSERT_EQ(WaitChild(child), 0);
    EXPECT_EQ(reg.ReadString("Text"), "zuletzt");
    EXPECT_TRUE(reg.KeyExists("\\Software\\Kestrel\\Neu"));
}

TEST_F(SettingsStore, TheFirstWriteMakesTheFolderAndLeavesItsLockFree)
{
    const std::string folder = SettingsDir() + "/neu";
    ::setenv("ORVANO_CONFIG_DIR", folder.c_str(), 1);
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(kKey));
    EXPECT_FALSE(DirectoryExists(folder));  // reads make nothing
    Key().WriteString("Eltern", "1");
    pid_t child = StartChild([] {
        Key().WriteString("Kind", "2");
        return 0;
    });
    ASSERT_EQ(WaitChild(child), 0);
    Key().WriteString("Eltern", "3");
    EXPECT_EQ(Key().ReadString("Kind"), "2");
    EXPECT_EQ(Key().ReadString("Eltern"), "3");
}

// Written without this host's store: by hand in place, or replaced the way
// another workstation's store does it on a network home. Both are seen at
// the next read.
TEST_F(SettingsStore, AFileChangedOutsideThisHostsStoreIsSeenAtTheNextRead)
{
    const std::vector<std::pair<const char*, void (*)(const std::string&, const std::string&)>>
        writers = {
            {"in place",
             [](const std::string& path, const std::string& text) {
                 std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
             }},
            {"replaced",
             [](const std::string& path, const std::string& text) {
                 const std::string other = path + ".andere";
                 std::ofstream(other, std::ios::binary) << text;
                 std::filesystem::rename(other, path);
             }},
        };
    for (const auto& [how, write] : writers) {
        TRegistry reg = Key();
        reg.WriteString("Text", "vorher");
        ASSERT_EQ(reg.ReadString("Text"), "vorher") << how;
        std::string text = ReadFileBytes(RegPath());
        text.replace(text.find("vorher"), 6, "danach");
        write(RegPath(), text);
        EXPECT_EQ(reg.ReadString("Text"), "danach") << how;
    }
}

TEST_F(SettingsStore, AWriteThatChangesNothingLeavesTheFilesAsTheyWere)
{
    TRegistry reg = Key();
    reg.WriteString("Text", "gleich");
    reg.WriteInteger("Zahl", 5);
    reg.WriteFloat("Faktor", 0.5);
    TIniFile ini("TEST.INI");
    ini.WriteString("Abschnitt", "Text", "gleich");
    const struct stat regBefore = Stat(RegPath());
    const struct stat iniBefore = Stat(ini.FileName());
    const TSettingsFileCounters before = SettingsFileCounters();

    reg.WriteString("text", "gleich");
    reg.WriteInteger("ZAHL", 5);
    reg.WriteFloat("Faktor", 0.5);
    EXPECT_EQ(ReadIntegerOrWriteDefault(reg, "Zahl", 7), 5);
    EXPECT_TRUE(reg.OpenKey(kKey, true));
    reg.CreateKey("\\Software\\Kestrel");
    EXPECT_FALSE(reg.DeleteValue("Fehlt"));
    EXPECT_FALSE(reg.DeleteKey("\\Software\\Fehlt"));
    ini.WriteString("Abschnitt", "Text", "gleich");
    ini.DeleteKey("Abschnitt", "Fehlt");
    ini.EraseSection("Fehlt");

    for (const auto& [path, was] :
         {std::pair{RegPath(), regBefore}, std::pair{ini.FileName(), iniBefore}}) {
        const struct stat now = Stat(path);
        EXPECT_EQ(now.st_ino, was.st_ino) << path;
        EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec) << path;
        EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec) << path;
    }
    const TSettingsFileCounters after = SettingsFileCounters();
    EXPECT_EQ(after.locks, before.locks);
    EXPECT_EQ(after.fsyncs, before.fsyncs);

    // A changed value is written, once.
    reg.WriteInteger("Zahl", 6);
    EXPECT_EQ(SettingsFileCounters().fsyncs, after.fsyncs + 1);
    EXPECT_NE(Stat(RegPath()).st_ino, regBefore.st_ino);
}

TEST_F(SettingsStore, ThreadsWritingAtOnceLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kWrites = 25;
    Key().WriteInteger("Start", 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            TRegistry reg = Key();
            for (int i = 0; i < kWrites; ++i) {
                reg.WriteInteger("t" + std::to_string(t) + "_" + std::to_string(i), i);
                reg.ReadInteger("Start");
            }
        });
    for (std::thread& t : threads)
        t.join();

    TStringList names;
    Key().GetValueNames(names);
    EXPECT_EQ(names.Count(), 1 + kThreads * kWrites);
    const TRegFile onDisk =
        TRegFile::Parse(ReadFileBytes(RegPath()), "HKEY_CURRENT_USER", RegPath());
    const TRegFile::Key* key = onDisk.FindKey(kKey);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->values.size(), std::size_t(1 + kThreads * kWrites));
}
