// Activation of the facade: connection strings, the connect and the steps
// after it, deactivation, failures and the getters of the connection.
#include <gtest/gtest.h>

#include "FacadeFixture.h"

#include <QPointer>
#include <QTableWidget>

#include <filesystem>
#include <memory>
#include <string>

#include "db/setup/DBMultifile.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/RecordProbes.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/datamodule/eddmPatient.h"
#include "db/update/eddmUpdate.h"
#include "db/datamodule/edcuserlist.h"
#include "dialogs/edfmAskAltDB.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "platform/ib/IBDatabase.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/ModalRunner.h"
#include "rehab/edfmBelegung.h"
#include "training/edcLastprofile.h"
#include "support/db/FirebirdServer.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// Passing true creates a missing key. The registry comes back with the key open, so a caller can
// read or write a value on the returned temporary in one statement.
TRegistry OpenKey(const std::string& path)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(path, true);
    return reg;
}

// --- without a database ------------------------------------------------------

using ZuzOVNaming = SettingsFixture;

// The protocol alone decides how server and file are joined: a colon for TCP, an @ for SPX, a
// UNC-like prefix for NamedPipe.
TEST_F(ZuzOVNaming, ConnectionStringByProtocol)
{
    EXPECT_EQ(TZuzOV::ConnectionString(TCP, "localhost", "C:\\DB\\q.cdb"),
              "localhost:C:\\DB\\q.cdb");
    // A port belongs to the server name and passes through untouched.
    EXPECT_EQ(TZuzOV::ConnectionString(TCP, "srv/3051", "/db/q.cdb"), "srv/3051:/db/q.cdb");
    EXPECT_EQ(TZuzOV::ConnectionString(SPX, "srv", "/db/q.cdb"), "srv@/db/q.cdb");
    // The backslash after the server is added even if the file starts with a slash, so both stand
    // side by side in the result.
    EXPECT_EQ(TZuzOV::ConnectionString(NamedPipe, "srv", "/db/q.cdb"), "\\\\srv\\/db/q.cdb");
    // Local drops the server, even though one is given.
    EXPECT_EQ(TZuzOV::ConnectionString(Local, "srv", "/db/q.cdb"), "/db/q.cdb");
}

TEST_F(ZuzOVNaming, StoredProtocolsReadBackAsTcp)
{
    // Whichever of these numbers is stored, the facade reports TCP from its construction on, and
    // after loading the stored number itself has become 0.
    for (int stored : {1, 2, 3}) {
        OpenKey(kZuzOVKey).WriteInteger("Protocol", stored);
        auto facade = MakeComponent<TZuzOV>();
        EXPECT_EQ(facade->ibpProtocol(), TCP) << stored;
        // BeginLoading and Loaded bracket the phase in which a component's properties are streamed
        // in; the protocol must still be TCP after it.
        facade->BeginLoading();
        facade->Loaded();
        EXPECT_EQ(facade->ibpProtocol(), TCP) << stored;
        EXPECT_EQ(OpenKey(kZuzOVKey).ReadInteger("Protocol"), 0) << stored;
        EXPECT_EQ(facade->GetasDBName(), facade->asServerName() + ":" + facade->asDBFile());
    }
}

TEST_F(ZuzOVNaming, SetProtocolsAndDatabaseName)
{
    auto facade = MakeComponent<TZuzOV>();
    facade->SetasServerName("dbserver");
    facade->SetasDBFile("/daten/q.cdb");
    // Unlike a stored protocol, one set at run time is kept for SPX and NamedPipe and shapes the
    // database name at once.
    facade->SetibpProtocol(SPX);
    EXPECT_EQ(facade->GetasDBName(), "dbserver@/daten/q.cdb");
    facade->SetibpProtocol(NamedPipe);
    EXPECT_EQ(facade->GetasDBName(), "\\\\dbserver\\/daten/q.cdb");
    // Local is turned into TCP, and the server name goes with it: "dbserver" gives way to
    // localhost, so the name becomes "localhost:/daten/q.cdb".
    facade->SetibpProtocol(Local);
    EXPECT_EQ(facade->ibpProtocol(), TCP);
    EXPECT_EQ(facade->GetasDBName(), "localhost:/daten/q.cdb");
}

TEST_F(ZuzOVNaming, SetbAktivWhileLoadingChangesNothing)
{
    TMessageBoxRecorder boxes;
    auto facade = MakeComponent<TZuzOV>();
    facade->BeginLoading();
    // During loading the server and file may not have been set yet, so the request is dropped
    // without a connect and without a box.
    facade->SetbAktiv(true);
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_FALSE(facade->dmPat()->ibdbQuillstore->Connected());
    EXPECT_EQ(boxes.Count(), 0u);
    // These two values are what an inactive facade answers: a version of zeros, and -1 for free
    // space that is not known.
    EXPECT_EQ(facade->GetasDBVersion(), "0.00.000");
    EXPECT_EQ(facade->GetnDBDriveFreeDiscSpaceMB(), -1);
}

// --- on a current database reached as the alternative database ----------------

class ZuzOVAktivierung : public FacadeDatabaseTest {
protected:
    // The base class must run first, since Exec needs the database it sets up.
    static void SetUpTestSuite()
    {
        FacadeDatabaseTest::SetUpTestSuite();
        // The procedure is replaced by one with fixed results, so that the tests can compare the
        // version exactly. The change holds for the whole suite.
        Exec(
            "alter procedure SPGETDBVERSION_ returns (VCFILE_ varchar(255), VCDATUM_ varchar(30), "
            "NMAJOR_ integer, NMINOR_ integer, NBUILD_ integer) as begin "
            "VCFILE_ = 'Test'; VCDATUM_ = '01.02.2025'; NMAJOR_ = 2; NMINOR_ = 5; NBUILD_ = 7; end");
    }
};

TEST_F(ZuzOVAktivierung, ActivatesOnceWithEmergencyPatientAndVersion)
{
    auto facade = NewFacade();
    EXPECT_EQ(facade->GetasDBVersion(), "0.00.000");
    facade->SetbAktiv(true);
    ASSERT_TRUE(facade->bAktiv());
    TIBDatabase& db = *facade->GetAktibdbQuillstore();
    // The number identifies the attachment to the server. If it is the same after the second
    // SetbAktiv(true), the facade kept its connection instead of closing and opening it again.
    const std::string attachment = FirstValue(db, "select current_connection from rdb$database");
    facade->SetbAktiv(true);
    EXPECT_EQ(FirstValue(db, "select current_connection from rdb$database"), attachment);

    // The minor number is padded to two digits and the build to three: 2, 5 and 7 become
    // "2.05.007".
    EXPECT_EQ(facade->GetasDBVersion(), "2.05.007");
    EXPECT_EQ(facade->DBVersion().asDatum, "01.02.2025");
    EXPECT_EQ(facade->DBVersion().asFile, "Test");
    const std::string notfall = facade->GetPKNotfall(nullptr);
    ASSERT_FALSE(notfall.empty());
    // The key must belong to exactly one stored patient, not merely be non-empty.
    EXPECT_EQ(Value("select count(*) from tbPatient_ where vcSurrogat_ = '" + notfall + "'"), "1");
    EXPECT_EQ(boxes.Count(), 0u);

    facade->SetbAktiv(false);
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_FALSE(db.Connected());
}

TEST_F(ZuzOVAktivierung, DeactivatingAnInactiveFacadeStillDisconnects)
{
    auto facade = NewFacade();
    TIBDatabase& db = *facade->GetAktibdbQuillstore();
    db.SetDatabaseName(Db().Path());
    // The database is opened past the facade, so bAktiv is still false while a connection exists.
    // SetbAktiv(false) must therefore not return early just because the value is unchanged.
    db.Open();
    facade->SetbAktiv(false);
    EXPECT_FALSE(db.Connected());
    EXPECT_FALSE(facade->bAktiv());
}

TEST_F(ZuzOVAktivierung, LoadProfileListOnlyWhileActive)
{
    auto facade = NewFacade();
    facade->SetbAktiv(true);
    // Without bLPBeimStartLaden an activation builds no list, and callers get null.
    EXPECT_EQ(facade->LastProfile(), nullptr);
    facade->SetbAktiv(false);

    // The flag takes effect during an activation, so it is set before the next one.
    facade->bLPBeimStartLaden = true;
    facade->SetbAktiv(true);
    ASSERT_NE(facade->LastProfile(), nullptr);
    EXPECT_EQ(facade->LastProfile()->lLastProfile.size(), std::size_t(TLastProfile::Anzahl));
    EXPECT_EQ(facade->LastProfile()->edbAkt, facade.get());
    // Deactivation drops the list, so a pointer obtained from LastProfile() must not be used after
    // it.
    facade->SetbAktiv(false);
    EXPECT_EQ(facade->LastProfile(), nullptr);

    // A list the host built goes with a deactivation of the inactive facade.
    facade->SetLastProfile(std::make_unique<TLastProfile>(nullptr));
    facade->SetbAktiv(false);
    EXPECT_EQ(facade->LastProfile(), nullptr);
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
}

TEST_F(ZuzOVAktivierung, OperationsConnectAroundThemselves)
{
    auto facade = NewFacade();
    // On an inactive facade the operation connects, runs and disconnects again; on an active one,
    // below, it leaves the connection as it found it.
    EXPECT_TRUE(BracketedOperation(*facade));
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_FALSE(facade->dmPat()->ibdbQuillstore->Connected());
    facade->SetbAktiv(true);
    EXPECT_TRUE(BracketedOperation(*facade));
    EXPECT_TRUE(facade->bAktiv());
}

TEST_F(ZuzOVAktivierung, MissingDatabaseShowsOneBoxAndLeavesTheFacadeInactive)
{
    auto facade = NewFacade();
    // A successful activation comes first, with a version and a load profile list, so that the
    // checks after the failed one also show that nothing from it is left over.
    facade->bLPBeimStartLaden = true;
    facade->SetbAktiv(true);
    ASSERT_TRUE(facade->bAktiv());
    facade->SetbAktiv(false);

    SetAltDB(Db().Folder().File("missing.fdb"));
    // The facade already took its settings for the first activation; they are read again to make
    // it use the missing file.
    facade->LadeRegistry();
    facade->SetbAktiv(true);
    EXPECT_FALSE(facade->bAktiv());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_EQ(facade->GetasDBVersion(), "0.00.000");
    EXPECT_EQ(facade->LastProfile(), nullptr);

    // An operation gives its neutral result after the connect's box alone.
    EXPECT_FALSE(BracketedOperation(*facade));
    // The recorder counts on from the failed activation: one box from there and one from the
    // operation, which adds none of its own.
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_FALSE(facade->bAktiv());
}

TEST_F(ZuzOVAktivierung, EndingTheProgramInTheUpdateReachesTheCaller)
{
    // Stands in for the schema update and ends it with an exception carrying exit code 3, which
    // has to pass through the connect unchanged.
    ConnectSteps().SchemaUpdate = [](TdmPat&, TfmConnect&, const std::string&, bool) {
        throw EUpdateAbbruch(3);
    };
    auto facade = NewFacade();
    facade->bShowConnectProgress = true;
    // A try block instead of EXPECT_THROW, because the exit code in the exception is checked too.
    try {
        facade->SetbAktiv(true);
        FAIL() << "EUpdateAbbruch expected";
    } catch (const EUpdateAbbruch& e) {
        EXPECT_EQ(e.ExitCode(), 3);
    }
    // The same exception must also get through an operation that connects for itself, not turn
    // into its neutral false result.
    EXPECT_THROW(BracketedOperation(*facade), EUpdateAbbruch);
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVAktivierung, EmptyAlternativeDatabaseDoesNotActivate)
{
    SetAltDB("");
    auto facade = NewFacade();
    facade->SetbAktiv(true);
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_FALSE(BracketedOperation(*facade));
    // Unlike a file that is missing, this case stays silent, both for the activation and for the
    // operation.
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVAktivierung, DefaultAlternativeDatabaseKeepsItsRawDataPath)
{
    SetAltDB(Db().Path(), "/daten/alt/RAW/");
    auto facade = NewFacade();
    facade->SetbAktiv(true);
    EXPECT_TRUE(facade->bAktiv());
    EXPECT_EQ(facade->GetasAltRawFilePath(), "/daten/alt/RAW/");
}

TEST_F(ZuzOVAktivierung, FreeSpaceOnlyWhileActive)
{
    auto facade = NewFacade();
    // -1 keeps "not known" apart from a drive with 0 MB free; it is the answer both before and
    // after the active phase.
    EXPECT_EQ(facade->GetnDBDriveFreeDiscSpaceMB(), -1);
    facade->SetbAktiv(true);
    EXPECT_GT(facade->GetnDBDriveFreeDiscSpaceMB(), 0);
    facade->SetbAktiv(false);
    EXPECT_EQ(facade->GetnDBDriveFreeDiscSpaceMB(), -1);
}

// Two alternative databases to choose from: a missing file and the fixture's.
void OfferTwoAltDBs(const std::string& path)
{
    SetAltDB("", "/daten/vorgabe/RAW/", true);
    TRegistry reg = OpenKey(std::string(kZuzOVKey) + "\\AltDB");
    // The count must match the entries below, whose value names end in a two-digit number starting
    // at 01.
    reg.WriteInteger("nAltDBCount", 2);
    reg.WriteString("asAltDBBeschreibung01", "Fehlt");
    reg.WriteString("asAltDBName01", path + ".fehlt");
    reg.WriteString("asAltDBRAWPath01", "/daten/fehlt/RAW/");
    reg.WriteString("asAltDBBeschreibung02", "Test");
    reg.WriteString("asAltDBName02", path);
    reg.WriteString("asAltDBRAWPath02", "/daten/test/RAW/");
}

TEST_F(ZuzOVAktivierung, AlternativeDatabaseChosenInTheDialog)
{
    OfferTwoAltDBs(Db().Path());
    auto facade = NewFacade();
    TModalRunner dialogs;
    // Cancelling is no error: the facade stays inactive without a box, and the raw data path
    // remains the preset one.
    dialogs.On<TfmAskAltDB>([](TfmAskAltDB& f) { f.bbtnCancel->click(); });
    facade->SetbAktiv(true);
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_EQ(facade->GetasAltRawFilePath(), "/daten/vorgabe/RAW/");
    EXPECT_EQ(boxes.Count(), 0u);

    dialogs.On<TfmAskAltDB>([](TfmAskAltDB& f) {
        // Rows count from 0, so row 1 is the second entry, "Test", whose file exists. Row 0 would
        // lead to the missing file.
        f.sgDB->setCurrentCell(1, 0);
        f.btnOK->click();
    });
    facade->SetbAktiv(true);
    EXPECT_TRUE(facade->bAktiv());
    EXPECT_EQ(facade->GetasAltRawFilePath(), "/daten/test/RAW/");
    // The dialog came up once for each activation; the cancelled choice was not remembered.
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(boxes.Count(), 0u);
}

// A multi-file component that only counts its runs.
class TCountingMultiFile : public TDBMultiFile {
public:
    using TDBMultiFile::TDBMultiFile;
    int runs = 0;
    // Returns true without touching a file, so the connect sees a successful check.
    bool Execute() override
    {
        ++runs;
        return true;
    }
};

TEST_F(ZuzOVAktivierung, MultiFileCheckUnlessSwitchedOffInTheSettings)
{
    for (bool switchedOff : {false, true}) {
        // The setting wins over the property: with it on, runs stays 0 although
        // bCheckAndCreateFiles is true below. The activation succeeds either way.
        OpenKey(kZuzOVKey).WriteBool("bDoNotCheckCreateFiles", switchedOff);
        auto facade = NewFacade();
        auto multiFile = MakeComponent<TCountingMultiFile>();
        facade->dbmfZuzOV = multiFile.get();
        facade->bShowConnectProgress = true;
        facade->bCheckAndCreateFiles = true;
        facade->SetbAktiv(true);
        EXPECT_TRUE(facade->bAktiv());
        EXPECT_EQ(multiFile->runs, switchedOff ? 0 : 1) << switchedOff;
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVAktivierung, OccupancyFormOnActivationOutlivesDeactivation)
{
    // A QPointer turns null when its object is destroyed, which makes the form's lifetime visible.
    // It is declared outside the block so that it can still be asked after the facade is gone.
    QPointer<TfmBelegung> form;
    {
        auto facade = NewFacade();
        facade->bBelegungsFormBeimStartErzeugen = true;
        facade->SetbAktiv(true);
        form = facade->fmBelegung();
        ASSERT_TRUE(form);
        // The form is only created by the activation; showing it is left to the host.
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->GetedbOwner(), facade.get());
        EXPECT_EQ(form->frPatVerw->dmPat, facade->dmPat());
        facade->SetbAktiv(false);
        // Deactivating neither destroys nor replaces the form, so the host may keep using it until
        // the next activation.
        EXPECT_EQ(facade->fmBelegung(), form.data());
        facade->SetbAktiv(true);  // a new form replaces the old one
        EXPECT_FALSE(form);
        form = facade->fmBelegung();
        ASSERT_TRUE(form);
    }
    EXPECT_FALSE(form);  // gone with the facade
}

TEST(ZuzOVBaseOnly, NoEmergencyProcedureGivesAnEmptyKeyQuietly)
{
    ScopedSettingsFolder settings;
    testdb::QuillstoreDatabase db(testdb::Schema::BaseOnly);
    SetAltDB(db.Path());
    TMessageBoxRecorder boxes;
    auto facade = MakeComponent<TZuzOV>();
    facade->bUseAltDB = true;
    facade->SetbAktiv(true);
    // The activation must succeed although this schema has no emergency procedure; only the
    // request for the key comes back without one.
    ASSERT_TRUE(facade->bAktiv());
    EXPECT_EQ(facade->GetPKNotfall(nullptr), "");
    EXPECT_EQ(boxes.Count(), 0u);
}

// --- over TCP through the tests' own server ------------------------------------

// The facade's account reaches the server with the connect form and
// without it.
TEST(ZuzOVServer, AttachedUsersListTheAccount)
{
    ScopedSettingsFolder settings;
    ScopedConnectSteps steps;
    // With the step unset, no schema update runs during the connect, where the account has just
    // the few rights granted below.
    ConnectSteps().SchemaUpdate = nullptr;
    auto& server = testdb::FirebirdServer::Shared();
    const std::string file = server.DatabaseFolder() + "/facade.fdb";
    {
        testdb::QuillstoreDatabase source;
        // The account does not own the database and needs a right for each object the test
        // reaches. They are granted in the source, so the copy carries them along.
        for (const char* grant : {"select on tbPatient_", "execute on procedure SPGETDBVERSION_",
                                  "execute on procedure SPGETCREATEEMERGENCY_"})
            RunStatement(source.Database(),
                         std::string("grant ") + grant + " to user " + server.User(),
                         [](TIBSQL&) {});
        // Closed before copying, so that the file is complete on disk and no longer held by this
        // attachment.
        source.Database().Close();
        // The shared server's folder may still hold a file of this name, which would otherwise
        // make the copy fail.
        std::filesystem::copy_file(source.Path(), file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Both ways of connecting use the same copied file, each with a new facade, so the second pass
    // also shows that the first one let go of it.
    for (const bool progress : {true, false}) {
        SCOPED_TRACE(progress ? "with the connect form" : "without it");
        TMessageBoxRecorder boxes;
        auto facade = MakeComponent<TZuzOV>();
        // The port travels inside the server name after a slash and so appears again in the
        // database name checked below.
        facade->SetasServerName("127.0.0.1/" + std::to_string(server.Port()));
        facade->SetasDBFile(file);
        facade->asUserName = server.User();
        facade->asPassWord = server.Password();
        facade->bShowConnectProgress = progress;
        facade->SetbAktiv(true);
        ASSERT_TRUE(facade->bAktiv()) << boxes.Last().Text;
        EXPECT_EQ(facade->GetasDBName(), "127.0.0.1/" + std::to_string(server.Port()) + ":" + file);
        TUserList* users = facade->GetulUser();
        ASSERT_NE(users, nullptr);
        // Brings the list up to date before the account is looked up in it.
        users->GetUserCounts();
        // IndexOf gives a negative number for a name not in the list; any position will do, since
        // other users may be attached too.
        EXPECT_GE(users->IndexOf(server.User()), 0);
        facade->SetbAktiv(false);
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
    }
}

}  // namespace
