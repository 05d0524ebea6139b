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
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/statvfs.h>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/KeptCopyRecord.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/files/UncopiedSaves.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/ZuweiserPraxisbuch.h"
#include "records/edcZuweiserAdr.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/PrivateRamFs.h"
#include "support/SettingsFixture.h"
#include "support/SaveSteps.h"
#include "support/SmallBtrfs.h"
#include "support/StretchOf.h"
#include "support/TempDir.h"
#include "support/TracedChild.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Kopien(const TestUser& user)
{
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(praxis::KopienOrdner(user), ec), end; !ec && it != end;
         it.increment(ec))
        names.insert(it->path().string());
    return names;
}

// The user's only copy: "" where the user keeps none, or several.
std::string EinzigeKopie(const TestUser& user)
{
    const std::set<std::string> kopien = Kopien(user);
    return kopien.size() == 1 ? *kopien.begin() : std::string();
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

// A task for a load in a traced child: who loads which file, answering its
// question "Ja" (to begin the file anew, or to take a copy back), or, where
// nein, "Nein".
std::string LadenMitJa(const TestUser& wer, const std::string& datei, bool nein = false)
{
    return traced::TaskOf({std::to_string(wer.uid), datei, "laden", nein ? "nein" : "ja"});
}

// A user of the practice who may read its files but not write them.
const TestUser kLeser{4714, 4714, {4714}};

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
    // Each test begins without copies of earlier ones; its traced children
    // find the copies the test left.
    void SetUp() override
    {
        if (traced::Task().empty())
            fs::remove_all(praxis::KopienOrdner(praxis::kKollege));
    }

    // The task in the child: the save; its answer, "gespeichert" or the box.
    // Or a load whose question is answered "Ja" (LadenMitJa): "geladen" and
    // the count, or "nicht geladen".
    void Ausfuehren(const std::string& aufgabe)
    {
        const std::vector<std::string> teile = traced::PartsOf(aufgabe);
        for (const TestUser* u : {&praxis::kVerwalter, &praxis::kKollege, &praxis::kDritter}) {
            if (std::to_string(u->uid) == teile.at(0)) {
                ASSERT_TRUE(BecomeUser(*u));
            }
        }
        if (teile.at(2) == "laden") {
            boxes_.Answer(teile.at(3) == "nein" ? IDNO : IDYES);
            TZuweiserAdressen buch(nullptr);
            return traced::Answer(buch.LoadFromFile(teile.at(1))
                                      ? "geladen " + std::to_string(buch.Count())
                                      : std::string("nicht geladen"));
        }
        traced::Answer(Buch(std::stoi(teile.at(2)), std::stoi(teile.at(3)),
                            teile.size() > 4 && teile.at(4) == "umgestellt")
                               ->SaveToFile(teile.at(1))
                           ? "gespeichert"
                           : boxes_.Last().Text);
    }

    // What the user loads from the file: the book's stream form, or
    // "nicht geladen"; before it, where boxes were shown, each as
    // "Box: <text>" on a line, a question answered with antwort, and "--". arbeitsplatz names another workstation of the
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
            const std::string gelesen = buch.LoadFromFile(datei) ? Form(buch) : "nicht geladen";
            std::string gezeigt;
            for (const TMessageBoxRequest& box : boxes_.Boxes())
                gezeigt += "Box: " + box.Text + "\n";
            return gezeigt.empty() ? gelesen : gezeigt + "--\n" + gelesen;
        });
    }

    // Loads the file as the user with the answer given, then saves the
    // book with referrer 1 added: what was loaded, the count, whether it
    // was saved, and each box, "caption: text" on a line.
    std::string LadenSpeichern(const TestUser& user, const std::string& datei, int antwort)
    {
        return AsOtherUser(user, [&] {
            boxes_.Clear();
            boxes_.Answer(antwort);
            TZuweiserAdressen buch(nullptr);
            std::string was = buch.LoadFromFile(datei) ? "geladen" : "nicht geladen";
            was += " " + std::to_string(buch.Count());
            buch.AddZuweiserAdresse(PraxisZuweiser(1));
            buch.List2MD();
            was += buch.SaveToFile(datei) ? ", gespeichert" : ", nicht gespeichert";
            for (const TMessageBoxRequest& box : boxes_.Boxes())
                was += "\n" + box.Caption + ": " + box.Text;
            return was;
        });
    }

    // The user's next load of the file, each box answered with Escape: each
    // copy in the user's folder before it is offered by it, or gone after
    // it and held nothing the file lacks: the content a reader takes of it
    // is the file's, or the content its save writes is, or it holds none a
    // reader takes. The boxes and what was loaded (Laden).
    std::string ErwarteAngebotenOderVerbraucht(const TestUser& wer, const std::string& datei)
    {
        std::map<std::string, std::string> vorher;
        // A copy's name ends with its save's id; what a killed write of a
        // copy left is none.
        for (const std::string& k : Kopien(wer))
            if (IsSaveId(k.substr(k.rfind('.') + 1)))
                vorher[k] = ReadFileBytes(k);
        const std::string geladen = AsOtherUser(wer, [&] {
            boxes_.Clear();
            for (std::size_t i = 0; i < 2 * vorher.size() + 2; ++i)
                boxes_.Answer(TMessageBoxRecorder::kEscape);
            TZuweiserAdressen buch(nullptr);
            const std::string gelesen = buch.LoadFromFile(datei) ? Form(buch) : "nicht geladen";
            std::string gezeigt;
            for (const TMessageBoxRequest& box : boxes_.Boxes())
                gezeigt += "Box: " + box.Text + "\n";
            return gezeigt + "--\n" + gelesen;
        });
        const std::string jetzt = ReadFileBytes(datei);
        const std::optional<std::string_view> inhalt = WholeContentOf(jetzt, FileStateOf(jetzt));
        for (const auto& [kopie, bytes] : vorher) {
            SCOPED_TRACE(kopie);
            if (fs::exists(kopie)) {
                EXPECT_NE(geladen.find(kopie), std::string::npos) << geladen.substr(0, 600);
                continue;
            }
            const std::optional<TKeptCopyTold> erzaehlt = KeptCopyToldIn(bytes);
            const std::string_view gehalten =
                erzaehlt ? erzaehlt->content : std::string_view(bytes);
            const std::optional<std::string_view> gelesen =
                WholeContentOf(gehalten, FileStateOf(gehalten));
            EXPECT_TRUE(!gelesen ||
                        (inhalt && (*gelesen == *inhalt ||
                                    (erzaehlt && erzaehlt->saved == StretchOf(*inhalt)))))
                << "a copy holding data the file lacks is gone";
        }
        return geladen;
    }

    // The colleague's save of the book cut off, what it kept damaged, and
    // the book begun anew by the administrator, who enters referrer 1: the
    // colleague's copy; "" where it has none, or not one.
    std::string NeuBegonnen(const struct TAbgebrochen& buch);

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

// What a load loaded, without the boxes it showed (ZuweiserFolder::Laden).
std::string Geladen(const std::string& laden)
{
    return laden.rfind("Box: ", 0) == 0 ? laden.substr(laden.find("\n--\n") + 4) : laden;
}

// A load's boxes (ZuweiserFolder::Laden) open with the offer of the saving
// workstation's copy of the file, named.
void ErwarteAngebot(const std::string& geladen, const std::string& datei, const std::string& kopie)
{
    EXPECT_EQ(geladen.rfind(
                  "Box: Das Speichern der Datei " + datei + " wurde an diesem Arbeitsplatz am ", 0),
              0u)
        << geladen.substr(0, 600);
    EXPECT_NE(geladen.find("Der Stand davor ist an diesem Arbeitsplatz in der Datei " + kopie +
                           " erhalten."),
              std::string::npos)
        << geladen.substr(0, 600);
}

// The calls a traced save of the task makes in the folders: where it may
// be killed.
std::vector<traced::TCall> Stellen(const std::string& aufgabe,
                                   const std::vector<std::string>& ordner)
{
    const traced::TRun lauf = traced::Run(aufgabe);
    EXPECT_EQ(lauf.answer, "gespeichert");
    return traced::CallsIn(lauf.log, ordner);
}

// The administrator's book of 2000 referrers in a folder that takes no new
// file, and the colleague's save of it without referrer 1000, to be killed
// after its mark.
struct TAbgebrochen {
    const PracticeFolder ordner{0755};
    const std::string alt = Form(*Praxisbuch(2000));
    // The file before the save: the book, naming the saves given as
    // replaced (a file begun anew before).
    const std::string vorher;
    const std::string datei = ordner.Put("zuweiser.dat", vorher, 0664);
    const std::string aufgabe = Aufgabe(praxis::kKollege, datei, 2000, 1000);
    const traced::TCall halt = traced::AfterMark(Stellen(aufgabe, {ordner.Path()}));

    explicit TAbgebrochen(const TReplacedSaves& ersetzt = {})
        : vorher(WithReplacedSaves(alt, ersetzt))
    {
    }

    // The save killed over the book; what the file keeps from before is
    // then of no use: damaged, or, where frueher, the mark is one of an
    // earlier version, which kept nothing in the file. The file's bytes.
    std::string Abbrechen(bool frueher) const
    {
        ordner.Put("zuweiser.dat", vorher, 0664);
        EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(halt)).killed);
        std::string bytes = ReadFileBytes(datei);
        const TFileState state = FileStateOf(bytes);
        EXPECT_TRUE(state.CutOff() && state.keptWhole);
        if (frueher) {
            TSaveMark mark = state.mark;
            mark.kept.reset();
            bytes = SaveMarkBytes(mark) + vorher.substr(kSaveMarkMax, 30000);
        } else {
            bytes[state.trailer->kept.offset + 100] ^= 1;
        }
        ordner.Put("zuweiser.dat", bytes, 0664);
        EXPECT_TRUE(FileStateOf(bytes).CutOff() && !FileStateOf(bytes).keptWhole);
        return bytes;
    }
};

std::string ZuweiserFolder::NeuBegonnen(const TAbgebrochen& buch)
{
    buch.Abbrechen(false);
    const std::string kopie = EinzigeKopie(praxis::kKollege);
    EXPECT_EQ(LadenSpeichern(praxis::kVerwalter, buch.datei, IDYES).substr(0, 24),
              "geladen 0, gespeichert\nH");
    return kopie;
}

// The third user's save of a book of three referrers over the file holding
// erster, killed after its mark: the file's bytes then, which keep erster.
std::string DritterAbgebrochen(const TAbgebrochen& buch, const std::string& erster)
{
    const std::string aufgabe = Aufgabe(praxis::kDritter, buch.datei, 3, 0);
    const auto vorher = [&] {
        buch.ordner.Put("zuweiser.dat", erster, 0664);
        GrantAccess(buch.datei, praxis::kDritter.uid);
        fs::remove_all(praxis::KopienOrdner(praxis::kDritter));
    };
    vorher();
    const traced::TCall halt = traced::AfterMark(Stellen(aufgabe, {buch.ordner.Path()}));
    vorher();
    EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(halt)).killed);
    return ReadFileBytes(buch.datei);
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

// The kill points of a save, and where the file was cut off after each.
struct TAbbruch {
    traced::TCall stelle;
    std::string datei;  // the file's bytes after the kill
};

// A change saved by a colleague over the book where it is (in a folder
// that takes no new file, and in a group folder with the sticky bit, where
// no save replaces a book of another owner) and killed at each call the
// save makes on the disk: a change that keeps the book's length, and one
// that deletes a referrer. Loaded on every workstation, by a user outside
// the group who may only read it, by the administrator on another
// workstation, and by the colleague on theirs, the book is the old or the
// new one; never a book mixed of both, and never none. Where the save was
// cut off, the first load by a user who may write the book puts the old
// one back, byte for byte, and a box says whose change is lost; one who may
// not write it loads the old one, told so, and the book stays as it is.
// The colleague's copy matters to none of it: it is gone in every other
// run.
TEST_F(ZuweiserFolder, ChangeCutOffInPlaceLoadsTheOldOrTheNewBookOnEveryWorkstation)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const std::string alt = Form(*Buch(2000, 0, false));
    const struct {
        mode_t modus;
        int ohne;
        bool umgestellt;
    } faelle[] = {{0755, 0, true}, {03775, 0, true}, {0755, 1000, false}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::to_string(fall.modus) + " " + std::to_string(fall.ohne));
        const std::string neu = Form(*Buch(2000, fall.ohne, fall.umgestellt));
        const PracticeFolder ordner(fall.modus);
        const std::string datei = ordner.Put("zuweiser.dat", alt, 0664);
        const std::string aufgabe =
            Aufgabe(praxis::kKollege, datei, 2000, fall.ohne, fall.umgestellt);
        // Each save begins without the copies earlier kills left: its calls
        // are the same.
        fs::remove_all(praxis::KopienOrdner(praxis::kKollege));
        const std::vector<traced::TCall> stellen =
            Stellen(aufgabe, {ordner.Path(), praxis::KopienOrdner(praxis::kKollege)});
        ASSERT_GE(stellen.size(), 12u);
        int alte = 0, neue = 0, zurueck = 0;
        for (const traced::TCall& stelle : stellen) {
            SCOPED_TRACE(stelle.line);
            ordner.Put("zuweiser.dat", alt, 0664);
            fs::remove_all(praxis::KopienOrdner(praxis::kKollege));
            EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(stelle)).killed);
            const std::string abgebrochen = ReadFileBytes(datei);
            const bool cut = FileStateOf(abgebrochen).CutOff();
            if ((alte + neue + zurueck) % 2)
                fs::remove_all(praxis::KopienOrdner(praxis::kKollege));
            const std::string gelesen = Laden(praxis::kDritter, datei);
            if (cut) {
                ++zurueck;
                EXPECT_NE(gelesen.find("Box: Das Speichern der Datei " + datei +
                                       " durch den Benutzer 4712 am Arbeitsplatz "),
                          std::string::npos)
                    << gelesen.substr(0, 300);
                EXPECT_NE(gelesen.find("der Stand davor wurde gelesen, diese Änderungen fehlen"),
                          std::string::npos)
                    << gelesen.substr(0, 300);
                EXPECT_TRUE(Geladen(gelesen) == alt);
                EXPECT_TRUE(ReadFileBytes(datei) == abgebrochen);
                const std::string verwalter = Laden(praxis::kVerwalter, datei, IDOK, "zweiter");
                EXPECT_NE(verwalter.find(" wurde unterbrochen; der Stand davor wurde "
                                         "wiederhergestellt, diese Änderungen fehlen.\n"),
                          std::string::npos)
                    << verwalter.substr(0, 300);
                EXPECT_TRUE(Geladen(verwalter) == alt);
                EXPECT_TRUE(ReadFileBytes(datei) == alt);
            } else {
                EXPECT_TRUE(gelesen == alt || gelesen == neu) << gelesen.substr(0, 300);
                (gelesen == alt ? alte : neue) += 1;
                EXPECT_TRUE(Laden(praxis::kVerwalter, datei, IDOK, "zweiter") == gelesen);
            }
            EXPECT_TRUE(Laden(praxis::kKollege, datei) == (cut ? alt : gelesen));
        }
        EXPECT_GE(zurueck, 4);
        std::cerr << "killed at " << stellen.size() << " points: " << alte << " old, " << neue
                  << " new, " << zurueck << " cut off and put back as they were\n";
    }
}

// A save of the colleague cut off in place. The administrator, who had
// loaded the book before, saves it whole, without one referrer: the old
// book is put back first, then the administrator's saved. The colleague's
// next load finds the administrator's book and offers the colleague's
// copy, which holds the referrer deleted since: Return and Escape keep
// file and copy, "Nein" lets the copy go, the file as it is. A book that never
// loaded the file is not saved over it while it is cut off: a box says
// so, and the file stays as it is.
TEST_F(ZuweiserFolder, ACutOffSaveIsOnlyWrittenOverByABookLoadedWholeBefore)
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
        Stellen(aufgabe, {ordner.Path(), praxis::KopienOrdner(praxis::kKollege)});
    // The save killed once the start bears its mark: the write after it.
    const traced::TCall halt = traced::AfterMark(stellen);
    ASSERT_FALSE(halt.name.empty());
    ordner.Put("zuweiser.dat", Form(*Praxisbuch(500)), 0664);
    EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(halt)).killed);
    const std::string abgebrochen = ReadFileBytes(datei);
    ASSERT_TRUE(FileStateOf(abgebrochen).CutOff());

    const std::string nie = AsOtherUser(praxis::kVerwalter, [&] {
        return Praxisbuch(3)->SaveToFile(datei) ? std::string("gespeichert") : boxes_.Last().Text;
    });
    EXPECT_EQ(nie.rfind("Datei " + datei +
                            " wird nicht überschrieben: Das Speichern durch den "
                            "Benutzer 4712",
                        0),
              0u)
        << nie;
    EXPECT_TRUE(ReadFileBytes(datei) == abgebrochen);

    // The administrator's book, loaded before the cut, saved after it.
    ordner.Put("zuweiser.dat", Form(*Praxisbuch(500)), 0664);
    const std::string verwaltet = AsOtherUser(praxis::kVerwalter, [&] {
        TZuweiserAdressen buch(nullptr);
        EXPECT_TRUE(buch.LoadFromFile(datei));
        const int fd = ::open(datei.c_str(), O_WRONLY | O_TRUNC);
        EXPECT_EQ(::write(fd, abgebrochen.data(), abgebrochen.size()), ssize_t(abgebrochen.size()));
        ::close(fd);
        buch.DeleteZuweiserAdresse(7);
        buch.List2MD();
        return buch.SaveToFile(datei) ? Form(buch) : boxes_.Last().Text;
    });
    EXPECT_EQ(verwaltet.size(), Form(*Praxisbuch(499)).size());
    const std::string gespeichert = ReadFileBytes(datei);
    const std::string kopie = EinzigeKopie(praxis::kKollege);
    ASSERT_FALSE(kopie.empty());
    for (const int taste : {TMessageBoxRecorder::kReturn, TMessageBoxRecorder::kEscape}) {
        const std::string hier = Laden(praxis::kKollege, datei, taste);
        ErwarteAngebot(hier, datei, kopie);
        EXPECT_TRUE(Geladen(hier) == verwaltet);
        EXPECT_EQ(Kopien(praxis::kKollege), std::set<std::string>{kopie});
        EXPECT_TRUE(ReadFileBytes(datei) == gespeichert);
    }
    EXPECT_TRUE(Geladen(Laden(praxis::kKollege, datei, IDNO)) == verwaltet);
    EXPECT_TRUE(Kopien(praxis::kKollege).empty());
    EXPECT_TRUE(ReadFileBytes(datei) == gespeichert);
    EXPECT_TRUE(Laden(praxis::kKollege, datei) == verwaltet);
}

// A book whose file a save cut off and that keeps nothing from before it
// (what it kept is damaged): its load is refused, and the book is then not
// saved over the file, neither by the workstation that declined to begin
// the file anew nor by the one that saved, which declined its copy. The
// file stays cut off and the copy stays. The saving workstation takes its
// copy back; elsewhere the file may be begun anew as an empty book, after
// a question that names what is lost.
TEST_F(ZuweiserFolder, ABookWhoseLoadWasRefusedIsNotSavedOverTheFile)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const TAbgebrochen buch;
    const std::string& alt = buch.alt;
    const std::string& datei = buch.datei;
    const auto abbrechen = [&] { return buch.Abbrechen(false); };
    const auto ladenSpeichern = [&](const TestUser& user, int antwort) {
        return LadenSpeichern(user, datei, antwort);
    };
    const std::string abgebrochen = abbrechen();
    const std::string anderswo = ladenSpeichern(praxis::kVerwalter, IDNO);
    EXPECT_EQ(anderswo.rfind("nicht geladen 0, nicht gespeichert\nHinweis: Das Speichern der "
                             "Datei " +
                                 datei + " durch den Benutzer 4712",
                             0),
              0u)
        << anderswo;
    EXPECT_NE(anderswo.find("Der Stand davor, den sie enthält, ist beschädigt. Der Benutzer 4712 "
                            "hat ihn am Arbeitsplatz "),
              std::string::npos)
        << anderswo;
    EXPECT_NE(anderswo.find("Soll die Datei neu begonnen werden? Alle Zuweiser der Datei gehen "
                            "dabei verloren"),
              std::string::npos)
        << anderswo;
    EXPECT_NE(anderswo.find("\nFehler: Die Zuweiserliste wird nicht in der Datei " + datei +
                            " gespeichert"),
              std::string::npos)
        << anderswo;
    EXPECT_TRUE(ReadFileBytes(datei) == abgebrochen);
    ASSERT_EQ(Kopien(praxis::kKollege).size(), 1u);

    const std::string hier = ladenSpeichern(praxis::kKollege, IDNO);
    EXPECT_EQ(hier.rfind("nicht geladen 0, nicht gespeichert\nHinweis: Das Speichern der Datei " +
                             datei + " wurde an diesem Arbeitsplatz am ",
                         0),
              0u)
        << hier;
    EXPECT_NE(hier.find("Bei „Nein“ wird die Datei nicht gelesen, die Sicherungskopie bleibt "
                        "erhalten, und die Frage kommt beim nächsten Laden der Datei wieder."),
              std::string::npos)
        << hier;
    EXPECT_TRUE(ReadFileBytes(datei) == abgebrochen);
    EXPECT_EQ(Kopien(praxis::kKollege).size(), 1u);
    EXPECT_TRUE(Geladen(Laden(praxis::kKollege, datei, IDYES)) == alt);
    EXPECT_TRUE(Laden(praxis::kKollege, datei) == alt);

    // Begun anew elsewhere: an empty book in the file's place, which the
    // book of one referrer then saved over; the colleague's copy stays.
    abbrechen();
    EXPECT_EQ(ladenSpeichern(praxis::kVerwalter, IDYES).substr(0, 24), "geladen 0, gespeichert\nH");
    EXPECT_EQ(AsOtherUser(praxis::kVerwalter,
                          [&] {
                              boxes_.Clear();
                              TZuweiserAdressen buch(nullptr);
                              const bool geladen = buch.LoadFromFile(datei);
                              return std::to_string(geladen) + " " + std::to_string(buch.Count()) +
                                     " " + std::to_string(boxes_.Count());
                          }),
              "1 1 0");
    EXPECT_GE(Kopien(praxis::kKollege).size(), 1u);
}

// A book whose file a save cut off and that keeps nothing from before it,
// what it kept damaged or the mark an earlier version's. Elsewhere, the
// question to begin it anew answered by Return or Escape writes nothing.
// Begun anew ("Ja"), the file holds an empty book that names the save it
// replaced, and keeps naming it when a referrer is added and saved; a
// third user, and the saving user at another workstation, read that book
// without a word. The saving workstation's next
// load offers its copy and says that restoring loses no referrer (the
// one entered since is in the copy as it is); Return and
// Escape keep the file and the copy, and the question comes again. "Ja"
// writes the copy back byte for byte; "Nein" keeps the file's book, which
// names the save no more. The copy goes either way.
TEST_F(ZuweiserFolder, ABookBegunAnewOffersTheSavingWorkstationsCopyAtItsNextLoad)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const TAbgebrochen buch;
    const std::string& alt = buch.alt;
    const std::string& datei = buch.datei;
    for (const bool frueher : {false, true}) {
        SCOPED_TRACE(frueher ? "earlier version's mark" : "damaged kept content");
        fs::remove_all(praxis::KopienOrdner(praxis::kKollege));
        const std::string abgebrochen = buch.Abbrechen(frueher);
        ASSERT_EQ(Kopien(praxis::kKollege).size(), 1u);
        const std::string kopie = *Kopien(praxis::kKollege).begin();
        for (const int taste : {TMessageBoxRecorder::kReturn, TMessageBoxRecorder::kEscape}) {
            const std::string anderswo = LadenSpeichern(praxis::kVerwalter, datei, taste);
            EXPECT_EQ(anderswo.rfind("nicht geladen 0, nicht gespeichert\nHinweis: ", 0), 0u)
                << anderswo;
            EXPECT_NE(anderswo.find("Soll die Datei neu begonnen werden?"), std::string::npos);
            EXPECT_TRUE(ReadFileBytes(datei) == abgebrochen);
        }

        EXPECT_EQ(LadenSpeichern(praxis::kVerwalter, datei, IDYES).substr(0, 24),
                  "geladen 0, gespeichert\nH");
        const std::string neu = ReadFileBytes(datei);
        const TReplacedSaves ersetzte = ReplacedSavesOf(neu);
        ASSERT_EQ(ersetzte.size(), 1u);
        const TReplacedSave* ersetzt = &ersetzte.front();
        EXPECT_EQ(ersetzt->mark.user, "4712");
        EXPECT_EQ(ersetzt->mark.copy, kopie);
        const std::string eingetragen = Laden(praxis::kDritter, datei);
        EXPECT_TRUE(eingetragen == neu.substr(0, ersetzt->length));
        EXPECT_TRUE(eingetragen == Form(*Praxisbuch(1)));
        // The colleague at another workstation, which keeps no copy: no box.
        EXPECT_TRUE(Laden(praxis::kKollege, datei, IDYES, "zweiter") == eingetragen);

        for (const int taste : {TMessageBoxRecorder::kReturn, TMessageBoxRecorder::kEscape}) {
            const std::string hier = Laden(praxis::kKollege, datei, taste);
            ErwarteAngebot(hier, datei, kopie);
            // The referrer entered since is in the copy as it is.
            EXPECT_NE(hier.find("Dabei geht kein Zuweiser verloren: Jeder Zuweiser der Datei "
                                "steht so auch in der Sicherungskopie."),
                      std::string::npos)
                << hier;
            EXPECT_TRUE(Geladen(hier) == eingetragen);
            EXPECT_TRUE(ReadFileBytes(datei) == neu);
            EXPECT_EQ(Kopien(praxis::kKollege), std::set<std::string>{kopie});
        }

        if (!frueher) {
            EXPECT_TRUE(Geladen(Laden(praxis::kKollege, datei, IDYES)) == alt);
            EXPECT_TRUE(ReadFileBytes(datei) == alt);
        } else {
            EXPECT_TRUE(Geladen(Laden(praxis::kKollege, datei, IDNO)) == eingetragen);
            EXPECT_TRUE(ReadFileBytes(datei) == eingetragen);
        }
        EXPECT_TRUE(Kopien(praxis::kKollege).empty());
        const std::string danach = ReadFileBytes(datei);
        EXPECT_TRUE(Laden(praxis::kKollege, datei) == danach);
        EXPECT_TRUE(Laden(praxis::kVerwalter, datei) == danach);
    }
}

// The colleague's copy of the administrator's book of 2000 referrers, kept
// for a save cut off whose file keeps nothing whole from before it,
// damaged in turn: at a place of its record block, of the book it keeps,
// or cut short. Taken back at its own question (Return), or, once the
// administrator began the book anew, at the offer ("Ja"): a copy checked
// whole is written back at either, a damaged one the book's reader still
// takes whole only at "Ja". A copy cut after the book, in its padding or
// anywhere in its block, holds what the file's mark names: at its own
// question it is whole and written back byte for byte; at the offer
// nothing names its length. Written back, the copy goes, and the book then
// loads as it on every workstation. A damaged copy is said to be so. One
// the reader takes not is never written: its box says so and names where
// it would be set aside; Return keeps it as it is, "Ja" at the offer sets
// it aside there byte for byte, the file's book as it was.
TEST_F(ZuweiserFolder, ADamagedCopyNeverBreaksTheBookItIsWrittenBackTo)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const TAbgebrochen buch;
    const std::string& alt = buch.alt;
    const std::string& datei = buch.datei;
    const std::string abgebrochen = buch.Abbrechen(false);
    const std::string kopie = EinzigeKopie(praxis::kKollege);
    ASSERT_FALSE(kopie.empty());
    const std::string bytes = ReadFileBytes(kopie);
    const std::size_t zeile = bytes.rfind('#');
    ASSERT_TRUE(bytes.size() - zeile < kSaveTrailerSize && bytes.substr(0, alt.size()) == alt);
    const auto im = [&](const char* feld, std::size_t nach) {
        return bytes.find(feld, zeile) + nach;
    };
    // What becomes of the copy: written back whole, written back as the
    // damaged book the reader takes, or not written; or, cut after the
    // book, whole at its own question, where the file's mark names the
    // book's length and fingerprint, and not written at the offer, where
    // nothing does.
    enum TZurueck { kGanz, kBeschaedigt, kNicht, kGanzNachMarke };
    const std::size_t block = bytes.size() - kSaveTrailerSize;
    ASSERT_LT(alt.size(), block);
    const struct {
        const char* was;
        std::size_t stelle;  // the byte changed
        std::size_t laenge;  // the copy cut short to it
        TZurueck zurueck;
    } faelle[] = {
        {"the block's first byte", bytes.size() - kSaveTrailerSize, 0, kGanz},
        {"the block's id", im(" id=", 8), 0, kGanz},
        {"the content's first fingerprint", im(" alt=", 12), 0, kGanz},
        {"the content's second length", im(" neu=", 6), 0, kGanz},
        {"the empty stretch", im(" vorher=", 20), 0, kGanz},
        {"the stretch the save writes", im(" sicherung=", 3), 0, kGanz},
        {"the save's time", im(" zeit=", 7), 0, kGanz},
        {"the block's last byte", bytes.size() - 1, 0, kGanz},
        {"a referrer's practice", alt.find("Muster 1234") + 2, 0, kBeschaedigt},
        {"the book's count", 4, 0, kNicht},
        // Read on past the key, the book's reader finds its way back.
        {"a referrer's key's length", alt.find("K1234") - 4, 0, kBeschaedigt},
        {"the sort field's length", alt.size() - 2 - 9 - 4, 0, kNicht},
        {"cut by its last byte", 0, bytes.size() - 1, kGanz},
        {"cut in the block's first stretch", 0, im(" alt=", 14), kGanzNachMarke},
        {"cut in the block's id", 0, im(" id=", 9), kGanzNachMarke},
        {"cut after the line's first word", 0, zeile + 20, kGanzNachMarke},
        {"cut before the line", 0, zeile, kGanzNachMarke},
        {"cut in the block before its line", 0, (block + zeile) / 2, kGanzNachMarke},
        {"lacking its block, its last 512 bytes", 0, block, kGanzNachMarke},
        {"cut in its padding", 0, (alt.size() + block) / 2, kGanzNachMarke},
        {"cut in the book", 0, alt.size() / 2, kNicht},
        // No block at all: an earlier version's copy, its bytes the book.
        {"cut after the book", 0, alt.size(), kGanz},
    };
    for (const auto& fall : faelle) {
        std::string beschaedigt = bytes;
        if (fall.laenge)
            beschaedigt.resize(fall.laenge);
        else
            beschaedigt[fall.stelle] ^= 1;
        for (const bool neuBegonnen : {false, true}) {
            SCOPED_TRACE(std::string(fall.was) +
                         (neuBegonnen ? ", at the offer" : ", at its own question"));
            const TZurueck so =
                fall.zurueck == kGanzNachMarke ? (neuBegonnen ? kNicht : kGanz) : fall.zurueck;
            // Written back: the book the copy keeps, as the book's reader takes it.
            const std::string zurueck = so == kGanz ? alt : beschaedigt.substr(0, alt.size());
            TZuweiserAdressen gelesen(nullptr);
            TMemoryStream form(zurueck);
            const std::string erwartet =
                gelesen.Read(&form, false) ? Form(gelesen) : "nicht lesbar";
            buch.ordner.Put("zuweiser.dat", abgebrochen, 0664);
            WriteFileAtomic(kopie, beschaedigt, 0600);
            ASSERT_EQ(::chown(kopie.c_str(), praxis::kKollege.uid, praxis::kKollege.gid), 0);
            if (neuBegonnen)
                ASSERT_EQ(LadenSpeichern(praxis::kVerwalter, datei, IDYES).substr(0, 24),
                          "geladen 0, gespeichert\nH");
            const std::string vorher = ReadFileBytes(datei);
            // The colleague's load (in a process of its own): the question
            // about the copy answered, any other box closed. The question,
            // then the boxes, then what it loaded, each after a line "--".
            const std::string lauf = AsOtherUser(praxis::kKollege, [&] {
                std::string frage, boxen;
                const TMessageBoxHandlerScope scope([&](const TMessageBoxRequest& box) {
                    boxen += "Box: " + box.Text + "\n";
                    if (box.Text.rfind("Das Speichern der Datei ", 0) != 0)
                        return box.DefaultButton();
                    frage = box.Text;
                    return neuBegonnen ? IDYES : box.DefaultButton();
                });
                TZuweiserAdressen gelesen(nullptr);
                const std::string form =
                    gelesen.LoadFromFile(datei) ? Form(gelesen) : "nicht geladen";
                return frage + "\n--\n" + boxen + "\n--\n" + form;
            });
            const std::size_t trenner = lauf.find("\n--\n"),
                              danach = lauf.find("\n--\n", trenner + 4);
            const std::string frage = lauf.substr(0, trenner);
            const std::string hier = lauf.substr(trenner + 4, danach - trenner - 4);
            const std::string geladen = lauf.substr(danach + 4);
            EXPECT_EQ(frage.find("beschädigt") != std::string::npos, so != kGanz) << frage;
            // Not written back: at its own question Return leaves a copy not
            // checked whole; at the offer "Ja" sets one that cannot be read aside.
            if (so == kNicht || (so == kBeschaedigt && !neuBegonnen)) {
                EXPECT_EQ(frage.find(KeptCopyAsideName(kopie)) != std::string::npos, so == kNicht)
                    << frage;
                // What a copy the reader takes holds is told; of one it takes not, nothing.
                EXPECT_EQ(
                    frage.find("Die Sicherungskopie enthält 2000 Zuweiser.") != std::string::npos,
                    so == kBeschaedigt)
                    << frage;
                const bool beiseite = so == kNicht && neuBegonnen;
                const std::string jetzt = ReadFileBytes(datei);
                EXPECT_TRUE(beiseite ? WholeContentOf(jetzt, FileStateOf(jetzt)) ==
                                           WholeContentOf(vorher, FileStateOf(vorher))
                                     : jetzt == vorher)
                    << hier.substr(0, 3000);
                EXPECT_TRUE(ReadFileBytes(beiseite ? KeptCopyAsideName(kopie) : kopie) ==
                            beschaedigt);
                EXPECT_EQ(fs::exists(kopie), !beiseite);
                fs::remove(KeptCopyAsideName(kopie));
                continue;
            }
            EXPECT_FALSE(fs::exists(kopie));
            const std::string jetzt = ReadFileBytes(datei);
            EXPECT_TRUE(WholeContentOf(jetzt, FileStateOf(jetzt)) == zurueck);
            EXPECT_TRUE(geladen == erwartet) << hier.substr(0, 3000);
            for (const TestUser* wer : {&praxis::kVerwalter, &praxis::kDritter, &praxis::kKollege})
                EXPECT_TRUE(Laden(*wer, datei) == erwartet) << wer->uid;
        }
    }
}

// The colleague's save cut off, what the file kept from before damaged,
// and the colleague's copy damaged too: a byte changed at its start, or cut
// to 200,000 of its 316,416 bytes; no book can be read from it. The other
// workstations are told the copy restores the book only while it is whole.
// The colleague is not asked to restore it: the box says it cannot be
// written back, and offers to begin the book anew there, the copy set
// aside under the name it tells; Return leaves file and copy as they are.
// "Ja" begins the book anew, moves the copy there byte for byte, and the
// colleague loads and saves the book, which every workstation then loads
// without a word. Begun anew on another workstation instead, the
// colleague's copy is offered to be set aside, nothing said of what it
// brings back or loses; "Ja" sets it aside, and no box comes again.
TEST_F(ZuweiserFolder, ACopyThatCannotComeBackLetsItsWorkstationBeginTheBookAnew)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const TAbgebrochen buch;
    const std::string& datei = buch.datei;
    const std::string abgebrochen = buch.Abbrechen(false);
    const std::string kopie = EinzigeKopie(praxis::kKollege);
    ASSERT_FALSE(kopie.empty());
    const std::string gesichert = ReadFileBytes(kopie);
    const std::string beiseite = KeptCopyAsideName(kopie);
    std::string amAnfang = gesichert;
    amAnfang[0] ^= 1;
    const struct {
        const char* was;
        std::string bytes;
    } schaeden[] = {
        {"a byte changed at its start", amAnfang},
        {"cut short", gesichert.substr(0, gesichert.size() * 200000 / 316416)},
    };
    const std::string eingetragen = Form(*Praxisbuch(1));
    // What a box about a copy that cannot be read says not.
    const auto nichtsVomInhalt = [](const std::string& gezeigt) {
        for (const char* wort :
             {"Die Sicherungskopie enthält", "dabei zurück", "Dabei geht kein Zuweiser verloren",
              "gehen dabei verloren: ", "wiederhergestellt"})
            EXPECT_EQ(gezeigt.find(wort), std::string::npos) << wort << gezeigt.substr(0, 1500);
    };
    for (const auto& schaden : schaeden)
        for (const bool hier : {true, false}) {
            SCOPED_TRACE(std::string(schaden.was) +
                         (hier ? ", at its own question" : ", begun anew elsewhere"));
            fs::remove(beiseite);
            buch.ordner.Put("zuweiser.dat", abgebrochen, 0664);
            GrantAccess(datei, praxis::kDritter.uid);
            WriteFileAtomic(kopie, schaden.bytes, 0600);
            ASSERT_EQ(::chown(kopie.c_str(), praxis::kKollege.uid, praxis::kKollege.gid), 0);
            const std::string anderswo =
                Laden(praxis::kVerwalter, datei, TMessageBoxRecorder::kReturn);
            EXPECT_NE(anderswo.find(" zusätzlich in der Datei " + kopie +
                                    " gesichert; solange diese Kopie besteht und unversehrt ist, "
                                    "kann er dort beim Laden der Datei wiederhergestellt werden."),
                      std::string::npos)
                << anderswo.substr(0, 1500);
            EXPECT_EQ(Geladen(anderswo), "nicht geladen");
            if (!hier) {
                ASSERT_EQ(LadenSpeichern(praxis::kVerwalter, datei, IDYES).substr(0, 24),
                          "geladen 0, gespeichert\nH");
            }
            const std::string vorher = ReadFileBytes(datei);

            const std::string gefragt =
                Laden(praxis::kKollege, datei, TMessageBoxRecorder::kReturn);
            nichtsVomInhalt(gefragt);
            EXPECT_NE(gefragt.find("Die Sicherungskopie " + kopie +
                                   ", die ihn enthalten sollte, ist beschädigt oder "
                                   "unvollständig: Die Datei kann aus ihr nicht vollständig "
                                   "gelesen werden."),
                      std::string::npos)
                << gefragt.substr(0, 1500);
            EXPECT_NE(gefragt.find(hier ? "Soll die Datei neu begonnen werden?"
                                        : "Soll die Sicherungskopie beiseitegelegt werden?"),
                      std::string::npos);
            EXPECT_NE(gefragt.find(" in die Datei " + beiseite + " verschoben"), std::string::npos);
            EXPECT_TRUE(Geladen(gefragt) == (hier ? "nicht geladen" : eingetragen));
            EXPECT_TRUE(ReadFileBytes(datei) == vorher);
            EXPECT_TRUE(ReadFileBytes(kopie) == schaden.bytes);

            if (hier) {
                // Begun anew at its own "Ja", and the book saved.
                const std::string gespeichert = LadenSpeichern(praxis::kKollege, datei, IDYES);
                EXPECT_EQ(gespeichert.substr(0, 24), "geladen 0, gespeichert\nH") << gespeichert;
                nichtsVomInhalt(gespeichert);
            } else {
                const std::string gesetzt = Laden(praxis::kKollege, datei, IDYES);
                EXPECT_TRUE(Geladen(gesetzt) == eingetragen);
            }
            EXPECT_FALSE(fs::exists(kopie));
            EXPECT_TRUE(ReadFileBytes(beiseite) == schaden.bytes);
            const std::string jetzt = ReadFileBytes(datei);
            EXPECT_TRUE(jetzt == eingetragen);
            for (const TestUser* wer : {&praxis::kKollege, &praxis::kVerwalter, &praxis::kDritter})
                EXPECT_TRUE(Laden(*wer, datei) == eingetragen) << wer->uid;
        }
}

// A book whose file a save cut off, what it kept from before damaged, begun
// anew on another workstation by a user who may write the file but make no
// file beside it (written over where it is), and that write killed at each
// call it makes on the disk. Where it was cut off once the file kept what
// it held, the cut-off book itself: no one is told of a restore, nor of a
// damaged book. The file is that cut-off book again, wherever it is loaded
// first: a user who may not write it is told of the cut and asked nothing,
// another workstation is asked whether to begin it anew (declined: the
// file stays as it is), and the saving workstation is offered its copy
// (declined: it stays). Where the
// write got so far that the file is begun anew, the others load the empty
// book, and the saving workstation is offered its copy back.
TEST_F(ZuweiserFolder, ABeginningAnewKilledAnywhereIsNeverToldAsARestore)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const TAbgebrochen buch;
    const std::string& datei = buch.datei;
    const std::string abgebrochen = buch.Abbrechen(false);
    const std::string kopie = EinzigeKopie(praxis::kKollege);
    ASSERT_FALSE(kopie.empty());
    const std::string leer = Form(*Praxisbuch(0));
    const std::string aufgabe = LadenMitJa(praxis::kDritter, datei);
    const std::string dritteKopien = praxis::KopienOrdner(praxis::kDritter);
    const auto anfangen = [&] {
        buch.ordner.Put("zuweiser.dat", abgebrochen, 0664);
        GrantAccess(datei, praxis::kDritter.uid);
        fs::remove_all(dritteKopien);
    };
    anfangen();
    const traced::TRun lauf = traced::Run(aufgabe);
    ASSERT_EQ(lauf.answer, "geladen 0");
    const std::vector<traced::TCall> stellen =
        traced::CallsIn(lauf.log, {buch.ordner.Path(), dritteKopien});
    // Nothing a load shows tells of a restore or of a damaged book.
    const auto ohneWiederhergestellt = [](const std::string& geladen) {
        for (const char* wort : {"wiederhergestellt,", "wurde wiederhergestellt", "wurde gelesen",
                                 "Zuweiserliste ist beschädigt"})
            EXPECT_EQ(geladen.find(wort), std::string::npos) << geladen.substr(0, 600);
    };
    int behalten = 0, begonnen = 0;
    for (std::size_t i = 0; i < stellen.size(); ++i) {
        SCOPED_TRACE(stellen[i].line);
        anfangen();
        EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(stellen[i])).killed);
        const std::string jetzt = ReadFileBytes(datei);
        const TFileState state = FileStateOf(jetzt);
        const bool neu = !ReplacedSavesIn(jetzt, state).empty();
        const bool haeltBuch = KeptCutOffFile(jetzt, state).has_value();
        behalten += haeltBuch;
        begonnen += neu;
        // Elsewhere: the empty book, or the cut told, the question to begin
        // anew only to a user who may write the file.
        const auto anderswo = [&](const TestUser& wer, bool schreibt) {
            const std::string geladen = Laden(wer, datei, IDNO);
            ohneWiederhergestellt(geladen);
            if (neu) {
                EXPECT_TRUE(geladen == leer) << geladen.substr(0, 600);
            } else {
                // The colleague's save, whose book is the copy.
                EXPECT_EQ(geladen.rfind("Box: Das Speichern der Datei " + datei +
                                            " durch den Benutzer 4712 am Arbeitsplatz ",
                                        0),
                          0u)
                    << geladen.substr(0, 600);
                EXPECT_EQ(geladen.find("Soll die Datei neu begonnen werden?") != std::string::npos,
                          schreibt)
                    << geladen.substr(0, 600);
                EXPECT_EQ(Geladen(geladen), "nicht geladen");
            }
        };
        // At the saving workstation: its copy offered, Escape keeps it.
        const auto hier = [&] {
            const std::string geladen =
                Laden(praxis::kKollege, datei, TMessageBoxRecorder::kEscape);
            ohneWiederhergestellt(geladen);
            EXPECT_EQ(geladen.rfind("Box: Das Speichern der Datei " + datei +
                                        " wurde an diesem Arbeitsplatz am ",
                                    0),
                      0u)
                << geladen.substr(0, 600);
            EXPECT_NE(geladen.find(kopie), std::string::npos) << geladen.substr(0, 600);
            EXPECT_TRUE(Geladen(geladen) == (neu ? leer : "nicht geladen"));
        };
        anderswo(kLeser, false);
        EXPECT_TRUE(ReadFileBytes(datei) == jetzt);
        if (i % 2) {
            anderswo(praxis::kVerwalter, true);
            hier();
        } else {
            hier();
            anderswo(praxis::kVerwalter, true);
        }
        if (haeltBuch) {
            EXPECT_TRUE(ReadFileBytes(datei) == abgebrochen);
        }
        EXPECT_EQ(Kopien(praxis::kKollege), std::set<std::string>{kopie});
        // The answering user's copy of the cut-off file, which holds no
        // book a reader takes, is offered at that user's next load or gone.
        ErwarteAngebotenOderVerbraucht(praxis::kDritter, datei);
        EXPECT_TRUE(Kopien(praxis::kDritter).empty());
    }
    EXPECT_GE(behalten, 3);
    EXPECT_GE(begonnen, 1);
    std::cerr << "killed at " << stellen.size() << " points: " << behalten
              << " kept the cut-off book, " << begonnen << " begun anew\n";
}

// Two new beginnings in a row: the colleague's save cut off, what it kept
// damaged, the book begun anew elsewhere and a referrer entered; then a
// third user's save cut off so as well, and the book begun anew again, a
// referrer entered. The file names both saves it replaced. The colleague
// is offered its copy, told what restoring loses, and restores the book
// from before its save, the file still naming the third user's save. The
// third user's copy, the book of referrer 1, brings back nothing that
// book lacks: it goes without a box, and the file names no save more.
TEST_F(ZuweiserFolder, ASecondNewBeginningKeepsEachSavingWorkstationsCopyOffered)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const TAbgebrochen buch;
    const std::string& datei = buch.datei;
    const std::string kollegenKopie = NeuBegonnen(buch);
    ASSERT_FALSE(kollegenKopie.empty());
    const std::string eingetragen = Form(*Praxisbuch(1));
    const std::string erster = ReadFileBytes(datei);
    ASSERT_TRUE(erster.substr(0, eingetragen.size()) == eingetragen);

    // The third user's save, cut off after its mark, what it kept damaged.
    std::string abgebrochen = DritterAbgebrochen(buch, erster);
    const TFileState state = FileStateOf(abgebrochen);
    ASSERT_TRUE(state.CutOff() && state.keptWhole);
    abgebrochen[state.trailer->kept.offset + 100] ^= 1;
    buch.ordner.Put("zuweiser.dat", abgebrochen, 0664);
    GrantAccess(datei, praxis::kDritter.uid);
    ASSERT_EQ(Kopien(praxis::kDritter).size(), 1u);
    const std::string dritteKopie = *Kopien(praxis::kDritter).begin();

    EXPECT_EQ(LadenSpeichern(praxis::kVerwalter, datei, IDYES).substr(0, 24),
              "geladen 0, gespeichert\nH");
    const TReplacedSaves ersetzt = ReplacedSavesOf(ReadFileBytes(datei));
    ASSERT_EQ(ersetzt.size(), 2u);
    EXPECT_EQ(ersetzt[0].mark.copy, kollegenKopie);
    EXPECT_EQ(ersetzt[1].mark.copy, dritteKopie);
    EXPECT_TRUE(Laden(praxis::kVerwalter, datei) == eingetragen);

    const std::string kollege = Laden(praxis::kKollege, datei, IDYES);
    EXPECT_EQ(kollege.rfind(
                  "Box: Das Speichern der Datei " + datei + " wurde an diesem Arbeitsplatz am ", 0),
              0u)
        << kollege.substr(0, 600);
    EXPECT_NE(kollege.find("an diesem Arbeitsplatz in der Datei " + kollegenKopie + " erhalten."),
              std::string::npos)
        << kollege.substr(0, 600);
    EXPECT_NE(kollege.find("Dabei geht kein Zuweiser verloren: Jeder Zuweiser der Datei steht "
                           "so auch in der Sicherungskopie."),
              std::string::npos)
        << kollege.substr(0, 600);
    EXPECT_TRUE(Geladen(kollege) == buch.alt);
    const std::string zurueck = ReadFileBytes(datei);
    EXPECT_TRUE(zurueck.substr(0, buch.alt.size()) == buch.alt);
    const TReplacedSaves noch = ReplacedSavesOf(zurueck);
    ASSERT_EQ(noch.size(), 1u);
    EXPECT_EQ(noch[0].mark.copy, dritteKopie);
    EXPECT_TRUE(Kopien(praxis::kKollege).empty());
    EXPECT_TRUE(Laden(praxis::kVerwalter, datei) == buch.alt);

    EXPECT_TRUE(Laden(praxis::kDritter, datei, IDYES) == buch.alt);
    EXPECT_TRUE(ReadFileBytes(datei) == buch.alt);
    EXPECT_TRUE(Kopien(praxis::kDritter).empty());
    EXPECT_TRUE(Laden(praxis::kKollege, datei) == buch.alt);
}

// The colleague's save cut off, what it kept damaged; the book begun anew
// elsewhere and a referrer entered; then the third user's save cut off,
// one byte of what it kept damaged in the block that names the colleague's
// save (at several places), and the book begun anew again, or saved over by
// the administrator, who had loaded it whole before and added a referrer.
// The file names the third user's save. The colleague's copy is offered
// all the same, naming what restoring loses: Return and Escape keep file
// and copy; "Ja" restores the book from before the colleague's save byte
// for byte, the file still naming the third user's save.
TEST_F(ZuweiserFolder, ACopyWhoseNameADamagedByteTookIsOfferedAllTheSame)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const TAbgebrochen buch;
    const std::string& datei = buch.datei;
    const std::string kollegenKopie = NeuBegonnen(buch);
    ASSERT_FALSE(kollegenKopie.empty());
    const std::string gesichert = ReadFileBytes(kollegenKopie);
    // The book of referrer 1, then the block naming the colleague's save.
    const std::string erster = ReadFileBytes(datei);
    ASSERT_EQ(erster.size(), 2 * kSaveTrailerSize);

    const std::string abgebrochen = DritterAbgebrochen(buch, erster);
    const TFileState state = FileStateOf(abgebrochen);
    ASSERT_TRUE(state.CutOff() && state.keptWhole);
    int ohneNamen = 0;
    for (const bool verwalter : {false, true})
        for (const std::size_t stelle : {0, 1, 90, 200, 300, 450, 511}) {
            SCOPED_TRACE(
                (verwalter ? "saved over by the administrator, byte " : "begun anew, byte ") +
                std::to_string(stelle));
            std::string beschaedigt = abgebrochen;
            beschaedigt[state.trailer->kept.offset + kSaveTrailerSize + stelle] ^= 1;
            ohneNamen += ReplacedSavesKept(beschaedigt, FileStateOf(beschaedigt)).empty();
            buch.ordner.Put("zuweiser.dat", verwalter ? erster : beschaedigt, 0664);
            GrantAccess(datei, praxis::kDritter.uid);
            AsOtherUser(praxis::kKollege, [&] {
                WriteFileAtomic(kollegenKopie, gesichert, 0600);
                return std::string();
            });
            if (!verwalter) {
                EXPECT_EQ(LadenSpeichern(praxis::kVerwalter, datei, IDYES).substr(0, 24),
                          "geladen 0, gespeichert\nH");
            } else {
                const std::string gespeichert = AsOtherUser(praxis::kVerwalter, [&] {
                    TZuweiserAdressen b(nullptr);
                    if (!b.LoadFromFile(datei))
                        return std::string("nicht geladen");
                    buch.ordner.Put("zuweiser.dat", beschaedigt, 0664);
                    b.AddZuweiserAdresse(PraxisZuweiser(2001));
                    b.List2MD();
                    return b.SaveToFile(datei) ? std::string("gespeichert") : boxes_.Last().Text;
                });
                ASSERT_EQ(gespeichert, "gespeichert");
            }
            const std::string jetzt = ReadFileBytes(datei);
            const std::string inhalt(*WholeContentOf(jetzt, FileStateOf(jetzt)));
            const TReplacedSaves genannt = ReplacedSavesOf(jetzt);
            ASSERT_FALSE(genannt.empty());
            EXPECT_EQ(genannt.back().mark.id, state.mark.id);

            for (const int taste : {TMessageBoxRecorder::kReturn, TMessageBoxRecorder::kEscape}) {
                const std::string hier = Laden(praxis::kKollege, datei, taste);
                ErwarteAngebot(hier, datei, kollegenKopie);
                EXPECT_NE(hier.find(verwalter ? "Der Zuweiser der Datei, der in der "
                                                "Sicherungskopie fehlt oder dort anders lautet, "
                                                "geht dabei verloren: Praxis 2001."
                                              : "Dabei geht kein Zuweiser verloren"),
                          std::string::npos)
                    << hier.substr(0, 1200);
                EXPECT_TRUE(Geladen(hier) == inhalt);
                EXPECT_TRUE(ReadFileBytes(datei) == jetzt);
                EXPECT_EQ(Kopien(praxis::kKollege), std::set<std::string>{kollegenKopie});
            }
            EXPECT_TRUE(Geladen(Laden(praxis::kKollege, datei, IDYES)) == buch.alt);
            const std::string zurueck = ReadFileBytes(datei);
            EXPECT_TRUE(*WholeContentOf(zurueck, FileStateOf(zurueck)) == buch.alt);
            ASSERT_EQ(ReplacedSavesOf(zurueck).size(), 1u);
            EXPECT_EQ(ReplacedSavesOf(zurueck).front().mark.id, state.mark.id);
            EXPECT_TRUE(Kopien(praxis::kKollege).empty());
        }
    // Most places of the block leave it naming nothing.
    EXPECT_GE(ohneNamen, 8);
    std::cerr << ohneNamen << " of 14 damaged bytes left the block naming nothing\n";
}

// Fifty new beginnings in a row, over saves of the colleague and the third
// user in turn, each cut off while it saved a book of its own, what it kept
// damaged (so the file still names the saves before): the file names one save of each, the
// newest, and stays that small. Each user's next load offers every copy,
// that of the newest save first (Escape keeps them all); then "Ja" to it
// restores that book byte for byte, and the other copies stay.
TEST_F(ZuweiserFolder, FiftyNewBeginningsKeepTheFileSmallAndEachNewestCopyOffered)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const PracticeFolder ordner(0755);
    const std::string datei = ordner.File("zuweiser.dat");
    fs::remove_all(praxis::KopienOrdner(praxis::kDritter));
    const std::size_t grenze =
        SaveTrailerOffset(Form(*Praxisbuch(1)).size()) + 2 * kSaveTrailerSize;
    std::map<uid_t, std::string> neueste;
    std::map<uid_t, std::string> buecher;
    ordner.Put("zuweiser.dat", Form(*Praxisbuch(1)), 0664);
    for (int i = 0; i < 50; ++i) {
        const TestUser& wer = i % 2 ? praxis::kDritter : praxis::kKollege;
        const std::string alt = Form(*Praxisbuch(i + 2));
        const std::string marke = AsOtherUser(wer, [&] {
            const TKeptCopy kopie(datei, alt, ContentHash(alt),
                                  StretchOf(Form(*Praxisbuch(i + 2, 1))));
            return SaveMarkBytes(kopie.Mark());
        });
        ASSERT_TRUE(SaveMarkOf(marke));
        neueste[wer.uid] = SaveMarkOf(marke)->copy;
        buecher[wer.uid] = alt;
        // The save cut off after its mark, what the file kept damaged.
        TSaveSteps schritte(ReadFileBytes(datei), Form(*Praxisbuch(i + 2, 1)));
        schritte.TakeMark(*SaveMarkOf(marke));
        std::string abgebrochen = schritte.Marked(false);
        abgebrochen[schritte.mark.kept->offset + 100] ^= 1;
        ordner.Put("zuweiser.dat", abgebrochen, 0664);
        ASSERT_EQ(LadenSpeichern(praxis::kVerwalter, datei, IDYES).substr(0, 24),
                  "geladen 0, gespeichert\nH");
        const std::string jetzt = ReadFileBytes(datei);
        EXPECT_LE(jetzt.size(), grenze);
        const TReplacedSaves genannt = ReplacedSavesOf(jetzt);
        ASSERT_EQ(genannt.size(), i == 0 ? 1u : 2u);
        EXPECT_EQ(genannt.back().mark.copy, neueste[wer.uid]);
    }
    for (const TestUser* wer : {&praxis::kKollege, &praxis::kDritter}) {
        SCOPED_TRACE(wer->uid);
        GrantAccess(datei, wer->uid);
        ASSERT_EQ(Kopien(*wer).size(), 25u);
        const std::string alle = ErwarteAngebotenOderVerbraucht(*wer, datei);
        ErwarteAngebot(alle, datei, neueste[wer->uid]);
        std::size_t angeboten = 0;
        for (std::size_t at = 0; (at = alle.find("Soll dieser Stand wiederhergestellt werden?",
                                                 at)) != std::string::npos;
             ++at)
            ++angeboten;
        EXPECT_EQ(angeboten, 25u);
        EXPECT_EQ(Kopien(*wer).size(), 25u);
    }
    // Each restores its newest copy's book, which the other's older copies
    // are part of: they are offered first, and the others kept.
    for (const TestUser* wer : {&praxis::kKollege, &praxis::kDritter}) {
        SCOPED_TRACE(wer->uid);
        const std::string ja = Laden(*wer, datei, IDYES);
        ErwarteAngebot(ja, datei, neueste[wer->uid]);
        EXPECT_TRUE(Geladen(ja) == buecher[wer->uid]);
        const std::string zurueck = ReadFileBytes(datei);
        EXPECT_TRUE(*WholeContentOf(zurueck, FileStateOf(zurueck)) == buecher[wer->uid]);
        EXPECT_EQ(Kopien(*wer).size(), 24u);
    }
}

// A book loaded whole, then the colleague's save cut off the file, what it
// kept damaged (or its mark one of an earlier version, which kept
// nothing), and the book saved over it: by the administrator, who
// replaces the file whole; by a third user, who writes it over where it
// is; each after a file begun anew before, naming a save, too. The file
// holds the book and names the colleague's save, after the one it named;
// a user who may not write it loads the book without a word. The
// colleague's next load offers its copy and names the referrers restoring
// loses, the one changed and the one added (the one deleted comes back);
// Return and Escape keep the file and the copy; "Ja" writes the copy
// back byte for byte, still naming the earlier save. Saved so by the
// colleague's own book, that save keeps the copy's content and lets the
// copy go: the file names the colleague's save not, and nothing is offered.
TEST_F(ZuweiserFolder, ABookSavedOverACutOffFileThatKeepsNothingNamesTheSaveItReplaced)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    TSaveMark frueher = NewSaveMark();
    frueher.copy = praxis::KopienOrdner(praxis::kVerwalter) + "/zuweiser.dat.frueher";
    const struct {
        const TestUser* wer;
        bool ganz;     // replaces the file whole
        bool eigener;  // the colleague, whose save was cut off
    } speichernde[] = {
        {&praxis::kVerwalter, true, false},
        {&praxis::kDritter, false, false},
        {&praxis::kKollege, false, true},
    };
    // The book saved: referrer 5 with another number, referrer 7 deleted,
    // referrer 2001 added.
    const auto aendern = [](TZuweiserAdressen& b) {
        b.GetZuweiserAdressenBySurrogat("K5")->Telefon = "0228 5";
        for (int i = 1; i <= b.Count(); ++i)
            if (b.GetZuweiserAdressen(i)->Surrogat == "K7")
                b.DeleteZuweiserAdresse(i);
        b.AddZuweiserAdresse(PraxisZuweiser(2001));
        b.List2MD();
    };
    const auto erwartet = Praxisbuch(2000);
    aendern(*erwartet);
    for (const bool zweiter : {false, true}) {
        const TAbgebrochen buch(zweiter ? TReplacedSaves{{frueher, 1765000000, 0}}
                                        : TReplacedSaves{});
        const std::string& datei = buch.datei;
        // What the colleague's save kept damaged; or, once, its mark one of
        // an earlier version, which kept nothing.
        for (const bool alteMarke :
             zweiter ? std::vector<bool>{false} : std::vector<bool>{false, true})
            for (const auto& s : speichernde) {
                SCOPED_TRACE(std::to_string(s.wer->uid) + (zweiter ? ", begun anew before" : "") +
                             (alteMarke ? ", an earlier version's mark" : ""));
                fs::remove_all(praxis::KopienOrdner(praxis::kKollege));
                const std::string abgebrochen = buch.Abbrechen(alteMarke);
                ASSERT_EQ(Kopien(praxis::kKollege).size(), 1u);
                const std::string kopie = *Kopien(praxis::kKollege).begin();
                const std::string gesichert = ReadFileBytes(kopie);
                buch.ordner.Put("zuweiser.dat", buch.vorher, 0664);
                GrantAccess(datei, praxis::kDritter.uid);
                struct stat davor {};
                ASSERT_EQ(::stat(datei.c_str(), &davor), 0);
                const std::time_t beginn = std::time(nullptr);
                // Loaded whole; the colleague's save cuts the file off, its copy
                // kept (which the load, finding it the file's content, let go);
                // the book changed and saved.
                const std::string gespeichert = AsOtherUser(*s.wer, [&] {
                    TZuweiserAdressen b(nullptr);
                    if (!b.LoadFromFile(datei))
                        return std::string("nicht geladen");
                    const int fd = ::open(datei.c_str(), O_WRONLY | O_TRUNC);
                    EXPECT_EQ(::write(fd, abgebrochen.data(), abgebrochen.size()),
                              ssize_t(abgebrochen.size()));
                    ::close(fd);
                    if (s.eigener)
                        WriteFileAtomic(kopie, gesichert, 0600);
                    aendern(b);
                    boxes_.Clear();
                    return b.SaveToFile(datei) ? Form(b) + boxes_.Shown() : boxes_.Last().Text;
                });
                ASSERT_TRUE(gespeichert == Form(*erwartet)) << gespeichert.substr(0, 600);
                const std::string jetzt = ReadFileBytes(datei);
                struct stat danach {};
                ASSERT_EQ(::stat(datei.c_str(), &danach), 0);
                EXPECT_EQ(danach.st_ino != davor.st_ino, s.ganz);
                EXPECT_TRUE(*WholeContentOf(jetzt, FileStateOf(jetzt)) == gespeichert);
                const TReplacedSaves ersetzt = ReplacedSavesOf(jetzt);
                ASSERT_EQ(ersetzt.size(), std::size_t(zweiter + !s.eigener));
                if (zweiter) {
                    EXPECT_EQ(ersetzt.front().mark.id, frueher.id);
                    EXPECT_EQ(ersetzt.front().begun, 1765000000);
                }
                EXPECT_TRUE(Laden(kLeser, datei) == gespeichert);
                if (s.eigener) {
                    EXPECT_TRUE(Kopien(praxis::kKollege).empty());
                    EXPECT_TRUE(Laden(praxis::kKollege, datei) == gespeichert);
                    continue;
                }
                const TReplacedSave& kollege = ersetzt.back();
                EXPECT_EQ(kollege.mark.id, FileStateOf(abgebrochen).mark.id);
                EXPECT_EQ(kollege.mark.user, "4712");
                EXPECT_EQ(kollege.mark.copy, kopie);
                EXPECT_GE(kollege.begun, beginn);

                for (const int taste :
                     {TMessageBoxRecorder::kReturn, TMessageBoxRecorder::kEscape}) {
                    const std::string hier = Laden(praxis::kKollege, datei, taste);
                    ErwarteAngebot(hier, datei, kopie);
                    EXPECT_NE(
                        hier.find("Die 2 Zuweiser der Datei, die in der Sicherungskopie fehlen "
                                  "oder dort anders lauten, gehen dabei verloren: Praxis 2001, "
                                  "Praxis 5."),
                        std::string::npos)
                        << hier.substr(0, 1200);
                    EXPECT_TRUE(Geladen(hier) == gespeichert);
                    EXPECT_TRUE(ReadFileBytes(datei) == jetzt);
                    EXPECT_EQ(Kopien(praxis::kKollege), std::set<std::string>{kopie});
                }
                EXPECT_TRUE(Geladen(Laden(praxis::kKollege, datei, IDYES)) == buch.alt);
                EXPECT_TRUE(ReadFileBytes(datei) == buch.vorher);
                EXPECT_TRUE(Kopien(praxis::kKollege).empty());
                EXPECT_TRUE(Laden(praxis::kVerwalter, datei) == buch.alt);
            }
    }
}

// The saving workstation's "Ja" to the offer of its copy, and its "Nein",
// killed at each call the taking back makes on the disk. At each point
// every copy in the colleague's folder is offered at its next load or gone,
// and none holding a book the file lacks is gone. After "Ja" the copy or
// the file holds the book from before the save: the next load there offers
// the copy again and, answered "Ja", writes it back, or finds the book
// back: either way the file's content is that book byte for byte, and the
// copy is gone. After "Nein" the file holds the book begun anew, naming
// the save or not: answered "Nein" again where the copy is offered, the
// file holds that book alone, and no copy is left.
TEST_F(ZuweiserFolder, ATakingBackKilledAnywhereLeavesTheCopyOrTheBook)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const TAbgebrochen buch;
    const std::string& datei = buch.datei;
    const std::string kopie = NeuBegonnen(buch);
    ASSERT_FALSE(kopie.empty());
    const std::string benannt = ReadFileBytes(datei);
    const std::string gesichert = ReadFileBytes(kopie);
    const std::string eingetragen = Form(*Praxisbuch(1));
    // The begun-anew book, and the colleague's copy alone in its folder.
    const auto anfangen = [&] {
        buch.ordner.Put("zuweiser.dat", benannt, 0664);
        for (const std::string& k : Kopien(praxis::kKollege))
            fs::remove(k);
        WriteFileAtomic(kopie, gesichert, 0600);
        ASSERT_EQ(::chown(kopie.c_str(), praxis::kKollege.uid, praxis::kKollege.gid), 0);
    };
    for (const bool nein : {false, true}) {
        const std::string aufgabe = LadenMitJa(praxis::kKollege, datei, nein);
        const std::string danach = nein ? eingetragen : buch.alt;
        anfangen();
        const traced::TRun lauf = traced::Run(aufgabe);
        ASSERT_EQ(lauf.answer, nein ? "geladen 1" : "geladen 2000");
        ASSERT_TRUE(ReadFileBytes(datei) == danach);
        int angeboten = 0, zurueck = 0;
        for (const traced::TCall& stelle : traced::CallsIn(
                 lauf.log, {buch.ordner.Path(), praxis::KopienOrdner(praxis::kKollege)})) {
            SCOPED_TRACE((nein ? "Nein, " : "Ja, ") + stelle.line);
            anfangen();
            EXPECT_TRUE(traced::Run(aufgabe, traced::KillAt(stelle)).killed);
            ErwarteAngebotenOderVerbraucht(praxis::kKollege, datei);
            // The same answer to the offer, after the notice of a taking back
            // put back.
            const std::string geladen = AsOtherUser(praxis::kKollege, [&] {
                boxes_.Clear();
                boxes_.Answer(nein ? IDNO : IDYES).Answer(nein ? IDNO : IDYES);
                TZuweiserAdressen geladen(nullptr);
                const std::string form =
                    geladen.LoadFromFile(datei) ? Form(geladen) : "nicht geladen";
                return form + boxes_.Shown();
            });
            const bool frage =
                geladen.find("Soll dieser Stand wiederhergestellt werden?") != std::string::npos;
            (frage ? angeboten : zurueck) += 1;
            EXPECT_TRUE(geladen.substr(0, danach.size()) == danach) << geladen.substr(0, 600);
            // What the taking back left after the book, if it was killed
            // before its last cut, is no reader's.
            const std::string jetzt = ReadFileBytes(datei);
            EXPECT_TRUE(WholeContentOf(jetzt, FileStateOf(jetzt)) == danach);
            EXPECT_TRUE(ReplacedSavesOf(jetzt).empty());
            EXPECT_TRUE(Kopien(praxis::kKollege).empty());
        }
        EXPECT_GE(angeboten, 3);
        // A "Nein" done leaves the copy, which holds the book the file
        // lacks, until its last call: offered again at every point.
        EXPECT_GE(zurueck, nein ? 0 : 1);
        std::cerr << (nein ? "Nein" : "Ja") << " killed at " << angeboten + zurueck
                  << " points: offered again at " << angeboten << ", done at " << zurueck << "\n";
    }
}

// A book that loaded its file whole, whose next load of it is refused: a
// save cut it off since, and what it kept of the book before is damaged.
// The refusal holds for that book too: it is not saved over the file, a box
// says so, and the file stays as it is until a load of it succeeds.
TEST_F(ZuweiserFolder, ABookLoadedBeforeWhoseReloadIsRefusedIsNotSavedOverTheFile)
{
    TempDir dir;
    const std::string datei = dir.File("zuweiser.dat");
    const std::string alt = Form(*Praxisbuch(20));
    WriteFileAtomic(datei, alt);
    TZuweiserAdressen buch(nullptr);
    ASSERT_TRUE(buch.LoadFromFile(datei));

    const TSaveSteps schritte(alt, Form(*Praxisbuch(20, 7)));
    std::string abgebrochen = schritte.Marked(true);
    abgebrochen[schritte.mark.kept->offset + 100] ^= 1;
    WriteFileAtomic(datei, abgebrochen);
    boxes_.Answer(IDNO);
    EXPECT_FALSE(buch.LoadFromFile(datei));
    buch.AddZuweiserAdresse(PraxisZuweiser(21));
    buch.List2MD();
    boxes_.Clear();
    EXPECT_FALSE(buch.SaveToFile(datei));
    EXPECT_EQ(boxes_.Last().Text.rfind(
                  "Die Zuweiserliste wird nicht in der Datei " + datei + " gespeichert", 0),
              0u)
        << boxes_.Last().Text;
    EXPECT_TRUE(ReadFileBytes(datei) == abgebrochen);

    WriteFileAtomic(datei, alt);
    ASSERT_TRUE(buch.LoadFromFile(datei));
    buch.AddZuweiserAdresse(PraxisZuweiser(21));
    buch.List2MD();
    EXPECT_TRUE(buch.SaveToFile(datei));
    EXPECT_TRUE(ReadFileBytes(datei) == Form(buch));
}

// A colleague whose data folder and temporary folder take nothing more (a
// full disk, a used-up quota) saves the book over the file where it is:
// no copy of the old book can be kept on the workstation, and the book is
// saved all the same, since the file keeps the old one itself until the
// save is done. One box tells so.
TEST_F(ZuweiserFolder, ABookIsSavedWhereNoCopyOfTheOldOneCanBeKeptAndTheUserTold)
{
    const FullFolder voll;
    if (const char* fehlt = voll.Missing())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const std::string datei = ordner.Put("zuweiser.dat", Form(*Praxisbuch(200)), 0664);
    const auto buch = Praxisbuch(200, 7);
    const std::string gespeichert = AsOtherUser(praxis::kKollege, [&] {
        UseFoldersIn(voll.Path(), praxis::kKollege.uid);
        boxes_.Clear();
        const std::string was = buch->SaveToFile(datei) ? "gespeichert" : "nicht gespeichert";
        return was + boxes_.Shown();
    });
    // One box: the note, with why no copy was kept.
    EXPECT_EQ(gespeichert.rfind("gespeichert\nHinweis: " + UncopiedSaveText({datei, ""}), 0), 0u)
        << gespeichert;
    EXPECT_EQ(gespeichert.find("\n", 12), std::string::npos) << gespeichert;
    EXPECT_TRUE(ReadFileBytes(datei) == Form(*buch));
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

// Fifty saves of the colleague, each deleting referrer 1 and killed after
// its mark, each put back by the administrator's next load, who then adds
// a referrer and saves: every copy the colleague keeps holds a book whose
// referrers the file holds alike. Its next load shows no box, loads the
// file's book, and leaves no copy behind.
TEST_F(ZuweiserFolder, CopiesThatBringBackNothingGoWithoutABox)
{
    if (const std::string aufgabe = traced::Task(); !aufgabe.empty())
        return Ausfuehren(aufgabe);
    if (const std::string fehlt = traced::Missing(true); !fehlt.empty())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const std::string datei = ordner.Put("zuweiser.dat", Form(*Praxisbuch(10)), 0664);
    traced::TCall halt;
    for (int n = 10; n < 60; ++n) {
        SCOPED_TRACE(n);
        const std::string vorher = ReadFileBytes(datei);
        const std::string aufgabe = Aufgabe(praxis::kKollege, datei, n, 1);
        // Where the save is killed, found once: each makes the same calls.
        if (halt.name.empty()) {
            halt = traced::AfterMark(Stellen(aufgabe, {ordner.Path()}));
            ordner.Put("zuweiser.dat", vorher, 0664);
        }
        ASSERT_TRUE(traced::Run(aufgabe, traced::KillAt(halt)).killed);
        const std::string abgebrochen = ReadFileBytes(datei);
        ASSERT_TRUE(FileStateOf(abgebrochen).CutOff() && FileStateOf(abgebrochen).keptWhole);
        const std::string anderswo = AsOtherUser(praxis::kVerwalter, [&] {
            boxes_.Clear();
            TZuweiserAdressen buch(nullptr);
            if (!buch.LoadFromFile(datei))
                return std::string("nicht geladen");
            buch.AddZuweiserAdresse(PraxisZuweiser(n + 1));
            buch.List2MD();
            return std::to_string(buch.Count()) + (buch.SaveToFile(datei) ? " gespeichert" : "") +
                   boxes_.Shown();
        });
        ASSERT_EQ(anderswo.rfind(std::to_string(n + 1) + " gespeichert\nHinweis: ", 0), 0u)
            << anderswo;
        EXPECT_NE(anderswo.find("der Stand davor wurde wiederhergestellt"), std::string::npos);
    }
    ASSERT_EQ(Kopien(praxis::kKollege).size(), 50u);
    const std::string jetzt = ReadFileBytes(datei);
    const std::string geladen = Laden(praxis::kKollege, datei, TMessageBoxRecorder::kEscape);
    EXPECT_TRUE(geladen == *WholeContentOf(jetzt, FileStateOf(jetzt))) << geladen.substr(0, 600);
    EXPECT_TRUE(Geladen(geladen) == Form(*Praxisbuch(60)));
    EXPECT_TRUE(Kopien(praxis::kKollege).empty());
    EXPECT_TRUE(Laden(praxis::kKollege, datei) == Geladen(geladen));
}

// Three copies of the colleague's, of saves over books of 3, 3 and 2,000
// referrers, where the file holds a book begun anew with referrers 1, 2
// and 2001: each offer tells its save's time to the second, how many
// referrers its copy holds and those it brings back, named, and what it
// loses; a copy holding one referrer the file lacks names it.
TEST_F(ZuweiserFolder, EachOfferNamesWhatItsCopyBringsBack)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const PracticeFolder ordner(0755);
    auto begonnen = Praxisbuch(2);
    begonnen->AddZuweiserAdresse(PraxisZuweiser(2001));
    begonnen->List2MD();
    const std::string datei = ordner.Put("zuweiser.dat", Form(*begonnen), 0664);
    const std::string drei = Form(*Praxisbuch(3)), andereDrei = Form(*Praxisbuch(4, 3)),
                      alle = Form(*Praxisbuch(2000));
    std::vector<std::string> kopien;
    for (const std::string* buch : {&drei, &andereDrei, &alle})
        kopien.push_back(AsOtherUser(praxis::kKollege, [&] {
            const TKeptCopy kopie(datei, *buch, ContentHash(*buch),
                                  StretchOf(Form(*Praxisbuch(1))));
            return kopie.Path();
        }));
    // The boxes, each ending with a form feed, then what was loaded.
    const std::string geladen = AsOtherUser(praxis::kKollege, [&] {
        boxes_.Clear();
        TZuweiserAdressen buch(nullptr);
        const std::string form = buch.LoadFromFile(datei) ? Form(buch) : "nicht geladen";
        std::string gezeigt;
        for (const TMessageBoxRequest& box : boxes_.Boxes())
            gezeigt += box.Text + "\f";
        return gezeigt + form;
    });
    std::vector<std::string> boxen;
    std::size_t at = 0;
    for (std::size_t ende; (ende = geladen.find('\f', at)) != std::string::npos; at = ende + 1)
        boxen.push_back(geladen.substr(at, ende - at));
    EXPECT_TRUE(geladen.substr(at) == Form(*begonnen));
    ASSERT_EQ(boxen.size(), 3u);
    const char* const verloren =
        "Der Zuweiser der Datei, der in der Sicherungskopie fehlt oder "
        "dort anders lautet, geht dabei verloren: Praxis 2001.";
    const struct {
        const std::string& kopie;
        std::string zurueck;
    } angebote[] = {
        // The newest save first.
        {kopien[2],
         "Die Sicherungskopie enthält 2000 Zuweiser. Die 1998 Zuweiser der Sicherungskopie, die "
         "in der Datei fehlen oder dort anders lauten, kommen dabei zurück: Praxis 10, Praxis "
         "100, Praxis 1000, Praxis 1001, Praxis 1002, Praxis 1003, Praxis 1004, Praxis 1005, "
         "Praxis 1006, Praxis 1007 und 1988 weitere."},
        {kopien[1],
         "Die Sicherungskopie enthält 3 Zuweiser. Der Zuweiser der Sicherungskopie, der in der "
         "Datei fehlt oder dort anders lautet, kommt dabei zurück: Praxis 4."},
        {kopien[0],
         "Die Sicherungskopie enthält 3 Zuweiser. Der Zuweiser der Sicherungskopie, der in der "
         "Datei fehlt oder dort anders lautet, kommt dabei zurück: Praxis 3."},
    };
    const std::regex sekunde("am \\d\\d\\.\\d\\d\\.\\d{4} um \\d\\d:\\d\\d:\\d\\d unterbrochen");
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& box = boxen[i];
        SCOPED_TRACE(box);
        EXPECT_NE(box.find(angebote[i].kopie), std::string::npos);
        EXPECT_NE(box.find(angebote[i].zurueck + " " + verloren), std::string::npos);
        EXPECT_TRUE(std::regex_search(box, sekunde));
    }
    // Escape, the boxes' default: every copy stays.
    EXPECT_EQ(Kopien(praxis::kKollege).size(), 3u);
}
