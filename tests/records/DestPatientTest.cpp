// The patient found in or copied into the destination database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PatientFixture.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"
#include "records/edcPatADat.h"
#include "records/eddmPatientDest.h"

namespace {

// Adds the quotes only and does not double quotes inside s, so it suits generated keys, not free
// text.
std::string Q(const std::string& s)
{
    return "'" + s + "'";
}

// Key, foreign keys and flag of a record, to compare before and after.
struct RecordState {
    std::string key;
    std::vector<std::string> fks;
    bool neu;
    bool operator==(const RecordState&) const = default;
};

// The patient comes first, so before[0].key is the patient's key. The owned records follow in the
// order EigeneDatensaetze gives them, and comparing two states needs that order to be the same
// both times.
std::vector<RecordState> StateOf(TPatient& p)
{
    std::vector<TDBObject*> records{&p};
    for (TDBObject* r : p.EigeneDatensaetze())
        records.push_back(r);
    std::vector<RecordState> states;
    for (TDBObject* r : records) {
        RecordState s{VarToStr(r->ePK->vWert), {}, r->bNeu};
        for (int i = 0; i < r->elForeignKeys->Count(); ++i)
            s.fks.push_back(VarToStr(r->elForeignKeys->EigenschaftAt(i)->vWert));
        states.push_back(s);
    }
    return states;
}

class DestPatient : public PatientDBTest {
protected:
    // Leaves seven rows in the destination's tbPatient_, the base for the counts below: 7 when
    // nothing was added, 8 after one more patient. The data module then opens its own connection
    // to the same database.
    DestPatient()
    {
        // The destination has issued keys of its own, so its keys differ
        // from the main database's.
        for (int i = 0; i < 7; ++i)
            ExecSql(dest_.Database(),
                    "insert into tbPatient_ (vcSurrogat_, vcName_) values ('NEWSUR', 'Andere')");
        Dm().ibdbDestQuillstore->SetDatabaseName(dest_.Path());
        Dm().ibdbDestQuillstore->Open();
    }

    // A patient stored in the main database and read back.
    std::unique_ptr<TPatient> Source(const std::string& extID)
    {
        auto p = NewPatient();
        p->EsName("ExtID")->vWert = Variant(extID);
        // The returned key is empty when the insert fails.
        const std::string key = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
        EXPECT_FALSE(key.empty());
        return Read(key);
    }
    // Reads on dest_'s connection, not on the data module's ibdbDestQuillstore, so a copied row is
    // counted only once its transaction is committed.
    std::string InDest(const std::string& sql) { return FirstValue(dest_.Database(), sql); }

    testdb::QuillstoreDatabase dest_;
};

TEST_F(DestPatient, MissingPatientIsInsertedOnceWithItsOwnedRowAndTheSourceKeepsItsKeys)
{
    auto src = Source("F-1");
    const auto before = StateOf(*src);
    // The patient itself and one owned record.
    ASSERT_EQ(before.size(), 2u);

    auto copy = GetCreateDestPatient(Dm(), src.get());
    ASSERT_TRUE(copy);
    const std::string destKey = VarToStr(copy->ePK->vWert);
    // This tells a new key from a carried-over one only because the constructor moved the
    // destination's keys ahead.
    EXPECT_NE(destKey, before[0].key);
    EXPECT_FALSE(copy->bNeu);
    EXPECT_EQ(VarToStr(copy->EsName("Name")->vWert), "Muster");
    EXPECT_EQ(InDest("select count(*) from tbPatient_ where vcExtID_ = 'F-1'"), "1");
    EXPECT_EQ(InDest("select count(*) from tbPatTrADat_ where vcPatSur_ = " + Q(destKey)), "1");
    // The owned row has to point to the copy. With the source's foreign key it would refer to a
    // patient of the main database.
    EXPECT_EQ(VarToStr(copy->padAkt->FKName("FKPatient")->vWert), destKey);
    EXPECT_EQ(StateOf(*src), before);
    EXPECT_FALSE(Dm().ibtaDestDefault->InTransaction());

    // A second call finds it.
    auto again = GetCreateDestPatient(Dm(), src.get());
    ASSERT_TRUE(again);
    EXPECT_EQ(VarToStr(again->ePK->vWert), destKey);
    // The seven rows of the constructor and the one copy.
    EXPECT_EQ(InDest("select count(*) from tbPatient_"), "8");
    EXPECT_EQ(InDest("select count(*) from tbPatTrADat_"), "1");
    EXPECT_EQ(StateOf(*src), before);

    // The source still saves its own rows in the main database.
    src->EsName("Name")->vWert = Variant("Neumann");
    // This update finds its row only if src still holds the main database's key and does not count
    // as new.
    ASSERT_TRUE(src->UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(Seen("select vcName_ from tbPatient_ where vcSurrogat_ = " + Q(before[0].key)),
              "Neumann");
    EXPECT_EQ(InDest("select vcName_ from tbPatient_ where vcSurrogat_ = " + Q(destKey)), "Muster");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(DestPatient, PatientInTheDestinationIsReadAndNothingInserted)
{
    // The name differs from the source's, so reading "Ziel" below shows that the values come from
    // the destination's row and not from src.
    ExecSql(
        dest_.Database(),
        "insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, vcExtID_) values ('ZIEL1', 'Ziel', 'Uwe', 'F-2')");
    auto src = Source("F-2");
    const auto before = StateOf(*src);
    auto found = GetCreateDestPatient(Dm(), src.get());
    ASSERT_TRUE(found);
    EXPECT_EQ(VarToStr(found->ePK->vWert), "ZIEL1");
    EXPECT_EQ(VarToStr(found->EsName("Name")->vWert), "Ziel");
    // Seven rows of the constructor plus ZIEL1, so the call added none.
    EXPECT_EQ(InDest("select count(*) from tbPatient_"), "8");
    EXPECT_EQ(StateOf(*src), before);
}

TEST_F(DestPatient, FailingInsertGivesNullRollsBackAndLeavesTheSourceAsItWas)
{
    ExecSql(dest_.Database(), "create exception EXNEIN 'Anamnese abgelehnt'");
    // The trigger refuses the owned row, not the patient's. The copy thus fails partway, and the
    // count of 0 below shows that no patient is left behind without its anamnesis.
    ExecSql(dest_.Database(),
            "create trigger TRNEIN for tbPatTrADat_ before insert position 10 as "
            "begin exception EXNEIN; end");
    // Lets the trigger raise the exception itself, so that its own text reaches the message box.
    ExecSql(dest_.Database(), "grant usage on exception EXNEIN to trigger TRNEIN");
    auto src = Source("F-3");
    const auto before = StateOf(*src);
    EXPECT_FALSE(GetCreateDestPatient(Dm(), src.get()));
    EXPECT_EQ(StateOf(*src), before);
    EXPECT_FALSE(Dm().ibtaDestDefault->InTransaction());
    EXPECT_EQ(InDest("select count(*) from tbPatient_ where vcExtID_ = 'F-3'"), "0");
    ASSERT_EQ(boxes_.Count(), 1u);
    // Searched for as a part, because the box may hold more than the exception's text.
    EXPECT_NE(boxes_.Last().Text.find("Anamnese abgelehnt"), std::string::npos);
}

TEST_F(DestPatient, WithoutPatientOrExternalIDThereIsNone)
{
    EXPECT_FALSE(GetCreateDestPatient(Dm(), nullptr));
    // The external ID is what the destination is searched by, so an empty one gives null without a
    // message and without an insert.
    auto src = Source("");
    EXPECT_FALSE(GetCreateDestPatient(Dm(), src.get()));
    EXPECT_EQ(InDest("select count(*) from tbPatient_"), "7");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(DestPatient, DisconnectedDestinationShowsAnUncaptionedBox)
{
    Dm().DisconnectDest();
    auto src = Source("F-4");
    const auto before = StateOf(*src);
    EXPECT_FALSE(GetCreateDestPatient(Dm(), src.get()));
    EXPECT_EQ(StateOf(*src), before);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "");
}

}  // namespace
