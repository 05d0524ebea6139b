/*
 * Runs read-only queries and editable datasets against a temporary database with three rows. The
 * fixture hands out datasets already tied to the database and a running transaction; a test then
 * sets the SQL and opens them. Moves, searches and calculated fields work on the rows read, while
 * a post or delete goes through the dataset's own statements and is then compared with what the
 * server holds.
 */
#include <gtest/gtest.h>

#include "platform/ib/IBDataSet.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"
#include "support/db/TempDatabase.h"

namespace {

// The trigger's body contains a semicolon, so the terminator is changed around it. CHANGES is
// raised by the server alone, so a new value in a dataset proves that the row was read back.
const char* const kSchema =
    "create table S (K varchar(30) not null primary key, NAME varchar(30), N integer, CHANGES integer default 0,"
    " TXT blob sub_type 1);\n"
    "set term ^ ;\n"
    "create trigger S_BU for S before update as begin new.CHANGES = old.CHANGES + 1; end^\n"
    "set term ; ^\n"
    "insert into S (K, NAME, N) values ('1', 'Müller', 10);\n"
    "insert into S (K, NAME, N) values ('2', 'Meier', 9);\n"
    "insert into S (K, NAME, N) values ('3', 'Mayer', 8);\n";

class IBDataSetTest : public ::testing::Test {
protected:
    // The database is declared before the owner and so destroyed after it: the datasets are gone
    // by the time their connection goes.
    testdb::TempDatabase tdb{kSchema};
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();

    template <class T>
    T* DataSet()
    {
        auto* ds = NewComponent<T>(owner.get());
        ds->SetDatabase(&tdb.Database());
        ds->SetTransaction(&tdb.Transaction());
        // A test may ask for several datasets; they share the one transaction, which must not be
        // started twice.
        if (!tdb.Transaction().InTransaction())
            tdb.Transaction().StartTransaction();
        return ds;
    }
};

TEST_F(IBDataSetTest, QueryWalksBothWaysAndLocates)
{
    auto* q = DataSet<TIBQuery>();
    q->SQL().SetText("select K, NAME, N from S where N >= :MIN order by K");
    // Parameter names are found whatever their case: "min" sets :MIN.
    q->ParamByName("min")->SetAsInteger(8);
    int scrolls = 0, opens = 0;
    q->AfterOpen = [&](TIBCustomDataSet*) { ++opens; };
    q->AfterScroll = [&](TIBCustomDataSet*) { ++scrolls; };
    q->Open();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_TRUE(q->Bof());
    std::string keys;
    for (; !q->Eof(); q->Next())
        keys += q->FieldByName("K")->AsString();
    EXPECT_EQ(keys, "123");
    // Last leaves Eof and Prior walks back until it fails on the first row, which sets Bof; each
    // row is visited once more, adding "321".
    for (q->Last(); !q->Bof(); q->Prior())
        keys += q->FieldByName("K")->AsString();
    EXPECT_EQ(keys, "123321");
    EXPECT_GT(scrolls, 6);

    EXPECT_TRUE(q->Locate("NAME", Variant("MEIER"), loCaseInsensitive));
    EXPECT_EQ(q->RecNo(), 2);
    // Several fields are separated by semicolons and must all match. "Ma" as a beginning together
    // with N = 8 fits only Mayer.
    EXPECT_TRUE(q->Locate("NAME;N", {Variant("Ma"), Variant(8)}, loPartialKey));
    EXPECT_EQ(q->FieldByName("K")->AsString(), "3");
    // Without options the comparison is exact, so the lower case name is not found.
    EXPECT_FALSE(q->Locate("NAME", Variant("meier")));
    EXPECT_EQ(q->RecNo(), 3);  // a failed search stays put

    // What a grid reads.
    EXPECT_EQ(q->FieldCount(), 3);
    EXPECT_EQ(q->Fields(1)->FieldName(), "NAME");
    EXPECT_EQ(q->Value(0, 1).AsString(), "Müller");
    // A row outside the result reads as null instead of throwing, so a grid may ask beyond the
    // end.
    EXPECT_TRUE(q->Value(5, 1).IsNull());
    EXPECT_THROW(q->Edit(), EIBClientError);

    tdb.Transaction().Commit();  // ends the transaction: the dataset closes
    EXPECT_FALSE(q->Active());
}

TEST_F(IBDataSetTest, OpenStartsAnIdleTransaction)
{
    auto* q = DataSet<TIBQuery>();
    // DataSet has just started the transaction; committing it makes the idle state that Open has
    // to deal with.
    tdb.Transaction().Commit();
    q->SQL().SetText("select count(*) from S");
    q->Open();
    EXPECT_TRUE(tdb.Transaction().InTransaction());
    EXPECT_EQ(q->FieldByName("COUNT")->AsInteger(), 3);
}

TEST_F(IBDataSetTest, CalculatedFieldsAreFilledForEveryRow)
{
    auto* q = DataSet<TIBQuery>();
    q->SQL().SetText("select K, N from S order by K");
    q->AddCalculatedField("DOUBLED", ftInteger);
    q->OnCalcFields = [](TIBCustomDataSet* ds) {
        ds->FieldByName("DOUBLED")->SetAsInteger(ds->FieldByName("N")->AsInteger() * 2);
    };
    q->Open();
    EXPECT_EQ(q->FieldByName("DOUBLED")->AsInteger(), 20);
    // Rows and columns count from 0, and the calculated field follows those of the select: the
    // third row has N = 8, giving 16.
    EXPECT_EQ(q->Value(2, 2).AsInteger(), 16);
    EXPECT_TRUE(q->FieldByName("DOUBLED")->Calculated());
    // The handler runs as rows are read, so the set is closed first and the next Open meets the
    // new one.
    q->Close();
    q->OnCalcFields = [](TIBCustomDataSet* ds) { ds->FieldByName("N")->SetAsInteger(0); };
    EXPECT_THROW(q->Open(), EIBClientError);  // only calculated fields may be written there
}

TEST_F(IBDataSetTest, EditableDataSetWritesThroughItsStatements)
{
    auto* ds = DataSet<TIBDataSet>();
    ds->SelectSQL().SetText("select K, NAME, N, CHANGES, TXT from S order by K");
    ds->InsertSQL().SetText("insert into S (K, NAME, N, TXT) values (:K, :NAME, :N, :TXT)");
    // OLD_K is the key before the edit. Only with it does the update still find the row when the
    // key itself changes, as from 1 to 1a below.
    ds->ModifySQL().SetText(
        "update S set K = :K, NAME = :NAME, N = :N, TXT = :TXT where K = :OLD_K");
    ds->DeleteSQL().SetText("delete from S where K = :OLD_K");
    // Run after a post to fetch what the server made of the row; it looks for the new key.
    ds->RefreshSQL().SetText("select K, NAME, N, CHANGES, TXT from S where K = :K");
    // Changes made here still reach the statement, so the appended row without a name is stored as
    // NEU.
    ds->BeforePost = [](TIBCustomDataSet* d) {
        if (Trim(d->FieldByName("NAME")->AsString()).empty())
            d->FieldByName("NAME")->SetAsString("NEU");
    };
    ds->Open();

    ds->Append();
    ds->FieldByName("K")->SetAsString("4");
    ds->FieldByName("TXT")->SetAsString("Textbaustein");
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "NEU");

    ds->First();
    ds->Edit();
    ds->FieldByName("K")->SetAsString("1a");
    ds->FieldByName("N")->SetAsInteger(11);
    EXPECT_EQ(ds->Value(0, 2).AsInteger(), 11);  // a grid shows the edit
    ds->Post();
    EXPECT_EQ(ds->FieldByName("CHANGES")->AsInteger(), 1);  // read back after the trigger

    ds->Next();
    ds->Edit();
    ds->FieldByName("N")->SetAsInteger(99);
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("N")->AsInteger(), 9);
    // The cursor moves to the row that follows the deleted one, here the one with key 3.
    ds->Delete();
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_EQ(ds->FieldByName("K")->AsString(), "3");

    // Reading the rows anew shows that the changes are in the database and not just in the
    // dataset's buffer.
    ds->Refresh();
    std::string keys;
    for (ds->First(); !ds->Eof(); ds->Next())
        keys += ds->FieldByName("K")->AsString() + ",";
    EXPECT_EQ(keys, "1a,3,4,");
    ds->Locate("K", Variant("4"));
    EXPECT_EQ(ds->FieldByName("TXT")->AsString(), "Textbaustein");
}

TEST_F(IBDataSetTest, FailedPostKeepsTheEdit)
{
    auto* ds = DataSet<TIBDataSet>();
    ds->SelectSQL().SetText("select K, NAME from S order by K");
    ds->InsertSQL().SetText("insert into S (K, NAME) values (:K, :NAME)");
    ds->Open();
    ds->Insert();
    ds->FieldByName("K")->SetAsString("1");  // duplicate key
    // The server refuses the key, but the set stays in insert state, so the entry can be corrected
    // and posted again. The pending row does not count as a record until then.
    EXPECT_THROW(ds->Post(), EIBInterBaseError);
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_EQ(ds->RecordCount(), 3);
    ds->Cancel();
    EXPECT_EQ(ds->State(), dsBrowse);
}

}  // namespace
