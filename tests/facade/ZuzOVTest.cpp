// The facade's version lines, event forwarders and operation frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "analysis/SignalFilter.h"
#include "holter/edcLZEKG.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcZuweiserAdr.h"
#include "support/SettingsFixture.h"
#include "support/db/TempDatabase.h"

namespace {

// Checks a facade that is never successfully connected: its fixed version lines, the component
// list from EVI, the event forwarders, and operations that cannot reach a database. Every facade
// test gets its own TZuzOV, because gtest builds a fresh fixture per test, so handlers and
// properties set in one test do not leak into the next. The second fixture leaves the facade out
// and runs the transaction bracket on a temporary database, where a separate connection counts
// what has really been committed.
class ZuzOVTest : public SettingsFixture {
protected:
    std::unique_ptr<TZuzOV> facade = MakeComponent<TZuzOV>();
};

TEST_F(ZuzOVTest, VersionIsTheComponentsOwn)
{
    // The setters accept other values, but the getters must keep answering the built-in ones.
    facade->SetasVersion("9.99.999");
    facade->SetasVersionName("Anders");
    facade->SetasDBName("x");
    EXPECT_EQ(facade->GetasVersion(), "3.10.046");
    EXPECT_EQ(facade->GetasVersionDate(), "2017-07-05");
    EXPECT_EQ(facade->GetasVersionName(), "ZuzOV");
    // Three fixed columns: the name padded to 30 characters, then version and date right-aligned
    // in 15 each, 60 in total. EVI's line lengths below build on this.
    EXPECT_EQ(facade->GetasVersionString(),
              "ZuzOV                         "
              "       3.10.046"
              "     2017-07-05");
}

TEST_F(ZuzOVTest, ConstructedFacadeHoldsADisconnectedDataModule)
{
    ASSERT_NE(facade->dmPat(), nullptr);
    TIBDatabase* db = facade->GetAktibdbQuillstore();
    ASSERT_NE(db, nullptr);
    EXPECT_FALSE(db->Connected());
    EXPECT_FALSE(facade->bAktiv());
}

TEST_F(ZuzOVTest, HolterExaminationReachesTheHostsAnalysisPartsThroughTheFacade)
{
    auto filter = MakeComponent<TSignalFilter>();
    facade->sfLZEKGTP = filter.get();
    facade->bLZEKGEStatOrgSave = true;
    TLangzeitEKG l("", facade->dmPat(), nullptr, false);
    ILZEKGHost* host = l.GetedbOwner();
    // The cast turns the facade into its interface pointer, so both sides of the comparison point
    // at the same base subobject.
    ASSERT_EQ(host, static_cast<ILZEKGHost*>(facade.get()));
    EXPECT_EQ(host->GetsfLZEKGTP(), filter.get());
    EXPECT_EQ(host->GetsfLZEKGK(), nullptr);
    EXPECT_EQ(host->GetekgaEKGAnalyse(), nullptr);
    EXPECT_TRUE(host->GetbLZEKGEStatOrgSave());
    // The two flags differ by one letter in their names; setting one and expecting the other to
    // stay false catches a mix-up between them.
    EXPECT_FALSE(host->GetbLZEKGStatOrgSave());
}

TEST_F(ZuzOVTest, EVIAddsItsLineThenTheComponentsItUsesOneLevelDeeper)
{
    facade->EVI(nullptr, 1);  // no list: nothing happens

    // Taken before the call, so that helper components left behind in the facade would show up as
    // a higher count.
    const int owned = facade->ComponentCount();
    TStringList list;
    facade->EVI(&list, 1);
    EXPECT_EQ(facade->ComponentCount(), owned);  // the temporary components are gone again
    // One line for the facade itself plus five for the components it uses.
    ASSERT_EQ(list.Count(), 6);
    EXPECT_EQ(list[0], facade->GetasVersionString());
    const char* names[] = {"EDTools", "VEvive", "BlobZip", "MyFloatSpinEdit", "HRVCalculator"};
    for (int i = 1; i < 6; ++i) {
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the line begins with this prefix.
        EXPECT_EQ(list[i].rfind(std::string("-") + names[i - 1], 0), 0u) << list[i];
        // One dash for the deeper level plus the 60 characters of the version columns.
        EXPECT_EQ(list[i].size(), 61u) << list[i];
    }

    TStringList deeper;
    facade->EVI(&deeper, 2);
    // The level sets the number of dashes: level 1 gives none, level 2 gives one, and the
    // components always stand one dash deeper than the facade.
    EXPECT_EQ(deeper[0], "-" + facade->GetasVersionString());
    EXPECT_EQ(deeper[1].rfind("--EDTools", 0), 0u);
}

TEST_F(ZuzOVTest, ForwardersWithoutHandlerLeaveReferencesAlone)
{
    // Starts as true, and the values below are nonzero, so a forwarder that resets its references
    // without a handler would be noticed.
    bool canLoad = true;
    facade->DBUntersuchungLaden("PK1", canLoad);
    EXPECT_TRUE(canLoad);
    _TRehaEinheitTyp device = 3;
    _TRehaEinheitStatus state = 5;
    std::string key = "K", name = "N";
    facade->REStatusRequest(1, device, state, key, name);
    facade->REGeraetRequest(2, device);
    EXPECT_EQ(device, 3);
    EXPECT_EQ(state, 5);
    EXPECT_EQ(key, "K");
    facade->PatRecordDeleted("P1");
    facade->DBProgress("a", "b", "c", 50);
}

TEST_F(ZuzOVTest, ForwardersFireWithTheFacadeAsSenderAndPassAnswersBack)
{
    std::string log;
    // Shared by the handlers below; each one checks that the event names the facade itself as its
    // sender.
    auto sender = [&](TObject* s) { EXPECT_EQ(s, facade.get()); };
    facade->OnDBUntersuchungLaden = [&](TObject* s, const std::string& pk, bool& can) {
        sender(s);
        log += "laden " + pk + ";";
        can = false;
    };
    // Device, state, key and name are references: what the handler writes here must arrive in the
    // caller's variables, which start as zero or empty.
    facade->OnREStatusChanged = [&](TObject* s, int place, _TRehaEinheitTyp& device,
                                    _TRehaEinheitStatus& state, std::string& key,
                                    std::string& name) {
        sender(s);
        log += "status " + std::to_string(place) + ";";
        device = 6;
        state = 9;
        key = "PAT";
        name = "Muster";
    };
    facade->OnGruppeChanged = [&](TObject* s, int runTime, std::string group) {
        sender(s);
        log += "gruppe " + std::to_string(runTime) + " " + group + ";";
    };
    facade->OnChipKarteSchreiben = [&](TObject* s, std::string name, std::string sur, unsigned ccid,
                                       int left, int top) {
        sender(s);
        log += "chip " + name + " " + sur + " " + std::to_string(ccid) + " " +
               std::to_string(left) + " " + std::to_string(top) + ";";
    };
    facade->OnPatTrKDatRecordInserted = [&](TObject* s, std::string sur) {
        sender(s);
        log += "trkdat+ " + sur + ";";
    };
    facade->OnDBProgress = [&](TObject* s, const std::string& a, const std::string& b,
                               const std::string& c, int percent) {
        sender(s);
        log += "progress " + a + b + c + std::to_string(percent) + ";";
    };

    bool canLoad = true;
    facade->DBUntersuchungLaden("U7", canLoad);
    _TRehaEinheitTyp device = 0;
    _TRehaEinheitStatus state = 0;
    std::string key, name;
    facade->REStatusChanged(4, device, state, key, name);
    facade->GruppeChanged(30, "Montag");
    facade->ChipKarteSchreiben("Muster", "S1", 4711, 10, 20);
    // Takes the same arguments as the chip card call above, so if it were routed to the wrong
    // event, the log would hold a second chip entry.
    facade->EKGZuordnen("Muster", "S1", 4711, 10, 20);  // no handler
    facade->PatTrKDatRecordInserted("S2");
    facade->PatTrKDatRecordDeleted("S2");  // no handler
    facade->DBProgress("x", "y", "z", 7);

    EXPECT_FALSE(canLoad);
    EXPECT_EQ(device, 6);
    EXPECT_EQ(state, 9);
    EXPECT_EQ(key, "PAT");
    EXPECT_EQ(name, "Muster");
    // Comparing the whole log checks at once which events fired, how often, in which order and
    // with which arguments.
    EXPECT_EQ(
        log,
        "laden U7;status 4;gruppe 30 Montag;chip Muster S1 4711 10 20;trkdat+ S2;progress xyz7;");
}

TEST_F(ZuzOVTest, OperationWhileActivationFailsGivesNeutralResultAfterOneBox)
{
    TMessageBoxRecorder boxes;
    EXPECT_EQ(facade->GetSysParInt("A", "B", "C", "D", "E", 42), 42);
    EXPECT_EQ(facade->GetSysParString("A", "B", "C", "D", "E", "vorgabe"), "vorgabe");
    // The caller owns the returned book, hence the unique_ptr.
    std::unique_ptr<TZuweiserAdressen> book(facade->LoadZuweiserAdressen());
    EXPECT_EQ(book, nullptr);                      // nothing could be read: no book
    EXPECT_EQ(boxes.Count(), 3u);                  // one per call: the failed connection's
    EXPECT_EQ(facade->GetPKNotfall(nullptr), "");  // asks without activating, quietly
    EXPECT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
    // The facade is still inactive after three failed attempts, which fits one box per call
    // instead of a single one for the first.
    EXPECT_FALSE(facade->bAktiv());
}

TEST_F(ZuzOVTest, GuardedOperationShowsPlatformErrorsAndPassesOthers)
{
    TMessageBoxRecorder boxes;
    // The explicit return type is needed: a body that only throws would be deduced as void, not
    // int.
    const int result = RunGuarded(*facade, -1, []() -> int { throw EZuzOVError("kaputt"); });
    EXPECT_EQ(result, -1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "kaputt");
    EXPECT_TRUE(boxes.Last().TaskModal());
    // An exception that is not a platform error leaves RunGuarded unchanged, and the box count
    // stays at one.
    EXPECT_THROW(RunGuarded(*facade, 0, []() -> int { throw std::runtime_error("anders"); }),
                 std::runtime_error);
    EXPECT_EQ(boxes.Count(), 1u);
}

// The default-transaction bracket on a real database.
class TransactionBracket : public ::testing::Test {
protected:
    testdb::TempDatabase db{"create table T (N integer);"};

    // Works inside the caller's transaction and never commits, so the bracket under test decides
    // whether the row stays.
    void Insert(TIBTransaction& tr, int n)
    {
        TIBSQL sql(nullptr);
        sql.SetDatabase(&db.Database());
        sql.SetTransaction(&tr);
        sql.SQL().SetText("insert into T (N) values (" + std::to_string(n) + ")");
        sql.ExecQuery();
    }
    // Counts through a second connection, which sees committed rows only; pending work in the
    // tested transaction does not count.
    int Count()
    {
        // Declared before the query, so the query is destroyed first and its connection's owner
        // after it.
        std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
        TIBDatabase* other = db.NewConnection(owner.get());
        other->Open();
        TIBSQL sql(nullptr);
        sql.SetDatabase(other);
        sql.SetTransaction(other->DefaultTransaction());
        other->DefaultTransaction()->StartTransaction();
        sql.SQL().SetText("select count(*) from T");
        sql.ExecQuery();
        const int n = sql.Fields(0)->AsInteger();
        sql.Close();
        other->DefaultTransaction()->Commit();
        return n;
    }
};

TEST_F(TransactionBracket, CommitsBeforeAndAfterSuccessRollsBackOtherwise)
{
    TIBTransaction& tr = db.Transaction();
    tr.StartTransaction();
    Insert(tr, 1);  // pending work of the host
    {
        // Row 1 is still pending here; constructing the bracket commits it, so a later rollback
        // cannot take the host's own work with it.
        TDefaultTransactionBracket bracket(&tr);
        EXPECT_EQ(Count(), 1);  // committed before the operation started
        Insert(tr, 2);
        // Marks the operation as successful, so row 2 is kept and the count rises from 1 to 2.
        bracket.Finish(true);
    }
    EXPECT_EQ(Count(), 2);
    {
        TDefaultTransactionBracket bracket(&tr);
        Insert(tr, 3);
    }  // left without success: rolled back
    EXPECT_EQ(Count(), 2);
    // Without the restart argument the transaction ends up idle, although the host had one running
    // before the first bracket.
    EXPECT_FALSE(tr.Active());
}

TEST_F(TransactionBracket, RestartKeepsARunningTransactionRunning)
{
    TIBTransaction& tr = db.Transaction();
    {
        // The second argument asks for the earlier state to be restored; the transaction was idle,
        // so it must be idle again afterwards.
        TDefaultTransactionBracket bracket(&tr, true);
        bracket.Finish(true);
    }
    EXPECT_FALSE(tr.Active());  // was not running before
    tr.StartTransaction();
    {
        TDefaultTransactionBracket bracket(&tr, true);
        // No Finish follows, so row 5 is rolled back, yet the transaction must be running again
        // once the bracket is gone.
        Insert(tr, 5);
    }
    EXPECT_TRUE(tr.Active());
    EXPECT_EQ(Count(), 0);
    // Ends the transaction that the bracket left running.
    tr.Commit();
}

}  // namespace
