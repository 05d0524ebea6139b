// A file replaced whole: through a link its target, with the permission
// bits, owner, group and access list it had; a folder or a fifo is no file
// to replace. Where the folder takes no new file, the file is written over
// where it is, and a full disk still leaves it whole. A save killed on the
// way leaves a file the next save removes. The calls a save makes on the
// disk, in order, as strace sees them.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"
#include "platform/sys/Files.h"
#include "support/FileSizeLimit.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/PrivateRamFs.h"
#include "support/TempDir.h"
#include "support/WaitingChild.h"

namespace {

namespace fs = std::filesystem;

TEST(ReplaceFile, KeepsTheFilesPermissionsAndALinksTarget)
{
    TempDir dir;
    const std::string datei = dir.File("buch.dat");
    ReplaceFile(datei, "neu");
    EXPECT_EQ(ReadFileBytes(datei), "neu");
    EXPECT_EQ(fs::status(datei).permissions(), fs::perms(0644));

    fs::permissions(datei, fs::perms(0640));
    ReplaceFile(datei, "zweites");
    EXPECT_EQ(ReadFileBytes(datei), "zweites");
    EXPECT_EQ(fs::status(datei).permissions(), fs::perms(0640));

    const std::string link = dir.File("verweis.dat");
    fs::create_symlink("buch.dat", link);
    ReplaceFile(link, "durch den Verweis");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(datei), "durch den Verweis");
    EXPECT_EQ(fs::status(datei).permissions(), fs::perms(0640));

    // A link to a file not there yet makes the file.
    const std::string offen = dir.File("offen.dat");
    fs::create_symlink("neu.dat", offen);
    ReplaceFile(offen, "angelegt");
    EXPECT_TRUE(fs::is_symlink(offen));
    EXPECT_EQ(ReadFileBytes(dir.File("neu.dat")), "angelegt");
}

TEST(ReplaceFile, WhatIsNoFileStays)
{
    TempDir dir;
    const std::string ordner = dir.File("ordner");
    fs::create_directory(ordner);
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& pfad : {ordner, fifo}) {
        SCOPED_TRACE(pfad);
        EXPECT_THROW(ReplaceFile(pfad, "x"), EFCreateError);
    }
    EXPECT_TRUE(fs::is_directory(ordner));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 2);
}

// What a save answers: "gespeichert", or the exception's kind and message.
std::string Speichern(const std::string& path, const std::string& bytes)
{
    try {
        ReplaceFile(path, bytes);
        return "gespeichert";
    } catch (const EFCreateError& e) {
        return "EFCreateError: " + e.Message();
    } catch (const EWriteError& e) {
        return "EWriteError: " + e.Message();
    }
}

std::set<std::string> Inhalt(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string Attribut(const std::string& path, const char* name)
{
    std::string value(4096, '\0');
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    return n < 0 ? "fehlt" : value.substr(0, std::size_t(n));
}

// A practice that lets its users change the data files but create none
// beside them: a save writes the file over where it is and keeps its
// owner; a full disk leaves it whole, also on a file system that reserves
// no room, where the reservation is written; a reader keeps it from being
// written over; where the file is missing or this user may not change it,
// the answer says so and names the file.
TEST(ReplaceFile, WritesOverTheFileWhereTheFolderTakesNoNewOne)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const PrivateRamFs ohneReservierung;
    if (ohneReservierung.Path().empty())
        std::cerr << "ramfs: this system lets the test mount none, the test runs in the "
                     "temporary folder only\n";
    std::vector<std::string> orte = {""};
    if (!ohneReservierung.Path().empty())
        orte.push_back(ohneReservierung.Path());
    for (const std::string& unter : orte) {
        SCOPED_TRACE(unter.empty() ? "temp folder" : unter);
        const PracticeFolder ordner(0755, unter);
        const std::string alt = "der alte Inhalt, länger als der neue";
        const std::string datei = ordner.Put("buch.dat", alt);
        const auto alsKollege = [](const std::string& path, const std::string& bytes) {
            return AsOtherUser(praxis::kKollege, [&] { return Speichern(path, bytes); });
        };

        EXPECT_EQ(alsKollege(datei, "neu"), "gespeichert");
        EXPECT_EQ(ReadFileBytes(datei), "neu");
        const std::string lang(5000, 'l');
        EXPECT_EQ(alsKollege(datei, lang), "gespeichert");
        EXPECT_EQ(ReadFileBytes(datei), lang);
        struct stat st {};
        ASSERT_EQ(::stat(datei.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, praxis::kVerwalter.uid);
        EXPECT_EQ(st.st_gid, praxis::kGruppe);
        EXPECT_EQ(st.st_mode & 07777, 0660u);

        const std::string voll = AsOtherUser(praxis::kKollege, [&] {
            const FileSizeLimit grenze(2 * lang.size());
            return Speichern(datei, std::string(20000, 'v'));
        });
        EXPECT_EQ(voll.rfind("EWriteError: Datei " + datei + " ", 0), 0u) << voll;
        EXPECT_NE(voll.find(std::strerror(EFBIG)), std::string::npos) << voll;
        EXPECT_TRUE(ReadFileBytes(datei) == lang);

        // While another reads the file, it is not written over.
        {
            const TFileStream leser(datei, fmOpenRead | fmShareDenyWrite);
            EXPECT_EQ(alsKollege(datei, "neu"),
                      "EFCreateError: Datei " + datei + " ist von einem anderen Prozess gesperrt");
        }
        EXPECT_TRUE(ReadFileBytes(datei) == lang);

        const std::string neu = ordner.File("neu.dat");
        const std::string angelegt = alsKollege(neu, "x");
        EXPECT_EQ(angelegt, "EFCreateError: Datei " + neu +
                                " kann nicht erstellt werden: Der Ordner " + ordner.Path() +
                                " erlaubt diesem Benutzer nicht, Dateien anzulegen.");

        const std::string gesperrt = ordner.Put("gesperrt.dat", alt, 0640);
        EXPECT_EQ(
            alsKollege(gesperrt, "neu"),
            "EFCreateError: Datei " + gesperrt +
                " kann nicht geschrieben werden: Dieser Benutzer darf die Datei nicht ändern.");
        EXPECT_EQ(ReadFileBytes(gesperrt), alt);
        EXPECT_EQ(Inhalt(ordner.Path()), (std::set<std::string>{"buch.dat", "gesperrt.dat"}));
    }
}

// A book of the administrator and the practice's group whose access list
// lets a third user in, saved by the group's users, by its owner and by
// root, in a plain and in a setgid folder: it stays the administrator's,
// keeps its group, mode, access list and attributes, and the third user
// still reads and saves it.
TEST(ReplaceFile, KeepsOwnerGroupAndAccessList)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    for (const mode_t modus : {mode_t(0775), mode_t(02775)}) {
        const PracticeFolder ordner(modus);
        const std::string datei = ordner.Put("zuweiser.dat", "angelegt");
        GrantAccess(datei, praxis::kDritter.uid);
        ASSERT_EQ(::setxattr(datei.c_str(), "user.praxis", "Kardiologie", 11, 0), 0);
        const std::string acl = Attribut(datei, "system.posix_acl_access");
        const struct {
            const char* wer;
            const TestUser* benutzer;  // root where null
        } speichernde[] = {
            {"Kollege", &praxis::kKollege},
            {"Verwalter", &praxis::kVerwalter},
            {"root", nullptr},
        };
        for (const auto& s : speichernde) {
            SCOPED_TRACE(std::string(s.wer) + (modus & S_ISGID ? " setgid" : ""));
            const std::string inhalt = std::string("von ") + s.wer;
            EXPECT_EQ(s.benutzer
                          ? AsOtherUser(*s.benutzer, [&] { return Speichern(datei, inhalt); })
                          : Speichern(datei, inhalt),
                      "gespeichert");
            struct stat st {};
            ASSERT_EQ(::stat(datei.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, praxis::kVerwalter.uid);
            EXPECT_EQ(st.st_gid, praxis::kGruppe);
            EXPECT_EQ(st.st_mode & 07777, 0660u);
            EXPECT_TRUE(Attribut(datei, "system.posix_acl_access") == acl);
            EXPECT_EQ(Attribut(datei, "user.praxis"), "Kardiologie");
            EXPECT_EQ(AsOtherUser(praxis::kDritter, [&] { return ReadFileBytes(datei); }), inhalt);
            EXPECT_EQ(
                AsOtherUser(praxis::kDritter, [&] { return Speichern(datei, "vom Dritten"); }),
                "gespeichert");
            EXPECT_EQ(ReadFileBytes(datei), "vom Dritten");
            EXPECT_EQ(Inhalt(ordner.Path()), std::set<std::string>{"zuweiser.dat"});
        }
    }
}

void Anhalten(int)
{
    WaitingChild::HandOver("gehalten");
    for (;;)
        ::pause();
}

// A save in a child process that a full disk stops halfway through
// writing: the child stays there, alive, until it is killed.
std::unique_ptr<WaitingChild> HalbeSpeicherung(const std::string& path)
{
    auto kind = std::make_unique<WaitingChild>([&] {
        ::signal(SIGXFSZ, Anhalten);
        rlimit grenze{};
        ::getrlimit(RLIMIT_FSIZE, &grenze);
        grenze.rlim_cur = 1000;
        ::setrlimit(RLIMIT_FSIZE, &grenze);
        ReplaceFile(path, std::string(100000, 'h'));
        return std::string("durchgelaufen");
    });
    EXPECT_EQ(kind->Line(), "gehalten");
    return kind;
}

std::set<std::string> Ohne(std::set<std::string> a, const std::set<std::string>& b)
{
    for (const std::string& name : b)
        a.erase(name);
    return a;
}

// A save killed before its rename leaves a file beside the book; the next
// save of the book removes it, but neither the file of a save still
// running nor a leftover of another file's save nor any file of another
// name.
TEST(ReplaceFile, RemovesTheLeftoversOfAKilledSave)
{
    TempDir dir;
    const std::string buch = dir.File("buch.dat");
    const std::string anderes = dir.File("buch.alt");
    ReplaceFile(buch, "alt");
    ReplaceFile(anderes, "alt");
    for (const char* name : {"buch.dat.ABC123", "buch.dat.~tmp", "buch.dat.bak", "xbuch.dat"})
        WriteFileAtomic(dir.File(name), "fremd");
    const auto neuSeit = [&](const std::set<std::string>& vorher, const std::string& path) {
        HalbeSpeicherung(path)->Kill();
        const std::set<std::string> neu = Ohne(Inhalt(dir.Path()), vorher);
        EXPECT_EQ(neu.size(), 1u);
        return neu;
    };
    const std::set<std::string> fremd = Inhalt(dir.Path());
    neuSeit(fremd, buch);
    const std::set<std::string> andereReste = neuSeit(Inhalt(dir.Path()), anderes);
    const std::set<std::string> vorher = Inhalt(dir.Path());
    const auto laufend = HalbeSpeicherung(buch);
    const std::set<std::string> laufende = Ohne(Inhalt(dir.Path()), vorher);
    ASSERT_EQ(laufende.size(), 1u);

    ReplaceFile(buch, "neu");
    EXPECT_EQ(ReadFileBytes(buch), "neu");
    std::set<std::string> erwartet = fremd;
    erwartet.insert(andereReste.begin(), andereReste.end());
    erwartet.insert(laufende.begin(), laufende.end());
    EXPECT_EQ(Inhalt(dir.Path()), erwartet);

    laufend->Kill();
    WriteFileAtomic(buch, "neuer");
    EXPECT_EQ(Inhalt(dir.Path()), Ohne(erwartet, laufende));
}

// --- The calls a save makes, as strace sees them ---------------------------------

constexpr const char* kSpurDatei = "ORVANO_SPUR_DATEI";
constexpr const char* kSpurBenutzer = "ORVANO_SPUR_BENUTZER";

// The calls in a strace log on the file, its folder and the file renamed
// over it ("neu"), in order, each as its name and what it was made on;
// repeats of one call in a row count once.
std::vector<std::string> Aufrufe(const std::string& log, const std::string& datei)
{
    // pid, call, and its first argument: a descriptor with its path, or a
    // path (a rename's two).
    static const std::regex zeile(
        R"re(^\d+\s+(\w+)\((?:\d+<([^>]*)>|"([^"]*)"(?:, "([^"]*)")?))re");
    std::vector<std::pair<std::string, std::string>> calls;
    std::string neu;
    std::istringstream in(log);
    for (std::string z; std::getline(in, z);) {
        std::smatch m;
        if (!std::regex_search(z, m, zeile))
            continue;
        const std::string name = m[1].str().rfind("rename", 0) == 0 ? "rename"
                                 : m[1] == "pwrite64"               ? "write"
                                                                    : m[1].str();
        calls.emplace_back(name, m[2].matched ? m[2].str() : m[3].str());
        if (name == "rename" && m[4] == datei)
            neu = m[3];
    }
    const std::string ordner = fs::path(datei).parent_path().string();
    std::vector<std::string> aufrufe;
    for (const auto& [name, pfad] : calls) {
        const char* auf = pfad == datei ? "datei" : pfad == ordner ? "ordner" : "neu";
        if (pfad != datei && pfad != ordner && (neu.empty() || pfad != neu))
            continue;
        const std::string aufruf = name + " " + auf;
        if (aufrufe.empty() || aufrufe.back() != aufruf)
            aufrufe.push_back(aufruf);
    }
    return aufrufe;
}

// Saves the file under strace, as the practice's colleague where asked;
// the calls of that save.
std::vector<std::string> SpurDerSpeicherung(const std::string& datei, bool alsKollege)
{
    const std::string programm = fs::read_symlink("/proc/self/exe").string();
    const std::string filter =
        std::string("--gtest_filter=") +
        ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string log = datei + ".strace";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int leer = ::open("/dev/null", O_WRONLY);
        ::dup2(leer, 1);
        ::dup2(leer, 2);
        ::setenv(kSpurDatei, datei.c_str(), 1);
        if (alsKollege)
            ::setenv(kSpurBenutzer, "Kollege", 1);
        ::execlp("strace", "strace", "-f", "-qq", "-y", "-s", "0", "-o", log.c_str(), "-e",
                 "trace=write,pwrite64,fallocate,ftruncate,fsync,fdatasync,rename,renameat,"
                 "renameat2",
                 programm.c_str(), filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "strace: " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return {};
    }
    const std::string aufrufe = ReadFileBytes(log);
    fs::remove(log);
    return Aufrufe(aufrufe, datei);
}

// The new content is on the disk before it replaces the old (else a power
// loss may leave an empty file), and the rename before the save returns;
// written over where it is, the room is made before the first byte, and
// the file is cut to length and synced.
TEST(ReplaceFile, SyncsTheNewContentBeforeItTakesThePlaceOfTheOld)
{
    if (const char* datei = std::getenv(kSpurDatei)) {
        // The save strace watches, in the child it started.
        if (std::getenv(kSpurBenutzer)) {
            ASSERT_TRUE(BecomeUser(praxis::kKollege));
        }
        ReplaceFile(datei, "neuer Inhalt");
        return;
    }
    if (::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is missing (scripts/install-deps installs it)";
    TempDir dir;
    const std::string datei = dir.File("buch.dat");
    ReplaceFile(datei, "der alte, längere Inhalt");
    EXPECT_EQ(SpurDerSpeicherung(datei, false),
              (std::vector<std::string>{"write neu", "fsync neu", "rename neu", "fsync ordner"}));
    EXPECT_EQ(ReadFileBytes(datei), "neuer Inhalt");

    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const PracticeFolder ordner(0755);
    const std::string buch = ordner.Put("buch.dat", "der alte, längere Inhalt");
    EXPECT_EQ(SpurDerSpeicherung(buch, true),
              (std::vector<std::string>{"fallocate datei", "write datei", "ftruncate datei",
                                        "fsync datei"}));
    EXPECT_EQ(ReadFileBytes(buch), "neuer Inhalt");
}

}  // namespace
