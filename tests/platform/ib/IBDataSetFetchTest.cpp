// A dataset reads its rows as they are needed: every answer equals that of
// the whole result read at once, for results shorter than, exactly as long
// as and longer than what Open reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ib/IBDataSet.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "support/db/TempDatabase.h"

namespace {

constexpr int kBuffer = TIBCustomDataSet::kFetchRows;

// R holds rows K = 1 .. n with NAME 'N' || K; the primary key's index
// serves "order by K", so the engine reads the table as it goes.
class IBDataSetFetchTest : public ::testing::Test {
protected:
    testdb::TempDatabase tdb{"create table R (K integer not null primary key, NAME varchar(20));"};
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();

    void Fill(int n)
    {
        tdb.RunScript(
            "set term ^ ;\nexecute block as declare i integer = 1; begin while (i <= " +
            std::to_string(n) +
            ") do begin insert into R values (:i, 'N' || :i); i = i + 1; end end^\nset term ; ^\n");
    }

    template <class T>
    T* Open(const char* sql = "select K, NAME from R order by K")
    {
        auto* ds = NewComponent<T>(owner.get());
        ds->SetDatabase(&tdb.Database());
        ds->SetTransaction(&tdb.Transaction());
        if constexpr (std::is_same_v<T, TIBDataSet>)
            ds->SelectSQL().SetText(sql);
        else
            ds->SQL().SetText(sql);
        ds->Open();
        return ds;
    }

    // The keys as the whole result reads, through a plain statement.
    std::vector<int> AllKeys(const char* sql = "select K from R order by K")
    {
        TIBSQL q(nullptr);
        q.SetDatabase(&tdb.Database());
        q.SetTransaction(&tdb.Transaction());
        StartTransactionIfIdle(&tdb.Transaction());
        q.SQL().SetText(sql);
        std::vector<int> keys;
        for (q.ExecQuery(); !q.Eof(); q.Next())
            keys.push_back(q.Fields(0)->AsInteger());
        return keys;
    }

    static int Key(TIBCustomDataSet& ds) { return ds.FieldByName("K")->AsInteger(); }

    static std::vector<int> Walk(TIBCustomDataSet& ds)
    {
        std::vector<int> keys;
        for (ds.First(); !ds.Eof(); ds.Next())
            keys.push_back(Key(ds));
        return keys;
    }
};

// What a move answers: the row number, the key there (0: none) and Eof.
struct Answer {
    int recNo;
    int key;
    bool eof;
};

struct MoveCase {
    const char* name;
    std::function<void(TIBQuery&)> move;
    std::function<Answer(int n)> expected;  // for n rows, keys 1 .. n
};

const MoveCase kMoves[] = {
    {"first", [](TIBQuery& q) { q.First(); },
     [](int n) {
         return Answer{n ? 1 : 0, n ? 1 : 0, n == 0};
     }},
    {"next past the buffer",
     [](TIBQuery& q) {
         for (int i = 0; i < kBuffer; ++i)
             q.Next();
     },
     [](int n) {
         return Answer{n < kBuffer + 1 ? n : kBuffer + 1, n < kBuffer + 1 ? n : kBuffer + 1,
                       n <= kBuffer};
     }},
    {"last", [](TIBQuery& q) { q.Last(); },
     [](int n) {
         return Answer{n, n, true};
     }},
    {"locate beyond the buffer", [](TIBQuery& q) { q.Locate("K", Variant(kBuffer + 20)); },
     [](int n) {
         return n >= kBuffer + 20 ? Answer{kBuffer + 20, kBuffer + 20, false}
                                  : Answer{n ? 1 : 0, n ? 1 : 0, n == 0};
     }},
    {"record number beyond the buffer", [](TIBQuery& q) { q.SetRecNo(kBuffer + 5); },
     [](int n) {
         return n >= kBuffer + 5 ? Answer{kBuffer + 5, kBuffer + 5, false}
                                 : Answer{n ? 1 : 0, n ? 1 : 0, n == 0};
     }},
    {"back from the last",
     [](TIBQuery& q) {
         q.Last();
         q.MoveBy(-kBuffer);
     },
     [](int n) {
         return n ? Answer{std::max(n - kBuffer, 1), std::max(n - kBuffer, 1), false}
                  : Answer{0, 0, true};
     }},
};

TEST_F(IBDataSetFetchTest, MovingLocatingAndCountingAnswerAsTheWholeResult)
{
    for (const int n : {0, 1, kBuffer, 2 * kBuffer + 37}) {
        tdb.RunScript("delete from R;");
        Fill(n);
        const std::vector<int> all = AllKeys();
        ASSERT_EQ(static_cast<int>(all.size()), n);
        for (const MoveCase& c : kMoves) {
            SCOPED_TRACE(std::string(c.name) + ", rows: " + std::to_string(n));
            auto* q = Open<TIBQuery>();
            EXPECT_EQ(q->FetchedCount(), std::min(n, kBuffer));  // Open reads one buffer
            EXPECT_EQ(q->AllFetched(), n <= kBuffer);
            EXPECT_EQ(q->IsEmpty(), n == 0);
            c.move(*q);
            const Answer want = c.expected(n);
            EXPECT_EQ(q->RecNo(), want.recNo);
            EXPECT_EQ(q->IsEmpty() ? 0 : Key(*q), want.key);
            EXPECT_EQ(q->Eof(), want.eof);
            EXPECT_EQ(q->RecordCount(), n);
            EXPECT_EQ(q->RecNo(), want.recNo);  // counting moves nothing
            EXPECT_EQ(Walk(*q), all);
            EXPECT_FALSE(q->Locate("K", Variant(n + 1)));
        }
    }
}

TEST_F(IBDataSetFetchTest, RowsAreReadOnlyAsFarAsAsked)
{
    Fill(2 * kBuffer + 37);
    auto* q = Open<TIBQuery>();
    EXPECT_EQ(q->FetchedCount(), kBuffer);
    EXPECT_TRUE(q->Locate("NAME", Variant("N150")));
    EXPECT_EQ(q->FetchedCount(), 150);  // positioning reads up to the row
    q->SetRecNo(170);
    EXPECT_EQ(q->FetchedCount(), 170);
    q->Refresh();  // stays on the row number, reading only to it
    EXPECT_EQ(q->RecNo(), 170);
    EXPECT_EQ(q->FetchedCount(), 170);
    EXPECT_EQ(q->FetchMore(50), 50);
    EXPECT_EQ(q->RecNo(), 170);  // the grid's reading moves nothing
    EXPECT_EQ(q->FetchMore(500), 17);
    EXPECT_TRUE(q->AllFetched());
    EXPECT_EQ(q->FetchMore(10), 0);
    EXPECT_TRUE(q->Value(2 * kBuffer + 36, 1).AsString() == "N237");
}

TEST_F(IBDataSetFetchTest, CalculatedFieldsAreFilledAsRowsAreRead)
{
    Fill(kBuffer + 10);
    auto* q = NewComponent<TIBQuery>(owner.get());
    q->SetDatabase(&tdb.Database());
    q->SetTransaction(&tdb.Transaction());
    q->SQL().SetText("select K from R order by K");
    q->AddCalculatedField("TWICE", ftInteger);
    int calculated = 0;
    q->OnCalcFields = [&](TIBCustomDataSet* ds) {
        ++calculated;
        ds->FieldByName("TWICE")->SetAsInteger(ds->FieldByName("k")->AsInteger() * 2);
    };
    q->Open();
    EXPECT_EQ(calculated, kBuffer);
    q->Last();
    EXPECT_EQ(calculated, kBuffer + 10);
    EXPECT_EQ(q->FieldByName("TWICE")->AsInteger(), 2 * (kBuffer + 10));
    q->First();
    EXPECT_EQ(q->FieldByName("TWICE")->AsInteger(), 2);
    EXPECT_EQ(calculated, kBuffer + 10);  // once per row
}

TEST_F(IBDataSetFetchTest, APartlyReadSetKeepsTheTransactionRules)
{
    Fill(2 * kBuffer);
    auto* q = Open<TIBQuery>();
    tdb.Transaction().CommitRetaining();  // the transaction goes on: so does the cursor
    EXPECT_EQ(q->RecordCount(), 2 * kBuffer);

    q->Close();
    q->Open();
    ASSERT_FALSE(q->AllFetched());
    tdb.Transaction().Commit();  // ends the transaction: the set closes, unread rows and all
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(q->FetchMore(10), 0);

    q->Open();  // starts the transaction again
    q->SQL().SetText("select K from R");
    q->Params();  // a changed statement is prepared anew: the cursor is gone
    EXPECT_THROW(q->RecordCount(), EIBClientError);
    EXPECT_FALSE(q->Active());  // not a shorter list
}

// Edits in the middle of a partly read set: the engine's cursor would show
// rows that the change writes once more, so the set is read to its end first.
TEST_F(IBDataSetFetchTest, ChangesInTheMiddleOfAPartlyReadSet)
{
    const int n = 2 * kBuffer + 37;
    Fill(n);
    struct Change {
        const char* name;
        std::function<void(TIBDataSet&)> apply;
        std::function<void(std::vector<int>&)> onKeys;  // what it does to the whole result
    };
    const Change changes[] = {
        {"edit",
         [](TIBDataSet& d) {
             d.Edit();
             d.FieldByName("K")->SetAsInteger(5000);
             d.Post();
         },
         [](std::vector<int>& k) { k[49] = 5000; }},
        {"insert",
         [](TIBDataSet& d) {
             d.Insert();
             d.FieldByName("K")->SetAsInteger(6000);
             d.Post();
         },
         [](std::vector<int>& k) { k.insert(k.begin() + 49, 6000); }},
        {"delete", [](TIBDataSet& d) { d.Delete(); },
         [](std::vector<int>& k) { k.erase(k.begin() + 49); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        std::vector<int> want = AllKeys();
        auto* ds = Open<TIBDataSet>();
        ds->InsertSQL().SetText("insert into R (K, NAME) values (:K, :NAME)");
        ds->ModifySQL().SetText("update R set K = :K, NAME = :NAME where K = :OLD_K");
        ds->DeleteSQL().SetText("delete from R where K = :OLD_K");
        ds->MoveBy(49);
        ASSERT_FALSE(ds->AllFetched());
        c.apply(*ds);
        c.onKeys(want);
        EXPECT_EQ(ds->RecNo(), 50);
        EXPECT_EQ(Walk(*ds), want);  // every row once, the change in its place
        EXPECT_EQ(ds->RecordCount(), static_cast<int>(want.size()));
        tdb.Transaction().Rollback();
    }
}

}  // namespace
