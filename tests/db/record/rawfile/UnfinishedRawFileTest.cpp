// Raw files marked unfinished while they are made and stored, and the sweep
// of the raw-data folder that settles those whose owners are certainly gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "db/RecordProbes.h"
#include "db/record/rawfile/RawFolderSweep.h"
#include "db/record/rawfile/UnfinishedRawFile.h"
#include "platform/rtl/Exception.h"
#include "platform/sys/Files.h"
#include "platform/sys/TempFiles.h"
#include "support/GrowMemory.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/TempDir.h"
#include "support/TmpDirScope.h"
#include "support/WaitingChild.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

constexpr const char* kFinal = "LZR20240603080000a1b2c3d4.LZE";
// The marks of two databases that share a raw-data folder.
constexpr const char* kDatenbank = "0123456789abcdef";
// Like the mark above, sixteen lower-case hex digits; the parser turns down capitals and a
// fifteen-digit mark.
constexpr const char* kAndereDatenbank = "fedcba9876543210";

// Handed to SweepRawFolder as the callback that tells which database is being asked.
std::string DieseDatenbank()
{
    return kDatenbank;
}

// The file's modification time set to now minus age.
void Age(const std::string& path, std::chrono::seconds age)
{
    const auto when = Clock::now() - age;
    // Whole seconds are enough, since the ages used here are hours apart. The same time is set for
    // access and modification.
    const timespec t{Clock::to_time_t(when), 0};
    const timespec times[2] = {t, t};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Answers that no row names the file, the answer under which a sweep may remove the most.
bool KeineZeile(const std::string&)
{
    return false;
}

std::chrono::seconds AgeOf(const std::string& path)
{
    struct stat st {};
    // A file that cannot be read counts as infinitely old, so a check for a fresh sign of life
    // fails instead of passing by accident.
    if (::stat(path.c_str(), &st) != 0)
        return std::chrono::seconds::max();
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() -
                                                            Clock::from_time_t(st.st_mtime));
}

// Gives the same host, process id and start under a different boot. The second value is needed for
// a mark that already carries the first, which would otherwise come back unchanged.
TProcessMark OtherBoot(TProcessMark mark)
{
    mark.boot = mark.boot == "000000000000" ? "000000000001" : "000000000000";
    return mark;
}

}  // namespace

TEST(UnfinishedRawFile, NameCarriesFinalNameOwnerAndDatabase)
{
    const TProcessMark owner{"ws-01", "0123456789ab", 4711, 99};
    // Without a database its part is left out together with its tilde, so both forms of the name
    // must parse back to what they were made from.
    for (const std::string database : {"", kDatenbank}) {
        const std::string name = UnfinishedRawFileName(kFinal, owner, database);
        EXPECT_EQ(name, std::string(kFinal) + "~ws-01~0123456789ab~4711~99" +
                            (database.empty() ? "" : "~" + database) + ".part");
        const auto parsed = ParseUnfinishedRawFileName(name);
        ASSERT_TRUE(parsed) << name;
        EXPECT_EQ(parsed->finalName, kFinal);
        EXPECT_EQ(parsed->owner, owner);
        EXPECT_EQ(parsed->database, database);
    }
    // Each name breaks one rule: no mark at all, an empty final name, no ".part" ending, a missing
    // start value, an empty database after its tilde, or a database mark in capitals or one digit
    // short. In the last one the database stands where the start value belongs, so it must not be
    // read as an owner without a start.
    for (const std::string& other : std::vector<std::string>(
             {std::string(kFinal), std::string(kFinal) + ".part",
              "~ws-01~0123456789ab~4711~99.part",
              std::string(kFinal) + "~ws-01~0123456789ab~4711~99",
              std::string(kFinal) + "~ws-01~0123456789ab~4711.part",
              std::string(kFinal) + "~ws-01~0123456789ab~4711~99~.part",
              std::string(kFinal) + "~ws-01~0123456789ab~4711~99~0123456789ABCDEF.part",
              std::string(kFinal) + "~ws-01~0123456789ab~4711~99~0123456789abcde.part",
              std::string(kFinal) + "~ws-01~0123456789ab~4711~0123456789abcdef.part"}))
        EXPECT_FALSE(ParseUnfinishedRawFileName(other)) << other;
}

TEST(UnfinishedRawFile, FinishGivesTheFinalNameAndAFileNeverFinishedGoes)
{
    TempDir dir;
    const std::string final = dir.File(kFinal);
    std::string unfinished;
    {
        // The constructor already creates the empty file under its unfinished name; the final name
        // does not appear before Finish.
        TUnfinishedRawFile f(final);
        unfinished = f.Path();
        EXPECT_EQ(unfinished, dir.File(UnfinishedRawFileName(kFinal, ThisProcessMark())));
        EXPECT_TRUE(FileExists(unfinished));
        EXPECT_FALSE(FileExists(final));
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before Finish renames it.
        std::ofstream(unfinished) << "Signal";
        f.Finish();
        EXPECT_TRUE(f.Finished());
        EXPECT_EQ(f.Path(), final);
        EXPECT_FALSE(FileExists(unfinished));
    }
    // Read after the object is gone: its destructor must leave a finished file alone.
    EXPECT_EQ(ReadFileBytes(final), "Signal");
    {
        // Neither finished nor published, so the destructor removes the file at the end of this
        // block.
        TUnfinishedRawFile f(dir.File("LZR20240603090000b1b2c3d4.LZE"));
        unfinished = f.Path();
    }
    EXPECT_FALSE(FileExists(unfinished));
    EXPECT_FALSE(FileExists(dir.File("LZR20240603090000b1b2c3d4.LZE")));
}

TEST(UnfinishedRawFile, NeverReplacesAFileOfTheFinalName)
{
    TempDir dir;
    const std::string final = dir.File(kFinal);
    std::ofstream(final) << "gespeichert";
    TUnfinishedRawFile f(final);
    EXPECT_THROW(f.Finish(), EFCreateError);
    // A failed Finish changes nothing: the object still owns its unfinished file, and the data can
    // still be read there.
    EXPECT_FALSE(f.Finished());
    EXPECT_TRUE(FileExists(f.Path()));
    EXPECT_EQ(ReadFileBytes(final), "gespeichert");
    // A second one for the same name cannot be made while this one is there.
    EXPECT_THROW(TUnfinishedRawFile{final}, EFCreateError);
    EXPECT_THROW(TUnfinishedRawFile{dir.File("fehlt/") + kFinal}, EFCreateError);
}

// A raw-data folder that takes no new file: the error names the raw file
// and why, not the unfinished name, and nothing is left there.
TEST(UnfinishedRawFile, ARefusedFileIsToldByTheRawFileAndWhy)
{
    TempDir dir;
    const std::string fehlt = dir.File("fehlt/") + kFinal;
    try {
        TUnfinishedRawFile f(fehlt);
        // Reached only if the constructor did not throw. The try block is used instead of
        // EXPECT_THROW because the message itself is compared.
        ADD_FAILURE() << "made in a missing folder";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Die Rohdatendatei " + fehlt + " kann nicht erstellt werden: Der " +
                                   "Ordner " + dir.File("fehlt") + " ist nicht vorhanden.");
    }
    // The first half runs for everyone; the rest has to switch to another user, which needs root.
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    // Mode 0755 lets other users enter and list the folder but not create files in it.
    const PracticeFolder ordner(0755);
    const std::string final = ordner.File(kFinal);
    // An exception in the other user's run comes back as text after "Ausnahme: ". Had the file
    // been made, its path would be returned here and the comparison would fail.
    EXPECT_EQ(AsOtherUser(praxis::kKollege,
                          [&] {
                              TUnfinishedRawFile f(final);
                              return f.Path();
                          }),
              "Ausnahme: Die Rohdatendatei " + final + " kann nicht erstellt werden: Der Ordner " +
                  ordner.Path() + " erlaubt diesem Benutzer nicht, Dateien anzulegen.");
    EXPECT_TRUE(std::filesystem::is_empty(ordner.Path()));
}

// Where the file system has no no-replace rename (some network shares), the
// file is renamed only onto a name that is free.
TEST(UnfinishedRawFile, WithoutNoReplaceRenameNeverReplacesAFileOfTheFinalName)
{
    // Sets the switch for this test only. The destructor resets it on every way out of the test,
    // an exception included; otherwise later tests would run on the fallback as well.
    struct Unsupported {
        Unsupported() { NoReplaceRenameUnsupported() = true; }
        ~Unsupported() { NoReplaceRenameUnsupported() = false; }
    } unsupported;
    TempDir dir;
    const std::string taken = dir.File(kFinal);
    std::ofstream(taken) << "gespeichert";
    TUnfinishedRawFile refused(taken);
    std::ofstream(refused.Path()) << "Signal";
    try {
        refused.Finish();
        ADD_FAILURE() << "finished over " << taken;
    } catch (const EFCreateError& e) {
        // The expected text is taken from strerror at run time, so the check does not depend on
        // the wording of the system's messages.
        EXPECT_NE(std::string(e.what()).find(std::strerror(EEXIST)), std::string::npos) << e.what();
    }
    // The refusal must leave both files as they were: the new data under the unfinished name, the
    // old data under the final one.
    EXPECT_FALSE(refused.Finished());
    EXPECT_EQ(ReadFileBytes(refused.Path()), "Signal");
    EXPECT_EQ(ReadFileBytes(taken), "gespeichert");

    TUnfinishedRawFile accepted(dir.File("LZR20240603090000b1b2c3d4.LZE"));
    std::ofstream(accepted.Path()) << "Signal";
    accepted.Finish();
    EXPECT_TRUE(accepted.Finished());
    EXPECT_EQ(ReadFileBytes(accepted.FinalPath()), "Signal");
}

TEST(UnfinishedRawFile, PublishedFileIsFoundUnderItsFinalNameAndStaysUntilSettled)
{
    TempDir dir;
    const std::string final = dir.File(kFinal);
    // Published, the unfinished name records the database.
    const std::string unfinished =
        dir.File(UnfinishedRawFileName(kFinal, ThisProcessMark(), kDatenbank));
    // Makes a fresh published file and hands over its owner, so each use below decides how it
    // ends. Called as a temporary, the object is destroyed at the end of that statement.
    const auto published = [&] {
        auto f = std::make_unique<TUnfinishedRawFile>(final);
        std::ofstream(f->Path()) << "Signal";
        f->Publish(kDatenbank);
        EXPECT_TRUE(f->Pending());
        // Path already gives the final name, although the unfinished name still exists beside it
        // until the file is settled.
        EXPECT_EQ(f->Path(), final);
        EXPECT_EQ(ReadFileBytes(final), "Signal");
        EXPECT_TRUE(FileExists(unfinished));
        return f;
    };
    // Stored: the final name alone is left.
    published()->Finish();
    EXPECT_EQ(ReadFileBytes(final), "Signal");
    EXPECT_FALSE(FileExists(unfinished));
    // Publish refuses a taken final name, so the file must go before the next one is published.
    DeleteFile(final);
    // Not stored: both names go.
    published()->Discard();
    EXPECT_FALSE(FileExists(final));
    EXPECT_FALSE(FileExists(unfinished));
    // Outcome open: both names stay for the sweep.
    published().reset();
    // Destroying a pending object removes nothing, unlike destroying one that was never published:
    // a row may already name the file.
    EXPECT_EQ(ReadFileBytes(final), "Signal");
    EXPECT_TRUE(FileExists(unfinished));
    DeleteFile(final);
    DeleteFile(unfinished);

    // The final name taken: nothing is published, and the file never
    // published goes with its object.
    std::ofstream(final) << "gespeichert";
    {
        TUnfinishedRawFile f(final);
        EXPECT_THROW(f.Publish(kDatenbank), EFCreateError);
        EXPECT_FALSE(f.Pending());
        // Path must still be an unfinished name after the failed Publish; whether it already
        // carries the database is left open.
        EXPECT_TRUE(ParseUnfinishedRawFileName(ExtractFileName(f.Path()))) << f.Path();
        EXPECT_TRUE(FileExists(f.Path()));
    }
    EXPECT_EQ(EntryNames(dir.Path()), std::vector<std::string>{kFinal});
    EXPECT_EQ(ReadFileBytes(final), "gespeichert");
}

// Made for a database, the name records it from the start; publishing
// for another database records that one.
TEST(UnfinishedRawFile, NameRecordsTheDatabaseFromItsCreationOn)
{
    TempDir dir;
    const std::string final = dir.File(kFinal);
    // The first pass publishes for the database the file was made for, so the unfinished name
    // stays the same. The second publishes for another one, so the mark in the name has to change.
    for (const char* publishedFor : {kDatenbank, kAndereDatenbank}) {
        SCOPED_TRACE(publishedFor);
        const std::string made =
            dir.File(UnfinishedRawFileName(kFinal, ThisProcessMark(), kDatenbank));
        const std::string published =
            dir.File(UnfinishedRawFileName(kFinal, ThisProcessMark(), publishedFor));
        {
            TUnfinishedRawFile f(final, kDatenbank);
            EXPECT_EQ(f.Path(), made);
            std::ofstream(f.Path()) << "Signal";
            f.Publish(publishedFor);
            // Exactly two entries: when the mark changes, the name from the creation must be gone
            // and not remain as a third.
            EXPECT_EQ(EntryNames(dir.Path()),
                      (std::vector<std::string>{kFinal, ExtractFileName(published)}));
            EXPECT_EQ(ReadFileBytes(published), "Signal");
            f.Discard();
        }
        EXPECT_TRUE(EntryNames(dir.Path()).empty());
    }
    // A malformed mark is refused before a file is created, as the empty folder shows. Its name
    // could not be parsed again, so no sweep could ever settle it.
    EXPECT_THROW(TUnfinishedRawFile(final, "0123456789ABCDEF"), std::invalid_argument);
    EXPECT_TRUE(EntryNames(dir.Path()).empty());
}

TEST(UnfinishedRawFile, PublishedFileIsSettledByWhetherARowNamesIt)
{
    TempDir dir;
    const std::string final = dir.File(kFinal);
    const std::string unfinished =
        dir.File(UnfinishedRawFileName(kFinal, ThisProcessMark(), kDatenbank));
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> rowNamesFile;
        // True means stored and finished, false not stored and discarded, and empty that the
        // outcome is still open.
        std::optional<bool> stored;
    };
    const Case cases[] = {
        {"row", [](const std::string& name) { return name == kFinal; }, true},
        {"no row", [](const std::string&) { return false; }, false},
        {"database away",
         [](const std::string&) -> bool { throw std::runtime_error("keine Verbindung"); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TUnfinishedRawFile f(final);
            std::ofstream(f.Path()) << "Signal";
            // Before Publish there is nothing to settle, so the answer is empty even where the
            // lookup would say yes or throw.
            EXPECT_EQ(f.Settle(c.rowNamesFile), std::nullopt);  // not published yet
            f.Publish(kDatenbank);
            EXPECT_EQ(f.Settle(c.rowNamesFile), c.stored);
            // This asks whether the optional is empty, not whether its value is false: after "no
            // row" stored holds false, and the file is no longer pending.
            EXPECT_EQ(f.Pending(), !c.stored);
        }
        // An empty optional differs from false, so the final name is expected both for a stored
        // file and for an open outcome. Only a definite no removes it.
        EXPECT_EQ(FileExists(final), c.stored != false);
        EXPECT_EQ(FileExists(unfinished), !c.stored);
        // The open case leaves both names behind, and they would block the next file of the same
        // name.
        DeleteFile(final);
        DeleteFile(unfinished);
    }
}

TEST(UnfinishedRawFile, OwnerRenewsItsSignOfLife)
{
    TempDir dir;
    TUnfinishedRawFile f(dir.File(kFinal));
    // Makes the file look abandoned for two days; Renew has to bring the modification time back to
    // the present.
    Age(f.Path(), 48h);
    f.Renew();
    EXPECT_LT(AgeOf(f.Path()), 1h);

    // While it lives, the object renews by itself.
    TUnfinishedRawFile often(dir.File("LZR20240603090000b1b2c3d4.LZE"), {}, 1ms);
    Age(often.Path(), 48h);
    // Waits for the 1 ms renewal by polling, for at least ten seconds on a slow machine, and stops
    // as soon as the file is fresh.
    for (int i = 0; i < 10000 && AgeOf(often.Path()) > 1h; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_LT(AgeOf(often.Path()), 1h);
}

TEST(RawFolderSweep, SettlesOnlyUnfinishedFilesWhoseOwnerIsCertainlyGone)
{
    TempDir dir;
    const TProcessMark self = ThisProcessMark();
    // A real second process that stays alive during the sweep. It reports its own mark, since the
    // start value cannot be known from outside.
    WaitingChild running([] { return ThisProcessMark().Text(); });
    WaitingChild killed([] { return ThisProcessMark().Text(); });
    const TProcessMark alive = *ParseProcessMark(running.Line());
    const TProcessMark dead = *ParseProcessMark(killed.Line());
    // Killed only after its mark has been read, so dead names a process that did run on this host
    // in this boot.
    killed.Kill();
    TProcessMark reused = alive;  // a running process's id, but another start
    // Process ids are reused by the system. The start value tells the two apart: same id, other
    // start, so the recorded owner is gone.
    reused.start += 1;
    // A process on another host cannot be looked up from here, so the age of its file has to
    // decide.
    const TProcessMark otherHost{"anderer-pc", "0123456789ab", 42, 7};

    struct Case {
        const char* what;
        std::string name;
        std::chrono::seconds age;
        bool removed;
    };
    // Numbers the names so that cases with the same owner get different files. It is used nine
    // times, from 0 to 8, so it stays one digit.
    int n = 0;
    const auto unfinished = [&](const TProcessMark& owner) {
        return UnfinishedRawFileName("LZR2024060308000" + std::to_string(n++) + "a1b2c3d4.LZE",
                                     owner, kDatenbank);
    };
    // Where the owner can be checked, age does not count: a running one keeps its file after 72
    // hours, a dead one loses it at once. For another host or boot, 23 hours is still fresh and 25
    // is stale, so the limit lies between them. A name without a valid mark stays however old it
    // is.
    const Case cases[] = {
        {"final name, old", kFinal, 72h, false},
        {"this process", unfinished(self), 72h, false},
        {"running process", unfinished(alive), 72h, false},
        {"process gone", unfinished(dead), 0s, true},
        {"id used again", unfinished(reused), 0s, true},
        {"other host, fresh", unfinished(otherHost), 23h, false},
        {"other host, stale", unfinished(otherHost), 25h, true},
        {"earlier boot, fresh", unfinished(OtherBoot(self)), 1h, false},
        {"earlier boot, stale", unfinished(OtherBoot(dead)), 25h, true},
        {"no mark", "LZR20240603080000a1b2c3d4.LZE.part", 72h, false},
        {"bad mark", "LZR20240603080000a1b2c3d4.LZE~x~y.part", 72h, false},
    };
    for (const Case& c : cases) {
        std::ofstream(dir.File(c.name)) << "Signal";
        // Has to come after the writing, which would set the modification time to now again.
        Age(dir.File(c.name), c.age);
    }
    // A folder named like a leftover is not a raw file.
    const std::string folder = dir.File(unfinished(dead));
    std::filesystem::create_directory(folder);

    // Counted from the table, so a new case needs no change here; at present four files go.
    int expected = 0;
    for (const Case& c : cases)
        expected += c.removed;
    EXPECT_EQ(SweepRawFolder(dir.Path(), DieseDatenbank, KeineZeile), expected);
    for (const Case& c : cases)
        EXPECT_EQ(FileExists(dir.File(c.name)), !c.removed) << c.what;
    EXPECT_TRUE(DirectoryExists(folder));
    // A missing folder is no error for a sweep; there is simply nothing to settle.
    EXPECT_EQ(SweepRawFolder(dir.File("fehlt"), DieseDatenbank, KeineZeile), 0);
}

TEST(RawFolderSweep, FinishesAFileARowNamesAndRemovesOneNoRowNames)
{
    TempDir dir;
    WaitingChild killed([] { return ThisProcessMark().Text(); });
    const TProcessMark dead = *ParseProcessMark(killed.Line());
    killed.Kill();

    // What stands under the final name before the sweep: nothing, a second name of the same file
    // as after Publish, or a different file that took the name.
    enum class FinalName { None, SameFile, OtherFile };
    struct Case {
        const char* what;
        FinalName finalName;
        bool row;
        int left;             // files left of the two names: 0, 1 or 2
        const char* atFinal;  // content under the final name afterwards, "" none
    };
    const Case cases[] = {
        {"unfinished, row", FinalName::None, true, 1, "Signal"},
        {"unfinished, no row", FinalName::None, false, 0, ""},
        {"published, row", FinalName::SameFile, true, 1, "Signal"},
        {"published, no row", FinalName::SameFile, false, 0, ""},
        {"other file under the final name, no row", FinalName::OtherFile, false, 1, "anderes"},
        {"other file under the final name, row", FinalName::OtherFile, true, 2, "anderes"},
    };
    std::vector<std::string> rows;
    std::vector<std::pair<std::string, std::string>> names;  // final, unfinished
    int n = 0;
    for (const Case& c : cases) {
        const std::string final = "LZR2024060308000" + std::to_string(n++) + "a1b2c3d4.LZE";
        const std::string unfinished = UnfinishedRawFileName(final, dead, kDatenbank);
        std::ofstream(dir.File(unfinished)) << "Signal";
        // A hard link gives one file two names, the state Publish leaves when its owner dies
        // before settling.
        if (c.finalName == FinalName::SameFile)
            std::filesystem::create_hard_link(dir.File(unfinished), dir.File(final));
        if (c.finalName == FinalName::OtherFile)
            std::ofstream(dir.File(final)) << "anderes";
        if (c.row)
            rows.push_back(final);
        names.emplace_back(final, unfinished);
    }
    // While the database cannot be asked, nothing is touched.
    const auto away = [](const std::string&) -> bool { throw std::runtime_error("weg"); };
    // The lookup throws for each file. The sweep must take that as no answer, neither as "no row"
    // nor as an error of its own.
    EXPECT_EQ(SweepRawFolder(dir.Path(), DieseDatenbank, away), 0);
    for (const auto& [final, unfinished] : names)
        EXPECT_TRUE(FileExists(dir.File(unfinished))) << unfinished;

    const auto rowNamesFile = [&](const std::string& name) {
        return std::find(rows.begin(), rows.end(), name) != rows.end();
    };
    // Five of the six are settled. The last stays because a row names the file but other content
    // holds the final name: finishing would overwrite that content, and removing would lose the
    // data.
    EXPECT_EQ(SweepRawFolder(dir.Path(), DieseDatenbank, rowNamesFile), 5);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const auto& [final, unfinished] = names[i];
        SCOPED_TRACE(c.what);
        // Adds two truth values, giving the number of names left: 0, 1 or 2.
        EXPECT_EQ(FileExists(dir.File(final)) + FileExists(dir.File(unfinished)), c.left);
        EXPECT_EQ(FileExists(dir.File(final)) ? ReadFileBytes(dir.File(final)) : "", c.atFinal);
    }
}

// Two databases share the folder. Finishing a file loses nothing: a sweep
// finishes every file a row of the database it asks names, whatever its
// name records (a database moved or renamed since, or a file left by a
// build before the names recorded databases). It removes only the files
// that record the database it asks.
TEST(RawFolderSweep, RemovesOnlyTheFilesOfTheDatabaseItAsksAndFinishesEveryFileItsRowsName)
{
    TempDir dir;
    WaitingChild killed([] { return ThisProcessMark().Text(); });
    const TProcessMark dead = *ParseProcessMark(killed.Line());
    killed.Kill();

    // Both is the state before settling, Final a finished file, None a removed one.
    enum class Left { Both, Final, None };  // the names of the file left
    struct Case {
        const char* what;
        const char* database;  // recorded in the name, "" none
        bool row;              // a row of this database names the file
        bool otherRow;         // a row of the other database names it
        // The three expectations build on each other: the sweeps run in this order over the same
        // folder, so a file settled by one stays settled in the next.
        Left unknown;          // while this database's mark is unknown
        Left asked;            // after a sweep asking this database
        Left other;            // after a sweep asking the other one
    };
    const Case cases[] = {
        {"this database, stored", kDatenbank, true, false, Left::Final, Left::Final, Left::Final},
        {"this database, not stored", kDatenbank, false, false, Left::Both, Left::None, Left::None},
        {"other database, not stored", kAndereDatenbank, false, false, Left::Both, Left::Both,
         Left::None},
        {"other mark, a row of this database names it", kAndereDatenbank, true, false, Left::Final,
         Left::Final, Left::Final},
        {"no database recorded, stored here", "", true, false, Left::Final, Left::Final,
         Left::Final},
        {"no database recorded, stored in the other", "", false, true, Left::Both, Left::Both,
         Left::Final},
        {"no database recorded, stored nowhere", "", false, false, Left::Both, Left::Both,
         Left::Both},
    };
    std::vector<std::string> rows, otherRows;
    std::vector<std::pair<std::string, std::string>> names;  // final, unfinished
    int n = 0;
    for (const Case& c : cases) {
        const std::string final = "LZR2024060308000" + std::to_string(n++) + "a1b2c3d4.LZE";
        const std::string unfinished = UnfinishedRawFileName(final, dead, c.database);
        std::ofstream(dir.File(unfinished)) << "Signal";
        // All files start as published, so finishing only drops the unfinished name and removing
        // has to drop both.
        std::filesystem::create_hard_link(dir.File(unfinished), dir.File(final));
        if (c.row)
            rows.push_back(final);
        if (c.otherRow)
            otherRows.push_back(final);
        names.emplace_back(final, unfinished);
    }
    const auto named = [](const std::vector<std::string>& in) {
        // The inner lambda keeps a reference to the list, so the list must outlive the sweep; rows
        // and otherRows do.
        return [&in](const std::string& name) {
            return std::find(in.begin(), in.end(), name) != in.end();
        };
    };
    // Takes a pointer to one of the three expectation columns, so one loop serves the check after
    // each sweep.
    const auto check = [&](Left Case::*after) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].what);
            const auto& [final, unfinished] = names[i];
            const Left left = cases[i].*after;
            EXPECT_EQ(FileExists(dir.File(unfinished)), left == Left::Both);
            EXPECT_EQ(FileExists(dir.File(final)), left != Left::None);
            if (left != Left::None) {
                EXPECT_EQ(ReadFileBytes(dir.File(final)), "Signal");
            }
        }
    };

    const auto away = []() -> std::string { throw std::runtime_error("keine Verbindung"); };
    // Finishing needs only a row, not the mark, so the three files named in rows are settled.
    // Nothing is removed, because no file can be shown to belong to this database.
    EXPECT_EQ(SweepRawFolder(dir.Path(), away, named(rows)), 3);
    check(&Case::unknown);

    // Four unfinished files remain for this sweep, yet the mark is asked for only once.
    int asked = 0;
    const auto database = [&] {
        ++asked;
        return std::string(kDatenbank);
    };
    // Only the file that records this database and has no row is removed. Those recording the
    // other database or none stay, since their rows may be elsewhere.
    EXPECT_EQ(SweepRawFolder(dir.Path(), database, named(rows)), 1);
    EXPECT_EQ(asked, 1);
    check(&Case::asked);

    // One file is removed because it records the other database and has no row there; one without
    // a mark is finished because a row there names it. The file with neither mark nor row is left
    // by all three sweeps.
    EXPECT_EQ(SweepRawFolder(
                  dir.Path(), [] { return std::string(kAndereDatenbank); }, named(otherRows)),
              2);
    check(&Case::other);
}

// An owner whose size changes while it works still runs: a sweep started
// meanwhile leaves its unfinished raw file and its temporary copy.
TEST(RawFolderSweep, LeavesTheFilesOfAnOwnerThatGrowsWhileItWorks)
{
    TempDir raw, tmp;
    // Sends temporary files to a folder of this test, so the clean-up below touches no others.
    TmpDirScope tmpDir(tmp.Path());
    // Declared outside the lambda so that the child's object lives on after the lambda returns;
    // inside, its destructor would remove the file at once. In this process it stays empty and
    // removes nothing.
    std::optional<TUnfinishedRawFile> unfinished;  // made in the child alone
    WaitingChild owner([&] {
        unfinished.emplace(raw.File(kFinal));
        const std::string copy = MakeTempFileName("EDB");
        std::ofstream(copy) << "Signal";
        GrowMemory(64);
        // Both paths come back as one text, split again at the line break below.
        return unfinished->Path() + "\n" + copy;
    });
    const std::size_t at = owner.Line().find('\n');
    ASSERT_NE(at, std::string::npos) << owner.Line();
    const std::string part = owner.Line().substr(0, at), copy = owner.Line().substr(at + 1);
    ASSERT_TRUE(FileExists(part));
    ASSERT_TRUE(FileExists(copy));

    // The lookup says no row, so only the running owner protects the file.
    EXPECT_EQ(SweepRawFolder(raw.Path(), DieseDatenbank, KeineZeile), 0);
    RemoveTempLeftovers(UserTempDirectory());
    EXPECT_TRUE(FileExists(part));
    EXPECT_TRUE(FileExists(copy));

    // Once the owner is gone, both are settled.
    owner.Kill();
    // Now a row names the raw file, so the sweep finishes it instead of removing it. The temporary
    // copy has no such claim and goes.
    const auto stored = [](const std::string& name) { return name == kFinal; };
    EXPECT_EQ(SweepRawFolder(raw.Path(), DieseDatenbank, stored), 1);
    RemoveTempLeftovers(UserTempDirectory());
    EXPECT_FALSE(FileExists(part));
    EXPECT_TRUE(FileExists(raw.File(kFinal)));
    EXPECT_FALSE(FileExists(copy));
}
