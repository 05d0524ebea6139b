// A file replaced whole, whoever saves it: through a link its target, with
// the permission bits, group and access list it had, everyone who had
// access keeping it; a folder or a fifo is no file to replace. Where the
// folder takes no new file or lets none replace the old one, the file is
// written over where it is; a full disk, or a write failing halfway,
// leaves it whole. A save killed on the way leaves a file the next save
// removes, and nothing else. The calls a save makes on the disk, in order,
// as strace sees them.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/ContentHash.h"
#include "support/StretchOf.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/RestoredSaves.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/files/UncopiedSaves.h"
#include "platform/rtl/Stream.h"
#include "platform/sys/Files.h"
#include "support/FileFlag.h"
#include "support/FileSizeLimit.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/PrivateRamFs.h"
#include "support/SaveSteps.h"
#include "support/TempDir.h"
#include "support/TmpDirScope.h"
#include "support/TracedChild.h"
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

// The kept copies of the user acting as user (root where null), as
// KeptCopy.h keeps them in that user's data folder.
std::set<std::string> KeptCopies(const TestUser* user = nullptr)
{
    std::string folder = std::getenv("XDG_DATA_HOME");
    if (user)
        folder += "/" + std::to_string(user->uid);
    folder += "/orvano/Sicherungskopien";
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

// A practice that lets its users change the data files but create none
// beside them: a save writes the file over where it is and keeps its
// owner, and keeps no copy of the old content once it is done; a full disk
// leaves it whole, also on a file system that reserves no room, where the
// reservation is written; a reader keeps it from being written over until
// the wait for it ends; where the file is missing or this user may not
// change it, the answer says so and names the file.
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
        EXPECT_TRUE(KeptCopies(&praxis::kKollege).empty());

        const std::string voll = AsOtherUser(praxis::kKollege, [&] {
            const FileSizeLimit grenze(2 * lang.size());
            return Speichern(datei, std::string(20000, 'v'));
        });
        EXPECT_EQ(voll.rfind("EWriteError: Datei " + datei + " ", 0), 0u) << voll;
        EXPECT_NE(voll.find(std::strerror(EFBIG)), std::string::npos) << voll;
        EXPECT_TRUE(ReadFileBytes(datei) == lang);
        EXPECT_TRUE(KeptCopies(&praxis::kKollege).empty());

        // While another reads the file, it is not written over; a reader
        // that stays past the wait is told with advice (once: it waits).
        if (unter.empty()) {
            const TFileStream leser(datei, fmOpenRead | fmShareDenyWrite);
            EXPECT_EQ(alsKollege(datei, "neu"),
                      "EFCreateError: Datei " + datei +
                          " ist von einem anderen Prozess gesperrt. Bitte später erneut "
                          "versuchen.");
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

// Owner, group, permission bits and inode of a file, and whether each
// user of the practice reads it as holding content.
struct TDateiStand {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    ino_t inode = 0;
};

TDateiStand Stand(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_ino};
}

// A book of the administrator and the practice's group whose access list
// lets a third user in, saved in turn by a colleague, by the
// administrator, by the third user and by root, in a plain and in a setgid
// folder. Where the folder takes the saver's new file, the book is
// replaced whole: the saver owns it (root gives it the owner it had), it
// keeps its group, mode and attributes, and the previous owner and the
// third user still read and save it. The third user may create no file
// there: their save goes in place. A save by the owner leaves the access
// list byte for byte.
TEST(ReplaceFile, IsReplacedWholeWhoeverSavesItAndEveryoneKeepsAccess)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    for (const mode_t modus : {mode_t(0775), mode_t(02775)}) {
        const PracticeFolder ordner(modus);
        const std::string datei = ordner.Put("zuweiser.dat", "angelegt");
        GrantAccess(datei, praxis::kDritter.uid);
        ASSERT_EQ(::setxattr(datei.c_str(), "user.praxis", "Kardiologie", 11, 0), 0);
        const struct {
            const char* wer;
            const TestUser* benutzer;  // root where null
            bool ganz;                 // replaced whole
        } speichernde[] = {
            {"Kollege", &praxis::kKollege, true},  {"Verwalter", &praxis::kVerwalter, true},
            {"Dritter", &praxis::kDritter, false}, {"root", nullptr, true},
            {"Kollege", &praxis::kKollege, true},
        };
        for (const auto& s : speichernde) {
            SCOPED_TRACE(std::string(s.wer) + (modus & S_ISGID ? " setgid" : ""));
            const TDateiStand vorher = Stand(datei);
            const std::string inhalt = std::string("von ") + s.wer;
            EXPECT_EQ(s.benutzer
                          ? AsOtherUser(*s.benutzer, [&] { return Speichern(datei, inhalt); })
                          : Speichern(datei, inhalt),
                      "gespeichert");
            const TDateiStand nachher = Stand(datei);
            EXPECT_EQ(nachher.inode != vorher.inode, s.ganz);
            EXPECT_EQ(nachher.owner, s.ganz && s.benutzer ? s.benutzer->uid : vorher.owner);
            EXPECT_EQ(nachher.group, praxis::kGruppe);
            EXPECT_EQ(nachher.mode, 0660u);
            EXPECT_EQ(Attribut(datei, "user.praxis"), "Kardiologie");
            for (const TestUser* leser :
                 {&praxis::kVerwalter, &praxis::kKollege, &praxis::kDritter})
                EXPECT_EQ(AsOtherUser(*leser, [&] { return ReadFileBytes(datei); }), inhalt)
                    << leser->uid;
            EXPECT_EQ(Inhalt(ordner.Path()), std::set<std::string>{"zuweiser.dat"});
        }
        const std::string acl = Attribut(datei, "system.posix_acl_access");
        EXPECT_EQ(AsOtherUser(praxis::kKollege, [&] { return Speichern(datei, "vom Besitzer"); }),
                  "gespeichert");
        EXPECT_TRUE(Attribut(datei, "system.posix_acl_access") == acl);
    }
}

// A book owned by a user outside the practice's group, saved by a
// colleague, becomes the colleague's: its previous owner still reads and
// saves it, by the entry the save gave them in its access list.
TEST(ReplaceFile, PreviousOwnerOutsideTheGroupKeepsTheirAccess)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const PracticeFolder ordner(02775);
    const std::string datei = ordner.Put("zuweiser.dat", "angelegt");
    ASSERT_EQ(::chown(datei.c_str(), praxis::kDritter.uid, praxis::kGruppe), 0);
    EXPECT_EQ(AsOtherUser(praxis::kKollege, [&] { return Speichern(datei, "neu"); }),
              "gespeichert");
    EXPECT_EQ(Stand(datei).owner, praxis::kKollege.uid);
    EXPECT_EQ(AsOtherUser(praxis::kDritter, [&] { return ReadFileBytes(datei); }), "neu");
    EXPECT_EQ(AsOtherUser(praxis::kDritter, [&] { return Speichern(datei, "vom Dritten"); }),
              "gespeichert");
    EXPECT_EQ(ReadFileBytes(datei), "vom Dritten");
}

// Gives path the access list of text (as getfacl writes it).
void SetzeListe(const std::string& path, const char* text)
{
    const std::unique_ptr<std::remove_pointer_t<acl_t>, decltype(&acl_free)> liste(
        acl_from_text(text), &acl_free);
    ASSERT_TRUE(liste) << text;
    ASSERT_EQ(acl_set_file(path.c_str(), ACL_TYPE_ACCESS, liste.get()), 0) << path;
}

// What the user may do with the file: "rwx", "-" for each right denied.
std::string Rechte(const TestUser& user, const std::string& path)
{
    return AsOtherUser(user, [&] {
        std::string rechte;
        for (const auto& [recht, zeichen] : {std::pair(R_OK, 'r'), {W_OK, 'w'}, {X_OK, 'x'}})
            rechte += ::access(path.c_str(), recht) == 0 ? zeichen : '-';
        return rechte;
    });
}

// Books whose access lists give the practice's users what their mask lets
// through, saved by a user who does not own them: the book becomes the
// saver's, its previous owner keeps the owner's rights by a named entry,
// and every user may do with it just what they could before, no more and
// no less; the previous owner then saves it again.
TEST(ReplaceFile, EveryoneMayDoWhatTheyCouldBeforeASaveByAnother)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const struct {
        const char* fall;
        const TestUser& besitzer;
        const char* liste;
        const TestUser& speichernd;
        // The saver may create files in the folder by an entry of its own.
        bool ordnerFuerSpeichernden;
    } faelle[] = {
        // The group's entry is narrower than the mask: the mask, not the
        // group's entry, gives the group's permission bits.
        {"Maske weiter als die Gruppe", praxis::kDritter, "u::rw-,u:4712:rw-,g::r--,m::rw-,o::---",
         praxis::kKollege, false},
        // The mask widens for the previous owner: what it kept from the
        // colleague and the group stays kept from them. The saver writes
        // by the others' bits, which no mask limits.
        {"Maske weitet sich", praxis::kVerwalter, "u::rw-,u:4712:rw-,g::rw-,m::r--,o::rw-",
         praxis::kDritter, true},
        // The mask covers the previous owner: it stays as it was, and what
        // it keeps from the third user stays kept.
        {"Maske bleibt", praxis::kVerwalter, "u::rw-,u:4713:rwx,g::rw-,m::rw-,o::---",
         praxis::kKollege, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const PracticeFolder ordner(02775);
        if (f.ordnerFuerSpeichernden)
            SetzeListe(ordner.Path(), "u::rwx,u:4713:rwx,g::rwx,m::rwx,o::r-x");
        const std::string datei = ordner.Put("zuweiser.dat", "angelegt");
        ASSERT_EQ(::chown(datei.c_str(), f.besitzer.uid, praxis::kGruppe), 0);
        SetzeListe(datei, f.liste);
        const TestUser* const benutzer[] = {&praxis::kVerwalter, &praxis::kKollege,
                                            &praxis::kDritter};
        std::vector<std::string> vorher;
        for (const TestUser* b : benutzer)
            vorher.push_back(Rechte(*b, datei));

        EXPECT_EQ(AsOtherUser(f.speichernd, [&] { return Speichern(datei, "neu"); }),
                  "gespeichert");
        EXPECT_EQ(Stand(datei).owner, f.speichernd.uid);
        std::vector<std::string> nachher;
        for (const TestUser* b : benutzer)
            nachher.push_back(Rechte(*b, datei));
        EXPECT_EQ(nachher, vorher);
        EXPECT_EQ(AsOtherUser(f.besitzer, [&] { return Speichern(datei, "vom Vorbesitzer"); }),
                  "gespeichert");
        EXPECT_EQ(ReadFileBytes(datei), "vom Vorbesitzer");
    }
}

// A folder whose access list lets a user into every file made in it: a
// book saved there by another user gains no entry its old file had not,
// and that user still cannot read it.
TEST(ReplaceFile, NewFileGainsNoAccessFromItsFolder)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const PracticeFolder ordner(02775);
    GrantAccessToNewFiles(ordner.Path(), praxis::kDritter.uid);
    const std::string datei = ordner.Put("zuweiser.dat", "angelegt");
    ASSERT_EQ(::removexattr(datei.c_str(), "system.posix_acl_access"), 0);
    EXPECT_EQ(AsOtherUser(praxis::kKollege, [&] { return Speichern(datei, "neu"); }),
              "gespeichert");
    EXPECT_EQ(Stand(datei).owner, praxis::kKollege.uid);
    EXPECT_EQ(AsOtherUser(praxis::kVerwalter, [&] { return ReadFileBytes(datei); }), "neu");
    EXPECT_EQ(
        AsOtherUser(praxis::kDritter, [&] { return ReadFileBytes(datei); }).rfind("Ausnahme: ", 0),
        0u);
}

// An attribute the saver may not give a new file (one of the security
// kind, set by the administrator): the file is kept as it is, with the
// attribute, and written over where it is.
TEST(ReplaceFile, FileWithAnAttributeTheSaverCannotSetIsWrittenWhereItIs)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const PracticeFolder ordner(02775);
    const std::string datei = ordner.Put("zuweiser.dat", "angelegt");
    if (::setxattr(datei.c_str(), "security.praxis", "geprueft", 8, 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system keeps no security attributes: "
                     << std::strerror(errno);
    const ino_t inode = Stand(datei).inode;
    EXPECT_EQ(AsOtherUser(praxis::kKollege, [&] { return Speichern(datei, "neu"); }),
              "gespeichert");
    EXPECT_EQ(ReadFileBytes(datei), "neu");
    EXPECT_EQ(Attribut(datei, "security.praxis"), "geprueft");
    EXPECT_EQ(Stand(datei).inode, inode);
    EXPECT_EQ(Inhalt(ordner.Path()), std::set<std::string>{"zuweiser.dat"});
}

// Folders that refuse a new file with EPERM (immutable), take new files
// but let none replace or remove another (append-only), or keep other
// users' files from being replaced (sticky bit): the file is written over
// where it is, and nothing of the save stays beside it.
TEST(ReplaceFile, FolderThatLetsNoFileReplaceItIsWrittenInPlace)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const struct {
        const char* was;
        int flag;
        mode_t modus;
    } faelle[] = {
        {"immutable", FS_IMMUTABLE_FL, 02775},
        {"append-only", FS_APPEND_FL, 02775},
        {"sticky", 0, 03775},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        const PracticeFolder ordner(f.modus);
        const std::string datei = ordner.Put("zuweiser.dat", "der alte Inhalt");
        const ino_t inode = Stand(datei).inode;
        const std::unique_ptr<FileFlag> flag =
            f.flag ? std::make_unique<FileFlag>(ordner.Path(), f.flag) : nullptr;
        if (flag && !flag->Set()) {
            std::cerr << f.was << ": the temporary folder's file system keeps no such flag\n";
            continue;
        }
        EXPECT_EQ(AsOtherUser(praxis::kKollege, [&] { return Speichern(datei, "neu"); }),
                  "gespeichert");
        EXPECT_EQ(ReadFileBytes(datei), "neu");
        EXPECT_EQ(Stand(datei).inode, inode);
        EXPECT_EQ(Inhalt(ordner.Path()), std::set<std::string>{"zuweiser.dat"});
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
// name, nor a user's copy named like a leftover without its mark.
TEST(ReplaceFile, RemovesTheLeftoversOfAKilledSave)
{
    TempDir dir;
    const std::string buch = dir.File("buch.dat");
    const std::string anderes = dir.File("buch.alt");
    ReplaceFile(buch, "alt");
    ReplaceFile(anderes, "alt");
    for (const char* name :
         {"buch.dat.ABC123", "buch.dat.~tmp", "buch.dat.bak", "xbuch.dat", "buch.dat.~tmpBackup",
          "buch.dat.~tmpKopie1", "buch.dat.~orvano-speichert~Kopie1"})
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

// A task for a save in a traced child: who saves, which file, and the
// content's length and letter.
std::string Aufgabe(const std::string& wer, const std::string& datei, std::size_t laenge,
                    char zeichen)
{
    return traced::TaskOf({wer, datei, std::to_string(laenge), std::string(1, zeichen)});
}

// The save, each note of a save that kept no copy after its answer, on a
// line.
std::string SpeichernOhneKopie(const std::string& datei, const std::string& bytes)
{
    std::string antwort = Speichern(datei, bytes);
    for (const TUncopiedSave& save : TakeUncopiedSaves())
        antwort += "\n" + UncopiedSaveText(save);
    return antwort;
}

// The task in the child: the save, its answer handed back.
void Ausfuehren(const std::string& aufgabe)
{
    const std::vector<std::string> teile = traced::PartsOf(aufgabe);
    if (teile.at(0) == "Kollege" || teile.at(0) == "Dienstkonto") {
        ASSERT_TRUE(BecomeUser(praxis::kKollege));
    }
    // An account without a home folder of its own.
    if (teile.at(0) == "Dienstkonto") {
        ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", "/nonexistent", 1);
    }
    // A reader, who puts back what a save cut off.
    if (teile.at(0) == "Leser")
        return traced::Answer(std::to_string(ReadSavedFile(teile.at(1)).size()));
    // The colleague, whose folders take nothing more.
    if (teile.at(0).rfind("/", 0) == 0) {
        ASSERT_TRUE(BecomeUser(praxis::kKollege));
        UseFoldersIn(teile.at(0), praxis::kKollege.uid);
    }
    traced::Answer(
        SpeichernOhneKopie(teile.at(1), std::string(std::stoul(teile.at(2)), teile.at(3).at(0))));
}

// The calls a traced save made on the file, its folder, the file renamed
// over it ("neu") and in the folder of kept copies ("kopie"), in order,
// among writes, reservations, cuts, syncs and renames; repeats of one call
// in a row count once.
std::vector<std::string> Aufrufe(const std::string& log, const std::string& datei,
                                 const std::string& kopien = "/-")
{
    const std::string ordner = fs::path(datei).parent_path().string();
    static const std::regex umbenannt(R"re(rename\w*\((?:\w+, )?"([^"]*)", (?:\w+, )?"([^"]*)")re");
    std::string neu;
    for (const traced::TCall& c : traced::CallsIn(log, {ordner})) {
        std::smatch m;
        if (std::regex_search(c.line, m, umbenannt) && m[2] == datei)
            neu = m[1];
    }
    std::vector<std::string> aufrufe;
    for (const traced::TCall& c : traced::CallsIn(log, {ordner, kopien})) {
        const std::string name = c.name.rfind("rename", 0) == 0 ? "rename"
                                 : c.name == "pwrite64"         ? "write"
                                                                : c.name;
        if (name != "write" && name != "fallocate" && name != "ftruncate" && name != "fsync" &&
            name != "rename")
            continue;
        const auto auf = [&](const std::string& pfad) {
            return c.line.find(pfad) != std::string::npos;
        };
        const char* was = auf(kopien)                            ? "kopie"
                          : name == "rename"                     ? "neu"
                          : auf("<" + datei + ">")               ? "datei"
                          : auf("<" + ordner + ">")              ? "ordner"
                          : !neu.empty() && auf("<" + neu + ">") ? "neu"
                                                                 : nullptr;
        if (!was)
            continue;
        const std::string aufruf = name + " " + was;
        if (aufrufe.empty() || aufrufe.back() != aufruf)
            aufrufe.push_back(aufruf);
    }
    return aufrufe;
}

// The new content is on the disk before it replaces the old (else a power
// loss may leave an empty file), and the rename before the save returns.
// Written over where it is: the copy of the old content is on the disk
// before the file changes; then the block at the file's new end, the room
// made, the old content kept past the new one's room, synced; then the
// mark at the file's start, synced; the rest written, synced; the block
// set to the new content, synced; the start, synced; the cut last.
TEST(ReplaceFile, SyncsTheNewContentBeforeItTakesThePlaceOfTheOld)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(false); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    TempDir dir;
    const std::string datei = dir.File("buch.dat");
    ReplaceFile(datei, "der alte, längere Inhalt");
    EXPECT_EQ(Aufrufe(traced::Run(Aufgabe("root", datei, 12, 'n')).log, datei),
              (std::vector<std::string>{"write neu", "fsync neu", "rename neu", "fsync ordner"}));
    EXPECT_EQ(ReadFileBytes(datei), std::string(12, 'n'));

    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const PracticeFolder ordner(0755);
    const std::string buch = ordner.Put("buch.dat", "der alte, längere Inhalt");
    const std::string kopien = praxis::KopienOrdner(praxis::kKollege);
    const std::vector<std::string> vorher = {"write kopie", "fsync kopie", "rename kopie",
                                             "fsync kopie", "write datei", "fallocate datei",
                                             "write datei", "fsync datei"};
    // Within the start, the new content has no rest to write first.
    const std::vector<std::string> kurz = {"write datei",     "fsync datei", "write datei",
                                           "fsync datei",     "write datei", "fsync datei",
                                           "ftruncate datei", "fsync datei"};
    const std::vector<std::string> lang = {
        "write datei", "fsync datei", "write datei", "fsync datei",     "write datei",
        "fsync datei", "write datei", "fsync datei", "ftruncate datei", "fsync datei"};
    for (const std::size_t laenge : {std::size_t(12), std::size_t(2000)}) {
        SCOPED_TRACE(laenge);
        std::vector<std::string> erwartet = vorher;
        const std::vector<std::string>& rest = laenge > 512 ? lang : kurz;
        erwartet.insert(erwartet.end(), rest.begin(), rest.end());
        EXPECT_EQ(Aufrufe(traced::Run(Aufgabe("Kollege", buch, laenge, 'n')).log, buch, kopien),
                  erwartet);
        EXPECT_EQ(ReadFileBytes(buch), std::string(laenge, 'n'));
    }
}

// What a user reads of the file as a reader does, in a process of theirs:
// the content, then each save a read put back as it was before: "+" where
// it was written back into the file, "-" where not.
std::string Gelesen(const TestUser& user, const std::string& datei)
{
    return AsOtherUser(user, [&] {
        std::string gelesen = ReadSavedFile(datei);
        for (const TRestoredSave& save : TakeRestoredSaves())
            gelesen += save.writtenBack ? "\n+" : "\n-";
        return gelesen;
    });
}

// Written over where it is and killed at each call it makes on the disk,
// for new contents shorter than the mark and longer, over old ones shorter
// and longer than the mark: every user on every workstation reads the old
// content or the new one, never anything else, whether or not the saving
// workstation still keeps its copy. Where the save was cut off, the first
// reader who may write the file puts the old content back, byte for byte,
// and is told; one who may not reads the old content, told, and leaves the
// file as it is.
TEST(ReplaceFile, KilledAnywhereInPlaceEveryReaderFindsTheOldOrTheNewContent)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const std::string kopien = praxis::KopienOrdner(praxis::kKollege);
    int abgebrochen = 0, stellen = 0;
    for (const std::size_t alt : {std::size_t(20), std::size_t(3000)})
        for (const std::size_t neu :
             {std::size_t(0), std::size_t(9), std::size_t(2000), std::size_t(70000)}) {
            SCOPED_TRACE(std::to_string(alt) + " -> " + std::to_string(neu));
            const std::string vorher(alt, 'a'), nachher(neu, 'n');
            const std::string datei = ordner.Put("buch.dat", vorher, 0664);
            const std::string aufgabe = Aufgabe("Kollege", datei, neu, 'n');
            // Each save begins without the copies earlier kills left: its
            // calls are the same.
            fs::remove_all(kopien);
            const traced::TRun lauf = traced::Run(aufgabe);
            ASSERT_EQ(lauf.answer, "gespeichert");
            for (const traced::TCall& stelle : traced::CallsIn(lauf.log, {ordner.Path(), kopien})) {
                SCOPED_TRACE(stelle.line);
                ordner.Put("buch.dat", vorher, 0664);
                fs::remove_all(kopien);
                EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(stelle)).killed);
                const std::string jetzt = ReadFileBytes(datei);
                const bool cut = FileStateOf(jetzt).CutOff();
                abgebrochen += cut;
                // The saving workstation's copy is no workstation's need.
                if (++stellen % 2 == 0)
                    fs::remove_all(kopien);
                // A user outside the group reads, but may not write.
                const std::string dritter = Gelesen(praxis::kDritter, datei);
                if (cut) {
                    EXPECT_TRUE(dritter == vorher + "\n-");
                    EXPECT_TRUE(ReadFileBytes(datei) == jetzt);
                } else {
                    EXPECT_TRUE(dritter == vorher || dritter == nachher) << dritter.substr(0, 80);
                }
                const std::string inhalt = cut ? vorher : dritter;
                EXPECT_TRUE(Gelesen(praxis::kVerwalter, datei) == inhalt + (cut ? "\n+" : ""));
                if (cut) {
                    EXPECT_TRUE(ReadFileBytes(datei) == vorher);
                }
                EXPECT_TRUE(Gelesen(praxis::kKollege, datei) == inhalt);
            }
        }
    EXPECT_GE(abgebrochen, 20);
    std::cerr << stellen << " kills: " << abgebrochen
              << " left the save cut off, put back as it was; every other one old or new\n";
}

// A file begun anew over a save cut off names that save at its end. A save
// written over where it is carries that name over to its new content, and
// killed at each call it makes on the disk, it leaves the name in the file:
// every reader takes the old content or the new one, never the name, and
// the file, put back or not, still names the save.
TEST(ReplaceFile, KilledAnywhereInPlaceTheFileStillNamesTheSaveItReplaced)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const std::string kopien = praxis::KopienOrdner(praxis::kKollege);
    TSaveMark ersetzt = NewSaveMark();
    ersetzt.copy = "/home/kollege/.local/share/orvano/Sicherungskopien/buch.dat.1." + ersetzt.id;
    const std::string vorher(3000, 'a'), nachher(2000, 'n');
    const std::string benannt = WithReplacedSaves(vorher, {{ersetzt, 1765000000, 0}});
    const std::string datei = ordner.Put("buch.dat", benannt, 0664);
    const std::string aufgabe = Aufgabe("Kollege", datei, nachher.size(), 'n');
    const traced::TRun lauf = traced::Run(aufgabe);
    ASSERT_EQ(lauf.answer, "gespeichert");
    const std::string fertig = ReadFileBytes(datei);
    ASSERT_EQ(ReplacedSavesOf(fertig).size(), 1u);
    EXPECT_TRUE(fertig.substr(0, ReplacedSavesOf(fertig).front().length) == nachher);
    for (const traced::TCall& stelle : traced::CallsIn(lauf.log, {ordner.Path(), kopien})) {
        SCOPED_TRACE(stelle.line);
        ordner.Put("buch.dat", benannt, 0664);
        fs::remove_all(kopien);
        EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(stelle)).killed);
        const std::string gelesen = Gelesen(praxis::kVerwalter, datei);
        EXPECT_TRUE(gelesen == vorher || gelesen == vorher + "\n+" || gelesen == nachher)
            << gelesen.substr(0, 80);
        const std::string jetzt = ReadFileBytes(datei);
        const TReplacedSaves genannte = ReplacedSavesIn(jetzt, FileStateOf(jetzt));
        ASSERT_EQ(genannte.size(), 1u);
        const TReplacedSave* genannt = &genannte.front();
        EXPECT_EQ(genannt->mark.id, ersetzt.id);
        EXPECT_EQ(genannt->mark.copy, ersetzt.copy);
        EXPECT_EQ(genannt->begun, 1765000000);
    }
    // The copies the kills left are no later test's.
    fs::remove_all(kopien);
}

// A reader putting back a file a save cut off, killed at each call it
// makes on the disk: the next reader takes the old content and leaves the
// file byte for byte so. Where the killed reader had written the start
// back but not yet cut the file, the next reader tells the lost change
// and who made it, once; the reader after it is told nothing. A user who
// may not write the file, reading it before, takes the old content too,
// is told the lost change each time, and leaves the file as it is.
TEST(ReplaceFile, AReaderKilledWhileItPutsBackLeavesTheLossToBeToldOnce)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const std::string vorher(3000, 'a');
    const TSaveSteps save(vorher, std::string(2000, 'n'));
    const std::string abgebrochen = save.Marked(true);
    const std::string datei = ordner.Put("buch.dat", abgebrochen, 0664);
    const std::string aufgabe = Aufgabe("Leser", datei, 0, '-');
    const traced::TRun lauf = traced::Run(aufgabe);
    ASSERT_EQ(lauf.answer, "3000");
    int offen = 0;
    for (const traced::TCall& stelle : traced::CallsIn(lauf.log, {ordner.Path()})) {
        SCOPED_TRACE(stelle.line);
        ordner.Put("buch.dat", abgebrochen, 0664);
        EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(stelle)).killed);
        const std::string jetzt = ReadFileBytes(datei);
        const TFileState state = FileStateOf(jetzt);
        const std::optional<TSaveMark> verloren = UnfinishedPutBack(jetzt, state);
        offen += verloren.has_value();
        if (verloren) {
            EXPECT_EQ(verloren->user, save.mark.user);
            EXPECT_EQ(verloren->time, save.mark.time);
        }
        const bool erzaehlen = state.CutOff() || verloren;
        for (int mal = 0; mal < 2; ++mal) {
            EXPECT_TRUE(Gelesen(praxis::kDritter, datei) == vorher + (erzaehlen ? "\n-" : ""));
            EXPECT_TRUE(ReadFileBytes(datei) == jetzt);
        }
        EXPECT_TRUE(Gelesen(praxis::kKollege, datei) == vorher + (erzaehlen ? "\n+" : ""));
        EXPECT_TRUE(ReadFileBytes(datei) == vorher);
        EXPECT_TRUE(Gelesen(praxis::kVerwalter, datei) == vorher);
    }
    EXPECT_GE(offen, 1);
}

// Written over where it is, a write that fails before the file's start
// changes leaves it as it was; one that fails after that puts the old
// content back byte for byte, and the answer says which. Where even that
// fails, the answer says the file keeps the old content itself, and names
// the copy kept in the user's data folder: the next reader puts it back,
// on any workstation, the copy gone or not.
TEST(ReplaceFile, WriteFailingHalfwayPutsTheOldContentBack)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const std::string alt(100000, 'a');
    const std::string datei = ordner.Put("buch.dat", alt);
    const std::string aufgabe = Aufgabe("Kollege", datei, 200000, 'b');
    // Where the save writes on the file, in order.
    std::vector<traced::TCall> aufDatei;
    for (const traced::TCall& c : traced::CallsIn(traced::Run(aufgabe).log, {ordner.Path()}))
        if (c.line.find("<" + datei + ">") != std::string::npos)
            aufDatei.push_back(c);
    // The nth call of name on the file once the mark is written.
    const auto nachMarke = [&](const std::string& name, int nth) {
        const traced::TCall c = traced::AfterMark(aufDatei, name, nth);
        EXPECT_FALSE(c.name.empty()) << "no " << name;
        return c;
    };
    const auto erster = [&](const std::string& name) {
        for (const traced::TCall& c : aufDatei)
            if (c.name == name)
                return c;
        ADD_FAILURE() << "no " << name;
        return traced::TCall{};
    };
    const std::string fehler = std::string(": ") + std::strerror(EIO) + ". ";
    const struct {
        traced::TCall stelle;
        std::string antwort;
    } faelle[] = {
        {erster("fallocate"), "Die Datei ist unverändert."},
        {erster("fsync"), "Die Datei ist unverändert."},
        {nachMarke("pwrite64", 1), "Der bisherige Inhalt ist wiederhergestellt."},
        {nachMarke("ftruncate", 0), "Der bisherige Inhalt ist wiederhergestellt."},
        {nachMarke("fsync", 2), "Der bisherige Inhalt ist wiederhergestellt."},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.stelle.line);
        ordner.Put("buch.dat", alt);
        EXPECT_EQ(traced::Run(aufgabe, traced::FailAt(fall.stelle, "EIO", false)).answer,
                  "EWriteError: Datei " + datei + " kann nicht geschrieben werden" + fehler +
                      fall.antwort);
        EXPECT_TRUE(ReadFileBytes(datei) == alt);
        EXPECT_TRUE(KeptCopies(&praxis::kKollege).empty());
    }

    // The old content cannot be written back either.
    ordner.Put("buch.dat", alt);
    const std::string antwort =
        traced::Run(aufgabe, traced::FailAt(nachMarke("pwrite64", 1), "EIO", true)).answer;
    const std::set<std::string> kopien = KeptCopies(&praxis::kKollege);
    ASSERT_EQ(kopien.size(), 1u);
    EXPECT_NE(antwort.find("konnte nicht wiederhergestellt werden"), std::string::npos) << antwort;
    EXPECT_NE(antwort.find("er ist in der Datei selbst gesichert"), std::string::npos) << antwort;
    EXPECT_NE(antwort.find(*kopien.begin()), std::string::npos) << antwort;
    EXPECT_TRUE(FileStateOf(ReadFileBytes(datei)).CutOff());
    fs::remove_all(praxis::KopienOrdner(praxis::kKollege));
    EXPECT_TRUE(Gelesen(praxis::kVerwalter, datei) == alt + "\n+");
    EXPECT_TRUE(ReadFileBytes(datei) == alt);
}

// A file a save cut off is written over by no save whose content was not
// made from the file read whole before (the option says it was): neither
// in place nor replaced whole; it stays as it was, and the answer says so.
TEST(ReplaceFile, ACutOffFileIsWrittenOverOnlyByContentReadWholeBefore)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const std::string alt(3000, 'a');
    const std::string datei = ordner.Put("buch.dat", alt, 0664);
    const std::string aufgabe = Aufgabe("Kollege", datei, 5000, 'n');
    // The write after the mark's.
    const traced::TCall nachMarke =
        traced::AfterMark(traced::CallsIn(traced::Run(aufgabe).log, {ordner.Path()}));
    // The administrator may make files in the folder: a save replaces the
    // file whole; the colleague's is written in place.
    for (const TestUser* wer : {&praxis::kVerwalter, &praxis::kKollege}) {
        SCOPED_TRACE(wer->uid);
        ordner.Put("buch.dat", alt, 0664);
        EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(nachMarke)).killed);
        const std::string abgebrochen = ReadFileBytes(datei);
        ASSERT_TRUE(FileStateOf(abgebrochen).CutOff());
        const auto speichern = [&](bool ganzGelesen) {
            return AsOtherUser(*wer, [&] {
                TReplaceOptions wie;
                wie.overCutOff = ganzGelesen;
                try {
                    ReplaceFile(datei, "gespeichert", wie);
                    return std::string("gespeichert");
                } catch (const EFCreateError& e) {
                    return e.Message();
                }
            });
        };
        EXPECT_EQ(speichern(false).rfind("Datei " + datei +
                                             " wird nicht überschrieben: Das "
                                             "Speichern durch den Benutzer 4712 am Arbeitsplatz ",
                                         0),
                  0u);
        EXPECT_TRUE(ReadFileBytes(datei) == abgebrochen);
        EXPECT_EQ(speichern(true), "gespeichert");
        EXPECT_EQ(ReadFileBytes(datei), "gespeichert");
    }
}

// A save over a file an earlier version of the program cut off, whose
// saving workstation keeps the copy from before: the copy is what the save
// keeps, the file's last whole content, never the torn file; the copy goes
// only once the file keeps that content, synced. Killed anywhere, any
// reader finds the copy's content or the new one.
TEST(ReplaceFile, ASaveOverAnEarlierCutOffKeepsTheCopyNotTheTornFile)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty()) {
        ASSERT_TRUE(BecomeUser(praxis::kKollege));
        const std::vector<std::string> teile = traced::PartsOf(aufgabe);
        TReplaceOptions wie;
        wie.overCutOff = true;
        ReplaceFile(teile.at(0), teile.at(1), wie);
        traced::Answer("gespeichert");
        return;
    }
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const std::string ganz(4000, 'g');
    const std::string datei = ordner.File("buch.dat");
    // The earlier save's mark over its torn content, and its copy, as that
    // version left them; the torn content.
    const auto anfangen = [&] {
        ordner.Put("buch.dat", ganz, 0664);
        const std::string frueher = AsOtherUser(praxis::kKollege, [&] {
            const TKeptCopy kopie(datei, ganz, ContentHash(ganz), StretchOf("neu"));
            TSaveMark mark = kopie.Mark();
            mark.kept.reset();
            return SaveMarkBytes(mark);
        });
        const std::string zerrissen = frueher + std::string(1000, 'z');
        ordner.Put("buch.dat", zerrissen, 0664);
        return zerrissen;
    };
    const std::string aufgabe = traced::TaskOf({datei, "neu"});
    const std::string kopie = FileStateOf(anfangen()).mark.copy;
    const traced::TRun lauf = traced::Run(aufgabe);
    ASSERT_EQ(lauf.answer, "gespeichert");
    EXPECT_FALSE(fs::exists(kopie));
    bool gesichert = false, entfernt = false;
    for (const traced::TCall& c :
         traced::CallsIn(lauf.log, {ordner.Path(), praxis::KopienOrdner(praxis::kKollege)})) {
        gesichert |= c.name == "fsync" && c.line.find("<" + datei + ">") != std::string::npos;
        if (c.name.rfind("unlink", 0) == 0 && c.line.find(kopie) != std::string::npos) {
            EXPECT_TRUE(gesichert) << c.line;
            entfernt = true;
        }
    }
    EXPECT_TRUE(entfernt);
    int abgebrochen = 0;
    for (const traced::TCall& stelle : traced::CallsIn(lauf.log, {ordner.Path()})) {
        SCOPED_TRACE(stelle.line);
        const std::string zerrissen = anfangen();
        EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(stelle)).killed);
        if (ReadFileBytes(datei) == zerrissen)
            continue;
        ++abgebrochen;
        // Elsewhere: put back from what the file keeps, or the new content.
        const std::string gelesen = Gelesen(praxis::kVerwalter, datei);
        if (gelesen.rfind("Ausnahme: ", 0) == 0) {
            // Not yet kept whole: the earlier save's cut, its copy there.
            EXPECT_NE(gelesen.find("Der Benutzer 4712 hat ihn am Arbeitsplatz "), std::string::npos)
                << gelesen;
            EXPECT_TRUE(AsOtherUser(praxis::kKollege, [&] {
                            try {
                                ReadSavedFile(datei);
                            } catch (const ESaveCutOff& e) {
                                RestoreKeptCopy(e.Save());
                            }
                            return ReadSavedFile(datei);
                        }) == ganz);
        } else {
            EXPECT_TRUE(gelesen == ganz + "\n+" || gelesen == "neu") << gelesen.substr(0, 300);
        }
    }
    EXPECT_GE(abgebrochen, 5);
}

// An account without a home folder of its own (a service's) saves over the
// file where it is all the same: the copy of the old content goes into its
// own folder of the temporary folder, which only it may enter, and a save
// cut off names the copy there.
TEST(ReplaceFile, AnAccountWithoutAHomeKeepsItsCopyInTheTemporaryFolder)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    TempDir tmp;
    ASSERT_EQ(::chmod(tmp.Path().c_str(), 01777), 0);
    const TmpDirScope scope(tmp.Path());
    const PracticeFolder ordner(0755);
    const std::string alt(5000, 'a');
    const std::string datei = ordner.Put("buch.dat", alt);
    const std::string aufgabe = Aufgabe("Dienstkonto", datei, 6000, 'b');
    const traced::TRun lauf = traced::Run(aufgabe);
    EXPECT_EQ(lauf.answer, "gespeichert");
    EXPECT_EQ(ReadFileBytes(datei), std::string(6000, 'b'));
    const std::string eigen = tmp.Path() + "/orvano-4712";
    EXPECT_EQ(Stand(eigen).owner, praxis::kKollege.uid);
    EXPECT_EQ(Stand(eigen).mode, 0700u);
    EXPECT_TRUE(Inhalt(eigen + "/Sicherungskopien").empty());

    ordner.Put("buch.dat", alt);
    // Killed at the write after the mark's.
    EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(traced::AfterMark(
                                         traced::CallsIn(lauf.log, {ordner.Path()}))))
                    .killed);
    const std::optional<TSaveMark> mark = SaveMarkOf(ReadFileBytes(datei));
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->copy.rfind(eigen + "/Sicherungskopien/buch.dat.", 0), 0u) << mark->copy;
    const std::optional<TKeptCopyRecord> kopie = KeptCopyAt(mark->copy);
    ASSERT_TRUE(kopie);
    EXPECT_EQ(kopie->content, alt);
    EXPECT_FALSE(kopie->damaged);
}

// A colleague whose data folder and temporary folder take nothing more (a
// full disk, a used-up quota) saves over the file where it is: no copy of
// the old content can be kept on the workstation, and the save goes on all
// the same, since the file keeps the old content itself until it is done;
// the answer notes it once. Killed once the file keeps it, the save is
// undone by the administrator on another workstation, byte for byte. Only
// where the file cannot keep it either (it may not grow) is the save
// refused, and the file stays as it was.
TEST(ReplaceFile, ASaveInPlaceGoesOnWhereNoCopyOfTheOldContentCanBeKept)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const FullFolder voll;
    if (const char* fehlt = voll.Missing())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const std::string alt(6000, 'a');
    const std::string datei = ordner.Put("buch.dat", alt, 0664);
    const std::string aufgabe = Aufgabe(voll.Path(), datei, 7000, 'n');
    const traced::TRun lauf = traced::Run(aufgabe);
    const std::string notiert =
        "gespeichert\nDie Datei " + datei +
        " wurde gespeichert. Für ihren bisherigen Inhalt konnte an diesem Arbeitsplatz keine "
        "Sicherungskopie angelegt werden; nur die Datei selbst hat ihn behalten, bis das "
        "Speichern abgeschlossen war. Datei " +
        voll.Path() + "/4712/orvano/Sicherungskopien/buch.dat.";
    EXPECT_EQ(lauf.answer.rfind(notiert, 0), 0u) << lauf.answer;
    EXPECT_NE(lauf.answer.find(std::strerror(ENOSPC)), std::string::npos) << lauf.answer;
    EXPECT_EQ(lauf.answer.find('\n', notiert.size()), std::string::npos) << lauf.answer;
    EXPECT_TRUE(ReadFileBytes(datei) == std::string(7000, 'n'));

    ordner.Put("buch.dat", alt, 0664);
    EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(traced::AfterMark(
                                         traced::CallsIn(lauf.log, {ordner.Path()}))))
                    .killed);
    const std::optional<TSaveMark> mark = SaveMarkOf(ReadFileBytes(datei));
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->copy, "");
    EXPECT_TRUE(Gelesen(praxis::kVerwalter, datei) == alt + "\n+");
    EXPECT_TRUE(ReadFileBytes(datei) == alt);

    const std::string verweigert = AsOtherUser(praxis::kKollege, [&] {
        UseFoldersIn(voll.Path(), praxis::kKollege.uid);
        const FileSizeLimit grenze(alt.size() + 100);
        return SpeichernOhneKopie(datei, std::string(7000, 'n'));
    });
    EXPECT_EQ(verweigert.rfind("EWriteError: Datei " + datei + " kann nicht geschrieben werden: " +
                                   std::strerror(EFBIG) + ". Die Datei ist unverändert.",
                               0),
              0u)
        << verweigert;
    EXPECT_EQ(verweigert.find('\n'), std::string::npos) << verweigert;
    EXPECT_TRUE(ReadFileBytes(datei) == alt);
}

// Another machine's sweep that did not see a running save's lock removes
// its new file while it is written: the save says so, in German, and the
// book stays as it was.
TEST(ReplaceFile, NewFileRemovedWhileItIsWrittenIsTold)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(false); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    TempDir dir;
    const std::string datei = dir.File("zuweiser.dat");
    ReplaceFile(datei, "alt");
    const std::string aufgabe = Aufgabe("root", datei, 10, 'n');
    traced::TCall umbenennen;
    for (const traced::TCall& c : traced::CallsIn(traced::Run(aufgabe).log, {dir.Path()}))
        if (c.name.rfind("rename", 0) == 0)
            umbenennen = c;
    ReplaceFile(datei, "alt");
    const std::set<std::string> vorher = Inhalt(dir.Path());
    const traced::TRun lauf =
        traced::Run(aufgabe,
                    {"-e", "inject=" + umbenennen.name +
                               ":delay_enter=2000000:when=" + std::to_string(umbenennen.nth)},
                    [&] {
                        // The sweep of the other machine, once the new file is
                        // written; the rename waits two seconds for it.
                        for (int i = 0; i < 20000; ++i) {
                            for (const std::string& neu : Ohne(Inhalt(dir.Path()), vorher)) {
                                std::error_code ec;
                                if (fs::file_size(dir.File(neu), ec) == 10) {
                                    fs::remove(dir.File(neu));
                                    return;
                                }
                            }
                            ::usleep(1000);
                        }
                    });
    EXPECT_EQ(lauf.answer,
              "EWriteError: Datei " + datei +
                  " kann nicht geschrieben werden: Die neue Fassung wurde während des Speicherns "
                  "aus dem Ordner " +
                  dir.Path() +
                  " entfernt, wohl von einem anderen Arbeitsplatz, der sie für den Rest eines "
                  "abgebrochenen Speicherns hielt. Die Datei ist unverändert; bitte erneut "
                  "speichern.");
    EXPECT_EQ(ReadFileBytes(datei), "alt");
    EXPECT_EQ(Inhalt(dir.Path()), vorher);
}

}  // namespace
