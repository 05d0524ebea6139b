// A record read while another workstation stores its row: the row is
// fetched, the other's change committed and the old row version collected
// before the row's blobs are read. The read gets the row and its blobs as
// one state, or tells in words what happened.

#include "db/ChangeWhileRead.h"
#include "db/RecordDBSupport.h"
#include "db/record/statement/RecordTransaction.h"

namespace {

class ReadWhileStored : public RecordDBTest {
protected:
    ReadWhileStored()
    {
        TRwRecord w;
        w.SetedbAkt(&facade_);
        w.V("Name") = Variant("Name0");
        Fill(w.B("Inhalt"), "Inhalt0");
        key_ = w.InsertIntoDBSur(&Db(), nullptr, nullptr);
        EXPECT_FALSE(key_.empty());
    }

    // The n-th change of the other workstation: name and blob numbered n.
    std::string Change(int n) const
    {
        const std::string number = std::to_string(n);
        return "update tbRwTest_ set vcName_ = 'Name" + number + "', blInhalt_ = 'Inhalt" + number +
               "' where vcSurrogat_ = '" + key_ + "'";
    }
    std::string BlobSelect() const
    {
        return "select blInhalt_ from tbRwTest_ where vcSurrogat_ = '" + key_ + "'";
    }
    std::string Text() const { return boxes_.Count() ? boxes_.Last().Text : ""; }

    std::string key_;
    TIBDatabase& b_ = OtherConnection();  // the other workstation
};

// The record's own read sees the row as it was when the read began; in the
// caller's read-committed transaction it reads the row again and gets what
// the other stored. Either way name and blob come from one version.
TEST_F(ReadWhileStored, RowAndBlobsAreReadAsOneState)
{
    const struct {
        const char* label;
        bool callers;  // in a read-committed transaction of the caller's
        int expected;  // the change whose values the record holds
    } cases[] = {
        {"own transaction", false, 0},
        {"caller's transaction", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ExecSql(Db(), Change(0));
        boxes_.Clear();
        TRwRecord r;
        r.SetedbAkt(&facade_);
        r.ePK->vWert = Variant(key_);
        std::unique_ptr<TIBTransaction> tr;
        {
            TChangeWhileRead other(Db(), b_, "tbRwTest_", BlobSelect(),
                                   [&](int n) { return Change(n); });
            if (c.callers) {
                tr = NewRecordTransaction(Db());
                tr->StartTransaction();
            }
            ASSERT_TRUE(r.ReadFromDB(&Db(), tr.get())) << Text();
            EXPECT_EQ(other.Met(), 1u);
            // Read committed, the version the fetch found is gone.
            EXPECT_EQ(other.Collected(), c.callers ? 1 : 0);
        }
        if (tr)
            tr->Commit();
        EXPECT_EQ(boxes_.Count(), 0u) << Text();
        const std::string n = std::to_string(c.expected);
        EXPECT_EQ(VarToStr(r.V("Name")), "Name" + n);
        EXPECT_EQ(Content(r.B("Inhalt")), "Inhalt" + n);

        // Saved with another field changed, what the other stored stays.
        r.V("Zahl") = Variant(int32_t(7));
        ASSERT_TRUE(r.UpdateInDB(&Db(), nullptr, nullptr)) << Text();
        EXPECT_EQ(Seen("select vcName_ || '|' || nZahl_ from tbRwTest_"), "Name1|7");
        EXPECT_EQ(Seen("select blInhalt_ from tbRwTest_"), "Inhalt1");
    }
}

// Changed again while it is read again: the read fails with one box that
// says what happened and what to do.
TEST_F(ReadWhileStored, ChangedAgainWhileReadAgainIsToldInWords)
{
    TRwRecord r;
    r.SetedbAkt(&facade_);
    r.ePK->vWert = Variant(key_);
    const auto tr = NewRecordTransaction(Db());
    {
        TChangeWhileRead other(
            Db(), b_, "tbRwTest_", BlobSelect(), [&](int n) { return Change(n); }, 2);
        tr->StartTransaction();
        EXPECT_FALSE(r.ReadFromDB(&Db(), tr.get()));
        EXPECT_EQ(other.Met(), 2u);
        EXPECT_EQ(other.Collected(), 2);
    }
    tr->Commit();
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(Text(),
              "Der Datensatz wurde beim Lesen gerade an einem anderen Arbeitsplatz geändert und "
              "konnte nicht gelesen werden. Bitte versuchen Sie es noch einmal.");

    // Tried again, as the box says, the read succeeds.
    boxes_.Clear();
    ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr)) << Text();
    EXPECT_EQ(Content(r.B("Inhalt")), "Inhalt2");
}

}  // namespace
