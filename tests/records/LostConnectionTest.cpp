// The database server goes away while a workstation stores and comes back:
// the store during the loss fails with an error that names the connection,
// and the next store succeeds without the program reconnecting by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestEKG.h"
#include "db/RecordProbes.h"
#include "db/eddmPatient.h"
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
        const std::string file = server.DatabaseFolder() + "/lost.fdb";
        testdb::CopyNewQuillstore(file);
        db = NewComponent<TIBDatabase>(owner.get());
        db->SetDatabaseName(server.ConnectionString(file));
        db->Params().Add("user_name=SYSDBA");
        db->Params().Add("password=" + server.SysdbaPassword());
        auto* tr = NewComponent<TIBTransaction>(owner.get());
        tr->Params().Add("read_committed");
        tr->Params().Add("rec_version");
        tr->Params().Add("nowait");
        db->SetDefaultTransaction(tr);
        db->Open();
        ExecSql(*db, "insert into tbPatient_ (vcSurrogat_, vcName_) values ('QSPATIENT1', 'Muster')");
    }

    // Stores a resting ECG with a 120 KB signal; true when it was stored.
    bool Store()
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
        return !u.InsertIntoDBSur(db, nullptr, nullptr).empty();
    }

    testdb::FirebirdServer server;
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
    EXPECT_NE(boxes.Last().Text.find("Verbindung zur Datenbank " + db->DatabaseName() + " ist verloren"),
              std::string::npos)
        << boxes.Last().Text;
    EXPECT_FALSE(db->Connected());

    server.Start();
    boxes.Clear();
    EXPECT_TRUE(Store());
    EXPECT_TRUE(Store());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(FirstValue(*db, "select count(*) from tbUParAufn_"), "3");
}

}  // namespace
