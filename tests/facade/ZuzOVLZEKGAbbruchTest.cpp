// A process killed at each of the last steps of storing a new Holter
// examination: after the next start, what it left is a whole examination
// with its file, or no row and no file.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "LZEKGErzeugung.h"
#include "db/RecordProbes.h"
#include "db/record/keys/DatabaseMark.h"
#include "db/record/saves/StoredRows.h"
#include "db/record/rawfile/UnfinishedRawFile.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/record/property/edcEigenschaft.h"
#include "holter/edcKomplexList.h"
#include "records/edcblob.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/sys/TempFiles.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"
#include "support/db/QuillstoreDatabase.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace lzekgtest;

constexpr const char* kPatient = "QSPATSPEICHERN";

struct TKindEnde {
    pid_t pid = -1;
    int status = 0;
};

// Runs the child with TMPDIR pointing at tmp and waits for its end.
TKindEnde StarteKind(const std::vector<std::string>& args, const std::string& tmp)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("TMPDIR=", 0) != 0)
            env.emplace_back(*e);
    env.push_back("TMPDIR=" + tmp);
    const auto zeiger = [](std::vector<std::string>& texte) {
        std::vector<char*> p;
        for (std::string& t : texte)
            p.push_back(t.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<std::string> argumente(args);
    std::vector<char*> argv = zeiger(argumente), envp = zeiger(env);
    TKindEnde ende;
    if (::posix_spawn(&ende.pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return {};
    ::waitpid(ende.pid, &ende.status, 0);
    return ende;
}

bool Getoetet(const TKindEnde& ende)
{
    return WIFSIGNALED(ende.status) && WTERMSIG(ende.status) == SIGKILL;
}

void PatientAnlegen(TIBDatabase& db)
{
    ExecSql(db, std::string("insert into tbPatient_ (vcSurrogat_, vcName_) values ('") + kPatient +
                    "', 'Muster')");
}

class ZuzOVLZEKGAbbruch : public SettingsFixture {
protected:
    void SetUp() override
    {
        fs::create_directories(roh);
        WriteFileAtomic(datei, Aufzeichnung());
        PatientAnlegen(db.Database());
        SetAltDB(db.Path(), roh + "/");
    }

    // The child, killed at step (or run to its end with -1), with the
    // databases left to it while it runs.
    TKindEnde Kind(bool rawFile, int step, const std::vector<std::string>& ziel = {},
                   testdb::QuillstoreDatabase* weitere = nullptr)
    {
        db.Database().Close();
        if (weitere)
            weitere->Database().Close();
        std::vector<std::string> args{LZEKG_ABBRUCH_KIND, datei, rawFile ? "1" : "0",
                                      std::to_string(step)};
        args.insert(args.end(), ziel.begin(), ziel.end());
        const TKindEnde ende = StarteKind(args, tmp.Path());
        db.Database().Open();
        if (weitere)
            weitere->Database().Open();
        return ende;
    }
    std::string Holter()
    {
        return FirstValue(db.Database(),
                          std::string("select count(*) from tbPatEreignis_ where vcEreignis_ = "
                                      "'ULZEKG' and vcPatSur_ = '") +
                              kPatient + "'");
    }
    // The keys of the stored Holter examinations.
    std::vector<std::string> Schluessel() { return Schluessel(db); }
    std::vector<std::string> Schluessel(testdb::QuillstoreDatabase& in)
    {
        std::vector<std::string> keys;
        RunStatement(in.Database(),
                     std::string("select vcSurrogat_ from tbPatEreignis_ where vcEreignis_ = "
                                 "'ULZEKG' and vcPatSur_ = '") +
                         kPatient + "'",
                     [&](TIBSQL& q) {
                         for (; !q.Eof(); q.Next())
                             keys.push_back(q.Fields(0)->AsString());
                     });
        return keys;
    }
    // A stored examination read back through a facade of this process.
    std::unique_ptr<TLangzeitEKG> Laden(const std::string& key)
    {
        auto facade = MakeComponent<TZuzOV>();
        facade->bUseAltDB = true;
        facade->asUserName = "SYSDBA";
        teile.Hosten(*facade);
        facade->SetbAktiv(true);
        return std::unique_ptr<TLangzeitEKG>(facade->LadeLangzeitEKG(key, nullptr));
    }
    std::unique_ptr<TLangzeitEKG> Laden() { return Laden(Schluessel().at(0)); }
    // This user's temporary folder as the child sees it.
    std::string KindTemp() const
    {
        return tmp.Path() + "/orvano-" + std::to_string(::getuid()) + "/";
    }

    testdb::QuillstoreDatabase db;
    TempDir host, tmp;
    const std::string roh = host.File("RAW");
    const std::string datei = host.File("rekorder.dat");
    TAnalyseTeile teile;
    TMessageBoxRecorder boxes;
};

class ZuzOVLZEKGAbbruchRoh : public ZuzOVLZEKGAbbruch,
                             public ::testing::WithParamInterface<TRawFileStep> {};

TEST_P(ZuzOVLZEKGAbbruchRoh, AfterTheNextStartLeavesAWholeExaminationWithItsFileOrNoRow)
{
    const TRawFileStep step = GetParam();
    const TKindEnde kind = Kind(true, int(step));
    ASSERT_TRUE(Getoetet(kind)) << kind.status;

    // What the killed child left: its file under the unfinished name, which
    // records the database from the start, and from the naming on under the
    // final name too.
    const bool benannt = step >= TRawFileStep::Named;
    const bool gespeichert = step >= TRawFileStep::Committed;
    EXPECT_EQ(Holter(), gespeichert ? "1" : "0");
    const std::vector<std::string> namen = EntryNames(roh);
    ASSERT_EQ(namen.size(), benannt ? 2u : 1u);
    const auto unfertig = ParseUnfinishedRawFileName(namen.back());
    ASSERT_TRUE(unfertig) << namen.back();
    EXPECT_EQ(unfertig->owner.pid, kind.pid);
    EXPECT_EQ(unfertig->database, RawFileDatabaseMark(db.Database()));
    if (benannt) {
        EXPECT_EQ(namen.front(), unfertig->finalName);
    }

    // The next start stores another examination and settles what is left.
    const TKindEnde naechster = Kind(true, -1);
    ASSERT_TRUE(WIFEXITED(naechster.status) && WEXITSTATUS(naechster.status) == 0)
        << naechster.status;
    const std::vector<std::string> keys = Schluessel();
    EXPECT_EQ(keys.size(), gespeichert ? 2u : 1u);
    std::vector<std::string> dateien;
    for (const std::string& key : keys) {
        const std::unique_ptr<TLangzeitEKG> l = Laden(key);
        ASSERT_TRUE(l) << key;
        dateien.push_back(l->bdSignal->EsName("Inhalt")->asRawFileName);
        EXPECT_GT(l->ekgklKomplexe->Count(), 100);
    }
    std::sort(dateien.begin(), dateien.end());
    EXPECT_EQ(EntryNames(roh), dateien);
    if (gespeichert) {
        EXPECT_TRUE(std::count(dateien.begin(), dateien.end(), unfertig->finalName));
    }
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
}

std::string SchrittName(const ::testing::TestParamInfo<TRawFileStep>& info)
{
    static const char* const namen[] = {"Analysiert", "ZeilenEingefuegt", "Benannt",
                                        "Festgeschrieben"};
    return namen[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Schritte, ZuzOVLZEKGAbbruchRoh,
                         ::testing::Values(TRawFileStep::Analysed, TRawFileStep::RowsInserted,
                                           TRawFileStep::Named, TRawFileStep::Committed),
                         SchrittName);

TEST_F(ZuzOVLZEKGAbbruch, RawFileOfAnUndisturbedRunHasItsFinalNameOnly)
{
    const TKindEnde kind = Kind(true, -1);
    ASSERT_TRUE(WIFEXITED(kind.status) && WEXITSTATUS(kind.status) == 0) << kind.status;
    EXPECT_EQ(Holter(), "1");
    const std::vector<std::string> namen = EntryNames(roh);
    ASSERT_EQ(namen.size(), 1u);
    EXPECT_FALSE(ParseUnfinishedRawFileName(namen[0]));
    const std::unique_ptr<TLangzeitEKG> l = Laden();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->bdSignal->EsName("Inhalt")->asRawFileName, namen[0]);
    EXPECT_FALSE(FileExists(datei));
}

TEST_F(ZuzOVLZEKGAbbruch, DatabaseModeLeavesTheImportCopyOnlyInTheDeadProcessFolder)
{
    for (const TRawFileStep step : {TRawFileStep::Analysed, TRawFileStep::Committed}) {
        SCOPED_TRACE(int(step));
        const TKindEnde kind = Kind(false, int(step));
        ASSERT_TRUE(Getoetet(kind)) << kind.status;
        EXPECT_EQ(Holter(), step == TRawFileStep::Committed ? "1" : "0");
        EXPECT_TRUE(EntryNames(roh).empty());
        // The import copy lies in the killed process's own folder.
        const std::vector<std::string> gruppen = EntryNames(KindTemp());
        ASSERT_EQ(gruppen.size(), 1u);
        const auto mark = ParseProcessMark(gruppen[0]);
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->pid, kind.pid);
        if (step == TRawFileStep::Analysed) {
            const std::vector<std::string> dateien = EntryNames(KindTemp() + gruppen[0]);
            EXPECT_TRUE(std::any_of(dateien.begin(), dateien.end(), [&](const std::string& n) {
                return n.rfind("EDB", 0) == 0 &&
                       FileSize(KindTemp() + gruppen[0] + "/" + n) >= kFrames * kKanaele * 2;
            }));
        }
        RemoveTempLeftovers(KindTemp());
        EXPECT_TRUE(EntryNames(KindTemp()).empty());
    }
    const std::unique_ptr<TLangzeitEKG> l = Laden();
    ASSERT_TRUE(l);
    EXPECT_GT(l->ekgklKomplexe->Count(), 100);
}

// A second database without a raw-data folder of its own uses the main one:
// a creation on the first sweeps the files a store into the second left,
// one killed before its rows were written as one killed after their commit.
class ZuzOVLZEKGAbbruchGeteilt : public ZuzOVLZEKGAbbruch,
                                 public ::testing::WithParamInterface<TRawFileStep> {};

TEST_P(ZuzOVLZEKGAbbruchGeteilt, SweepOnOneDatabaseLeavesTheFileOfAnotherSharingItsFolder)
{
    const bool gespeichert = GetParam() == TRawFileStep::Committed;
    testdb::QuillstoreDatabase zweite;
    PatientAnlegen(zweite.Database());
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(kZuzOVKey, true));
        reg.WriteString("asRawFilePath", roh + "/");
    }
    const auto erzeugeIn = [&](testdb::QuillstoreDatabase& in, int step) {
        SetAltDB(in.Path());
        WriteFileAtomic(datei, Aufzeichnung());
        return Kind(true, step, {}, &zweite);
    };

    // A store into the second database dies.
    const TKindEnde kind = erzeugeIn(zweite, int(GetParam()));
    ASSERT_TRUE(Getoetet(kind)) << kind.status;
    const std::vector<std::string> keys = Schluessel(zweite);
    ASSERT_EQ(keys.size(), gespeichert ? 1u : 0u);
    const std::vector<std::string> gelassen = EntryNames(roh);
    ASSERT_EQ(gelassen.size(), gespeichert ? 2u : 1u);
    const auto unfertig = ParseUnfinishedRawFileName(gelassen.back());
    ASSERT_TRUE(unfertig) << gelassen.back();
    EXPECT_EQ(unfertig->database, RawFileDatabaseMark(zweite.Database()));

    // A creation on the first database leaves every name of that file.
    const TKindEnde erste = erzeugeIn(db, -1);
    ASSERT_TRUE(WIFEXITED(erste.status) && WEXITSTATUS(erste.status) == 0) << erste.status;
    EXPECT_EQ(Holter(), "1");
    const std::vector<std::string> namen = EntryNames(roh);
    EXPECT_EQ(namen.size(), gelassen.size() + 1);
    for (const std::string& name : gelassen)
        EXPECT_TRUE(std::count(namen.begin(), namen.end(), name)) << name;

    // The second database's examination loads with its signal.
    SetAltDB(zweite.Path());
    if (gespeichert) {
        const std::unique_ptr<TLangzeitEKG> l = Laden(keys[0]);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->bdSignal->EsName("Inhalt")->asRawFileName, unfertig->finalName);
        EXPECT_GT(l->ekgklKomplexe->Count(), 100);
    }
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;

    // A creation on the second database finishes the stored file and
    // removes the one never stored.
    const TKindEnde zweiter = erzeugeIn(zweite, -1);
    ASSERT_TRUE(WIFEXITED(zweiter.status) && WEXITSTATUS(zweiter.status) == 0) << zweiter.status;
    const std::vector<std::string> danach = EntryNames(roh);
    EXPECT_EQ(danach.size(), gespeichert ? 3u : 2u);
    EXPECT_EQ(std::count(danach.begin(), danach.end(), unfertig->finalName), gespeichert ? 1 : 0);
    for (const std::string& name : danach)
        EXPECT_FALSE(ParseUnfinishedRawFileName(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Schritte, ZuzOVLZEKGAbbruchGeteilt,
                         ::testing::Values(TRawFileStep::Analysed, TRawFileStep::Committed),
                         SchrittName);

// On a share without hard links a store that died right after its commit
// leaves its recording under the unfinished name alone, which records the
// database as it was then. Renamed since, the database has another mark:
// the next creation on it still finishes the file its row names.
TEST_F(ZuzOVLZEKGAbbruch, RenamedDatabaseFinishesTheRecordingLeftOnAShareWithoutHardLinks)
{
    const ScopedEnv ohneLinks("LZEKG_OHNE_HARTE_LINKS", "1");
    const TKindEnde kind = Kind(true, int(TRawFileStep::Committed));
    ASSERT_TRUE(Getoetet(kind)) << kind.status;
    const std::vector<std::string> gelassen = EntryNames(roh);
    ASSERT_EQ(gelassen.size(), 1u);
    const auto unfertig = ParseUnfinishedRawFileName(gelassen[0]);
    ASSERT_TRUE(unfertig) << gelassen[0];
    EXPECT_FALSE(unfertig->database.empty());

    // The database file renamed; put back at the end for the fixture.
    struct Umbenannt {
        TIBDatabase& db;
        std::string alt, neu;
        Umbenannt(TIBDatabase& d, std::string a, std::string n)
            : db(d), alt(std::move(a)), neu(std::move(n))
        {
            db.Close();
            fs::rename(alt, neu);
            db.SetDatabaseName(neu);
            db.Open();
        }
        ~Umbenannt()
        {
            db.Close();
            std::error_code ec;
            fs::rename(neu, alt, ec);
            db.SetDatabaseName(alt);
        }
    } umbenannt(db.Database(), db.Path(), db.Path() + ".umbenannt.fdb");
    SetAltDB(umbenannt.neu, roh + "/");

    const TKindEnde naechster = Kind(true, -1);
    ASSERT_TRUE(WIFEXITED(naechster.status) && WEXITSTATUS(naechster.status) == 0)
        << naechster.status;
    const std::vector<std::string> keys = Schluessel();
    ASSERT_EQ(keys.size(), 2u);
    std::vector<std::string> dateien;
    for (const std::string& key : keys) {
        const std::unique_ptr<TLangzeitEKG> l = Laden(key);
        ASSERT_TRUE(l) << key;
        dateien.push_back(l->bdSignal->EsName("Inhalt")->asRawFileName);
        EXPECT_GT(l->ekgklKomplexe->Count(), 100);
    }
    std::sort(dateien.begin(), dateien.end());
    EXPECT_EQ(EntryNames(roh), dateien);
    EXPECT_TRUE(std::count(dateien.begin(), dateien.end(), unfertig->finalName));
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
}

// --- the copy into a destination database ------------------------------------------

class ZuzOVLZEKGKopieAbbruch : public ZuzOVLZEKGAbbruch,
                               public ::testing::WithParamInterface<TRawFileStep> {
protected:
    void SetUp() override
    {
        ZuzOVLZEKGAbbruch::SetUp();
        fs::create_directories(zielRoh);
        PatientAnlegen(ziel.Database());
    }
    // A child that stores a new examination and copies it, killed at step
    // of the copy (or run to its end with -1).
    TKindEnde Kopie(int step)
    {
        WriteFileAtomic(datei, Aufzeichnung());
        ziel.Database().Close();
        const TKindEnde ende = Kind(true, step, {ziel.Path(), zielRoh + "/"});
        ziel.Database().Open();
        return ende;
    }
    std::string ZielHolter()
    {
        return FirstValue(ziel.Database(),
                          "select count(*) from tbPatEreignis_ where vcEreignis_ = 'ULZEKG'");
    }

    testdb::QuillstoreDatabase ziel;
    const std::string zielRoh = host.File("ZIELRAW");
};

TEST_P(ZuzOVLZEKGKopieAbbruch, AfterTheNextCopyLeavesADestinationExaminationWithItsFileOrNeither)
{
    const TRawFileStep step = GetParam();
    const TKindEnde kind = Kopie(int(step));
    ASSERT_TRUE(Getoetet(kind)) << kind.status;

    // What the killed child left: its copy under the unfinished name, which
    // records the destination from the start, from the naming on under the
    // final name too, and the destination's rows once it committed them.
    const bool benannt = step >= TRawFileStep::Named;
    const bool gespeichert = step == TRawFileStep::Committed;
    EXPECT_EQ(ZielHolter(), gespeichert ? "1" : "0");
    const std::vector<std::string> namen = EntryNames(zielRoh);
    ASSERT_EQ(namen.size(), benannt ? 2u : 1u);
    const auto unfertig = ParseUnfinishedRawFileName(namen.back());
    ASSERT_TRUE(unfertig) << namen.back();
    EXPECT_EQ(unfertig->owner.pid, kind.pid);
    EXPECT_EQ(unfertig->database, RawFileDatabaseMark(ziel.Database()));
    if (benannt) {
        EXPECT_EQ(namen.front(), unfertig->finalName);
    }

    // The next copy settles what is left in the destination's folder: each
    // destination examination has its whole file, and no other file is there.
    const TKindEnde naechster = Kopie(-1);
    ASSERT_TRUE(WIFEXITED(naechster.status) && WEXITSTATUS(naechster.status) == 0)
        << naechster.status;
    EXPECT_EQ(ZielHolter(), gespeichert ? "2" : "1");
    const std::vector<std::string> dateien = EntryNames(zielRoh);
    EXPECT_EQ(dateien.size(), gespeichert ? 2u : 1u);
    for (const std::string& name : dateien) {
        EXPECT_TRUE(RawFileNamedByRow(ziel.Database(), name)) << name;
        EXPECT_EQ(ReadFileBytes(zielRoh + "/" + name), ReadFileBytes(roh + "/" + name)) << name;
    }
    EXPECT_EQ(std::count(dateien.begin(), dateien.end(), unfertig->finalName), gespeichert ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Schritte, ZuzOVLZEKGKopieAbbruch,
                         ::testing::Values(TRawFileStep::RowsInserted, TRawFileStep::Named,
                                           TRawFileStep::Committed),
                         SchrittName);

}  // namespace
