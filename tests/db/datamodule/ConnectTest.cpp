// Connecting and disconnecting the data module's main and destination
// databases, with and without the connect form.
#include <gtest/gtest.h>

#include <filesystem>

#include "DataModuleFixtures.h"
#include "db/setup/DBMultifile.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatientHooks.h"
#include "db/datamodule/edfConnect.h"
#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include "platform/ib/IBQuery.h"
#include "platform/sys/Registry.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"
#include "support/db/FirebirdServer.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// Runs the data module's Connect, ConnectDest and their disconnects against real databases and
// checks what a caller and a user would notice: the return value, the state of the connection, the
// positions of the progress bar and the recorded message boxes. The schema update and multi-file
// steps are replaced through the hooks in ConnectSteps(), which outlive a single test, so both
// database fixtures clear them before and after it. The first fixture opens a temporary database
// file directly, while the last one copies such a file to a test server and connects over the
// network. Between them the connect form is built alone to check its layout.
class DataModuleConnect : public SettingsFixture {
protected:
    // These tests are about the connect itself: its steps are their own.
    void SetUp() override { ConnectSteps() = {}; }
    // The tests' hooks capture locals by reference. A hook left in place would be called by a
    // later connect after those locals are gone.
    void TearDown() override { ConnectSteps() = {}; }

    // Connects as EKG with the connect form shown. The multi-file flag and the component are
    // separate arguments so that a test can ask for the step without supplying what it needs.
    bool ConnectWithProgress(const std::string& name, bool multiFile = false,
                             TDBMultiFile* mf = nullptr)
    {
        return facade.dm().Connect(name, "EKG", "secret", true, false, multiFile, mf);
    }

    // Declared first and therefore destroyed last: the facade, whose data module holds connections
    // to this database, goes before the database does.
    testdb::QuillstoreDatabase db;
    TestFacade facade;
    TMessageBoxRecorder boxes;
    ConnectFormWatcher watcher;
};

TEST_F(DataModuleConnect, ProgressPositionsInOrderAndFormFreed)
{
    int updates = 0;
    // Checks the order of steps from inside the connect: the update runs while the bar stands at
    // 15 and the main database is still closed. An update moved behind the opening would fail
    // here.
    ConnectSteps().SchemaUpdate = [&](TdmPat& dm, TfmConnect& form, const std::string& name, bool) {
        ++updates;
        EXPECT_EQ(&dm, &facade.dm());
        EXPECT_EQ(name, db.Path());
        EXPECT_EQ(form.pbDBConnect->value(), 15);
        EXPECT_FALSE(dm.ibdbQuillstore->Connected());
    };
    ASSERT_TRUE(ConnectWithProgress(db.Path()));
    EXPECT_TRUE(facade.dm().ibdbQuillstore->Connected());
    // Position 10 is absent because it belongs to the multi-file step, which this connect does not
    // ask for.
    EXPECT_EQ(watcher.positions, (std::vector<int>{3, 7, 15, 99, 100}));
    EXPECT_FALSE(ConnectFormAlive());
    EXPECT_EQ(boxes.Count(), 0u);

    // A second connect reconnects and runs the update again.
    ASSERT_TRUE(ConnectWithProgress(db.Path()));
    EXPECT_EQ(updates, 2);
    facade.dm().Disconnect();
    EXPECT_FALSE(facade.dm().ibdbQuillstore->Connected());
}

TEST_F(DataModuleConnect, MultiFileStepOnlyWithComponent)
{
    int calls = 0;
    ConnectSteps().MultiFile = [&](TDBMultiFile&, TIBDatabaseStart& dbs) {
        ++calls;
        EXPECT_EQ(&dbs, facade.dm().ibdbQuillstore);
    };
    // The flag alone is not enough. Without a component the step is skipped silently, the connect
    // still succeeds and the bar goes from 7 straight to 15.
    ASSERT_TRUE(ConnectWithProgress(db.Path(), true, nullptr));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(watcher.positions, (std::vector<int>{3, 7, 15, 99, 100}));

    // Emptied so that the next comparison covers the second connect only.
    watcher.positions.clear();
    auto multiFile = MakeComponent<TDBMultiFile>();
    ASSERT_TRUE(ConnectWithProgress(db.Path(), true, multiFile.get()));
    EXPECT_EQ(calls, 1);
    // The extra 10 lies between 7 and 15, so the multi-file step comes before the schema update,
    // which runs at 15.
    EXPECT_EQ(watcher.positions, (std::vector<int>{3, 7, 10, 15, 99, 100}));
}

TEST_F(DataModuleConnect, FailuresShowErrorBoxAndReturnFalse)
{
    // The folder exists and only the file is missing, so the failure comes from opening the
    // database.
    ASSERT_FALSE(ConnectWithProgress(db.Folder().File("missing.fdb")));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_TRUE(boxes.Last().TaskModal());
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
    EXPECT_FALSE(ConnectFormAlive());
    EXPECT_FALSE(facade.dm().ibdbQuillstore->Connected());

    // The update step's error ends in the same box.
    ConnectSteps().SchemaUpdate = [](TdmPat&, TfmConnect&, const std::string&, bool) {
        throw std::runtime_error("update failed");
    };
    EXPECT_FALSE(ConnectWithProgress(db.Path()));
    EXPECT_EQ(boxes.Last().Text, "update failed");
    EXPECT_FALSE(ConnectFormAlive());

    // Without progress as well.
    EXPECT_FALSE(
        facade.dm().Connect(db.Folder().File("missing.fdb"), "", "", false, false, false, nullptr));
    // The recorder counts across the whole test: one box each for the missing file, the failed
    // update and the missing file without progress.
    EXPECT_EQ(boxes.Count(), 3u);
}

TEST_F(DataModuleConnect, FailingProbeLeavesConnectionOpen)
{
    // Connect runs this query once the database is open. Pointing it at a table that does not
    // exist makes the connect fail at that late point.
    facade.dm().ibquPatList->SQL().SetText("select * from tbNichtDa_");
    EXPECT_FALSE(ConnectWithProgress(db.Path()));
    EXPECT_EQ(boxes.Count(), 1u);
    // A false result therefore does not mean that the database is closed: here it stays open,
    // whereas a missing file leaves it unconnected.
    EXPECT_TRUE(facade.dm().ibdbQuillstore->Connected());
}

// A connect with progress fixes the account. The later connect without progress is given OTHER but
// goes on with EKG and its password.
TEST_F(DataModuleConnect, WithoutProgressKeepsPreviousAccount)
{
    ASSERT_TRUE(ConnectWithProgress(db.Path()));
    ASSERT_TRUE(facade.dm().Connect(db.Path(), "OTHER", "other", false, true, false, nullptr));
    EXPECT_EQ(facade.dm().ibdbQuillstore->Params().Values("user_name"), "EKG");
    EXPECT_EQ(facade.dm().ibdbQuillstore->Params().Values("password"), "secret");
    EXPECT_EQ(facade.dm().ibdbQuillstore->Params().Values("lc_ctype"), "WIN1252");
    EXPECT_FALSE(facade.dm().ibdbQuillstore->bStartLocalIB);
    // Asks the database itself who is attached, since the parameters alone would not prove which
    // account was used.
    EXPECT_EQ(Scalar(*facade.dm().ibdbQuillstore, "select current_user from rdb$database"), "EKG");
    // Still 1 after two connects, as the one without progress shows no form.
    EXPECT_EQ(watcher.shown, 1);
}

// Before any connect with progress the caller's account replaces the
// module's own; without a user the module's own stays.
TEST_F(DataModuleConnect, WithoutProgressFirstTakesTheGivenAccount)
{
    TIBDatabaseStart& main = *facade.dm().ibdbQuillstore;
    ASSERT_TRUE(facade.dm().Connect(db.Path(), "", "", false, false, false, nullptr));
    EXPECT_EQ(main.Params().Values("user_name"), "EKG");
    EXPECT_EQ(main.Params().Values("password"), "QOmarh.");

    // The previous connect had no progress either, so the account is still open to change: PRAXIS
    // replaces EKG, and the module attaches again under the new name.
    ASSERT_TRUE(facade.dm().Connect(db.Path(), "PRAXIS", "geheim", false, false, false, nullptr));
    EXPECT_EQ(main.Params().Values("user_name"), "PRAXIS");
    EXPECT_EQ(main.Params().Values("password"), "geheim");
    EXPECT_EQ(main.Params().Values("lc_ctype"), "WIN1252");
    EXPECT_EQ(Scalar(main, "select current_user from rdb$database"), "PRAXIS");
    EXPECT_EQ(watcher.shown, 0);
}

TEST_F(DataModuleConnect, DestinationOnlyWithMiniMerge)
{
    // With miniMerge off ConnectDest gives up before it touches anything: the database name stays
    // empty and no form appears.
    facade.miniMerge = false;
    EXPECT_FALSE(facade.dm().ConnectDest(db.Path(), "EKG", "x", true));
    EXPECT_TRUE(facade.dm().ibdbDestQuillstore->DatabaseName().empty());
    EXPECT_EQ(watcher.shown, 0);

    facade.miniMerge = true;
    ASSERT_TRUE(facade.dm().ConnectDest(db.Path(), "EKG", "x", true));
    EXPECT_EQ(watcher.positions, (std::vector<int>{30, 70, 100}));
    EXPECT_FALSE(facade.dm().ibdbDestQuillstore->bStartLocalIB);
    ASSERT_TRUE(facade.dm().ConnectDest(db.Path(), "EKG", "x", false));
    EXPECT_FALSE(facade.dm().ConnectDest(db.Folder().File("missing.fdb"), "EKG", "x", true));
    EXPECT_FALSE(ConnectFormAlive());
    // One box for the whole test, from the missing file. The refusal with miniMerge off was
    // silent, so a caller has only the return value to tell.
    EXPECT_EQ(boxes.Count(), 1u);
    facade.dm().DisconnectDest();
    EXPECT_FALSE(facade.dm().ibdbDestQuillstore->Connected());
}

TEST_F(DataModuleConnect, OwnerThatIsNoFacadeReadsFalseFlags)
{
    // A plain component as owner gives no facade, and its flags then count as false: ConnectDest
    // refuses as it does with miniMerge off, while Connect works without a facade.
    auto owner = MakeComponent<TComponent>();
    TdmPat* dm = NewComponent<TdmPat>(owner.get());
    EXPECT_EQ(dm->Facade(), nullptr);
    EXPECT_FALSE(dm->ConnectDest(db.Path(), "EKG", "x", false));
    ASSERT_TRUE(dm->Connect(db.Path(), "EKG", "x", true, false, false, nullptr));
    EXPECT_TRUE(watcher.lastCompactVisible[0]);
}

TEST_F(DataModuleConnect, DestroyingDisconnectsBoth)
{
    // A facade of the test's own, so that it can be destroyed while the fixture's database
    // connection stays alive to count attachments.
    auto owner = std::make_unique<TestFacade>();
    TdmPat& dm = owner->dm();
    ASSERT_TRUE(dm.Connect(db.Path(), "EKG", "x", false, false, false, nullptr));
    ASSERT_TRUE(dm.ConnectDest(db.Path(), "EKG", "x", false));
    // Both attachments are seen from the fixture's connection.
    EXPECT_EQ(Scalar(db.Database(), "select count(*) from mon$attachments where mon$user = 'EKG'"),
              "2");
    // Takes the module with it, so dm must not be used from here on. The count falling from 2 to 0
    // shows that both connections ended; the fixture's own connection is not counted, as it runs
    // under another user.
    owner.reset();
    EXPECT_EQ(Scalar(db.Database(), "select count(*) from mon$attachments where mon$user = 'EKG'"),
              "0");
}

TEST_F(DataModuleConnect, PasswordComesFromSettings)
{
    {
        TdmPat& dm = facade.dm();
        EXPECT_EQ(dm.ibdbQuillstore->Params().Values("password"), "QOmarh.");
        EXPECT_EQ(dm.ibdbDestQuillstore->Params().Values("user_name"), "EKG");
    }
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kestrel\\ZuzOV", true));
    reg.WriteString("asDataModulePassword", "changed");
    // The fixture's module was built before the value was stored, so the changed password is
    // looked for in a new one.
    TestFacade other;
    EXPECT_EQ(other.dm().ibdbQuillstore->Params().Values("password"), "changed");
}

// The first two flags go into the form's constructor; the rest is what the form must then show.
struct FormCase {
    bool kompakt, partner;
    bool makerShown, partnerShown;
    int height;
};

class ConnectFormLayout : public ::testing::TestWithParam<FormCase> {};

TEST_P(ConnectFormLayout, BrandingPanels)
{
    const FormCase c = GetParam();
    TfmConnect form(nullptr, c.kompakt, c.partner);
    // Qt reports a widget as visible only once its window is shown, so the panel checks below need
    // this call.
    form.show();
    EXPECT_EQ(form.pnHersteller->isVisible(), c.makerShown);
    EXPECT_EQ(form.pnTrevik->isVisible(), c.partnerShown);
    EXPECT_TRUE(form.pnProgess->isVisible());
    EXPECT_EQ(form.height(), c.height);
    EXPECT_EQ(form.pbDBConnect->minimum(), 0);
    EXPECT_EQ(form.pbDBConnect->maximum(), 100);
    EXPECT_FALSE(form.imHerstellerLogo->pixmap().isNull());
    EXPECT_FALSE(form.imTrevikLogo->pixmap().isNull());
    EXPECT_EQ(form.Label1->text().toStdString(),
              "Die Verbindung zur Datenbank wird hergestellt ...");
    // Whichever branding panel is shown has to sit at the top edge, so the partner's panel takes
    // the place of the hidden maker's panel.
    if (!c.kompakt) {
        EXPECT_EQ((c.partner ? form.pnTrevik : form.pnHersteller)->geometry().top(), 0);
    }
}

// The compact mode outranks the partner flag: with both set neither panel is shown, and the form
// is 100 high instead of 168.
INSTANTIATE_TEST_SUITE_P(Modes, ConnectFormLayout,
                         ::testing::Values(FormCase{false, false, true, false, 168},
                                           FormCase{false, true, false, true, 168},
                                           FormCase{true, false, false, false, 100},
                                           FormCase{true, true, false, false, 100}));

// Over TCP through a server of the tests' own.
class DataModuleServer : public SettingsFixture {
protected:
    // Prepares the database once for all tests of the suite. The grant is needed because they
    // connect as the server's user.
    static void SetUpTestSuite()
    {
        auto& server = testdb::FirebirdServer::Shared();
        testdb::QuillstoreDatabase source;
        Exec(source.Database(), "grant select on tbPatient_ to user " + server.User());
        // Closed before the copy, so that the file is complete and no longer being written.
        source.Database().Close();
        file_ = server.DatabaseFolder() + "/datamodule.fdb";
        std::filesystem::copy_file(source.Path(), file_,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    void SetUp() override { ConnectSteps() = {}; }
    void TearDown() override { ConnectSteps() = {}; }

    // Static because the suite's static setup fills it, before any fixture object exists.
    static std::string file_;
    testdb::FirebirdServer& server = testdb::FirebirdServer::Shared();
    TestFacade facade;
    TMessageBoxRecorder boxes;
};
std::string DataModuleServer::file_;

TEST_F(DataModuleServer, ConnectsOverTcp)
{
    ASSERT_TRUE(facade.dm().Connect(server.ConnectionString(file_), server.User(),
                                    server.Password(), true, false, false, nullptr));
    // Reads the protocol of this very attachment. TCPv4 proves that the connect went over the
    // network and did not open the file directly.
    EXPECT_EQ(
        Scalar(
            *facade.dm().ibdbQuillstore,
            "select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection"),
        "TCPv4");
    EXPECT_EQ(boxes.Count(), 0u);
    facade.dm().Disconnect();
    EXPECT_FALSE(facade.dm().ibdbQuillstore->Connected());
}

TEST_F(DataModuleServer, WrongPasswordGivesErrorBox)
{
    EXPECT_FALSE(facade.dm().Connect(server.ConnectionString(file_), server.User(), "wrong", true,
                                     false, false, nullptr));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_FALSE(ConnectFormAlive());
    EXPECT_FALSE(
        facade.dm().ConnectDest(server.ConnectionString(file_), server.User(), "wrong", false));
    // The second box shows that ConnectDest really tried to connect, since with miniMerge off it
    // would have returned false without one.
    EXPECT_EQ(boxes.Count(), 2u);
}

}  // namespace
