// The twenty load profiles a new database brings must be usable as they are.
#include <functional>
#include <map>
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

// Runs sql on db in a transaction of its own and calls row for each row.
void ForEachRow(TIBDatabase& db, const std::string& sql, const std::function<void(TIBSQL&)>& row)
{
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(&db);
    tr->StartTransaction();
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&db);
    q->SetTransaction(tr.get());
    q->SQL().SetText(sql);
    for (q->ExecQuery(); !q->Eof(); q->Next())
        row(*q);
    q.reset();
    tr->Commit();
}

std::vector<std::string> ProfileKeys(TIBDatabase& db)
{
    std::vector<std::string> keys;
    ForEachRow(db, "select VCSURROGAT_ from TBLASTPROFIL_ order by NNUMMER_",
               [&](TIBSQL& q) { keys.push_back(q.Fields(0)->AsString()); });
    return keys;
}

// Every column of a load-profile row as text, blobs as their bytes in hex;
// the key and the administration columns left out.
std::map<std::string, std::string> RowOf(TIBDatabase& db, int number)
{
    std::map<std::string, std::string> row;
    ForEachRow(db, "select * from TBLASTPROFIL_ where NNUMMER_ = " + std::to_string(number),
               [&](TIBSQL& q) {
                   for (int i = 0; i < q.FieldCount(); ++i) {
                       const std::string name = q.Fields(i)->Name();
                       if (name == "VCSURROGAT_" || name.rfind("VCCREATE", 0) == 0 ||
                           name.rfind("VCUPDATE", 0) == 0 || name.rfind("DTCREATE", 0) == 0 ||
                           name.rfind("DTUPDATE", 0) == 0)
                           continue;
                       std::string text = q.Fields(i)->IsNull() ? "NULL" : q.Fields(i)->AsString();
                       if (q.Fields(i)->IsBlob() && !q.Fields(i)->IsNull()) {
                           std::string hex;
                           for (unsigned char c : text)
                               hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
                           text = "blob " + hex;
                       }
                       row[name] = text;
                   }
               });
    return row;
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

// A default profile holds what a load-profile record saved with the same
// number, code and description holds, byte for byte.
TEST_F(DefaultLoadProfilesTest, DefaultProfilesHoldWhatASavedRecordHolds)
{
    testdb::QuillstoreDatabase qs;
    TIBDatabase* db = &qs.Database();
    TMessageBoxRecorder boxes;
    TLastProfil saved;
    saved.EsName("Nummer")->vWert = Variant(int32_t(21));
    saved.EsName("Kuerzel")->vWert = Variant("Programm 1");
    saved.EsName("Beschreibung")->vWert = Variant("Beschreibung Programm 1");
    saved.EsName("Typ")->vWert = Variant(int32_t(1));
    saved.EsName("Belastungsform")->vWert = Variant("BFSTUFE");
    ASSERT_TRUE(saved.InsertIntoDB(db, nullptr, nullptr));
    std::map<std::string, std::string> expected = RowOf(*db, 21);
    expected["NNUMMER_"] = "1";
    EXPECT_EQ(RowOf(*db, 1), expected);
    EXPECT_EQ(boxes.Count(), 0u);
}

// Read back, the recovery stage (stage 10) of every treadmill protocol of a
// default profile is 0 km/h and 0 %, as a saved profile's is, not the
// built-in stage 9.
TEST_F(DefaultLoadProfilesTest, RecoveryStageOfADefaultProfileIsStandstill)
{
    testdb::QuillstoreDatabase qs;
    TIBDatabase* db = &qs.Database();
    TMessageBoxRecorder boxes;
    for (const std::string& key : ProfileKeys(*db)) {
        SCOPED_TRACE(key);
        TLastProfil profile;
        profile.ePK->vWert = Variant(key);
        ASSERT_TRUE(profile.ReadFromDB(db, nullptr));
        for (const TLBProtokollStruct& p : profile.LBProtokolle) {
            const TLBStufe& recovery = p.Stufen[TLBProtokollStruct::StufeErholung];
            EXPECT_EQ(recovery.Geschwindigkeit, 0.0);
            EXPECT_EQ(recovery.Steigung, 0.0);
            EXPECT_NE(p.Stufen[TLBProtokollStruct::StufeErholungVorgabe].Geschwindigkeit, 0.0);
        }
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
