/*
 * Checks the Quillstore database schema by running SQL and reading back what its procedures and
 * triggers did. The creation tests make their own files and look at the system tables or at what
 * is left on disk. The others use a fixture with either the base or the current schema and work
 * through Run, Text and Count in one open transaction, so a test sees its own uncommitted rows.
 * Where two users matter, a test opens further connections, which see only what has been
 * committed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "schema/CreateQuillstoreDatabase.h"
#include "support/db/DbTempFolder.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// Holds one database and the statements run on it. A derived fixture picks the schema, since the
// database is made in the constructor. owner is declared after qdb, so the statements it owns are
// destroyed before the database.
class SchemaFixture : public ::testing::Test {
protected:
    explicit SchemaFixture(testdb::Schema schema) : qdb{schema} {}

    testdb::QuillstoreDatabase qdb;
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();

    // Runs a statement in the default transaction of db (started on demand)
    // and leaves it open for reading its first row.
    TIBSQL* Run(const std::string& text, TIBDatabase* db = nullptr)
    {
        // Without db the fixture's own database is used. A transaction is started only when none
        // is active, so consecutive calls share one until a test commits.
        db = db ? db : &qdb.Database();
        if (!db->DefaultTransaction()->InTransaction())
            db->DefaultTransaction()->StartTransaction();
        // Each call makes a new statement that owner keeps, so a returned pointer stays valid for
        // the rest of the test, even after further calls.
        auto* q = NewComponent<TIBSQL>(owner.get());
        q->SetDatabase(db);
        q->SQL().SetText(text);
        q->ExecQuery();
        return q;
    }
    std::string Text(const std::string& text, const char* field = nullptr)
    {
        TIBSQL* q = Run(text);
        return field ? q->FieldByName(field)->AsString() : q->Fields(0)->AsString();
    }
    int Count(const std::string& text) { return Run(text)->Fields(0)->AsInteger(); }

    // A patient P1 with one resting-ECG event E1.
    void InsertPatientAndEvent()
    {
        Run("insert into TBPATIENT_ (VCSURROGAT_, VCNAME_) values ('P1', 'Muster')");
        Run("insert into TBPATEREIGNIS_ (VCSURROGAT_, VCPATSUR_, VCEREIGNIS_) values ('E1', 'P1', 'UREKG')");
    }
    // key goes into the statement as it stands, so the caller writes the quotes or the word null:
    // "'NEWSUR'" becomes a string, "null" an SQL null. subEvent and code are quoted here. The row
    // hangs on E1 and P1, so InsertPatientAndEvent has to run first. DTUNTERSUCHUNGSBEGINN_ is not
    // among the columns and stays unset.
    void InsertChild(const std::string& table, const std::string& key, const std::string& subEvent,
                     const std::string& code)
    {
        Run("insert into " + table +
            " (VCSURROGAT_, VCUEREIGNISSUR_, VCPATEREIGNISSUR_, VCPATSUR_, VCEREIGNIS_) "
            "values (" +
            key + ", '" + subEvent + "', 'E1', 'P1', '" + code + "')");
    }
};

// Tests on this fixture see the triggers as they are before the update, such as the patient's date
// being set at once rather than at the commit.
class QuillstoreSchemaTest : public SchemaFixture {
protected:
    QuillstoreSchemaTest() : SchemaFixture(testdb::Schema::BaseOnly) {}
};

// The base schema brought current by the schema update.
class QuillstoreCurrentSchemaTest : public SchemaFixture {
protected:
    QuillstoreCurrentSchemaTest() : SchemaFixture(testdb::Schema::Current) {}
};

// Used with regex_match, which needs the whole string to fit: 1 to 30 digits or upper-case
// letters, so neither an empty key nor the answer * passes.
const std::regex kKeyForm("[A-Z0-9]{1,30}");

TEST(QuillstoreCreate, NewDatabaseHoldsTheBaseAndNothingTheUpdateAdds)
{
    testdb::DbTempFolder folder;
    const std::string path = folder.File("new.fdb");
    QuillstoreCreateOptions baseOnly;
    baseOnly.withUpdate = false;
    CreateQuillstoreDatabase(path, baseOnly);
    ASSERT_TRUE(std::filesystem::exists(path));

    // Declared after folder, so the connection is gone before the folder and its file are removed.
    auto owner = MakeComponent<TComponent>();
    auto* db = NewComponent<TIBDatabase>(owner.get());
    db->SetDatabaseName(path);
    db->Params().Add("user_name=SYSDBA");
    auto* tr = NewComponent<TIBTransaction>(owner.get());
    tr->SetDefaultDatabase(db);
    // The statements in count name only the database and so run in its default transaction, which
    // has to be set and started first.
    db->SetDefaultTransaction(tr);
    db->Open();
    tr->StartTransaction();
    auto count = [&](const std::string& text) {
        auto* q = NewComponent<TIBSQL>(owner.get());
        q->SetDatabase(db);
        q->SQL().SetText(text);
        q->ExecQuery();
        return q->Fields(0)->AsInteger();
    };
    // RDB$SYSTEM_FLAG may be null for a user's object; without coalesce the comparison with 0
    // would not be true and such a table would be missed.
    EXPECT_EQ(count("select count(*) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
              19);
    EXPECT_EQ(count("select count(*) from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
              12);
    EXPECT_EQ(count("select count(*) from RDB$DATABASE where RDB$CHARACTER_SET_NAME = 'UTF8'"), 1);
    // Names the schema update probes for or creates must not be there yet.
    EXPECT_EQ(count("select count(*) from RDB$RELATION_FIELDS where RDB$FIELD_NAME in "
                    "('BAGVESAKTIV_', 'VCZUWEISERSUR_', 'BLFRLASTFREI_', 'BLFREI10_', 'NAGLAST_')"),
              0);
    EXPECT_EQ(count("select count(*) from RDB$FIELDS where RDB$FIELD_NAME = 'DOUHRZEIT_'"), 0);
    // ... and what it alters or drops must be.
    EXPECT_EQ(
        count("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'TBUTREDAT_' "
              "and RDB$FIELD_NAME in ('NA1ENDE_', 'NA2ENDE_', 'NTENDE_', 'NE1ENDE_', 'NE2ENDE_')"),
        5);
    EXPECT_EQ(
        count(
            "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME in ('TRBITBUTRKDATSURCRUPD_', "
            "'TRBUPARAUFNPATUPD_', 'TRBITHERAPEUTSURCRUPD_', 'TRAITBIEREINISUPD_', "
            "'TRAUTBUEREIGNISUPDSIGPARAUSW_')"),
        5);
}

TEST(QuillstoreCreate, NeverOverwritesAnExistingFile)
{
    testdb::DbTempFolder folder;
    const std::string path = folder.File("existing.fdb");
    // The mere presence of a file is enough for the refusal; it does not have to be a database.
    // Its text is one word, so a single read gets it all back.
    std::ofstream(path) << "precious";
    EXPECT_THROW(CreateQuillstoreDatabase(path), ESchemaError);
    std::ifstream in(path);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "precious");
    EXPECT_THROW(CreateQuillstoreDatabase(""), ESchemaError);
    EXPECT_THROW(CreateQuillstoreDatabase(folder.File("no/such/folder/x.fdb")), ESchemaError);
}

TEST(QuillstoreCreate, AFailingScriptLeavesNoHalfMadeDatabase)
{
    testdb::DbTempFolder folder;
    const std::string path = folder.File("broken.fdb");
    const std::vector<SchemaScript> scripts = {
        {"01_ok.sql", "create table T (A integer);\n"},
        {"02_broken.sql", "create table U (A integer);\n\ncreate table T (B integer);\n"},
    };
    try {
        CreateDatabaseFromScripts(path, {}, scripts);
        FAIL() << "no error";
    } catch (const ESchemaError& e) {
        EXPECT_NE(e.Message().find("02_broken.sql, line 3"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(QuillstoreSchemaTest, KeyProceduresIssueFreshDistinctKeys)
{
    std::set<std::string> keys;
    // insert reports false when the key is in the set already, so each key is checked against all
    // those taken earlier in this test.
    auto take = [&](const std::string& key) {
        EXPECT_TRUE(std::regex_match(key, kKeyForm)) << key;
        EXPECT_TRUE(keys.insert(key).second) << "issued twice: " << key;
    };
    take(Text("execute procedure SPGETSUR_"));
    for (int n : {1, 3, 10}) {
        TIBSQL* q = Run("execute procedure SPGETSURMUL_(" + std::to_string(n) + ")");
        for (int i = 0; i < 10; ++i) {
            auto* f = q->FieldByName("VCNEWSUR" + std::to_string(i) + "_");
            // Outputs 0 to n-1 carry keys and the rest are null: for n = 3, VCNEWSUR0_ to
            // VCNEWSUR2_ are taken and VCNEWSUR3_ to VCNEWSUR9_ must be null.
            if (i < n)
                take(f->AsString());
            else
                EXPECT_TRUE(f->IsNull()) << n << " keys, output " << i;
        }
    }
    // More than ten a call: the ten outputs, no error.
    TIBSQL* q = Run("execute procedure SPGETSURMUL_(12)");
    // Asking for 12 still fills the tenth output, VCNEWSUR9_; asking for 0 leaves even the first
    // one null.
    take(q->FieldByName("VCNEWSUR9_")->AsString());
    EXPECT_TRUE(Run("execute procedure SPGETSURMUL_(0)")->FieldByName("VCNEWSUR0_")->IsNull());
}

TEST_F(QuillstoreSchemaTest, TwoConnectionsAtOnceNeverShareAKey)
{
    constexpr int kCalls = 100;
    std::vector<std::string> drawn[2];
    // Each thread has its own connection, transaction and statement and writes only to its own
    // vector, so the vectors need no lock; they are read after both joins.
    auto draw = [&](int which) {
        auto own = MakeComponent<TComponent>();
        TIBDatabase* db = qdb.NewConnection(own.get());
        db->Open();
        db->DefaultTransaction()->StartTransaction();
        auto q = MakeComponent<TIBSQL>();
        q->SetDatabase(db);
        q->SQL().SetText("execute procedure SPGETSURMUL_(2)");
        for (int i = 0; i < kCalls; ++i) {
            q->ExecQuery();
            drawn[which].push_back(q->FieldByName("VCNEWSUR0_")->AsString());
            drawn[which].push_back(q->FieldByName("VCNEWSUR1_")->AsString());
            // The statement is run again in the next round, so its result has to be closed first.
            q->Close();
        }
        db->DefaultTransaction()->Commit();
    };
    std::thread a(draw, 0), b(draw, 1);
    a.join();
    b.join();
    std::set<std::string> all(drawn[0].begin(), drawn[0].end());
    all.insert(drawn[1].begin(), drawn[1].end());
    // Two threads times 100 calls times 2 keys make 400; one shared key would leave the set at
    // 399.
    EXPECT_EQ(all.size(), 4u * kCalls);
}

TEST_F(QuillstoreSchemaTest, ChildInsertGetsAServerKeyAndItsSubEventRow)
{
    InsertPatientAndEvent();
    // Three ways to give the key: the word NEWSUR and null both ask for a key from the server,
    // while GIVEN1 is kept.
    InsertChild("TBUPARAUFN_", "'NEWSUR'", "S1", "UREKGPARAUFN");
    InsertChild("TBBLOBS_", "null", "S2", "UREKGSIGN");
    InsertChild("TBUPARAUSW_", "'GIVEN1'", "S3", "UREKGPARAUSW");

    const std::string aufn = Text("select VCSURROGAT_ from TBUPARAUFN_");
    const std::string blob = Text("select VCSURROGAT_ from TBBLOBS_");
    EXPECT_TRUE(std::regex_match(aufn, kKeyForm)) << aufn;
    EXPECT_TRUE(std::regex_match(blob, kKeyForm)) << blob;
    EXPECT_NE(aufn, blob);
    EXPECT_EQ(Text("select VCSURROGAT_ from TBUPARAUSW_"), "GIVEN1");

    // No statement here writes to TBUEREIGNIS_: the row S1 comes from the insert of the child, and
    // VCDATSUR_ points back to that child's key.
    TIBSQL* sub =
        Run("select VCPATEREIGNISSUR_, VCPATSUR_, VCEREIGNIS_, VCDATSUR_, VCSTATUS_ "
            "from TBUEREIGNIS_ where VCSURROGAT_ = 'S1'");
    ASSERT_FALSE(sub->Eof());
    EXPECT_EQ(sub->FieldByName("VCPATEREIGNISSUR_")->AsString(), "E1");
    EXPECT_EQ(sub->FieldByName("VCPATSUR_")->AsString(), "P1");
    EXPECT_EQ(sub->FieldByName("VCEREIGNIS_")->AsString(), "UREKGPARAUFN");
    EXPECT_EQ(sub->FieldByName("VCDATSUR_")->AsString(), aufn);
    EXPECT_EQ(sub->FieldByName("VCSTATUS_")->AsString(), "I");

    TIBSQL* keys = Run("execute procedure SPGETUREKGSUR_('E1')");
    EXPECT_EQ(keys->FieldByName("VCUPARAUFNSUR_")->AsString(), aufn);
    EXPECT_EQ(keys->FieldByName("VCUPARAUSWSUR_")->AsString(), "GIVEN1");
    EXPECT_EQ(keys->FieldByName("VCSIGNALSUR_")->AsString(), blob);
    // E1 has no rows that this procedure looks for, and a missing key is answered with * rather
    // than null.
    TIBSQL* none = Run("execute procedure SPGETUBEKGSUR_('E1')");
    EXPECT_EQ(none->FieldByName("VCUPARAUFNSUR_")->AsString(), "*");
    EXPECT_EQ(none->FieldByName("VCLASTPROFILSUR_")->AsString(), "*");
}

TEST_F(QuillstoreSchemaTest, TriggersFillTheAdministrationColumns)
{
    InsertPatientAndEvent();
    Run("insert into TBSYSTEM_ (VCKEY1_) values ('X')");  // no key at all
    TIBSQL* row = Run("select * from TBSYSTEM_");
    EXPECT_TRUE(std::regex_match(row->FieldByName("VCSURROGAT_")->AsString(), kKeyForm));
    EXPECT_EQ(row->FieldByName("VCSTATUS_")->AsString(), "I");
    EXPECT_EQ(row->FieldByName("VCCREATEUSER_")->AsString(), "SYSDBA");
    EXPECT_EQ(row->FieldByName("VCUPDATEUSER_")->AsString(), "SYSDBA");
    EXPECT_FALSE(row->FieldByName("DTCREATEDATUM_")->IsNull());
    EXPECT_FALSE(row->FieldByName("DTUPDATEDATUM_")->IsNull());

    // An update stamps the updater and time only; the creation stays as the
    // administration update wrote it.
    Run("update TBPATIENT_ set VCCREATEUSER_ = 'OTHER', DTCREATEDATUM_ = '2001-02-03 04:05:06', "
        "DTUPDATEDATUM_ = '2001-01-01', VCUPDATEUSER_ = 'NOBODY'");
    // The update wrote all four columns: the two creation columns keep what it wrote, but SYSDBA
    // and the current time replace NOBODY and 2001-01-01.
    TIBSQL* p = Run("select * from TBPATIENT_");
    EXPECT_EQ(p->FieldByName("VCCREATEUSER_")->AsString(), "OTHER");
    EXPECT_EQ(p->FieldByName("VCUPDATEUSER_")->AsString(), "SYSDBA");
    EXPECT_EQ(Count("select count(*) from TBPATIENT_ where DTCREATEDATUM_ = '2001-02-03 04:05:06' "
                    "and DTUPDATEDATUM_ > '2020-01-01'"),
              1);
}

TEST_F(QuillstoreSchemaTest, RecordingParametersSetThePatientsLastExamination)
{
    InsertPatientAndEvent();
    Run("insert into TBUPARAUFN_ (VCSURROGAT_, VCUEREIGNISSUR_, VCPATEREIGNISSUR_, VCPATSUR_, VCEREIGNIS_, "
        "DTUNTERSUCHUNGSBEGINN_) values ('NEWSUR', 'S1', 'E1', 'P1', 'UREKGPARAUFN', '2026-03-04 10:00')");
    EXPECT_EQ(
        Count("select count(*) from TBPATIENT_ where DTLETZTEUNTERSUCHUNG_ = '2026-03-04 10:00'"),
        1);

    // A later begin moves it on, an earlier one or none leaves it.
    Run("update TBUPARAUFN_ set DTUNTERSUCHUNGSBEGINN_ = '2026-03-05 08:00'");
    EXPECT_EQ(
        Count("select count(*) from TBPATIENT_ where DTLETZTEUNTERSUCHUNG_ = '2026-03-05 08:00'"),
        1);
    // The patient's date only moves forward: 2025-01-01 is earlier than 2026-03-05 08:00, and the
    // row from InsertChild has no begin at all, so both leave it unchanged.
    Run("update TBUPARAUFN_ set DTUNTERSUCHUNGSBEGINN_ = '2025-01-01'");
    InsertChild("TBUPARAUFN_", "'NEWSUR'", "S2", "UREKGPARAUFN");
    EXPECT_EQ(
        Count("select count(*) from TBPATIENT_ where DTLETZTEUNTERSUCHUNG_ = '2026-03-05 08:00'"),
        1);
}

// In a current database the date is set at the commit: while the storing
// transaction is open, another workstation may change the patient row
// without meeting a lock; the date is there once the store has committed,
// and the last store committed wins.
TEST_F(QuillstoreCurrentSchemaTest, StoringRecordingParametersHoldsThePatientRowForTheCommitAlone)
{
    InsertPatientAndEvent();
    // Committed so that the second connection can see the patient, and so that the insert after it
    // runs in a new transaction.
    qdb.Transaction().Commit();
    Run("insert into TBUPARAUFN_ (VCSURROGAT_, VCUEREIGNISSUR_, VCPATEREIGNISSUR_, VCPATSUR_, VCEREIGNIS_, "
        "DTUNTERSUCHUNGSBEGINN_) values ('NEWSUR', 'S1', 'E1', 'P1', 'UREKGPARAUFN', '2026-03-04 10:00')");

    TIBDatabase* other = qdb.NewConnection(owner.get());
    other->Open();
    EXPECT_EQ(Run("select count(*) from TBPATIENT_ where DTLETZTEUNTERSUCHUNG_ is null", other)
                  ->Fields(0)
                  ->AsInteger(),
              1);
    // The null read above would show in any case, as uncommitted changes are not visible to
    // another connection. This update is the real check: it would meet a lock if the insert had
    // already written the patient row.
    EXPECT_NO_THROW(
        Run("update TBPATIENT_ set VCVORNAME_ = 'Erika' where VCSURROGAT_ = 'P1'", other));
    // Has to come before the storing transaction commits: that commit writes the same patient row
    // and would meet the change still open here.
    other->DefaultTransaction()->Commit();
    qdb.Transaction().Commit();
    EXPECT_EQ(
        Count("select count(*) from TBPATIENT_ where DTLETZTEUNTERSUCHUNG_ = '2026-03-04 10:00' "
              "and VCVORNAME_ = 'Erika'"),
        1);

    // Two stores in one transaction: the last one's begin, also when it is
    // the earlier date.
    Run("insert into TBUPARAUFN_ (VCSURROGAT_, VCUEREIGNISSUR_, VCPATEREIGNISSUR_, VCPATSUR_, VCEREIGNIS_, "
        "DTUNTERSUCHUNGSBEGINN_) values ('NEWSUR', 'S3', 'E1', 'P1', 'UREKGPARAUFN', '2027-01-01')");
    // The order of the inserts decides, not the dates: 2027-01-01 goes first and 2025-01-01 last,
    // so the patient ends with 2025-01-01. The base schema would keep the later date.
    Run("insert into TBUPARAUFN_ (VCSURROGAT_, VCUEREIGNISSUR_, VCPATEREIGNISSUR_, VCPATSUR_, VCEREIGNIS_, "
        "DTUNTERSUCHUNGSBEGINN_) values ('NEWSUR', 'S4', 'E1', 'P1', 'UREKGPARAUFN', '2025-01-01')");
    qdb.Transaction().Commit();
    EXPECT_EQ(Count("select count(*) from TBPATIENT_ where DTLETZTEUNTERSUCHUNG_ = '2025-01-01'"),
              1);

    // A patient made in the storing transaction gets its date there.
    Run("insert into TBPATIENT_ (VCSURROGAT_, VCNAME_) values ('P2', 'Neu')");
    Run("insert into TBPATEREIGNIS_ (VCSURROGAT_, VCPATSUR_, VCEREIGNIS_) values ('E2', 'P2', 'UREKG')");
    Run("insert into TBUPARAUFN_ (VCSURROGAT_, VCUEREIGNISSUR_, VCPATEREIGNISSUR_, VCPATSUR_, VCEREIGNIS_, "
        "DTUNTERSUCHUNGSBEGINN_) values ('NEWSUR', 'S5', 'E2', 'P2', 'UREKGPARAUFN', '2024-06-01')");
    // P2 is still uncommitted when its recording row is stored, so the commit has to find a
    // patient made in the same transaction.
    qdb.Transaction().Commit();
    EXPECT_EQ(Count("select count(*) from TBPATIENT_ where VCSURROGAT_ = 'P2' and "
                    "DTLETZTEUNTERSUCHUNG_ = '2024-06-01'"),
              1);
}

TEST_F(QuillstoreSchemaTest, DeletingAnEventOrPatientRemovesEverythingBelow)
{
    InsertPatientAndEvent();
    InsertChild("TBUPARAUFN_", "'NEWSUR'", "S1", "UREKGPARAUFN");
    InsertChild("TBBLOBS_", "'NEWSUR'", "S2", "UREKGSIGN");
    Run("insert into TBPATEREIGNIS_ (VCSURROGAT_, VCPATSUR_, VCEREIGNIS_) values ('E2', 'P1', 'URTRAIN')");
    Run("insert into TBUTRKDAT_ (VCSURROGAT_, VCUEREIGNISSUR_, VCPATEREIGNISSUR_, VCPATSUR_, VCEREIGNIS_) "
        "values ('NEWSUR', 'S3', 'E2', 'P1', 'URTRAINKDAT')");
    Run("insert into TBPATTRKDAT_ (VCSURROGAT_, VCPATSUR_) values ('K1', 'P1')");
    Run("insert into TBPATTRADAT_ (VCSURROGAT_, VCPATSUR_) values ('A1', 'P1')");

    Run("delete from TBPATEREIGNIS_ where VCSURROGAT_ = 'E1'");
    EXPECT_EQ(Count("select count(*) from TBUPARAUFN_"), 0);
    EXPECT_EQ(Count("select count(*) from TBBLOBS_"), 0);
    // Three sub-events existed, S1 to S3; the two below E1 go, and S3 below E2 stays.
    EXPECT_EQ(Count("select count(*) from TBUEREIGNIS_"), 1);
    EXPECT_EQ(Count("select count(*) from TBUTRKDAT_"), 1);

    // TBPATTRKDAT_ and TBPATTRADAT_ hang on the patient and not on an event, so this deletion is
    // the one that has to reach them.
    Run("delete from TBPATIENT_");
    for (const char* table :
         {"TBPATEREIGNIS_", "TBUEREIGNIS_", "TBUTRKDAT_", "TBPATTRKDAT_", "TBPATTRADAT_"})
        EXPECT_EQ(Count(std::string("select count(*) from ") + table), 0) << table;
}

TEST_F(QuillstoreSchemaTest, ExaminationStatusReachesSubEventAndFindingsRows)
{
    InsertPatientAndEvent();
    InsertChild("TBUPARAUSW_", "'NEWSUR'", "S1", "UREKGPARAUSW");
    // Only the event row is updated; the other two tables must get the A without a statement of
    // their own.
    Run("update TBPATEREIGNIS_ set VCSTATUS_ = 'A' where VCSURROGAT_ = 'E1'");
    EXPECT_EQ(Text("select VCSTATUS_ from TBUEREIGNIS_"), "A");
    EXPECT_EQ(Text("select VCSTATUS_ from TBUPARAUSW_"), "A");
}

TEST_F(QuillstoreSchemaTest, MovingARestingEcgTakesItsChildrenAlong)
{
    InsertPatientAndEvent();
    InsertChild("TBUPARAUFN_", "'NEWSUR'", "S1", "UREKGPARAUFN");
    Run("insert into TBPATIENT_ (VCSURROGAT_, VCNAME_) values ('P2', 'Neu')");
    Run("execute procedure SPCHANGEREKGPATIENT_('E1', 'P2')");
    // P1 is deleted to prove the move: a row still tied to P1 would go with it, and the counts for
    // P2 would then miss it.
    Run("delete from TBPATIENT_ where VCSURROGAT_ = 'P1'");
    EXPECT_EQ(Count("select count(*) from TBUPARAUFN_ where VCPATSUR_ = 'P2'"), 1);
    EXPECT_EQ(Count("select count(*) from TBUEREIGNIS_ where VCPATSUR_ = 'P2'"), 1);
}

TEST_F(QuillstoreSchemaTest, LookupsAnswerStarWhenThereIsNoRow)
{
    // No matching rows have been inserted yet, so each lookup has to answer * instead of null or
    // no row.
    TIBSQL* text = Run("execute procedure SPGETTEXT_('D', 'NOTFALL')");
    EXPECT_EQ(text->FieldByName("VCTXTKURZ_")->AsString(), "*");
    EXPECT_EQ(text->FieldByName("VCTXTLANG_")->AsString(), "*");
    EXPECT_EQ(Text("execute procedure SPGETSYSPARSUR_('ZUWEISER', '*', '*', '*', '*')"), "*");
    EXPECT_EQ(Text("execute procedure SPGETPATTRKDATSUR_('P1')"), "*");
    EXPECT_EQ(Text("execute procedure SPGETPATTRADATSUR_('P1')"), "*");

    Run("insert into TBSTRINGSINT_ (VCSPRACHE_, VCKUERZEL_, VCTEXTKURZ_, VCTEXTLANG_) "
        "values ('D', 'NOTFALL', 'Notfall', '### NOTFALL ###')");
    Run("insert into TBSYSTEM_ (VCSURROGAT_, VCKEY1_, VCKEY2_, VCKEY3_, VCKEY4_, VCKEY5_) "
        "values ('NEWSUR', 'ZUWEISER', '*', '*', '*', '*')");
    text = Run("execute procedure SPGETTEXT_('D', 'NOTFALL')");
    EXPECT_EQ(text->FieldByName("VCTXTLANG_")->AsString(), "### NOTFALL ###");
    EXPECT_EQ(Text("execute procedure SPGETTEXT_('E', 'NOTFALL')", "VCTXTKURZ_"), "*");
    // The row was inserted with NEWSUR, so its key is chosen by the database and has to be read
    // back for the comparison.
    EXPECT_EQ(Text("execute procedure SPGETSYSPARSUR_('ZUWEISER', '*', '*', '*', '*')"),
              Text("select VCSURROGAT_ from TBSYSTEM_"));

    TIBSQL* version = Run("execute procedure SPGETDBVERSION_");
    EXPECT_GE(version->FieldByName("NMAJOR_")->AsInteger(), 1);
}

}  // namespace
