// A rehabilitation training stored, read, updated, copied and deleted with
// its six children.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../records/PatientFixture.h"
#include "BlobHelpers.h"
#include "platform/ib/IBTransaction.h"
#include "records/edcblob.h"
#include "training/edcRehaTraining.h"
#include "training/edcUTrEDat.h"
#include "training/edcUTrKDat.h"
#include "training/edcUTrTrDat.h"

namespace {

// The text goes between the apostrophes unchanged, so pass only values that contain no apostrophe
// themselves, such as record keys.
std::string Q(const std::string& s)
{
    return "'" + s + "'";
}
std::string Key(TDBObject& r)
{
    return VarToStr(r.ePK->vWert);
}
// FKName looks the foreign key up by its field name, so a misspelt name shows up at run time and
// not when compiling.
std::string FK(TDBObject& r, const char* name)
{
    return VarToStr(r.FKName(name)->vWert);
}

// Stores a patient before each test, because a training and its children carry that patient's key
// in FKPatient. The tests build trainings with NewTraining or Filled, run one database operation
// and then check the tables with separate queries.
class RehaTrainingDb : public PatientDBTest {
protected:
    RehaTrainingDb() { patient_ = Stored(awReha); }

    // An unstored training of the fixture's patient. The facade is handed over as a raw pointer
    // and stays owned by the fixture, so it has to be set again on each new training.
    std::unique_ptr<TRehaTraining> NewTraining()
    {
        auto t = std::make_unique<TRehaTraining>(patient_, &Dm());
        t->SetedbAkt(facade_.get());
        return t;
    }

    // A training with values in every child.
    std::unique_ptr<TRehaTraining> Filled()
    {
        auto t = NewTraining();
        // The five measuring children need a software name and version, which are mandatory fields
        // for the parameters at least. The EKG child is left out here and gets its content as a
        // blob below.
        for (TDBObject* c : t->lDBObjects)
            if (c != t->EKGDaten.get()) {
                c->EsName("SWName")->vWert = Variant("Trainer");
                c->EsName("SWVersion")->vWert = Variant("1.0");
            }
        t->TrKDaten->EsName("Ergometertyp")->vWert = Variant("Rad");
        t->TrKDaten->EsName("HFMax")->vWert = Variant(int32_t(131));
        t->ErgebnisDaten->EsName("RuhePuls")->vWert = Variant(int32_t(64));
        t->ErgebnisDaten->EsName("Borg")->vWert = Variant(int32_t(13));
        // The length 4 is given because the second byte is zero. Built from the bare literal, the
        // string would end after its first byte.
        SetBlob(*t->TrendDaten, "Pulskurve", std::string("\x01\x00\xff\x7f", 4));
        t->TrendDaten->EsName("AnzahlPuls")->vWert = Variant(int32_t(2));
        // The reset copies the recorded values into the edited children, so it has to follow the
        // assignments above. It copies Ereignis as well, which is why both edited children get
        // their own code again directly afterwards.
        t->ResetEditErgebnisDaten();
        t->ResetEditTrendDaten();
        t->EditErgebnisDaten->EsName("Ereignis")->vWert = Variant("URTRAINEDEDAT");
        t->EditTrendDaten->EsName("Ereignis")->vWert = Variant("URTRAINEDTRDAT");
        // Nine bytes: three letters, one zero byte and five letters. The zero byte shows up any
        // code that treats the blob as a C string.
        SetBlob(*t->EKGDaten, "Inhalt", std::string("EKG\0daten", 9));
        return t;
    }

    // Counts what a reader outside the caller's transaction sees: rows that are inserted but not
    // yet committed count as 0.
    std::string Count(const char* table)
    {
        return Seen(std::string("select count(*) from ") + table);
    }

    std::string patient_;
};

TEST_F(RehaTrainingDb, StoredWithOneKeyCallReadBackUpdatedAndDeleted)
{
    auto t = Filled();
    // Key numbers are compared relative to this one, so it must be read right before the insert.
    // If it is 100, the training gets 101 and the six sub-events get 102 to 107.
    const long long before = LastKeyNumber();
    // With no transaction passed as the third argument, the insert commits by itself, so the
    // queries below can see its rows at once.
    const std::string key = t->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(KeyNumber(key), before + 1);
    EXPECT_FALSE(t->bNeu);
    // The key call's outputs 1 to 6 became the children's FKUEreignis, in
    // list order; the triggers made the sub-event rows with them.
    const char* codes[] = {"URTRAINKDAT",  "URTRAINEDAT",    "URTRAINEDEDAT",
                           "URTRAINTRDAT", "URTRAINEDTRDAT", "URTRAINEKG"};
    for (int i = 0; i < 6; ++i) {
        TDBObject& c = *t->lDBObjects[i];
        SCOPED_TRACE(codes[i]);
        EXPECT_EQ(KeyNumber(FK(c, "FKUEreignis")), before + 2 + i);
        EXPECT_EQ(FK(c, "FKPatEreignis"), key);
        EXPECT_EQ(FK(c, "FKPatient"), patient_);
        // The link is checked in both directions: the child names its sub-event in FKUEreignis,
        // and the sub-event row names the child's key in vcDatSur_.
        EXPECT_EQ(
            Seen("select vcEreignis_ || ' ' || vcDatSur_ from tbUEreignis_ where vcSurrogat_ = " +
                 Q(FK(c, "FKUEreignis"))),
            std::string(codes[i]) + " " + Key(c));
    }
    EXPECT_EQ(Seen("select vcEreignis_ from tbPatEreignis_ where vcSurrogat_ = " + Q(key)),
              "URTRAIN");
    // Two rows, because Filled set the resting pulse to 64 before the reset copied it from the
    // recorded results to the edited ones.
    EXPECT_EQ(Seen("select count(*) from tbUTrEDat_ where nRuhePuls_ = 64"), "2");

    // A second object that knows nothing but the key. Whatever it holds after the read, the
    // children's keys included, must have come from the database.
    auto r = NewTraining();
    r->ePK->vWert = Variant(key);
    ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
    EXPECT_FALSE(r->bNeu);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Key(*r->lDBObjects[i]), Key(*t->lDBObjects[i]));
    EXPECT_EQ(r->TrKDaten->EsName("HFMax")->vWert.AsInteger(), 131);
    EXPECT_EQ(r->EditErgebnisDaten->EsName("Borg")->vWert.AsInteger(), 13);
    EXPECT_EQ(BlobBytes(*r->EditTrendDaten, "Pulskurve"), std::string("\x01\x00\xff\x7f", 4));
    EXPECT_EQ(BlobBytes(*r->EKGDaten, "Inhalt"), std::string("EKG\0daten", 9));
    EXPECT_EQ(VarToStr(r->EditErgebnisDaten->EsName("Ereignis")->vWert), "URTRAINEDEDAT");

    // Every child changed in memory; the update writes the two edited rows.
    for (TDBObject* c : r->lDBObjects)
        if (c != r->EKGDaten.get())
            c->EsName("SWVersion")->vWert = Variant("2.0");
    // The recorded results are changed to 80 on purpose. The update must ignore that, so the query
    // below still finds one row with 64 and version 1.0.
    r->ErgebnisDaten->EsName("RuhePuls")->vWert = Variant(int32_t(80));
    r->EditErgebnisDaten->EsName("RuhePuls")->vWert = Variant(int32_t(70));
    SetBlob(*r->EditTrendDaten, "Pulskurve", "neu");
    ASSERT_TRUE(r->UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(
        Seen(
            "select count(*) from tbUTrEDat_ where nRuhePuls_ = 64 and vcSoftwareVersion_ = '1.0'"),
        "1");
    // The pulse and the version are joined into one text: 70 followed by 2.0 gives 702.0.
    EXPECT_EQ(
        Seen(
            "select nRuhePuls_ || vcSoftwareVersion_ from tbUTrEDat_ where vcEreignis_ = 'URTRAINEDEDAT'"),
        "702.0");
    // The table holds a recorded and an edited trend row, and just the edited one may carry the
    // new version.
    EXPECT_EQ(Seen("select count(*) from tbUTrTrDat_ where vcSoftwareVersion_ = '2.0'"), "1");
    EXPECT_EQ(Seen("select count(*) from tbUTrKDat_ where vcSoftwareVersion_ = '2.0'"), "0");
    EXPECT_EQ(
        Seen(
            "select cast(blPuls_ as varchar(10)) from tbUTrTrDat_ where vcEreignis_ = 'URTRAINEDTRDAT'"),
        "neu");

    // The cast gives the null pointer a definite type, so that the call picks the overload with a
    // data set list.
    ASSERT_TRUE(r->DeleteFromDB(&Db(), static_cast<TDataSetList*>(nullptr), nullptr));
    for (const char* table :
         {"tbPatEreignis_", "tbUEreignis_", "tbUTrKDat_", "tbUTrEDat_", "tbUTrTrDat_", "tbBlobs_"})
        EXPECT_EQ(Count(table), "0") << table;
    // A run without errors must not have shown a message box at any step.
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(RehaTrainingDb, ACallersTransactionIsNeitherCommittedNorRolledBack)
{
    // The test owns this transaction. The insert may write within it but must leave its end to the
    // caller.
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(&Db());
    tr->StartTransaction();
    auto t = Filled();
    ASSERT_FALSE(t->InsertIntoDBSur(&Db(), nullptr, tr.get()).empty());
    EXPECT_TRUE(tr->InTransaction());
    // The two result rows exist inside the open transaction, yet an outside reader sees none until
    // the commit below.
    EXPECT_EQ(Count("tbUTrEDat_"), "0");
    tr->Commit();
    EXPECT_EQ(Count("tbUTrEDat_"), "2");
}

TEST_F(RehaTrainingDb, AFailingChildFailsTheWholeTraining)
{
    auto t = Filled();
    // A version of 40 characters makes the insert of this child fail. Trend data are fourth in the
    // list, after the parameters and both result records, so there are earlier rows that have to
    // disappear again.
    t->TrendDaten->EsName("SWVersion")->vWert = Variant(std::string(40, 'x'));
    // The two insert methods report failure differently: this one returns an empty key, the other
    // returns false.
    EXPECT_EQ(t->InsertIntoDBSur(&Db(), nullptr, nullptr), "");
    EXPECT_FALSE(t->InsertIntoDB(&Db(), nullptr, nullptr));
    for (const char* table : {"tbPatEreignis_", "tbUEreignis_", "tbUTrKDat_", "tbUTrEDat_"})
        EXPECT_EQ(Count(table), "0") << table;
    // The objects in memory have to go back as well. Keys left over from the failed attempt would
    // make the training look stored and spoil the retry below.
    EXPECT_TRUE(t->bNeu);
    EXPECT_EQ(Key(*t->TrKDaten), "NEWSUR");
    EXPECT_GE(boxes_.Count(), 1u);

    t->TrendDaten->EsName("SWVersion")->vWert = Variant("1.0");
    const std::string key = t->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    // The edited results are valid and the edited trend is not. The value 99 must not stay in the
    // table when the second of the two fails.
    t->EditErgebnisDaten->EsName("RuhePuls")->vWert = Variant(int32_t(99));
    t->EditTrendDaten->EsName("SWVersion")->vWert = Variant(std::string(40, 'x'));
    EXPECT_FALSE(t->UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(Seen("select count(*) from tbUTrEDat_ where nRuhePuls_ = 99"), "0");
}

TEST_F(RehaTrainingDb, AChildNeverStoredKeepsItsValuesOnRead)
{
    // The training is a temporary that is gone after this statement. The returned key is all that
    // the rest of the test needs.
    const std::string key = Filled()->InsertIntoDBSur(&Db(), nullptr, nullptr);
    Exec("delete from tbUEreignis_ where vcEreignis_ = 'URTRAINEKG'");
    auto r = NewTraining();
    // Set before the read, so that a child without a sub-event can be seen to keep its content and
    // its bNeu flag, while its siblings are loaded.
    SetBlob(*r->EKGDaten, "Inhalt", "bleibt");
    r->ePK->vWert = Variant(key);
    EXPECT_TRUE(r->ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(BlobBytes(*r->EKGDaten, "Inhalt"), "bleibt");
    EXPECT_TRUE(r->EKGDaten->bNeu);
    EXPECT_EQ(r->TrKDaten->EsName("HFMax")->vWert.AsInteger(), 131);

    // A stored child whose row cannot be read fails the read.
    Exec("delete from tbUTrKDat_");
    // The sub-event of the parameters is still there and points to a row that is gone. That is an
    // error, unlike a missing sub-event.
    EXPECT_FALSE(r->ReadFromDB(&Db(), nullptr));
}

TEST_F(RehaTrainingDb, MakeNewAndASecondInsertGiveSevenFreshKeys)
{
    auto t = Filled();
    const std::string first = t->InsertIntoDBSur(&Db(), nullptr, nullptr);
    // Entry 0 is the training's key and entry i + 1 that of child i, which explains the offset in
    // the comparison below.
    std::vector<std::string> keys{first};
    for (TDBObject* c : t->lDBObjects)
        keys.push_back(Key(*c));
    // MakeNew resets the keys and the bNeu flags but keeps the values, so the next insert writes a
    // full copy beside the first training.
    t->MakeNew();
    EXPECT_TRUE(t->bNeu);
    for (TDBObject* c : t->lDBObjects) {
        EXPECT_EQ(Key(*c), "NEWSUR");
        EXPECT_TRUE(c->bNeu);
    }
    EXPECT_EQ(t->TrKDaten->EsName("HFMax")->vWert.AsInteger(), 131);
    const std::string second = t->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    for (std::size_t i = 0; i < t->lDBObjects.size(); ++i)
        EXPECT_NE(Key(*t->lDBObjects[i]), keys[i + 1]);
    EXPECT_EQ(Count("tbPatEreignis_"), "2");
    // Two trainings with six sub-events each.
    EXPECT_EQ(Count("tbUEreignis_"), "12");
}

TEST_F(RehaTrainingDb, CreatorChangeStopsAtAFailingSecondChild)
{
    auto t = Filled();
    ASSERT_FALSE(t->InsertIntoDBSur(&Db(), nullptr, nullptr).empty());
    // The cast is needed because a braced list in a range-for must have one element type, and the
    // children are already TDBObject pointers.
    for (TDBObject* r : {static_cast<TDBObject*>(t.get()), t->lDBObjects[0], t->lDBObjects[1],
                         t->lDBObjects[2], t->lDBObjects[3], t->lDBObjects[4], t->lDBObjects[5]})
        r->VFName("CreateUser")->vWert = Variant("QUELLE");
    // No row has this key, so the change fails at the second child. The training and the first
    // child have been changed by then and stay changed; the children after it are not reached.
    t->ErgebnisDaten->ePK->vWert = Variant("GIBTESNICHT");
    EXPECT_FALSE(t->ChangeCreateUserDate(&Db(), nullptr));
    EXPECT_EQ(Seen("select count(*) from tbPatEreignis_ where vcCreateUser_ = 'QUELLE'"), "1");
    EXPECT_EQ(Seen("select count(*) from tbUTrKDat_ where vcCreateUser_ = 'QUELLE'"), "1");
    EXPECT_EQ(Seen("select count(*) from tbUTrEDat_ where vcCreateUser_ = 'QUELLE'"), "0");
    EXPECT_EQ(Seen("select count(*) from tbUTrTrDat_ where vcCreateUser_ = 'QUELLE'"), "0");
    EXPECT_EQ(Seen("select count(*) from tbBlobs_ where vcCreateUser_ = 'QUELLE'"), "0");
}

TEST_F(RehaTrainingDb, ResetCopiesTheRecordedValuesUnlessKept)
{
    auto t = NewTraining();
    // The edited trend gets a key and a sub-event of its own, to show at the end that the reset
    // copies values but leaves the record's identity alone.
    t->EditTrendDaten->FKName("FKUEreignis")->vWert = Variant("UE5");
    t->EditTrendDaten->ePK->vWert = Variant("K5");
    t->TrendDaten->EsName("AnzahlLast")->vWert = Variant(int32_t(3));
    SetBlob(*t->TrendDaten, "Lastkurve", "abc");
    t->ErgebnisDaten->EsName("MaxPuls")->vWert = Variant(int32_t(150));

    // The flag is passed on to the children as bFromStream. While it is set, both resets refuse
    // and return false, and the edited fields keep their initial 0.
    t->SetbSaveAsItIs(true);
    EXPECT_TRUE(t->TrKDaten->bFromStream);
    EXPECT_FALSE(t->ResetEditTrendDaten());
    EXPECT_FALSE(t->ResetEditErgebnisDaten());
    EXPECT_EQ(t->EditTrendDaten->EsName("AnzahlLast")->vWert.AsInteger(), 0);
    EXPECT_EQ(t->EditErgebnisDaten->EsName("MaxPuls")->vWert.AsInteger(), 0);

    t->SetbSaveAsItIs(false);
    EXPECT_FALSE(t->TrKDaten->bFromStream);
    EXPECT_TRUE(t->ResetEditTrendDaten());
    EXPECT_TRUE(t->ResetEditErgebnisDaten());
    EXPECT_EQ(t->EditTrendDaten->EsName("AnzahlLast")->vWert.AsInteger(), 3);
    EXPECT_EQ(BlobBytes(*t->EditTrendDaten, "Lastkurve"), "abc");
    // The code of the recorded child is copied too, so after a reset the caller has to set the
    // edited code again before storing.
    EXPECT_EQ(VarToStr(t->EditTrendDaten->EsName("Ereignis")->vWert), "URTRAINTRDAT");
    EXPECT_EQ(VarToStr(t->EditErgebnisDaten->EsName("Ereignis")->vWert), "URTRAINEDAT");
    EXPECT_EQ(t->EditErgebnisDaten->EsName("MaxPuls")->vWert.AsInteger(), 150);
    EXPECT_EQ(Key(*t->EditTrendDaten), "K5");
    EXPECT_EQ(FK(*t->EditTrendDaten, "FKUEreignis"), "UE5");
}

TEST_F(RehaTrainingDb, AnEmptyMeanLoadIsStoredAsNull)
{
    auto t = Filled();
    ASSERT_EQ(VarToStr(t->ErgebnisDaten->EsName("LastDurchschnitt")->vWert), "");
    ASSERT_FALSE(t->InsertIntoDBSur(&Db(), nullptr, nullptr).empty());
    // Both result rows are counted, since the reset in Filled passed the empty value on to the
    // edited record. An empty field must arrive as null and not as 0.
    EXPECT_EQ(Seen("select count(*) from tbUTrEDat_ where nLastDurchschnitt_ is null"), "2");
}

}  // namespace
