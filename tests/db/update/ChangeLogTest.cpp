/*
 * Checks the change log from its switch to the facade's callbacks. LogEventsSchalten reads two
 * registry settings, creates the log tables and triggers and turns the triggers on or off. Rows
 * changed on other connections are then logged, and the reader turns the log entries into calls on
 * the facade, driven by database events or by a direct call. A read position kept in the registry
 * stops an entry from being told twice. The settings have to be written before the switch runs,
 * and the switch has to run before rows change.
 */
#include <memory>
#include <string>

#include "UpdateFixture.h"
#include "db/update/ChangeLogReader.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "platform/ib/IBEvents.h"
#include "platform/sys/Registry.h"

namespace {

class ChangeLogTest : public UpdateFixture {
protected:
    void SetUp() override { UseDatabase(TStart::NewDatabase); }

    // Patient P1 inserted, updated, deleted; a prescription of P2 likewise.
    void ChangeRowsFromAnotherProgram()
    {
        // Each statement commits on a connection of its own, so every change is logged separately.
        // Three changes to P1, one to P2 and three to T2 make seven entries.
        Exec("insert into TBPATIENT_ (VCSURROGAT_, VCNAME_) values ('P1', 'Muster')");
        Exec("update TBPATIENT_ set VCNAME_ = 'Mustermann' where VCSURROGAT_ = 'P1'");
        Exec("delete from TBPATIENT_ where VCSURROGAT_ = 'P1'");
        Exec("insert into TBPATIENT_ (VCSURROGAT_, VCNAME_) values ('P2', 'Beispiel')");
        Exec("insert into TBPATTRKDAT_ (VCSURROGAT_, VCPATSUR_) values ('T2', 'P2')");
        Exec("update TBPATTRKDAT_ set NHFMAX_ = 150 where VCSURROGAT_ = 'T2'");
        Exec("delete from TBPATTRKDAT_ where VCSURROGAT_ = 'T2'");
    }
};

TEST_F(ChangeLogTest, MissingSettingsAreWrittenAsFalseAndNothingIsCreated)
{
    EXPECT_TRUE(NewUpdate()->LogEventsSchalten());
    EXPECT_EQ(LogTables(), 0);
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // Opened without permission to create, so this succeeds only if the switch itself has made the
    // key.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Kestrel\\Brisant\\Einstellungen", false));
    EXPECT_FALSE(reg.ReadBool("LogEventMetaDaten"));
    EXPECT_FALSE(reg.ReadBool("LogEventActive"));
}

TEST_F(ChangeLogTest, ObjectsAreCreatedOnceAndTheTriggersFollowTheSetting)
{
    SetChangeLogFlags(true, false);
    EXPECT_TRUE(NewUpdate()->LogEventsSchalten());
    EXPECT_EQ(LogTables(), 4);
    // With the second setting off, the objects are created but the twelve triggers stay inactive.
    EXPECT_EQ(InactiveLogTriggers(), 12);
    // The default is 0, so the 1 has to come from a stored done-mark.
    EXPECT_EQ(facade->GetSysParInt("Strukturupdate", "Version 1.9 RehaHL7LogEvent", "14.12.2010",
                                   "*", "*", 0),
              1);
    ChangeRowsFromAnotherProgram();
    // Inactive triggers write nothing, although seven changes were just made.
    EXPECT_EQ(Count("select count(*) from IBE$LOG_TABLES"), 0);

    SetChangeLogFlags(true, true);
    // The second run meets existing objects and has only the triggers to turn on. An attempt to
    // create them again would show up as a message box.
    EXPECT_TRUE(NewUpdate()->LogEventsSchalten());
    EXPECT_EQ(InactiveLogTriggers(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ChangeLogTest, EventsOfAnotherConnectionReachTheFacadeOnceEach)
{
    SetChangeLogFlags(true, true);
    ASSERT_TRUE(NewUpdate()->LogEventsSchalten());
    TdmPat& dm = facade->dm;
    ASSERT_TRUE(dm.Connect(path, "EKG", "", false, false, false, nullptr));
    auto* reader = NewComponent<TChangeLogReader>(&dm, dm);
    for (const char* name : {"TBPATIENT_INSERT", "TBPATIENT_UPDATE", "TBPATIENT_DELETE",
                             "TBPATTRKDAT_INSERT", "TBPATTRKDAT_UPDATE", "TBPATTRKDAT_DELETE"})
        reader->ibevReha->Events().Add(name);
    // Registered before the rows change, because the server reports only events posted while an
    // interest in them is registered.
    reader->ibevReha->RegisterEvents();

    ChangeRowsFromAnotherProgram();
    // Delivery is asynchronous, so alerts are processed in rounds until the seven calls are there.
    // The limit of 20 rounds lets the test fail instead of hanging when one is missing.
    for (int i = 0; i < 20 && facade->calls.size() < 7; ++i)
        reader->ibevReha->ProcessAlerts(200);

    // Events of different names arrive in no fixed order, so the comparison is made on sorted
    // calls. It checks that each call comes once, not when.
    std::sort(facade->calls.begin(), facade->calls.end());
    EXPECT_EQ(facade->calls,
              (std::vector<std::string>{"PatRecordDeleted:P1", "PatRecordInserted:P1",
                                        "PatRecordInserted:P2", "PatRecordUpdated:P1",
                                        "PatTrKDatRecordDeleted:T2", "PatTrKDatRecordInserted:T2",
                                        "PatTrKDatRecordUpdated:T2"}));
    // Read positions kept: nothing is told twice.
    facade->calls.clear();
    // UpdateTest is the name the facade reports as its software. Read positions are kept under
    // that name, so this direct read continues where the events left off and finds nothing.
    EXPECT_EQ(reader->LogTabelleLesen("TBPATIENT_INSERT", "UpdateTest"), "");
    EXPECT_TRUE(facade->calls.empty());
    reader->ibevReha->UnRegisterEvents();
}

TEST_F(ChangeLogTest, PositionIsTheLargestIdReadAndUnknownEventsReadNothing)
{
    SetChangeLogFlags(true, true);
    ASSERT_TRUE(NewUpdate()->LogEventsSchalten());
    // Ids beyond 32 bits, in an order the server need not keep.
    Exec("alter sequence IBE$LOG_TABLES_GEN restart with 5000000000");
    Exec("insert into TBPATIENT_ (VCSURROGAT_, VCNAME_) values ('A', 'A')");
    Exec("insert into TBPATIENT_ (VCSURROGAT_, VCNAME_) values ('B', 'B')");
    // Inserted last but with the lowest id. A position taken from the last row inserted would be
    // 4999999999, while the largest id is 5000000002, that of B.
    Exec(
        "insert into IBE$LOG_TABLES (ID, TABLE_NAME, OPERATION, DATE_TIME, USER_NAME) "
        "values (4999999999, 'TBPATIENT_', 'I', 'NOW', 'X')");
    Exec(
        "insert into IBE$LOG_KEYS (LOG_TABLES_ID, KEY_FIELD, KEY_VALUE) values (4999999999, 'VCSURROGAT_', '')");
    TdmPat& dm = facade->dm;
    ASSERT_TRUE(dm.Connect(path, "EKG", "", false, false, false, nullptr));
    auto* reader = NewComponent<TChangeLogReader>(&dm, dm);

    EXPECT_EQ(reader->LogTabelleLesen("TBPATIENT_INSERT", "Host"), "B");
    EXPECT_EQ(facade->calls,
              (std::vector<std::string>{"PatRecordInserted:A", "PatRecordInserted:B"}));
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // The position has a key for each combination of program name, table and operation letter, so
    // another program reading the same log keeps its own.
    ASSERT_TRUE(reg.OpenKey(LogPositionKey("Host", "TBPATIENT_", "I"), false));
    EXPECT_EQ(reg.ReadString("LogTableIDLastRead"), "5000000002");
    reg.CloseKey();

    facade->calls.clear();
    EXPECT_EQ(reader->LogTabelleLesen("TBPATIENT_RENAME", "Host"), "");
    // Event names are matched by case, so the lower-case spelling is as unknown as RENAME and
    // reads nothing.
    EXPECT_EQ(reader->LogTabelleLesen("tbpatient_insert", "Host"), "");
    EXPECT_TRUE(facade->calls.empty());
}

}  // namespace
