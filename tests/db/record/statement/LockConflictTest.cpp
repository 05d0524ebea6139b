/*
 * Checks that a write meeting another transaction's lock is repeated, how often, and what is left
 * when it gives up. A Holder on a second connection changes a row and keeps its transaction open
 * while the record under test writes over the fixture's own connection. An update is repeated as a
 * whole attempt, with its before-write step, while an insert repeats only its statement. The last
 * test drives the retry loop alone, without a database.
 */
#include <chrono>
#include <thread>

#include "db/RecordDBSupport.h"
#include "db/record/statement/LockConflictRetry.h"
#include "platform/ib/IBError.h"

namespace {

class LockConflictTest : public RecordDBTest {
protected:
    LockConflictTest()
    {
        TSmallBlob w;
        w.EsName("Name")->vWert = Variant("alt");
        // EXPECT is used because ASSERT macros return from the function and are not allowed in a
        // constructor.
        EXPECT_TRUE(w.InsertIntoDB(&Db(), nullptr, nullptr));
        key_ = VarToStr(w.ePK->vWert);
    }
    std::string Where() const { return " where vcSurrogat_ = '" + key_ + "'"; }

    std::string key_;
};

// A record read before meets the lock where its update reads the row.
TEST_F(LockConflictTest, UpdateRetriesUntilTheHolderCommitsOrTheRetriesRunOut)
{
    // The first run is not a retry, so 15 retries allow 16 attempts: a commit during the 16th
    // still succeeds, and with 0 retries there is a single attempt.
    const struct {
        int retries;
        int holderCommitsAt;  // attempt during which the holder commits; 0: never
        int attempts;
        bool ok;
    } cases[] = {
        {15, 4, 4, true},
        {15, 16, 16, true},
        {15, 0, 16, false},
        {0, 0, 1, false},
    };
    for (const bool read : {false, true})
        for (const auto& c : cases) {
            // Packs both numbers into one label: 15 retries with a commit at attempt 4 reads 1504.
            SCOPED_TRACE(std::string(read ? "read, " : "key by hand, ") +
                         std::to_string(c.retries * 100 + c.holderCommitsAt));
            boxes_.Clear();
            Exec("update tbRwTest_ set nZahl_ = 0" + Where());
            TRwRecord r;
            r.ePK->vWert = Variant(key_);
            // Tells the record that its row exists, since in the variant with the key set by hand
            // it has not read the row.
            r.bNeu = false;
            if (read)
                ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr));
            else
                r.V("Zahl") = Variant(int32_t(0));
            Holder holder(OtherConnection());
            holder.Run("update tbRwTest_ set nZahl_ = 99" + Where());

            r.nLockConflictRetries = c.retries;
            EXPECT_EQ(r.nLockConflictRetrySleep, 10);
            r.V("Name") = Variant("neu");
            // Runs in each attempt before its update, so a commit in attempt 4 frees the row in
            // time for that same attempt.
            r.onBeforeWrite = [&](int attempt) {
                if (attempt == c.holderCommitsAt)
                    holder.Commit();
            };
            EXPECT_EQ(r.UpdateInDB(&Db(), nullptr, nullptr), c.ok);
            EXPECT_EQ(r.beforeWrite, c.attempts);
            if (c.ok) {
                EXPECT_EQ(boxes_.Count(), 0u);
                EXPECT_EQ(Seen("select vcName_ from tbRwTest_" + Where()), "neu");
                // Read before, the record keeps the holder's change.
                EXPECT_EQ(Seen("select nZahl_ from tbRwTest_" + Where()), read ? "99" : "0");
            } else {
                ASSERT_EQ(boxes_.Count(), 1u);
                EXPECT_EQ(boxes_.Last().Text,
                          "Der Datensatz wird gerade an einem anderen Arbeitsplatz geändert. "
                          "Bitte versuchen Sie es später noch einmal.");
                // Drops the holder's 99 as well; the 0 then shows that neither side's change was
                // kept.
                holder.Rollback();
                EXPECT_EQ(Seen("select nZahl_ from tbRwTest_" + Where()), "0");
            }
        }
}

TEST_F(LockConflictTest, InsertRetriesItsStatementUntilTheLockIsGoneOrAfterSixteenRuns)
{
    for (const bool holderCommits : {true, false}) {
        SCOPED_TRACE(holderCommits);
        boxes_.Clear();
        // Counts the runs of the insert. A generator is not rolled back with a transaction, so
        // failed runs stay counted.
        Exec("set generator genRwVersuche_ to 0");
        Holder holder(OtherConnection());
        holder.Run("update tbRwSperre_ set n = n + 1");
        TRwRecord r;
        r.V("Name") = Variant("sperre");
        std::thread release;
        if (holderCommits) {
            // The holder commits once the statement has met its lock twice;
            // enough runs for that on a loaded machine.
            r.nLockConflictRetries = 3000;
            // The thread watches over a connection of its own, apart from those used by the insert
            // and the holder.
            TIBDatabase& watch = OtherConnection();
            release = std::thread([&] {
                // After 20 seconds the thread commits even if the count was not reached, so the
                // join below cannot wait forever.
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (std::stoi(FirstValue(
                           watch, "select gen_id(genRwVersuche_, 0) from rdb$database")) < 2 &&
                       std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                holder.Commit();
            });
        }
        const std::string key = r.InsertIntoDBSur(&Db(), nullptr, nullptr);
        // Joined before the count is read and before the objects the thread refers to go out of
        // scope.
        if (release.joinable())
            release.join();
        const int runs = std::stoi(Seen("select gen_id(genRwVersuche_, 0) from rdb$database"));
        EXPECT_EQ(r.beforeWrite, 1);  // only the statement is repeated
        if (holderCommits) {
            EXPECT_FALSE(key.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");
            EXPECT_GT(runs, 1);
            EXPECT_EQ(Seen("select vcName_ from tbRwTest_ where vcSurrogat_ = '" + key + "'"),
                      "sperre");
        } else {
            EXPECT_EQ(key, "");
            // The first run and the retries a record has by default, as none are set in this case.
            EXPECT_EQ(runs, 16);
            ASSERT_EQ(boxes_.Count(), 1u);
            // The record still counts as new after the failure, since no row was stored.
            EXPECT_TRUE(r.bNeu);
            holder.Rollback();
        }
    }
    // Only the pass in which the holder committed left a row; the sixteen failed runs left none.
    EXPECT_EQ(Seen("select count(*) from tbRwTest_ where vcName_ = 'sperre'"), "1");
}

TEST(LockConflictRetry, OnlyLockConflictsAreRetried)
{
    int runs = 0;
    const auto failWith = [&](int sqlCode) {
        // The code is captured by value because the parameter is gone when the returned function
        // runs; the counter is shared by reference.
        return [&runs, sqlCode] {
            ++runs;
            throw EIBError("fehlgeschlagen", sqlCode);
        };
    };
    // Three retries after the first run make four runs, then the last error reaches the caller.
    EXPECT_THROW(RunWithLockConflictRetry(0, 3, failWith(-901)), EIBError);
    EXPECT_EQ(runs, 4);
    runs = 0;
    // An error with another code is passed on after the first run, since repeating would not help.
    EXPECT_THROW(RunWithLockConflictRetry(0, 3, failWith(-803)), EIBError);
    EXPECT_EQ(runs, 1);
    runs = 0;
    int cleanups = 0;
    RunWithLockConflictRetry(
        0, 3,
        [&] {
            if (++runs < 3)
                throw EIBError("gesperrt", -901);
        },
        [&] { ++cleanups; });
    EXPECT_EQ(runs, 3);
    // The clean-up runs after each failed run that is repeated, not after the successful one:
    // three runs, two clean-ups.
    EXPECT_EQ(cleanups, 2);
}

}  // namespace
