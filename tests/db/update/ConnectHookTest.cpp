/*
 * Checks the update as a part of connecting, not as a module called by hand. The fourth argument
 * of Connect asks for progress, and with it the connect brings the database up to date before it
 * returns. When a structural step is due and another program is attached, a notice appears, and
 * its answer decides whether the connect goes on without the step or passes EUpdateAbbruch to the
 * host.
 */
#include "UpdateFixture.h"
#include "controls/MLCBRB.h"
#include "db/datamodule/eddmPatientHooks.h"
#include "db/update/edfmDBAkt.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ui/ModalRunner.h"
#include "support/db/TempDatabase.h"

namespace {

class ConnectHookTest : public UpdateFixture {
protected:
    // Leaves the schema update installed after each test, so later tests in the same process do
    // not depend on what this one did.
    void TearDown() override { InstallSchemaUpdate(); }
};

TEST_F(ConnectHookTest, ConnectWithProgressBringsAnOldDatabaseCurrent)
{
    // The update is the connect's own step: nothing is installed here.
    UseDatabase(TStart::BaseSchema);
    ASSERT_TRUE(facade->dm.Connect(path, "EKG", "", true, false, false, nullptr));
    facade->dm.Disconnect();
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_TRUE(Marked("Version 1.11 TBUExported"));
    EXPECT_EQ(Count("select count(*) from TBSYSTEM_ where VCKEY1_='Textupdate' and NINHALT_=1"), 1);
}

TEST_F(ConnectHookTest, EndingInTheNoticeFailsTheConnectWithoutTheStep)
{
    UseDatabase(TStart::NewDatabase);
    // Removing the mark makes one structural step due; without a due step the second connection
    // below would not bring up the notice.
    Unmark("Version 1.8 Reha2");
    auto owner = std::make_unique<TComponent>(nullptr);
    TIBDatabase* other = testdb::NewEmbeddedConnection(owner.get(), path);
    other->Open();
    TModalRunner dialogs;  // the notice is closed by its frame: end the program
    try {
        facade->dm.Connect(path, "EKG", "", true, false, false, nullptr);
        ADD_FAILURE() << "the connect must pass the end of the program to the host";
    } catch (const EUpdateAbbruch& end) {
        // Ending from the notice is a choice of the user, not an error, hence exit code 0 and no
        // message box.
        EXPECT_EQ(end.ExitCode(), 0);
    }
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(boxes.Count(), 0u);
    other->Close();
    EXPECT_FALSE(Marked("Version 1.8 Reha2"));
}

// "No" in the notice: the connect goes on without the structural step, and
// the change-log switch runs all the same.
TEST_F(ConnectHookTest, NoInTheNoticeStillSwitchesTheChangeLog)
{
    UseDatabase(TStart::NewDatabase);
    Unmark("Version 1.8 Reha2");
    SetChangeLogFlags(true, true);
    ASSERT_EQ(LogTables(), 0);
    auto owner = std::make_unique<TComponent>(nullptr);
    TIBDatabase* other = testdb::NewEmbeddedConnection(owner.get(), path);
    other->Open();
    TModalRunner dialogs;
    dialogs.On<TfmDBAkt>([&](TfmDBAkt& f) {
        // Selecting the option is not enough; the click on the panel confirms it and ends the
        // dialog.
        f.mrbKeineAkt->setChecked(true);
        f.Panel1Click();
    });
    EXPECT_TRUE(facade->dm.Connect(path, "EKG", "", true, false, false, nullptr));
    facade->dm.Disconnect();
    other->Close();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_FALSE(Marked("Version 1.8 Reha2"));
    // The log objects are there although the structural step stayed undone, so the two are
    // independent.
    EXPECT_EQ(LogTables(), 4);
    EXPECT_EQ(InactiveLogTriggers(), 0);
}

}  // namespace
