// The referrer book in a practice's shared folder: saved by users who do
// not own it, killed at every call a save makes on the disk, on a full
// copy-on-write disk, and loaded and saved by two workstations at once.
// What a user loads afterwards is the old book or the new one, or a box
// offers the old one back; never a book mixed of both without a word.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/ZuweiserPraxisbuch.h"
#include "records/edcZuweiserAdr.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/SettingsFixture.h"
#include "support/SmallBtrfs.h"
#include "support/TracedChild.h"

namespace {

namespace fs = std::filesystem;

// The folder of the copies KeptCopy.h keeps for the user.
std::string KopienOrdner(const TestUser& user)
{
    return std::string(std::getenv("XDG_DATA_HOME")) + "/" + std::to_string(user.uid) +
           "/orvano/Sicherungskopien";
}

std::set<std::string> Kopien(const TestUser& user)
{
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(KopienOrdner(user), ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().string());
    return names;
}

// A task for a save in a traced child: who saves which file, and the book:
// the referrers 1 to n but ohne; where umgestellt, each with a new area
// code and every other one inactive, which leaves the book's length.
std::string Aufgabe(const TestUser& wer, const std::string& datei, int n, int ohne,
                    bool umgestellt = false)
{
    return traced::TaskOf({std::to_string(wer.uid), datei, std::to_string(n), std::to_string(ohne),
                           umgestellt ? "umgestellt" : ""});
}

// The book of the referrers 1 to n but ohne, umgestellt as above.
std::unique_ptr<TZuweiserAdressen> Buch(int n, int ohne, bool umgestellt)
{
    auto buch = Praxisbuch(n, ohne);
    if (umgestellt) {
        for (int i = 1; i <= n; ++i)
            if (TZuweiserAdresse* a =
                    buch->GetZuweiserAdressenBySurrogat("K" + std::to_string(i))) {
                a->Telefon.replace(0, 4, "0228");
                a->Aktiv = i % 2 == 0;
            }
        buch->List2MD();
    }
    return buch;
}

class ZuweiserFolder : public SettingsFixture {
protected:
    // The task in the child: the save; its answer, "gespeichert" or the box.
    void Ausfuehren(const std::string& aufgabe)
    {
        const std::vector<std::string> teile = traced::PartsOf(aufgabe);
        for (const TestUser* u : {&praxis::kVerwalter, &praxis::kKollege, &praxis::kDritter}) {
            if (std::to_string(u->uid) == teile.at(0)) {
                ASSERT_TRUE(BecomeUser(*u));
            }
        }
        traced::Answer(Buch(std::stoi(teile.at(2)), std::stoi(teile.at(3)),
                            teile.size() > 4 && teile.at(4) == "umgestellt")
                               ->SaveToFile(teile.at(1))
                           ? "gespeichert"
                           : boxes_.Last().Text);
    }

    // What the user loads from the file: the book's stream form, or
    // "nicht geladen"; each box on the way as "Box: <text>", a question
    // answered with antwort. arbeitsplatz names another workstation of the
    // user's: a data folder of its own.
    std::string Laden(const TestUser& user, const std::string& datei, int antwort = IDYES,
                      const std::string& arbeitsplatz = "")
    {
        return AsOtherUser(user, [&] {
            if (!arbeitsplatz.empty()) {
                const std::string daten = std::getenv("XDG_DATA_HOME") + ("/" + arbeitsplatz);
                fs::create_directories(daten);
                ::setenv("XDG_DATA_HOME", daten.c_str(), 1);
            }
            boxes_.Clear();
            boxes_.Answer(antwort);
            TZuweiserAdressen buch(nullptr);
            std::string gelesen = buch.LoadFromFile(datei) ? Form(buch) : "nicht geladen";
            for (const TMessageBoxRequest& box : boxes_.Boxes())
                gelesen = "Box: " + box.Text + "\n" + gelesen;
            return gelesen;
        });
    }

    // Saves the book as the user; "gespeichert" or the box.
    std::string Speichern(const TestUser& user, const std::string& datei,
                          const std::unique_ptr<TZuweiserAdressen>& buch)
    {
        return AsOtherUser(user, [&] {
            return buch->SaveToFile(datei) ? std::string("gespeichert") : boxes_.Last().Text;
        });
    }

    TMessageBoxRecorder boxes_;
};

// The calls a traced save of the task makes in the folders: where it may
// be killed.
std::vector<traced::TCall> Stellen(const std::string& aufgabe,
                                   const std::vector<std::string>& ordner)
{
    const traced::TRun lauf = traced::Run(aufgabe);
    EXPECT_EQ(lauf.answer, "gespeichert");
    return traced::CallsIn(lauf.log, ordner);
}

}  // namespace

// The book of the administrator in a setgid folder of the practice's group,
// its access list letting a third user in, saved by a colleague with one
// referrer deleted, and the save killed at each call it makes on the disk:
// the book loads as the old or the new one, with no box, for the
// colleague, the administrator and the third user alike. Saved to the end,
// it is the colleague's, and the administrator and the third user still
// load and save it.
TEST_F(ZuweiserFolder, SavedByAnotherUserOfTheGroupAndKilledLoadsAsTheOldOrTheNewBook)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(02775);
    const std::string alt = Form(*Praxisbuch(300));
    const std::string neu = Form(*Praxisbuch(300, 150));
    const auto anfangen = [&] {
        const std::string datei = ordner.Put("zuweiser.dat", alt, 0664);
        GrantAccess(datei, praxis::kDritter.uid);
        return datei;
    };
    const std::string datei = anfangen();
    const std::string aufgabe = Aufgabe(praxis::kKollege, datei, 300, 150);
    const std::vector<traced::TCall> stellen = Stellen(aufgabe, {ordner.Path()});
    ASSERT_GE(stellen.size(), 4u);
    int alte = 0, neue = 0;
    for (const traced::TCall& stelle : stellen) {
        SCOPED_TRACE(stelle.line);
        anfangen();
        EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(stelle)).killed);
        const std::string geladen = Laden(praxis::kKollege, datei);
        EXPECT_TRUE(geladen == alt || geladen == neu) << geladen.substr(0, 300);
        (geladen == alt ? alte : neue) += 1;
        for (const TestUser* leser : {&praxis::kVerwalter, &praxis::kDritter})
            EXPECT_TRUE(Laden(*leser, datei) == geladen) << leser->uid;
    }
    EXPECT_GE(alte, 1);
    std::cerr << "killed at " << stellen.size() << " points: " << alte << " old, " << neue
              << " new\n";

    anfangen();
    EXPECT_EQ(traced::Run(aufgabe).answer, "gespeichert");
    struct stat st {};
    ASSERT_EQ(::stat(datei.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, praxis::kKollege.uid);
    EXPECT_EQ(st.st_gid, praxis::kGruppe);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    std::string stand = neu;
    for (const TestUser* u : {&praxis::kVerwalter, &praxis::kDritter}) {
        SCOPED_TRACE(u->uid);
        EXPECT_TRUE(Laden(*u, datei) == stand);
        const int n = 300 + int(u->uid) % 10;
        EXPECT_EQ(Speichern(*u, datei, Praxisbuch(n)), "gespeichert");
        stand = Form(*Praxisbuch(n));
        EXPECT_TRUE(Laden(praxis::kKollege, datei) == stand);
    }
    EXPECT_EQ(fs::directory_iterator(ordner.Path())->path().filename(), "zuweiser.dat");
}

// A folder that lets the colleague change the book but create no file
// beside it: the save writes over the book where it is and is killed at
// each call it makes on the disk. The next load on this workstation finds
// the old book or the new one, without a box, or a damaged book and a box
// that names it and the copy of the old one, which it brings back; the
// copy stays while the user declines it.
TEST_F(ZuweiserFolder, KilledWhileWrittenInPlaceLoadsTheOldBookOrOffersItBack)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const std::string alt = Form(*Praxisbuch(1500));
    const std::string neu = Form(*Praxisbuch(1500, 750));
    const std::string datei = ordner.Put("zuweiser.dat", alt);
    const std::string aufgabe = Aufgabe(praxis::kKollege, datei, 1500, 750);
    const std::vector<traced::TCall> stellen =
        Stellen(aufgabe, {ordner.Path(), KopienOrdner(praxis::kKollege)});
    ASSERT_GE(stellen.size(), 6u);
    int alte = 0, neue = 0, angeboten = 0;
    for (const traced::TCall& stelle : stellen) {
        SCOPED_TRACE(stelle.line);
        ordner.Put("zuweiser.dat", alt);
        EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(stelle)).killed);
        const std::string geladen = Laden(praxis::kKollege, datei);
        if (geladen.rfind("Box: ", 0) == 0) {
            ++angeboten;
            EXPECT_NE(geladen.find("Das Speichern der Datei " + datei +
                                   " wurde an diesem Arbeitsplatz am "),
                      std::string::npos)
                << geladen.substr(0, 300);
            EXPECT_NE(geladen.find(KopienOrdner(praxis::kKollege)), std::string::npos);
            EXPECT_TRUE(geladen.substr(geladen.find('\n', geladen.find("werden?")) + 1) == alt);
            EXPECT_TRUE(ReadFileBytes(datei) == alt);
        } else {
            EXPECT_TRUE(geladen == alt || geladen == neu) << geladen.substr(0, 300);
            (geladen == alt ? alte : neue) += 1;
        }
        EXPECT_TRUE(Kopien(praxis::kKollege).empty());
    }
    EXPECT_GE(angeboten, 1);
    std::cerr << "killed at " << stellen.size() << " points: " << alte << " old, " << neue
              << " new, " << angeboten << " damaged with the old one offered back\n";

    // Declined, the book is not loaded and the copy is offered again.
    ordner.Put("zuweiser.dat", alt);
    for (const traced::TCall& stelle : stellen)
        if (stelle.name == "pwrite64" && stelle.line.find("<" + datei + ">") != std::string::npos) {
            traced::Run(aufgabe, traced::KillAt(stelle));
            if (!(ReadFileBytes(datei) == alt))
                break;
        }
    const std::string abgelehnt = Laden(praxis::kKollege, datei, IDNO);
    EXPECT_EQ(abgelehnt.substr(abgelehnt.rfind('\n') + 1), "nicht geladen");
    EXPECT_EQ(Kopien(praxis::kKollege).size(), 1u);
    EXPECT_EQ(Laden(praxis::kKollege, datei).rfind("Box: ", 0), 0u);
    EXPECT_TRUE(ReadFileBytes(datei) == alt);
}

// A change that keeps the book's length (a new area code, every other
// referrer inactive), saved by a colleague over the book where it is and
// killed at each call the save makes on the disk, in a folder that takes
// no new file and in a group folder with the sticky bit (where no save
// replaces a book of another owner). Loaded on other workstations (the
// administrator's, and another of the colleague's), the book is the old or
// the new one, or not loaded: a box names the cut-off save, its user and
// workstation, and where its copy lies. Never a book mixed of both.
TEST_F(ZuweiserFolder, ChangeOfEqualLengthCutOffInPlaceIsToldOnEveryWorkstation)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const std::string alt = Form(*Buch(2000, 0, false));
    const std::string neu = Form(*Buch(2000, 0, true));
    ASSERT_EQ(alt.size(), neu.size());
    for (const mode_t modus : {mode_t(0755), mode_t(03775)}) {
        SCOPED_TRACE(modus);
        const PracticeFolder ordner(modus);
        const std::string datei = ordner.Put("zuweiser.dat", alt, 0664);
        const std::string aufgabe = Aufgabe(praxis::kKollege, datei, 2000, 0, true);
        const std::vector<traced::TCall> stellen =
            Stellen(aufgabe, {ordner.Path(), KopienOrdner(praxis::kKollege)});
        ASSERT_GE(stellen.size(), 8u);
        int alte = 0, neue = 0, gemeldet = 0;
        for (const traced::TCall& stelle : stellen) {
            SCOPED_TRACE(stelle.line);
            ordner.Put("zuweiser.dat", alt, 0664);
            EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(stelle)).killed);
            const std::string geladen = Laden(praxis::kVerwalter, datei);
            if (geladen.rfind("Box: ", 0) == 0) {
                ++gemeldet;
                EXPECT_NE(geladen.find("Das Speichern der Datei " + datei +
                                       " durch den Benutzer 4712 am Arbeitsplatz "),
                          std::string::npos)
                    << geladen;
                EXPECT_NE(geladen.find(" wurde unterbrochen. Die Datei ist unvollständig"),
                          std::string::npos)
                    << geladen;
                EXPECT_NE(geladen.find(KopienOrdner(praxis::kKollege)), std::string::npos);
                EXPECT_EQ(geladen.substr(geladen.rfind('\n') + 1), "nicht geladen");
            } else {
                EXPECT_TRUE(geladen == alt || geladen == neu) << geladen.substr(0, 300);
                (geladen == alt ? alte : neue) += 1;
            }
            EXPECT_TRUE(Laden(praxis::kKollege, datei, IDNO, "zweiter") == geladen);
            // The colleague's own workstation takes its copy back.
            const std::string zurueck = Laden(praxis::kKollege, datei);
            if (geladen.rfind("Box: ", 0) == 0)
                EXPECT_TRUE(zurueck.substr(zurueck.find('\n', zurueck.find("werden?")) + 1) == alt);
            else
                EXPECT_TRUE(zurueck == geladen);
            EXPECT_TRUE(Kopien(praxis::kKollege).empty());
        }
        EXPECT_GE(gemeldet, 3);
        std::cerr << "killed at " << stellen.size() << " points: " << alte << " old, " << neue
                  << " new, " << gemeldet << " told as cut off\n";
    }
}

// A save of the colleague cut off in place; the administrator, who had
// loaded the book before, saves it whole, without one referrer. The
// colleague's next load finds the administrator's book, with no box, and
// the colleague's copy goes: it would bring back what the administrator
// deleted. So does a copy left by a save that was done, its copy not yet
// removed.
TEST_F(ZuweiserFolder, ACopyKeptForACutOffSaveNeverUndoesALaterOne)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(02775);
    const std::string datei = ordner.Put("zuweiser.dat", Form(*Praxisbuch(500)), 0664);
    // The colleague may change the book but not replace it: the folder's
    // sticky bit keeps others' files.
    ASSERT_EQ(::chmod(ordner.Path().c_str(), 03775), 0);
    const std::string aufgabe = Aufgabe(praxis::kKollege, datei, 500, 0, true);
    const std::vector<traced::TCall> stellen =
        Stellen(aufgabe, {ordner.Path(), KopienOrdner(praxis::kKollege)});
    // The nth call of name on auf, the last where nth is -1.
    const auto stelle = [&](const std::string& name, const std::string& auf, int nth) {
        traced::TCall gefunden;
        for (const traced::TCall& c : stellen)
            if (c.name == name && c.line.find(auf) != std::string::npos) {
                gefunden = c;
                if (nth-- == 0)
                    break;
            }
        EXPECT_FALSE(gefunden.name.empty()) << name << " " << auf;
        return gefunden;
    };
    const std::string verwaltet = Form(*Praxisbuch(500, 7));
    for (const traced::TCall& halt :
         {stelle("pwrite64", "<" + datei + ">", 1), stelle("unlink", "Sicherungskopien", -1)}) {
        SCOPED_TRACE(halt.line);
        ordner.Put("zuweiser.dat", Form(*Praxisbuch(500)), 0664);
        EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(halt)).killed);
        EXPECT_EQ(Kopien(praxis::kKollege).size(), 1u);
        EXPECT_EQ(Speichern(praxis::kVerwalter, datei, Praxisbuch(500, 7)), "gespeichert");
        EXPECT_TRUE(Laden(praxis::kKollege, datei) == verwaltet);
        EXPECT_TRUE(Kopien(praxis::kKollege).empty());
    }
    // Done but for the copy's removal: the new book, no box.
    ordner.Put("zuweiser.dat", Form(*Praxisbuch(500)), 0664);
    traced::Run(aufgabe, traced::KillAt(stelle("unlink", "Sicherungskopien", -1)));
    EXPECT_TRUE(Laden(praxis::kKollege, datei) == Form(*Buch(500, 0, true)));
    EXPECT_TRUE(Kopien(praxis::kKollege).empty());
}

// A nearly full copy-on-write disk, as NAS boxes use, where the book is
// written over in place (the folder takes no new file) and where it is
// replaced whole (a setgid folder of the group). The new book is as long
// as the old one: its room is reserved, yet each block written over needs
// a new one, and so does each block written back where the write fails.
// With less room than the book, or, written in place, than twice the book,
// the save is refused with a box saying why, and the old book stays byte
// for byte.
TEST_F(ZuweiserFolder, FullCopyOnWriteDiskLeavesTheOldBookWhole)
{
    const SmallBtrfs platte;
    if (platte.Path().empty())
        GTEST_SKIP() << "a small btrfs cannot be made here: missing " << platte.Missing();
    const std::string alt = Form(*Praxisbuch(6000));
    auto geaendert = Praxisbuch(6000);
    geaendert->GetZuweiserAdressenBySurrogat("K1")->Ort = "Bonn";
    geaendert->List2MD();
    ASSERT_EQ(Form(*geaendert).size(), alt.size());
    const struct {
        mode_t modus;
        double frei;  // at most, in books
    } faelle[] = {{0755, 0.75}, {0755, 1.75}, {02775, 0.75}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::to_string(fall.modus) + " " + std::to_string(fall.frei));
        const std::string unter = platte.Path() + "/" + std::to_string(&fall - faelle);
        ASSERT_TRUE(fs::create_directory(unter));
        ::chmod(unter.c_str(), 0711);
        const PracticeFolder ordner(fall.modus, unter);
        const std::string datei = ordner.Put("zuweiser.dat", alt);
        // The disk filled until less than that is free, and more than a
        // quarter book less.
        const std::string fueller = platte.Path() + "/fueller";
        const auto frei = [&] {
            ::sync();
            struct statvfs v {};
            return ::statvfs(platte.Path().c_str(), &v) == 0 ? v.f_bavail * v.f_frsize : 0;
        };
        const auto buecher = [&](double n) { return static_cast<unsigned long>(n * alt.size()); };
        const std::string block(1024 * 1024, 'f');
        std::ofstream aus(fueller, std::ios::binary | std::ios::app);
        for (unsigned long rest; aus && (rest = frei()) > buecher(fall.frei);)
            aus.write(block.data(), std::streamsize(std::min<unsigned long>(
                                        block.size(), rest - buecher(fall.frei - 0.25))))
                .flush();
        aus.close();
        ASSERT_GT(frei(), buecher(fall.frei - 0.5));
        const std::string antwort = Speichern(praxis::kKollege, datei, geaendert);
        EXPECT_EQ(antwort.rfind("Datei " + datei + " kann nicht geschrieben werden: ", 0), 0u)
            << antwort;
        // Written over in place, it is refused before any byte changes.
        if (!(fall.modus & S_ISGID)) {
            EXPECT_NE(antwort.find("Auf dem Datenträger sind nur "), std::string::npos) << antwort;
        }
        EXPECT_TRUE(ReadFileBytes(datei) == alt);
        EXPECT_TRUE(Laden(praxis::kKollege, datei) == alt);
        EXPECT_TRUE(Kopien(praxis::kKollege).empty());
        fs::remove(fueller);
    }
}

// Two workstations using the book in a folder that takes no new file: one
// saves it again and again, the other loads it, for three seconds. Every
// load reads a whole book, and no save is refused: each waits for the
// other's.
TEST_F(ZuweiserFolder, LoadsAndSavesOfTwoWorkstationsWaitForEachOther)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const PracticeFolder ordner(0755);
    const std::string a = Form(*Praxisbuch(2000));
    const std::string b = Form(*Praxisbuch(2000, 1000));
    const std::string datei = ordner.Put("zuweiser.dat", a);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point ende = Clock::now() + std::chrono::seconds(3);
    auto speichernd = std::async(std::launch::async, [&] {
        return AsOtherUser(praxis::kKollege, [&] {
            int gespeichert = 0, abgelehnt = 0;
            for (int i = 0; Clock::now() < ende; ++i)
                (Praxisbuch(2000, i % 2 ? 1000 : 0)->SaveToFile(datei) ? gespeichert : abgelehnt) +=
                    1;
            return std::to_string(gespeichert) + " gespeichert, " + std::to_string(abgelehnt) +
                   " abgelehnt";
        });
    });
    auto ladend = std::async(std::launch::async, [&] {
        return AsOtherUser(praxis::kVerwalter, [&] {
            int ganz = 0, anders = 0;
            while (Clock::now() < ende) {
                TZuweiserAdressen buch(nullptr);
                const std::string form = buch.LoadFromFile(datei) ? Form(buch) : "";
                (form == a || form == b ? ganz : anders) += 1;
            }
            return std::to_string(ganz) + " ganz, " + std::to_string(anders) + " anders";
        });
    });
    const std::string saves = speichernd.get();
    const std::string loads = ladend.get();
    std::cerr << "in 3 s: " << saves << "; loaded " << loads << "\n";
    EXPECT_NE(saves.find(" gespeichert, 0 abgelehnt"), std::string::npos) << saves;
    EXPECT_NE(loads.find(" ganz, 0 anders"), std::string::npos) << loads;
    EXPECT_EQ(saves.rfind("0 gespeichert", 0), std::string::npos) << saves;
    EXPECT_EQ(loads.rfind("0 ganz", 0), std::string::npos) << loads;
}
