// The database server goes away while a workstation stores and comes back:
// the store during the loss fails with the text of an interrupted
// connection, and the next store succeeds without the program reconnecting
// by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestEKG.h"
#include "db/RecordProbes.h"
#include "db/record/messages/InterruptedConnection.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcRuheEKG.h"
#include "support/SettingsFixture.h"
#include "support/db/FirebirdServer.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

class LostConnectionTest : public SettingsFixture {
protected:
    LostConnectionTest()
    {
        testdb::CopyNewQuillstore(file);
        db = Connect();
        ExecSql(*db,
                "insert into tbPatient_ (vcSurrogat_, vcName_) values ('QSPATIENT1', 'Muster')");
    }

    // A new open connection to the database.
    TIBDatabase* Connect()
    {
        auto* c = NewComponent<TIBDatabase>(owner.get());
        c->SetDatabaseName(server.ConnectionString(file));
        c->Params().Add("user_name=SYSDBA");
        c->Params().Add("password=" + server.SysdbaPassword());
        auto* tr = NewComponent<TIBTransaction>(owner.get());
        tr->Params().Add("read_committed");
        tr->Params().Add("rec_version");
        tr->Params().Add("nowait");
        c->SetDefaultTransaction(tr);
        c->Open();
        return c;
    }

    // Stores a resting ECG with a 120 KB signal, in tr when given (left
    // open); true when it was stored.
    bool Store(TIBTransaction* tr = nullptr)
    {
        TRuheEKG u("QSPATIENT1", dm);
        for (TDBObject* child : u.lDBObjects) {
            child->EsName("SWName")->vWert = Variant("Test");
            child->EsName("SWVersion")->vWert = Variant("1");
        }
        u.uparAufn->EsName("UBeginn")->vWert = Variant(Now());
        TStream& signal = *u.bdSignal->EsName("Inhalt")->stmAktuell;
        const std::string bytes(120000, '\x11');
        signal.WriteBuffer(bytes.data(), bytes.size());
        signal.SetPosition(0);
        return !u.InsertIntoDBSur(db, nullptr, tr).empty();
    }

    testdb::FirebirdServer server;
    const std::string file = server.DatabaseFolder() + "/lost.fdb";
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();
    TdmPat* dm = NewComponent<TdmPat>(owner.get());
    TIBDatabase* db = nullptr;
    TMessageBoxRecorder boxes;
};

TEST_F(LostConnectionTest, TheNextStoreAfterTheServerCameBackSucceeds)
{
    ASSERT_TRUE(Store());
    server.Kill();
    EXPECT_FALSE(Store());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, InterruptedConnectionText(db->DatabaseName()));
    EXPECT_FALSE(db->Connected());

    server.Start();
    boxes.Clear();
    EXPECT_TRUE(Store());
    EXPECT_TRUE(Store());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(FirstValue(*db, "select count(*) from tbUParAufn_"), "3");
}

// The workstation writes every row of a store, and the connection is cut
// before the commit: the patient's last examination stays as it was.
TEST_F(LostConnectionTest, StoreCutOffBeforeItsCommitLeavesTheLastExaminationAsItWas)
{
    ExecSql(
        *db,
        "update tbPatient_ set dtLetzteUntersuchung_ = '9999-12-31' where vcSurrogat_ = 'QSPATIENT1'");
    auto tr = NewRecordTransaction(*db);
    tr->StartTransaction();
    ASSERT_TRUE(Store(tr.get()));
    server.Kill();
    server.Start();
    tr->ForgetHandle();  // the transaction went with the connection
    TIBDatabase& other = *Connect();
    EXPECT_EQ(FirstValue(other, "select count(*) from tbUParAufn_"), "0");
    EXPECT_EQ(FirstValue(other, "select extract(year from dtLetzteUntersuchung_) from tbPatient_"),
              "9999");

    db = &other;
    ASSERT_TRUE(Store());
    EXPECT_NE(FirstValue(other, "select extract(year from dtLetzteUntersuchung_) from tbPatient_"),
              "9999");
}

}  // namespace
