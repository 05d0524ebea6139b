/*
 * Exercises TIBDatabase and its default transaction over TCP against a real Firebird server, above
 * all when that server cannot be reached or dies during work. The fixture only prepares
 * connections and statements; tests open the database and start transactions themselves. Tests
 * that kill the server run one of their own, while the others use the shared instance. The central
 * path is a lost connection: the failing statement drops it, its transaction ends with it, and a
 * later transaction start attaches again.
 */
#include <gtest/gtest.h>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "support/db/FirebirdServer.h"

namespace {

class IBServerTest : public ::testing::Test {
protected:
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();

    // Returns a connection that is set up but not open, with its own default transaction. The
    // owner frees both. The caller decides between CreateDatabase and Open, and may pass a wrong
    // password on purpose.
    TIBDatabase* Connection(const testdb::FirebirdServer& server, const std::string& name,
                            const std::string& password)
    {
        auto* db = NewComponent<TIBDatabase>(owner.get());
        db->SetDatabaseName(server.ConnectionString(server.DatabaseFolder() + "/" + name));
        db->Params().Add("user_name=" + server.User());
        db->Params().Add("password=" + password);
        // Asks for a character set other than the one the connection is expected to use, so the
        // test can show that the setting has no effect.
        db->Params().Add("lc_ctype=WIN1252");
        auto* tr = NewComponent<TIBTransaction>(owner.get());
        db->SetDefaultTransaction(tr);
        return db;
    }

    // Starts no transaction, so the caller needs an active one before ExecQuery. A statement can
    // be built before that and used in several transactions.
    TIBSQL* Sql(TIBDatabase* db, const std::string& text)
    {
        auto* q = NewComponent<TIBSQL>(owner.get());
        q->SetDatabase(db);
        q->SQL().SetText(text);
        return q;
    }
};

TEST_F(IBServerTest, WorksOverTcpWithTheServersOwnUser)
{
    testdb::FirebirdServer& server = testdb::FirebirdServer::Shared();
    TIBDatabase* db = Connection(server, "tcp.fdb", server.Password());
    db->CreateDatabase();
    db->DefaultTransaction()->StartTransaction();
    // The monitoring tables can list every attachment; current_connection narrows the result to
    // this one, so user, protocol and character set are those the server really sees.
    TIBSQL* q = Sql(
        db,
        "select current_user, mon$remote_protocol, c.rdb$character_set_name"
        " from mon$attachments a join rdb$character_sets c on c.rdb$character_set_id = a.mon$character_set_id"
        " where a.mon$attachment_id = current_connection");
    q->ExecQuery();
    EXPECT_EQ(q->Fields(0)->AsString(), server.User());
    EXPECT_EQ(q->Fields(1)->AsString(), "TCPv4");
    EXPECT_EQ(q->Fields(2)->AsString(), "UTF8");  // whatever lc_ctype asked for
    // The cursor and the transaction are ended before the database is dropped.
    q->Close();
    db->DefaultTransaction()->Commit();
    db->DropDatabase();
}

TEST_F(IBServerTest, UnreachableServerIsUnavailableAndWrongPasswordIsNot)
{
    testdb::FirebirdServer& server = testdb::FirebirdServer::Shared();
    TIBDatabase* wrong = Connection(server, "none.fdb", "wrong");
    try {
        wrong->Open();
        FAIL() << "connected with a wrong password";
    } catch (const EIBError& e) {
        // Only the difference matters: the server answered, so the error must not be the code for
        // an unavailable one.
        EXPECT_NE(e.IBErrorCode(), kErrUnavailable);
    }

    auto* db = NewComponent<TIBDatabase>(owner.get());
    // The name has the form host/port:path. No server is expected on port 1, so the attempt fails
    // before any database is looked for.
    db->SetDatabaseName("127.0.0.1/1:/tmp/none.fdb");
    try {
        db->Open();
        FAIL() << "connected to nothing";
    } catch (const EIBError& e) {
        EXPECT_EQ(e.IBErrorCode(), kErrUnavailable);
        EXPECT_FALSE(e.Message().empty());
    }
    EXPECT_FALSE(db->Connected());
}

TEST_F(IBServerTest, LostServerGivesClearErrorsAndClosesCleanly)
{
    // A server of its own, because killing the shared one would break the other tests.
    testdb::FirebirdServer server;
    TIBDatabase* db = Connection(server, "lost.fdb", server.Password());
    db->CreateDatabase();
    TIBTransaction* tr = db->DefaultTransaction();
    tr->StartTransaction();
    TIBSQL* q = Sql(db, "select count(*) from rdb$relations");
    q->ExecQuery();
    EXPECT_TRUE(db->TestConnected());

    server.Kill();
    // Asks the server instead of trusting the local state, so the loss shows before any statement
    // has failed.
    EXPECT_FALSE(db->TestConnected());
    try {
        q->ExecQuery();
        FAIL() << "no error after the server went away";
    } catch (const EIBInterBaseError& e) {
        EXPECT_FALSE(e.Message().empty());
    }
    // Cleaning up after the loss must not raise, although the server can no longer confirm
    // anything.
    EXPECT_NO_THROW(q->Close());
    EXPECT_FALSE(db->Connected());         // the lost connection is dropped at once
    EXPECT_FALSE(tr->InTransaction());     // it went with the connection
    EXPECT_THROW(tr->Commit(), EIBError);  // never reported as done
    EXPECT_NO_THROW(db->Close());
    EXPECT_FALSE(db->Connected());
    EXPECT_FALSE(tr->InTransaction());
    // The server is not started again in this test, so opening has to fail with an error instead
    // of appearing to work.
    EXPECT_THROW(db->Open(), EIBError);
}

}  // namespace

namespace {

// The server goes away during work and comes back: the connection notices
// the loss (Connected() answers false, the error names the connection), and
// the next transaction start attaches again.
TEST_F(IBServerTest, LostConnectionIsNoticedAndTheNextOperationReconnects)
{
    testdb::FirebirdServer server;
    TIBDatabase* db = Connection(server, "reconnect.fdb", server.Password());
    db->CreateDatabase();
    TIBTransaction* tr = db->DefaultTransaction();
    tr->StartTransaction();
    Sql(db, "create table t (n integer)")->ExecQuery();
    // Firebird needs the new table committed before other statements can use it.
    tr->Commit();
    TIBSQL* insert = Sql(db, "insert into t values (:n)");
    tr->StartTransaction();
    insert->ParamByName("N")->SetAsInteger(1);
    insert->ExecQuery();
    tr->Commit();

    // This transaction is left open when the server dies. Its row 2 is the one that must be
    // missing at the end, while row 1 is already committed.
    tr->StartTransaction();
    insert->ParamByName("N")->SetAsInteger(2);
    insert->ExecQuery();
    server.Kill();
    insert->ParamByName("N")->SetAsInteger(3);
    try {
        insert->ExecQuery();
        FAIL() << "no error after the server went away";
    } catch (const EIBInterBaseError& e) {
        EXPECT_NE(
            e.Message().find("Verbindung zur Datenbank " + db->DatabaseName() + " ist verloren"),
            std::string::npos)
            << e.Message();
    }
    EXPECT_FALSE(db->Connected());
    EXPECT_TRUE(db->ConnectionLost());
    EXPECT_FALSE(tr->InTransaction());
    // The prepared statement belonged to the lost attachment and cannot be used on a new one.
    EXPECT_FALSE(insert->Prepared());

    // While the server is away each operation fails at once and stays lost.
    try {
        // Starting a transaction tries to attach again. The failed attempt must not clear the lost
        // state, or the later start would not try once more.
        tr->StartTransaction();
        FAIL() << "started without a server";
    } catch (const EIBError& e) {
        EXPECT_EQ(e.IBErrorCode(), kErrUnavailable);
    }
    EXPECT_TRUE(db->ConnectionLost());

    // The same server object is started again, so the database file with the committed row 1 is
    // still there.
    server.Start();
    tr->StartTransaction();  // attaches again
    EXPECT_TRUE(db->Connected());
    EXPECT_FALSE(db->ConnectionLost());
    // The statement lost its preparation but kept its text, so the same object works on the new
    // connection.
    insert->ParamByName("N")->SetAsInteger(4);
    insert->ExecQuery();
    tr->Commit();
    tr->StartTransaction();
    TIBSQL* sum = Sql(db, "select count(*), sum(n) from t");
    sum->ExecQuery();
    EXPECT_EQ(sum->Fields(0)->AsInteger(), 2);
    EXPECT_EQ(sum->Fields(1)->AsInteger(), 5);  // 1 and 4: the uncommitted 2 went with the server
    sum->Close();
    tr->Commit();

    // A connection closed on purpose is not opened again behind the caller's back.
    db->Close();
    // After Close the caller has to call Open; only a connection that was lost is attached again
    // by a transaction start.
    EXPECT_THROW(tr->StartTransaction(), EIBClientError);
    db->Open();
    db->DropDatabase();
}

}  // namespace
