/*
 * Feeds whole SQL scripts to TIBScript and checks both what its error handlers are told and what
 * the database holds afterwards. The fixture connects the script to a temporary database and
 * installs handlers that record their calls. Tests replace or remove the execute handler to change
 * how an error is treated. The effect of a run is then measured with a separate count query, so a
 * wrong return value and a wrong database state show up independently.
 */
#include <gtest/gtest.h>

#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBScript.h"
#include "support/db/TempDatabase.h"

namespace {

// Holds the arguments of one handler call. The handlers fill it by position, so the order of the
// fields must match theirs.
struct Report {
    std::string sql;
    int line = 0;
    std::string error;
};

class IBScriptTest : public ::testing::Test {
protected:
    testdb::TempDatabase tdb;
    std::unique_ptr<TIBScript> script = MakeComponent<TIBScript>();
    std::vector<Report> executeErrors, parseErrors;

    // Both handlers only record and leave their last argument untouched, so a recorded error is
    // not ignored and the script stops. They capture this, which is valid because script belongs
    // to the fixture.
    void SetUp() override
    {
        script->SetDatabase(&tdb.Database());
        script->SetTransaction(&tdb.Transaction());
        script->OnExecuteError = [this](TIBScript*, const EIBError& e, const std::string& sql,
                                        int line, bool&) {
            executeErrors.push_back({sql, line, e.Message()});
        };
        script->OnParseError = [this](TIBScript*, const std::string& e, const std::string& sql,
                                      int line, bool&) {
            parseErrors.push_back({sql, line, e});
        };
    }

    // Reads in the active transaction if there is one. Otherwise the guard starts one and, as
    // nothing commits it, rolls it back on return. The statement is declared after the guard and
    // so is freed before that rollback.
    int Count(const std::string& sql)
    {
        TIBTransactionGuard g(tdb.Transaction());
        auto q = MakeComponent<TIBSQL>();
        q->SetDatabase(&tdb.Database());
        q->SQL().SetText(sql);
        q->ExecQuery();
        return q->Fields(0)->AsInteger();
    }
};

const char* const kFailingScript =
    "create table A (X integer);\n"
    "insert into A values (1);\n"
    "\n"
    "insert into A values ('not a number');\n"
    "insert into A values (3);\n";

TEST_F(IBScriptTest, FailingStatementReportsItsLineAndStopsTheScript)
{
    script->Script().SetText(kFailingScript);
    EXPECT_FALSE(script->ExecuteScript());
    ASSERT_EQ(executeErrors.size(), 1u);
    EXPECT_EQ(executeErrors[0].line, 4);
    // The text is reported without its terminator.
    EXPECT_EQ(executeErrors[0].sql, "insert into A values ('not a number')");
    EXPECT_FALSE(executeErrors[0].error.empty());
    EXPECT_EQ(Count("select count(*) from A"), 1);  // what ran before stays
}

TEST_F(IBScriptTest, GivenTerminatorSeparatesTheStatements)
{
    script->SetTerminator("^");
    // With ^ as terminator the two inserts form one piece, which the server refuses as a whole.
    // Neither 1 nor 9 is stored, but the table created before them stays.
    script->Script().SetText(
        "create table B (X integer)^\ninsert into B values (1); insert into B values (9)^\n");
    EXPECT_FALSE(script->ExecuteScript());  // ";" is no terminator here
    ASSERT_EQ(executeErrors.size(), 1u);
    EXPECT_EQ(executeErrors[0].sql, "insert into B values (1); insert into B values (9)");

    script->Script().SetText("insert into B values (2)^ insert into B values (3)^");
    executeErrors.clear();
    EXPECT_TRUE(script->ExecuteScript());
    // Only the rows 2 and 3 of the second script are there.
    EXPECT_EQ(Count("select count(*) from B"), 2);
    // Empty text, a blank, or text with a blank inside is refused, and the terminator set earlier
    // stays in force.
    for (const char* bad : {"", " ", "a b"})
        EXPECT_THROW(script->SetTerminator(bad), EIBClientError) << bad;
    EXPECT_EQ(script->Terminator(), "^");
}

TEST_F(IBScriptTest, IgnoredErrorLetsTheScriptGoOn)
{
    // Replaces the recording handler. With the error ignored the script counts as successful and A
    // ends up with the rows 1 and 3.
    script->OnExecuteError = [](TIBScript*, const EIBError&, const std::string&, int,
                                bool& ignore) { ignore = true; };
    script->Script().SetText(kFailingScript);
    EXPECT_TRUE(script->ExecuteScript());
    EXPECT_EQ(Count("select count(*) from A"), 2);
}

TEST_F(IBScriptTest, WithoutHandlerTheErrorIsRaised)
{
    // With no handler to decide, the server's error leaves ExecuteScript as an exception instead
    // of a false result.
    script->OnExecuteError = nullptr;
    script->Script().SetText(kFailingScript);
    EXPECT_THROW(script->ExecuteScript(), EIBInterBaseError);
}

TEST_F(IBScriptTest, ProceduresWithSetTermAndAutoDDLOff)
{
    tdb.RunScript("create table A (X integer);");
    // With automatic commits of DDL off, the caller has to start the transaction and decides how
    // it ends. The rollback below therefore removes the procedure as well as the inserted row.
    script->SetAutoDDL(false);
    script->Script().SetText(
        "set term ^ ;\n"
        "create procedure P returns (N integer) as\n"
        "begin\n  select count(*) from A into :N;\n  suspend;\nend^\n"
        "set term ; ^\n"
        "insert into A values (1);\n");
    tdb.Transaction().StartTransaction();
    EXPECT_TRUE(script->ExecuteScript());
    // The index is evaluated only when the check fails, that is when there is an element to show.
    EXPECT_TRUE(executeErrors.empty()) << executeErrors[0].error;
    tdb.Transaction().Rollback();  // all of it ran in the caller's transaction
    EXPECT_EQ(Count("select count(*) from rdb$procedures where rdb$procedure_name = 'P'"), 0);

    // The same text runs again, now without a transaction started by the caller. Creating P
    // succeeds only because the rollback removed the first one.
    script->SetAutoDDL(true);
    EXPECT_TRUE(script->ExecuteScript());
    // P counts the rows of A. The result is 1 and not 2, so the insert of the first run was undone
    // too.
    EXPECT_EQ(Count("select N from P"), 1);
}

TEST_F(IBScriptTest, ValidationFindsSyntaxErrorsAndRunsNothing)
{
    script->Script().SetText(
        "create table A (X integer);\n"
        "insert into A values (1);\n"
        "selec 1 from rdb$database;\n");
    // Only the misspelt third line is reported. The insert names a table that does not exist,
    // which validation does not count as an error.
    EXPECT_FALSE(script->ValidateScript());
    ASSERT_EQ(parseErrors.size(), 1u);
    EXPECT_EQ(parseErrors[0].line, 3);
    EXPECT_EQ(Count("select count(*) from rdb$relations where rdb$relation_name = 'A'"), 0);

    parseErrors.clear();
    script->Script().SetText("create table A (X integer);\ninsert into A values (1);\n");
    EXPECT_TRUE(script->ValidateScript());  // A does not exist yet: not a syntax error
    EXPECT_TRUE(parseErrors.empty());
}

}  // namespace
