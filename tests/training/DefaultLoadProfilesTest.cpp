// The twenty load profiles a new database brings must be usable as they are.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"
#include "training/LastProfilStruct.h"
#include "training/edcLastprofil.h"

namespace {

class DefaultLoadProfilesTest : public SettingsFixture {};

std::vector<std::string> ProfileKeys(TIBDatabase& db)
{
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(&db);
    tr->StartTransaction();
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&db);
    q->SetTransaction(tr.get());
    q->SQL().SetText("select VCSURROGAT_ from TBLASTPROFIL_ order by NNUMMER_");
    std::vector<std::string> keys;
    for (q->ExecQuery(); !q->Eof(); q->Next())
        keys.push_back(q->Fields(0)->AsString());
    q.reset();
    tr->Commit();
    return keys;
}

TEST_F(DefaultLoadProfilesTest, EveryProfileOfANewDatabaseReadsAndFillsTheImage)
{
    testdb::QuillstoreDatabase qs;
    TIBDatabase* db = &qs.Database();
    TMessageBoxRecorder boxes;

    const std::vector<std::string> keys = ProfileKeys(*db);
    ASSERT_EQ(keys.size(), 20u);
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        TLastProfil profile;
        profile.ePK->vWert = Variant(key);
        ASSERT_TRUE(profile.ReadFromDB(db, nullptr));
        TLastProfilStruct image;
        EXPECT_NO_THROW(profile.FillStruct(&image));
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
