/*
 * Checks what becomes of data, statements and waiting actions when a transaction ends: by commit,
 * rollback, guard, closing, a refused commit or a broken connection. Most tests change the single
 * row of T and read it back through a helper that uses its own transaction when none is active.
 * Replaceable hooks simulate a connection breaking at a chosen commit or statement, and they must
 * be reset so later work runs normally. The last test destroys a connection before the components
 * that use it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/ib/IBDatabaseInfo.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBEvents.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBStatus.h"
#include "platform/ib/IBScript.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ib/StatementFault.h"
#include "support/db/TempDatabase.h"

namespace {

class IBTransactionTest : public ::testing::Test {
protected:
    testdb::TempDatabase tdb{
        "create table T (ID integer not null primary key, V integer);"
        "insert into T values (1, 10);"};
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();

    // Starts no transaction, so the caller must have one active when the statement runs.
    TIBSQL* Sql(TIBDatabase& db, const std::string& text)
    {
        auto* q = NewComponent<TIBSQL>(owner.get());
        q->SetDatabase(&db);
        q->SQL().SetText(text);
        return q;
    }

    // Reads in the active default transaction, or in one the guard starts and rolls back again.
    // Starting one also attaches a lost connection again, so the tests use this call to show that
    // the database is back.
    int Value(TIBDatabase& db)
    {
        TIBTransactionGuard g(*db.DefaultTransaction());
        TIBSQL* q = Sql(db, "select V from T where ID = 1");
        q->ExecQuery();
        return q->Fields(0)->AsInteger();
    }
};

TEST_F(IBTransactionTest, LockConflictOnNowaitGivesSqlCode901)
{
    TIBDatabase* other = tdb.NewConnection(owner.get());
    other->Open();
    tdb.Transaction().StartTransaction();
    // Left uncommitted, so this transaction holds the row against the other connection.
    Sql(tdb.Database(), "update T set V = 11 where ID = 1")->ExecQuery();

    other->DefaultTransaction()->StartTransaction();
    TIBSQL* q = Sql(*other, "update T set V = 12 where ID = 1");
    try {
        q->ExecQuery();
        FAIL() << "no lock conflict";
    } catch (const EIBError& e) {
        EXPECT_EQ(e.SQLCode(), kSqlCodeLockConflict);
        EXPECT_EQ(e.Message(), "Der Datensatz wird gerade an einem anderen Arbeitsplatz geändert.");
        // The code and the user's message are on EIBError; the client library's own text needs the
        // more specific type.
        const auto* engine = dynamic_cast<const EIBInterBaseError*>(&e);
        ASSERT_NE(engine, nullptr);
        EXPECT_NE(engine->ClientText().find("update conflicts"), std::string::npos)
            << engine->ClientText();
    }
    // Once the lock is gone the same statement goes through.
    tdb.Transaction().Rollback();
    other->DefaultTransaction()->Rollback();
    // The same statement object runs again in a fresh transaction, now that the row is free.
    other->DefaultTransaction()->StartTransaction();
    q->ExecQuery();
    other->DefaultTransaction()->Commit();
    EXPECT_EQ(Value(tdb.Database()), 12);
}

TEST_F(IBTransactionTest, GuardRollsBackWhatItStartedWhenAnExceptionPasses)
{
    TIBTransaction& tr = tdb.Transaction();
    try {
        // The transaction is idle here, so the guard starts it and is responsible for it. The
        // exception below destroys the guard without a Commit, which rolls the update back.
        TIBTransactionGuard guard(tr);
        Sql(tdb.Database(), "update T set V = 99")->ExecQuery();
        throw std::runtime_error("failure after the update");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_EQ(Value(tdb.Database()), 10);

    {
        TIBTransactionGuard guard(tr);
        Sql(tdb.Database(), "update T set V = 20")->ExecQuery();
        guard.Commit();
    }
    EXPECT_EQ(Value(tdb.Database()), 20);

    // A caller's active transaction is left alone.
    tr.StartTransaction();
    {
        // The transaction was active before the guard, so the guard leaves it running when it
        // goes. Otherwise an inner function would end its caller's work.
        TIBTransactionGuard guard(tr);
    }
    EXPECT_TRUE(tr.InTransaction());
    tr.Rollback();
}

TEST_F(IBTransactionTest, CloseEndsTransactionsWithTheirDefaultAction)
{
    TIBDatabase& db = tdb.Database();
    tdb.Transaction().SetDefaultAction(TACommit);
    tdb.Transaction().StartTransaction();
    // This cursor is still open when the database closes; Close must deal with it and still commit
    // the update.
    TIBSQL* open = Sql(db, "select ID from T");
    open->ExecQuery();
    Sql(db, "update T set V = 30")->ExecQuery();
    db.Close();
    EXPECT_FALSE(tdb.Transaction().InTransaction());
    EXPECT_FALSE(open->Prepared());
    db.Open();
    EXPECT_EQ(Value(db), 30);

    // Now the default action discards the work: 40 is lost and the 30 from the first part remains.
    tdb.Transaction().SetDefaultAction(TARollback);
    tdb.Transaction().StartTransaction();
    Sql(db, "update T set V = 40")->ExecQuery();
    db.Close();
    db.Open();
    EXPECT_EQ(Value(db), 30);
}

TEST_F(IBTransactionTest, CommitClosesOpenCursorsAndStatementsStayUsable)
{
    tdb.Transaction().StartTransaction();
    TIBSQL* q = Sql(tdb.Database(), "select ID from T");
    q->ExecQuery();
    tdb.Transaction().Commit();
    // The commit closed the cursor, so the statement stands at its end, and closing it once more
    // does no harm.
    EXPECT_TRUE(q->Eof());
    EXPECT_NO_THROW(q->Close());
    tdb.Transaction().StartTransaction();
    // Runs again without setting the text anew: the commit ended the result but not the statement.
    q->ExecQuery();
    EXPECT_EQ(q->Fields(0)->AsInteger(), 1);
    tdb.Transaction().Commit();
}

// A commit the server refuses is an ordinary error; one whose answer is lost
// raises EIBCommitUnknown, whether or not the server committed. Actions
// waiting for the commit run only after one the server confirmed.
TEST_F(IBTransactionTest, ACommitWhoseAnswerIsLostIsToldApartFromARefusedOne)
{
    // The trigger makes the server refuse a commit while any row has V = 666, which gives a real
    // refusal without simulating one.
    tdb.RunScript(
        "create exception E_NEIN 'abgelehnt';\n"
        "set term ^ ;\n"
        "create trigger TR_COMMIT on transaction commit as begin\n"
        "  if (exists(select 1 from T where V = 666)) then exception E_NEIN;\n"
        "end^\n"
        "set term ; ^\n");
    // One way a commit can end. stored tells whether value is expected in the table afterwards,
    // and unknown whether the caller could learn the outcome.
    struct Case {
        const char* what;
        TCommitFault fault;
        int value;
        bool unknown;  // EIBCommitUnknown, else an ordinary error or none
        bool stored;
    };
    const Case cases[] = {
        {"committed", TCommitFault::None, 11, false, true},
        {"refused", TCommitFault::None, 666, false, false},
        {"lost after the commit", TCommitFault::LostAfterCommit, 12, true, true},
        {"lost before the commit", TCommitFault::LostBeforeCommit, 13, true, false},
    };
    TIBDatabase& db = tdb.Database();
    TIBTransaction& tr = tdb.Transaction();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The value expected if the commit does not take effect. The cases build on each other: 11
        // is stored, 666 is refused and leaves 11, 12 is stored although its answer is lost, and
        // 13 is lost and leaves 12.
        const int before = Value(db);
        tr.StartTransaction();
        Sql(db, "update T set V = " + std::to_string(c.value) + " where ID = 1")->ExecQuery();
        int ran = 0;
        tr.AfterCommit([&] { ++ran; });
        // The hook gives the fault of this case to the commit. It captures the loop variable by
        // reference, so it must not outlive the pass.
        CommitFaultSeam() = [&](const TIBTransaction&) { return c.fault; };
        bool unknown = false, failed = false;
        try {
            tr.Commit();
        } catch (const EIBCommitUnknown& e) {
            unknown = true;
            EXPECT_NE(e.Message().find("verloren"), std::string::npos) << e.Message();
        } catch (const EIBError&) {
            failed = true;
        }
        // Reset right after the commit and before the checks, so no later transaction meets the
        // fault.
        CommitFaultSeam() = nullptr;
        EXPECT_EQ(unknown, c.unknown);
        EXPECT_EQ(failed, !c.unknown && !c.stored);
        // The action runs only in the first case. A commit that was stored but whose answer was
        // lost does not run it, as the caller cannot know that it succeeded.
        EXPECT_EQ(ran, c.stored && !c.unknown ? 1 : 0);
        // A refused commit leaves the transaction to be rolled back; a lost
        // one has dropped the connection, which the next start makes again.
        if (tr.InTransaction())
            tr.Rollback();
        // Must be checked before Value, which attaches again after a loss.
        EXPECT_EQ(db.Connected(), !c.unknown);
        EXPECT_EQ(Value(db), c.stored ? c.value : before);
        // Checked again because Value has since started a new transaction: the waiting action must
        // not have been carried over into it.
        EXPECT_EQ(ran, c.stored && !c.unknown ? 1 : 0);
    }

    // A rollback drops the waiting action at once: what it holds is freed,
    // and no later commit runs it.
    for (const bool retaining : {false, true}) {
        SCOPED_TRACE(retaining ? "rollback retaining" : "rollback");
        int ran = 0;
        // The waiting action holds a copy of this pointer. Once the test gives up its own, the
        // action is the only owner, so the weak pointer expires exactly when the action is
        // destroyed.
        auto held = std::make_shared<int>(0);
        const std::weak_ptr<int> watched = held;
        tr.StartTransaction();
        tr.AfterCommit([&ran, held] { ++ran; });
        held.reset();
        if (retaining)
            tr.RollbackRetaining();
        else
            tr.Rollback();
        EXPECT_TRUE(watched.expired());
        // RollbackRetaining leaves the transaction active while Rollback ends it, so only the
        // second case needs a new start before the commit.
        if (!tr.InTransaction())
            tr.StartTransaction();
        tr.Commit();
        EXPECT_EQ(ran, 0);
    }
}

// A connection handle the client library no longer knows (released behind
// the connection's back) is a lost connection: the user reads that it was
// lost, not an error code, and the next start attaches again.
TEST_F(IBTransactionTest, DeadConnectionHandleIsALostConnection)
{
    TIBDatabase& db = tdb.Database();
    ASSERT_EQ(Value(db), 10);
    // The client library clears the handle it is given on a successful detach. Passing a copy
    // leaves the connection holding its old value, which no longer means anything to the library.
    isc_db_handle kopie = *db.Handle();
    IBStatus st;
    isc_detach_database(&st, &kopie);
    ASSERT_FALSE(st.Failed());
    TIBTransaction& tr = tdb.Transaction();
    try {
        tr.StartTransaction();
        FAIL() << "started on a dead handle";
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.Message(),
                  "Die Verbindung zur Datenbank " + db.DatabaseName() + " ist verloren gegangen.");
    }
    EXPECT_TRUE(db.ConnectionLost());
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_EQ(Value(db), 10);
}

// The connection breaking as a statement goes out: the statement fails as
// lost, the connection is dropped, and what any transaction of it wrote is
// gone as the server rolls it back; the next start connects again.
TEST_F(IBTransactionTest, AStatementWhoseConnectionBreaksLosesEveryTransactionOfIt)
{
    TIBDatabase& db = tdb.Database();
    TIBTransaction& tr = tdb.Transaction();
    // A second transaction on the same connection, to show that the break ends it too and not just
    // the one whose statement failed.
    auto* zweite = NewComponent<TIBTransaction>(owner.get());
    zweite->SetDefaultDatabase(&db);
    tr.StartTransaction();
    zweite->StartTransaction();
    Sql(db, "update T set V = 11 where ID = 1")->ExecQuery();
    TIBSQL* andere = Sql(db, "insert into T values (2, 20)");
    // Overrides the default transaction, so row 2 is written in the second one and stays
    // uncommitted.
    andere->SetTransaction(zweite);
    andere->ExecQuery();
    // The fault is chosen by statement text, so only the update to 12 meets it and other
    // statements pass.
    StatementFaultSeam() = [](const std::string& sql) { return sql.find("V = 12") != sql.npos; };
    try {
        Sql(db, "update T set V = 12 where ID = 1")->ExecQuery();
        FAIL() << "the statement went through";
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.Message(),
                  "Die Verbindung zur Datenbank " + db.DatabaseName() + " ist verloren gegangen.");
    }
    StatementFaultSeam() = nullptr;
    EXPECT_TRUE(db.ConnectionLost());
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_FALSE(zweite->InTransaction());
    EXPECT_EQ(Value(db), 10);
    // Counted over a separate connection: the single row shows that the server itself has undone
    // the insert.
    TIBDatabase* other = tdb.NewConnection(owner.get());
    other->Open();
    TIBTransactionGuard g(*other->DefaultTransaction());
    TIBSQL* zeilen = Sql(*other, "select count(*) from T");
    zeilen->ExecQuery();
    EXPECT_EQ(zeilen->Fields(0)->AsInteger(), 1);
}

TEST_F(IBTransactionTest, BadParametersAreRejected)
{
    auto* tr = NewComponent<TIBTransaction>(owner.get());
    tr->SetDefaultDatabase(&tdb.Database());
    // A misspelt name is refused when the transaction starts. Were it skipped, the transaction
    // would run with settings nobody asked for.
    tr->Params().Add("read_comitted");
    EXPECT_THROW(tr->StartTransaction(), EIBClientError);

    auto* db = NewComponent<TIBDatabase>(owner.get());
    // No database name has been set yet, so opening fails before any parameter matters.
    EXPECT_THROW(db->Open(), EIBClientError);
    db->SetDatabaseName(tdb.Path());
    db->Params().Add("user_nam=SYSDBA");
    EXPECT_THROW(db->Open(), EIBClientError);
}

}  // namespace

namespace {

// Uses two owners so that the connection with its transaction can be destroyed while the
// components using it live on. Each component must then have let go of the connection: pointers
// read null, the query and the events are inactive, and work raises a client error instead of
// reaching a freed object.
TEST(IBLifetime, ComponentsOutliveTheirConnectionWithoutHarm)
{
    testdb::TempDatabase tdb("create table T (ID integer);");
    auto users = MakeComponent<TComponent>();
    auto connection = MakeComponent<TComponent>();
    TIBDatabase* db = tdb.NewConnection(connection.get());
    db->Open();
    TIBTransaction* tr = db->DefaultTransaction();
    tr->StartTransaction();

    auto* sql = NewComponent<TIBSQL>(users.get());
    sql->SetDatabase(db);
    sql->SQL().SetText("select ID from T");
    sql->ExecQuery();
    auto* query = NewComponent<TIBQuery>(users.get());
    query->SetDatabase(db);
    query->SQL().SetText("select ID from T");
    // The query is open and the events below are registered when the connection goes, so live use
    // has to be ended, not just a pointer cleared.
    query->Open();
    auto* events = NewComponent<TIBEvents>(users.get());
    events->SetDatabase(db);
    events->Events().Add("E");
    events->RegisterEvents();
    auto* info = NewComponent<TIBDatabaseInfo>(users.get());
    info->SetDatabase(db);
    auto* script = NewComponent<TIBScript>(users.get());
    script->SetDatabase(db);
    auto* proc = NewComponent<TIBStoredProc>(users.get());
    proc->SetDatabase(db);

    connection.reset();  // the connection and its transaction go first

    EXPECT_EQ(sql->Database(), nullptr);
    EXPECT_EQ(sql->Transaction(), nullptr);
    EXPECT_THROW(sql->ExecQuery(), EIBClientError);
    EXPECT_FALSE(query->Active());
    EXPECT_EQ(query->Database(), nullptr);
    EXPECT_FALSE(events->Registered());
    EXPECT_THROW(info->PageSize(), EIBClientError);
    EXPECT_THROW(script->ExecuteScript(), EIBClientError);
    EXPECT_EQ(proc->Database(), nullptr);
}

}  // namespace
