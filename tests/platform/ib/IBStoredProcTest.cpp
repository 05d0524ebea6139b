/*
 * Calls stored procedures through TIBStoredProc, both as single calls with outputs and as row
 * sources. The usual order is to set the name, set inputs by name, execute, and then read outputs
 * through the same by-name access. The fixture starts a transaction before each test. A generator
 * numbers the keys, so the expected values depend on how many calls came before, even when those
 * were rolled back.
 */
#include <gtest/gtest.h>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "support/db/TempDatabase.h"

namespace {

// NEWKEYS draws one generator value for each key it returns, the first being K1. The second output
// is assigned only when NANZAHL_ is above 1 and is null otherwise. ROWS_ gives the numbers 1 to N
// as separate rows through suspend.
const char* const kProcs =
    "create generator G;\n"
    "set term ^ ;\n"
    "create procedure NEWKEYS (NANZAHL_ integer) returns (VCNEWSUR0_ varchar(30), VCNEWSUR1_ varchar(30)) as\n"
    "begin\n"
    "  VCNEWSUR0_ = 'K' || gen_id(G, 1);\n"
    "  if (NANZAHL_ > 1) then VCNEWSUR1_ = 'K' || gen_id(G, 1);\n"
    "end^\n"
    "create procedure ROWS_ (N integer) returns (I integer) as\n"
    "begin\n  I = 1;\n  while (I <= N) do begin suspend; I = I + 1; end\nend^\n"
    "set term ; ^\n";

class IBStoredProcTest : public ::testing::Test {
protected:
    testdb::TempDatabase tdb{kProcs};
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();
    // Created from owner in its initializer, so it must stay declared after owner.
    TIBStoredProc* sp = NewComponent<TIBStoredProc>(owner.get());

    void SetUp() override
    {
        sp->SetDatabase(&tdb.Database());
        sp->SetTransaction(&tdb.Transaction());
        tdb.Transaction().StartTransaction();
    }
};

TEST_F(IBStoredProcTest, InputsAndOutputsByNameBeforeAndAfterTheCall)
{
    // The procedure is found although its name is written in mixed case.
    sp->SetStoredProcName("NewKeys");
    sp->ParamByName("NANZAHL_")->SetAsInteger(1);
    sp->ExecProc();
    EXPECT_EQ(sp->ParamByName("VCNEWSUR0_")->AsString(), "K1");
    EXPECT_TRUE(sp->ParamByName("vcnewsur1_")->IsNull());
    sp->ParamByName("NANZAHL_")->SetAsInteger(2);
    // The second call draws two values, so the keys are K2 and K3. VCNEWSUR1_, null after the
    // first call, is filled now.
    sp->ExecProc();
    EXPECT_EQ(sp->ParamByName("VCNEWSUR0_")->AsString(), "K2");
    EXPECT_EQ(sp->ParamByName("VCNEWSUR1_")->AsString(), "K3");
    EXPECT_THROW(sp->ParamByName("NOPE"), EIBClientError);
}

TEST_F(IBStoredProcTest, DatabaseAndTransactionCanBeSwitchedPerCall)
{
    sp->SetStoredProcName("NEWKEYS");
    sp->ParamByName("NANZAHL_")->SetAsInteger(1);
    // Ends the transaction SetUp started, so the call has to start one itself.
    tdb.Transaction().Rollback();
    sp->ExecProc();  // starts the idle transaction
    EXPECT_TRUE(tdb.Transaction().InTransaction());
    tdb.Transaction().Rollback();  // a rolled-back call still used its key

    TIBDatabase* other = tdb.NewConnection(owner.get());
    other->Open();
    TIBTransaction* saved = sp->Transaction();
    // Database and transaction are switched together, because the call must run in a transaction
    // of the connection it uses.
    sp->SetDatabase(other);
    sp->SetTransaction(other->DefaultTransaction());
    other->DefaultTransaction()->StartTransaction();
    sp->ExecProc();
    // Generators stand outside transactions: the call rolled back above used up 1, and the other
    // connection draws 2.
    EXPECT_EQ(sp->ParamByName("VCNEWSUR0_")->AsString(), "K2");
    other->DefaultTransaction()->Commit();
    sp->SetDatabase(&tdb.Database());
    sp->SetTransaction(saved);
    EXPECT_EQ(sp->Transaction(), &tdb.Transaction());
}

TEST_F(IBStoredProcTest, SelectableProcedureReadsRowByRow)
{
    sp->SetStoredProcName("ROWS_");
    sp->ParamByName("N")->SetAsInteger(3);
    int sum = 0;
    // Opened as a query, the procedure gives a row per suspend: 1 + 2 + 3 = 6.
    for (sp->Open(); !sp->Eof(); sp->Next())
        sum += sp->FieldByName("I")->AsInteger();
    EXPECT_EQ(sum, 6);
}

TEST_F(IBStoredProcTest, UnknownProcedureOrParameterIsAnError)
{
    // Setting an unknown name raises nothing yet; the error comes with the call.
    sp->SetStoredProcName("NO_SUCH_PROC");
    EXPECT_THROW(sp->ExecProc(), EIBClientError);
    sp->SetStoredProcName("NEWKEYS");
    // Before the call any parameter name is accepted, and the mismatch is reported by ExecProc.
    // After a call an unknown name is refused at once, as the first test shows.
    sp->ParamByName("WRONG")->SetAsInteger(1);
    EXPECT_THROW(sp->ExecProc(), EIBClientError);
}

}  // namespace
