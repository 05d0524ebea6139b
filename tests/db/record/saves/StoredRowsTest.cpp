// The lookup after a lost commit answer: while the connection cannot be
// made again it tries again a quarter of a second later, for five seconds
// in all, on its own clock (a test clock here, so no test waits).
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "db/RecordDBSupport.h"
#include "db/TestUhr.h"
#include "db/record/saves/StoredRows.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBTransaction.h"

namespace {

using namespace std::chrono_literals;

class StoredRows : public RecordDBTest {
protected:
    // Drops the fixture's connection as a commit whose answer is lost does;
    // it cannot be made again until Erreichbar.
    void Verlieren()
    {
        auto tr = MakeComponent<TIBTransaction>();
        tr->SetDefaultDatabase(&Db());
        tr->StartTransaction();
        CommitFaultSeam() = [](const TIBTransaction&) { return TCommitFault::LostAfterCommit; };
        EXPECT_THROW(tr->Commit(), EIBCommitUnknown);
        CommitFaultSeam() = nullptr;
        ASSERT_TRUE(Db().ConnectionLost());
        Db().Params().Add("unerreichbar=1");
    }
    void Erreichbar()
    {
        if (const int i = Db().Params().IndexOfName("unerreichbar"); i >= 0)
            Db().Params().Delete(i);
    }
};

TEST_F(StoredRows, LookupTriesAgainUntilItsTimeIsOver)
{
    TSmallBlob row;
    row.EsName("Name")->vWert = Variant("da");
    ASSERT_TRUE(row.InsertIntoDB(&Db(), nullptr, nullptr));
    const std::string key = VarToStr(row.ePK->vWert);

    const struct {
        const char* was;
        int zurueckNach;  // pauses until the database is back; 0: not back
        std::optional<bool> antwort;
        int pausen;
    } faelle[] = {
        {"back at the first pause", 1, true, 1},
        {"back after four and a half seconds", 18, true, 18},
        {"back at the last pause", 20, true, 20},
        {"not back", 0, std::nullopt, 20},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        Verlieren();
        int pausen = 0;
        TTestUhr uhr([&](TTestUhr::Clock::duration) {
            if (++pausen == f.zurueckNach)
                Erreichbar();
        });
        EXPECT_EQ(AnswerIfKnown([&] { return RecordRowStored(Db(), "tbRwTest_", key); }),
                  f.antwort);
        EXPECT_EQ(uhr.Pausen(), f.pausen);
        EXPECT_EQ(uhr.Gewartet(), f.pausen * 250ms);
        Erreichbar();
    }
    // Connected, a missing row is no reason to wait.
    TTestUhr uhr;
    EXPECT_EQ(AnswerIfKnown([&] { return RecordRowStored(Db(), "tbRwTest_", "FEHLT"); }), false);
    EXPECT_EQ(uhr.Pausen(), 0);
}

}  // namespace
