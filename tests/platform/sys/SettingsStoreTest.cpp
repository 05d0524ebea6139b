// The settings store keeps parsed files in memory: what another process
// writes is seen at the next read, a write that changes nothing touches no
// file, a batch replaces each file once, and concurrent writers lose
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "support/FileWrites.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/PrivateRamFs.h"
#include "support/TracedChild.h"
#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/files/RestoredSaves.h"
#include "platform/rtl/files/UncopiedSaves.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/RegFile.h"
#include "platform/sys/Registry.h"
#include "platform/sys/SettingsBatch.h"
#include "platform/sys/SettingsFile.h"
#include "support/SettingsFixture.h"
#include "support/SaveSteps.h"
#include "support/StretchOf.h"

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
    // The values of kKey as the file on disk holds them, "name=value".
    static std::vector<std::string> OnDisk()
    {
        const TRegFile f =
            TRegFile::Parse(ReadFileBytes(RegPath()), "HKEY_CURRENT_USER", RegPath());
        std::vector<std::string> values;
        if (const TRegFile::Key* k = f.FindKey(kKey))
            for (const TRegFile::Value& v : k->values)
                values.push_back(v.name + "=" + v.data);
        return values;
    }
    static bool OnDisk(const std::string& nameValue)
    {
        const std::vector<std::string> values = OnDisk();
        return std::find(values.begin(), values.end(), nameValue) != values.end();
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
    // Half the threads write in batches of five.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            TRegistry reg = Key();
            std::optional<TSettingsBatch> batch;
            for (int i = 0; i < kWrites; ++i) {
                if (t % 2 && i % 5 == 0)
                    batch.emplace();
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

TEST_F(SettingsStore, ABatchReplacesEachFileItChangesOnce)
{
    TRegistry reg = Key();
    reg.WriteString("Start", "0");
    TIniFile ini("TEST.INI");
    ini.WriteString("Abschnitt", "Alt", "0");
    TRegistry machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(kKey, true));
    FileWrites regWrites(RegPath()), iniWrites(ini.FileName()),
        machineWrites(TRegistry::RootFileName(HKEY_LOCAL_MACHINE));
    {
        TSettingsBatch batch;
        for (int i = 0; i < 40; ++i)
            reg.WriteString("Wert" + std::to_string(i), std::to_string(i));
        TRegistry second;
        ASSERT_TRUE(second.OpenKey("\\Software\\Kestrel\\Zweiter", true));
        second.WriteInteger("Zahl", 2);
        for (int i = 0; i < 5; ++i)
            ini.WriteInteger("Abschnitt", "Neu" + std::to_string(i), i);
        ini.DeleteKey("Abschnitt", "Alt");
        {
            TSettingsBatch inner;
            reg.WriteString("Innen", "1");
        }
        // This thread reads what the batch holds; the files are as they were.
        EXPECT_EQ(reg.ReadString("Wert7"), "7");
        EXPECT_EQ(reg.ReadString("Innen"), "1");
        EXPECT_EQ(second.ReadInteger("Zahl"), 2);
        EXPECT_EQ(ini.ReadInteger("Abschnitt", "Neu3", -1), 3);
        EXPECT_FALSE(ini.ValueExists("Abschnitt", "Alt"));
        EXPECT_EQ(regWrites.Count() + iniWrites.Count(), 0);
        EXPECT_FALSE(OnDisk("Wert7=7"));

        batch.Finish();
        EXPECT_EQ(regWrites.Count(), 1);
        EXPECT_EQ(iniWrites.Count(), 1);
    }
    EXPECT_EQ(regWrites.Count(), 0);
    EXPECT_EQ(machineWrites.Count(), 0);
    EXPECT_EQ(OnDisk().size(), 42u);
    EXPECT_TRUE(OnDisk("Wert39=39"));
    EXPECT_TRUE(OnDisk("Innen=1"));
    EXPECT_NE(ReadFileBytes(RegPath()).find("[HKEY_CURRENT_USER\\Software\\Kestrel\\Zweiter]"),
              std::string::npos);
    const std::string iniText = ReadFileBytes(ini.FileName());
    EXPECT_NE(iniText.find("Neu4=4"), std::string::npos);
    EXPECT_EQ(iniText.find("Alt="), std::string::npos);
    EXPECT_EQ(Stat(RegPath()).st_mode & 0777, 0600u);
}

// Values changed and changed back within one batch leave the file's text
// as it was: the file is not replaced.
TEST_F(SettingsStore, ABatchThatLeavesTheTextAsItWasReplacesNothing)
{
    TRegistry reg = Key();
    reg.WriteString("Text", "gleich");
    TIniFile ini("TEST.INI");
    ini.WriteString("Abschnitt", "Text", "gleich");
    const struct stat before = Stat(RegPath());
    FileWrites regWrites(RegPath()), iniWrites(ini.FileName());
    {
        TSettingsBatch batch;
        reg.WriteString("Text", "anders");
        reg.WriteString("Neu", "1");
        reg.WriteString("Text", "gleich");
        reg.DeleteValue("Neu");
        ini.WriteString("Abschnitt", "Text", "anders");
        ini.WriteString("Abschnitt", "Text", "gleich");
        batch.Finish();
    }
    EXPECT_EQ(regWrites.Count(), 0);
    EXPECT_EQ(iniWrites.Count(), 0);
    EXPECT_EQ(Stat(RegPath()).st_ino, before.st_ino);
    EXPECT_EQ(Stat(RegPath()).st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// Two processes set values in turn, each in a batch: every value is kept,
// a value both set has what was set last, and each reads what the other
// wrote before.
TEST_F(SettingsStore, ValuesTwoProcessesSetInTurnAreAllKept)
{
    Key().WriteString("Start", "0");
    StepChild child({
        [] {
            TSettingsBatch batch;
            TRegistry reg = Key();
            reg.WriteString("Kind1", "a");
            reg.WriteString("Geteilt", "Kind");
            reg.WriteString("Kind2", "b");
            batch.Finish();
            return true;
        },
        [] {
            Key().WriteString("Kind3", "c");
            return true;
        },
        [] {
            TRegistry reg = Key();
            return reg.ReadString("Eltern1") == "1" && reg.ReadString("Eltern2") == "2" &&
                   reg.ReadString("Geteilt") == "Eltern";
        },
    });
    {
        TSettingsBatch batch;
        TRegistry reg = Key();
        reg.WriteString("Eltern1", "1");
        ASSERT_TRUE(child.Step());
        EXPECT_EQ(reg.ReadString("Kind1"), "a");
        EXPECT_EQ(reg.ReadString("Eltern1"), "1");
        reg.WriteString("Geteilt", "Eltern");
        reg.WriteString("Eltern2", "2");
        ASSERT_TRUE(child.Step());
        batch.Finish();
        EXPECT_EQ(reg.ReadString("Kind3"), "c");
    }
    ASSERT_TRUE(child.Step());
    EXPECT_EQ(child.Wait(), 0);
    for (const char* value :
         {"Start=0", "Kind1=a", "Kind2=b", "Kind3=c", "Eltern1=1", "Eltern2=2", "Geteilt=Eltern"})
        EXPECT_TRUE(OnDisk(value)) << value;
}

// A batch sets a value of its own, then one that another process stores
// too before the batch ends: the batch's last change alters nothing on the
// file as it is then, and the file is still written with its own value.
TEST_F(SettingsStore, ABatchWhoseLastValueAnotherStoredMeanwhileKeepsItsOwn)
{
    Key().WriteString("Geteilt", "alt");
    StepChild child({[] {
        Key().WriteString("Geteilt", "neu");
        return true;
    }});
    {
        TSettingsBatch batch;
        TRegistry reg = Key();
        reg.WriteString("Eigen", "1");
        reg.WriteString("Geteilt", "neu");
        ASSERT_TRUE(child.Step());
        batch.Finish();
    }
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_TRUE(OnDisk("Eigen=1"));
    EXPECT_TRUE(OnDisk("Geteilt=neu"));
}

TEST_F(SettingsStore, AnExceptionInsideABatchStillStoresWhatWasSetBeforeIt)
{
    TRegistry reg = Key();
    TIniFile ini("TEST.INI");
    FileWrites regWrites(RegPath());
    EXPECT_THROW(
        {
            TSettingsBatch batch;
            reg.WriteString("Vorher", "1");
            ini.WriteString("Abschnitt", "Vorher", "1");
            throw std::runtime_error("Abbruch");
        },
        std::runtime_error);
    EXPECT_EQ(regWrites.Count(), 1);
    EXPECT_TRUE(OnDisk("Vorher=1"));
    EXPECT_NE(ReadFileBytes(ini.FileName()).find("Vorher=1"), std::string::npos);
}

// A file damaged while a batch held writes for it stays as it is; the other
// files are written, and Finish raises the damage.
TEST_F(SettingsStore, ABatchNeverOverwritesADamagedFile)
{
    TRegistry reg = Key();
    TIniFile ini("TEST.INI");
    const std::string damaged = "kein Einstellungstext\r\n";
    {
        TSettingsBatch batch;
        reg.WriteString("Wert", "1");
        ini.WriteString("Abschnitt", "Wert", "1");
        std::ofstream(RegPath(), std::ios::binary | std::ios::trunc) << damaged;
        EXPECT_THROW(batch.Finish(), ERegistryException);
    }
    EXPECT_EQ(ReadFileBytes(RegPath()), damaged);
    EXPECT_NE(ReadFileBytes(ini.FileName()).find("Wert=1"), std::string::npos);
}

namespace {

// The values of kKey that read "alt-0000000", or what the read raised.
std::string AlteWerte()
{
    try {
        TRegistry gelesen;
        if (!gelesen.OpenKeyReadOnly(kKey))
            return "kein Schlüssel";
        int alte = 0;
        for (int i = 0; i < 400; ++i)
            alte += gelesen.ValueExists(Format("Wert%03d", i)) &&
                    gelesen.ReadString(Format("Wert%03d", i)) == "alt-0000000";
        return std::to_string(alte);
    } catch (const ERegistryException& e) {
        return "Fehler: " + e.Message();
    }
}

// 400 values under kKey, each wert and "-0000000": the file's text.
std::string VierhundertWerte(const char* wert)
{
    TSettingsBatch batch;
    TRegistry reg;
    EXPECT_TRUE(reg.OpenKey(kKey, true));
    for (int i = 0; i < 400; ++i)
        reg.WriteString(Format("Wert%03d", i), std::string(wert) + "-0000000");
    batch.Finish();
    return ReadFileBytes(TRegistry::RootFileName(HKEY_CURRENT_USER));
}

}  // namespace

// A settings file of 400 values a write cut off, keeping nothing from
// before it, and this workstation's copy from before that write. A copy
// checked whole is written back without a question, byte for byte, told
// once it reads back so: one whose record block is damaged but still
// names what it keeps; an earlier version's copy, without a block, whose
// content the file's mark names; and a copy whose start holds the content
// the file's mark names, cut in its padding or anywhere in its block. Any
// other is not: damaged in its content, cut to 5,000 of its bytes, or an
// earlier version's copy that nothing names: the read fails, naming the
// copy, file and copy stay, and nothing is told as restored.
TEST_F(SettingsStore, OnlyACopyCheckedWholeIsWrittenBackWithoutAQuestion)
{
    const std::string alt = VierhundertWerte("alt");
    ASSERT_GT(alt.size(), 9000u);
    const auto gekuerzt = [](std::size_t laenge) {
        return [laenge](std::string& b) { b.resize(laenge); };
    };
    const struct {
        const char* was;
        std::function<void(std::string&)> schaden;
        bool markeNennt;     // the file's mark names the content kept
        const char* gesagt;  // what the read raised tells of the copy; none: written back
    } faelle[] = {
        {"a byte of its block", [](std::string& b) { b[b.rfind(" neu=") + 8] ^= 1; }, true,
         nullptr},
        {"a byte of its content", [&](std::string& b) { b[alt.find("alt")] ^= 1; }, true,
         " gesichert. Diese Sicherungskopie ist beschädigt."},
        {"cut in its content", gekuerzt(5000), true,
         " gesichert. Diese Sicherungskopie ist beschädigt."},
        {"an earlier version's copy, named by the mark", gekuerzt(alt.size()), true, nullptr},
        {"cut in its padding",
         gekuerzt(alt.size() + (SaveTrailerOffset(alt.size()) - alt.size()) / 2), true, nullptr},
        {"lacking its block, its last 512 bytes",
         [](std::string& b) { b.resize(b.size() - kSaveTrailerSize); }, true, nullptr},
        {"cut in its block before its line", [](std::string& b) { b.resize(b.rfind('#') - 9); },
         true, nullptr},
        {"cut in its block's id", [](std::string& b) { b.resize(b.rfind(" id=") + 9); }, true,
         nullptr},
        {"cut in its block's first stretch",
         [](std::string& b) { b.resize(b.rfind(" alt=") + 14); }, true, nullptr},
        {"an earlier version's copy, named by nothing", gekuerzt(alt.size()), false,
         " gesichert. Ob diese Sicherungskopie vollständig ist, lässt sich nicht prüfen."},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        const TKeptCopy kopie(RegPath(), alt, ContentHash(alt), StretchOf("neu"));
        ASSERT_FALSE(kopie.Path().empty());
        std::string bytes = ReadFileBytes(kopie.Path());
        fall.schaden(bytes);
        WriteFileAtomic(kopie.Path(), bytes, 0600);
        TSaveMark marke = kopie.Mark();
        if (fall.markeNennt)
            marke.kept = TFileStretch{alt.size(), alt.size(), ContentHash(alt)};
        const std::string abgebrochen = SaveMarkBytes(marke) + "Windows Registry";
        WriteFileAtomic(RegPath(), abgebrochen, 0600);
        const std::string gelesen = AlteWerte();
        if (!fall.gesagt) {
            EXPECT_EQ(gelesen, "400");
            EXPECT_EQ(ReadFileBytes(RegPath()), alt);
            EXPECT_EQ(TakeRestoredSaves().size(), 1u);
            EXPECT_FALSE(std::filesystem::exists(kopie.Path()));
            continue;
        }
        EXPECT_NE(gelesen.find(kopie.Path() + fall.gesagt), std::string::npos) << gelesen;
        EXPECT_EQ(ReadFileBytes(RegPath()), abgebrochen);
        EXPECT_EQ(ReadFileBytes(kopie.Path()), bytes);
        EXPECT_TRUE(TakeRestoredSaves().empty());
        std::filesystem::remove(kopie.Path());
    }
}

// A write of 400 values over the settings file where it is, torn in its
// last write (its start, one sector: half the new text, half the mark) and
// the writer killed then: the file reads as no whole settings text. The
// writing workstation's reads fail, and its copy of the file before the
// write stays, however often it reads; once the file reads whole again,
// the next read lets the copy go.
TEST_F(SettingsStore, ATornWriteKeepsTheCopyUntilAReadTakesTheFileWhole)
{
    const std::string neu = VierhundertWerte("neu");
    const std::string alt = VierhundertWerte("alt");
    const TKeptCopy kopie(RegPath(), alt, ContentHash(alt), StretchOf(neu));
    ASSERT_FALSE(kopie.Path().empty());
    TSaveSteps schritte(alt, neu);
    schritte.TakeMark(kopie.Mark());
    const std::string mark = SaveMarkBytes(schritte.mark);
    WriteFileAtomic(RegPath(), schritte.With(neu.substr(0, 256) + mark.substr(256, 256), true),
                    0600);
    for (int lesen = 0; lesen < 2; ++lesen) {
        const std::string gelesen = AlteWerte();
        EXPECT_EQ(
            gelesen.rfind("Fehler: Die Einstellungsdatei " + RegPath() + " ist beschädigt", 0), 0u)
            << gelesen;
        EXPECT_TRUE(std::filesystem::exists(kopie.Path()));
    }
    WriteFileAtomic(RegPath(), alt, 0600);
    EXPECT_EQ(AlteWerte(), "400");
    EXPECT_FALSE(std::filesystem::exists(kopie.Path()));
}

// A settings folder that lets the practice's users change the files but
// create none beside them: a write there goes over the file where it is,
// under the file's own lock. Killed at each call it makes on the disk,
// the next read on this workstation finds the values as they were before
// the write or after it, never a file mixed of both.
TEST_F(SettingsStore, WriteInPlaceKilledLeavesTheValuesBeforeOrAfterIt)
{
    const auto alsKollege = [](const std::string& ordner, const std::function<std::string()>& tun) {
        return AsOtherUser(praxis::kKollege, [&] {
            ::setenv("ORVANO_CONFIG_DIR", ordner.c_str(), 1);
            return tun();
        });
    };
    // The write: the long value goes, the short one changes.
    const auto schreiben = [] {
        TSettingsBatch batch;
        TRegistry reg = Key();
        reg.DeleteValue("Lang");
        reg.WriteString("Wert", "neu");
        batch.Finish();
        return std::string("geschrieben");
    };
    if (const std::string ordner = traced::Task(); !ordner.empty()) {
        ASSERT_TRUE(BecomeUser(praxis::kKollege));
        ::setenv("ORVANO_CONFIG_DIR", ordner.c_str(), 1);
        traced::Answer(schreiben());
        return;
    }
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const auto anfangen = [&] {
        ordner.Put("HKEY_CURRENT_USER.reg",
                   "Windows Registry Editor Version 5.00\r\n\r\n"
                   "[HKEY_CURRENT_USER\\Software\\Kestrel\\Test]\r\n\"Lang\"=\"" +
                       std::string(3000, 'l') + "\"\r\n\"Wert\"=\"alt\"\r\n");
    };
    const auto lesen = [&] {
        return alsKollege(ordner.Path(), [] {
            TRegistry reg = Key();
            return reg.ReadString("Wert") + (reg.ValueExists("Lang") ? " mit Lang" : "");
        });
    };
    anfangen();
    const traced::TRun lauf = traced::Run(ordner.Path());
    ASSERT_EQ(lauf.answer, "geschrieben");
    EXPECT_EQ(lesen(), "neu");
    const std::vector<traced::TCall> stellen = traced::CallsIn(lauf.log, {ordner.Path()});
    ASSERT_GE(stellen.size(), 3u);
    for (const traced::TCall& stelle : stellen) {
        SCOPED_TRACE(stelle.line);
        anfangen();
        EXPECT_TRUE(traced::Run(ordner.Path(), traced::KillAt(stelle)).killed);
        const std::string gelesen = lesen();
        EXPECT_TRUE(gelesen == "alt mit Lang" || gelesen == "neu") << gelesen;
        EXPECT_EQ(alsKollege(ordner.Path(), schreiben), "geschrieben");
        EXPECT_EQ(lesen(), "neu");
    }
}

// A colleague whose data folder and temporary folder take nothing more (a
// full disk, a used-up quota) writes settings over the machine's settings
// file where it is: a batch, then values one by one. Each is stored,
// though no copy of the file before can be kept on the workstation; one
// note tells it, not one for each write.
TEST_F(SettingsStore, ValuesAreStoredInPlaceWhereNoCopyCanBeKeptNotedOnce)
{
    const FullFolder voll;
    if (const char* fehlt = voll.Missing())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const std::string datei = ordner.Put("HKEY_LOCAL_MACHINE.reg",
                                         "Windows Registry Editor Version 5.00\r\n\r\n"
                                         "[HKEY_LOCAL_MACHINE\\Software\\Kestrel\\Test]\r\n"
                                         "\"Alt\"=\"alt\"\r\n",
                                         0664);
    const std::string notiert = AsOtherUser(praxis::kKollege, [&] {
        ::setenv("ORVANO_CONFIG_DIR", ordner.Path().c_str(), 1);
        UseFoldersIn(voll.Path(), praxis::kKollege.uid);
        {
            TSettingsBatch batch;
            TRegistry reg(HKEY_LOCAL_MACHINE);
            EXPECT_TRUE(reg.OpenKey(kKey, true));
            for (int i = 0; i < 3; ++i)
                reg.WriteString(Format("Wert%d", i), "neu");
            batch.Finish();
        }
        TRegistry reg(HKEY_LOCAL_MACHINE);
        EXPECT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("Einzeln", "eins");
        reg.WriteInteger("Zahl", 2);
        std::string was;
        for (const TUncopiedSave& save : TakeUncopiedSaves())
            was += save.file + "\n";
        return was;
    });
    EXPECT_EQ(notiert, datei + "\n");
    EXPECT_EQ(AsOtherUser(praxis::kVerwalter,
                          [&] {
                              ::setenv("ORVANO_CONFIG_DIR", ordner.Path().c_str(), 1);
                              TRegistry reg(HKEY_LOCAL_MACHINE);
                              EXPECT_TRUE(reg.OpenKeyReadOnly(kKey));
                              return reg.ReadString("Alt") + " " + reg.ReadString("Wert2") + " " +
                                     reg.ReadString("Einzeln") + " " +
                                     std::to_string(reg.ReadInteger("Zahl"));
                          }),
              "alt neu eins 2");
}

// A batch of 400 values of equal length written by a colleague over the
// machine's settings file where it is (the folder takes no new file),
// killed at each call it makes on the disk. The administrator, another
// user of another workstation, reads the values before or after the batch,
// never a mix: where the batch was cut off, the read puts the file before
// it back, without a question, and notes it to be told. The administrator
// then stores a value of their own, which the colleague's next read keeps,
// whether or not the colleague's workstation still keeps its copy; that
// read leaves no copy of the file behind, as no load offers one back.
TEST_F(SettingsStore, ABatchCutOffInPlaceIsUndoneAnywhereAndNeverUndoesALaterValue)
{
    constexpr int kWerte = 400;
    const auto inOrdner = [](const std::string& ordner) {
        ::setenv("ORVANO_CONFIG_DIR", ordner.c_str(), 1);
    };
    const auto wert = [](int i, const char* stand) {
        return Format("%s-%03d-0000000000", stand, i);
    };
    const auto stapel = [&] {
        TSettingsBatch batch;
        TRegistry reg(HKEY_LOCAL_MACHINE);
        EXPECT_TRUE(reg.OpenKey(kKey, true));
        for (int i = 0; i < kWerte; ++i)
            reg.WriteString(Format("Wert%03d", i), wert(i, "neu"));
        batch.Finish();
        return std::string("geschrieben");
    };
    if (const std::string ordner = traced::Task(); !ordner.empty()) {
        ASSERT_TRUE(BecomeUser(praxis::kKollege));
        inOrdner(ordner);
        traced::Answer(stapel());
        return;
    }
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const auto anfangen = [&] {
        std::string text =
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Kestrel\\Test]\r\n";
        for (int i = 0; i < kWerte; ++i)
            text += Format("\"Wert%03d\"=\"%s\"\r\n", i, wert(i, "alt"));
        ordner.Put("HKEY_LOCAL_MACHINE.reg", text, 0664);
    };
    // The batch as the user reads it: "alt", "neu", or what the read raised;
    // with the administrator's value where there is one.
    const auto lesen = [&](const TestUser& user) {
        return AsOtherUser(user, [&] {
            inOrdner(ordner.Path());
            try {
                TRegistry reg(HKEY_LOCAL_MACHINE);
                if (!reg.OpenKeyReadOnly(kKey))
                    return std::string("kein Schlüssel");
                int alte = 0, neue = 0;
                for (int i = 0; i < kWerte; ++i) {
                    const std::string w = reg.ReadString(Format("Wert%03d", i));
                    alte += w == wert(i, "alt");
                    neue += w == wert(i, "neu");
                }
                std::string stand = alte == kWerte ? "alt"
                                    : neue == kWerte
                                        ? "neu"
                                        : Format("gemischt: %d alt, %d neu", alte, neue);
                if (reg.ValueExists("Andere"))
                    stand += " mit " + reg.ReadString("Andere");
                for (const TRestoredSave& save : TakeRestoredSaves())
                    stand += save.writtenBack ? ", wiederhergestellt" : ", gelesen";
                return stand;
            } catch (const ERegistryException& e) {
                return "Fehler: " + e.Message();
            }
        });
    };
    anfangen();
    const traced::TRun lauf = traced::Run(ordner.Path());
    ASSERT_EQ(lauf.answer, "geschrieben");
    const std::vector<traced::TCall> stellen = traced::CallsIn(lauf.log, {ordner.Path()});
    ASSERT_GE(stellen.size(), 8u);
    const std::string kopien = praxis::KopienOrdner(praxis::kKollege);
    int zurueck = 0;
    for (const traced::TCall& stelle : stellen) {
        SCOPED_TRACE(stelle.line);
        anfangen();
        EXPECT_TRUE(traced::Run(ordner.Path(), traced::KillAt(stelle)).killed);
        const bool cut = FileStateOf(ReadFileBytes(ordner.File("HKEY_LOCAL_MACHINE.reg"))).CutOff();
        zurueck += cut;
        if (zurueck % 2)
            std::filesystem::remove_all(kopien);
        const std::string gelesen = lesen(praxis::kVerwalter);
        EXPECT_EQ(gelesen, cut ? "alt, wiederhergestellt" : gelesen.substr(0, 3)) << gelesen;
        EXPECT_TRUE(gelesen.rfind("alt", 0) == 0 || gelesen == "neu") << gelesen;
        const std::string andere = AsOtherUser(praxis::kVerwalter, [&] {
            inOrdner(ordner.Path());
            TRegistry reg(HKEY_LOCAL_MACHINE);
            EXPECT_TRUE(reg.OpenKey(kKey, true));
            reg.WriteString("Andere", "vom Verwalter");
            return std::string("gespeichert");
        });
        EXPECT_EQ(andere, "gespeichert");
        EXPECT_EQ(lesen(praxis::kKollege), gelesen.substr(0, 3) + " mit vom Verwalter");
        std::error_code ec;
        EXPECT_TRUE(std::filesystem::is_empty(kopien, ec) || !std::filesystem::exists(kopien))
            << "a copy is left behind";
    }
    EXPECT_GE(zurueck, 4);
    std::cerr << "killed at " << stellen.size() << " points: " << zurueck
              << " cut off and put back elsewhere, each keeping the other's value\n";
}
