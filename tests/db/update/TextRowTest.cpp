/*
 * Checks how single text rows are looked up, inserted and repaired. A lookup gives the row's key
 * and reports through a flag whether the row is incomplete; TextSicherstellen acts on that,
 * returning true when it wrote something.
 */
#include "UpdateFixture.h"

namespace {

class TextRowTest : public UpdateFixture {
protected:
    void SetUp() override
    {
        UseDatabase(TStart::NewDatabase);
        update = NewUpdate();
        ASSERT_TRUE(update->UpdateConnect());
    }
    std::unique_ptr<TdmUpdate> update;
};

TEST_F(TextRowTest, EnsureInsertsMissingRowsAndChangesOnlyIncompleteOrForcedOnes)
{
    // Starts as true, so the false below shows that the lookup sets the flag even when it finds no
    // row.
    bool incomplete = true;
    EXPECT_EQ(update->TextSuchen("NEU", " ", incomplete), "");
    EXPECT_FALSE(incomplete);

    EXPECT_TRUE(update->TextSicherstellen("NEU", "D", "neuer Text", "neu", false));
    const std::string key = update->TextSuchen("NEU", "D", incomplete);
    EXPECT_FALSE(key.empty());
    EXPECT_FALSE(incomplete);

    // The row is complete and not forced, so it is left alone; the same call with force rewrites
    // it.
    EXPECT_FALSE(update->TextSicherstellen("NEU", "D", "anderer Text", "anders", false));
    EXPECT_TRUE(update->TextSicherstellen("NEU", "D", "anderer Text", "anders", true));
    // Scalar reads on a connection of its own and sees only committed data, so the module is
    // disconnected first and connected again afterwards.
    update->UpdateDisconnect();
    EXPECT_EQ(
        Scalar(
            "select VCTEXTLANG_ || '/' || VCTEXTKURZ_ from TBSTRINGSINT_ where VCKUERZEL_='NEU'"),
        "anderer Text/anders");
    ASSERT_TRUE(update->UpdateConnect());

    Exec("update TBSTRINGSINT_ set VCTEXTKURZ_ = '' where VCKUERZEL_='NEU'");
    // The same key comes back with the flag set, so the next call repairs this row without force
    // instead of adding a second one.
    EXPECT_EQ(update->TextSuchen("NEU", "D", incomplete), key);
    EXPECT_TRUE(incomplete);
    EXPECT_TRUE(update->TextSicherstellen("NEU", "D", "dritter Text", "dritt", false));
    // A blank long text is refused without a message.
    EXPECT_FALSE(update->TextEinfuegen("NEU", "D", " ", "x"));
    EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
