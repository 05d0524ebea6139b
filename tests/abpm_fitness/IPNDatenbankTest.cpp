// The fitness test on a current database: storing, reading, updating,
// deleting and the creator change with its four children.
#include <gtest/gtest.h>

#include "UntersuchungsTest.h"
#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcIPNParAufn.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "platform/rtl/DateTime.h"
#include "records/edcUTrDat.h"
#include "records/edcblob.h"

namespace {

// Drives TIPNTest through its database operations and checks the outcome from several sides.
// Gefuellt builds an object with recording, results, raw data and trend filled; a test stores it
// and then compares it with a second object read back by Gelesen, with direct queries through
// Seen, or with the row counts of Zeilen. The percent lists fix the progress steps each operation
// reports.
class IPNDB : public UntersuchungsTest {
protected:
    IPNDB() : UntersuchungsTest("IPN-Test") {}
    // A test with values in every child.
    std::unique_ptr<TIPNTest> Gefuellt()
    {
        auto u = Neu<TIPNTest>();
        Fill(*u->EsName("Divers"), "divers");
        TIPNAufnStruct a{};
        a.Org = {54, 82.5f, 178, 25.9f, 'M', {}, 2, 61, 130};
        a.Ed = {54, 80, 178, 25.2f, 'M', {}, 2, 60, 128};
        u->ipnParAufn->FillFields(&a);
        // This start supplies the date expected in the patient's dtLetzteUntersuchung_ after the
        // insert.
        u->ipnParAufn->EsName("UntersuchungsBeginn")->vWert = Variant(Beginn());
        TIPNAuswStruct e{};
        e.Org.Intervall = 120;
        e.Org.HFGrenzeErreicht = 1;
        e.Org.nHFMerkerAnzahl = 2;
        e.Org.HFMerker[0] = 141;
        e.Org.HFMerker[1] = 152;
        e.Org.ErschoepfungsAbbruch = 1;
        e.Org.EndeLast = 175.5f;
        e.Org.FitnessIndex = 1.0625;
        e.Org.Beurteilung = 'B';
        // Ed starts as a copy of Org and then differs in two fields, so a mix-up of the two blocks
        // would show when the bytes are compared.
        e.Ed = e.Org;
        e.Ed.Beurteilung = 0x143;
        e.Ed.nFrei2 = 17;
        u->ipnParAusw->FillFields(&e);
        Fill(*u->ipnParAusw->EsName("Befund"), "Befund");
        Fill(*u->bdRoh->EsName("Inhalt"), std::string(2000, '\x11'));
        Fill(*u->utrTrend->EsName("Pulskurve"), "puls");
        return u;
    }
    static TDateTime Beginn() { return EncodeDate(2016, 3, 12) + EncodeTime(9, 30, 0, 0); }
    std::unique_ptr<TIPNTest> Gelesen(const std::string& key, bool nurBefund = false)
    {
        return UntersuchungsTest::Gelesen<TIPNTest>(key, nurBefund);
    }
    // Gives the row counts in the order of this list. One stored test reads "1 4 1 1 1 1": one
    // event, four sub-events and one row for each child.
    std::string Zeilen()
    {
        return UntersuchungsTest::Zeilen({"tbPatEreignis_", "tbUEreignis_", "tbIPNParAufn_",
                                          "tbIPNParAusw_", "tbBlobs_", "tbUTrDat_"});
    }
    // Takes the struct's raw memory, so a comparison covers every field, and any padding between
    // them as well.
    static std::string Bytes(const TIPNAuswStruct& s)
    {
        return std::string(reinterpret_cast<const char*>(&s), sizeof s);
    }
};

// Follows one test from insert to delete. It is read twice, whole and with parameters only, and
// must leave all six tables empty at the end without a single message box.
TEST_F(IPNDB, StoresReadsAndDeletesWithTheirProgress)
{
    auto w = Gefuellt();
    const std::string key = w->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");
    EXPECT_EQ(Percents("Speichere"), (std::vector<int>{0, 5, 10, 15, 20, 35, 50, 80, 100}));
    EXPECT_EQ(Zeilen(), "1 4 1 1 1 1");
    // Five keys from one call: the children's sub-event keys follow in order.
    std::string before = key;
    // The keys are compared as text, each with the one before it, starting from the event's own
    // key. A child that got its key out of turn fails under its table's name.
    for (const char* t : {"tbIPNParAufn_", "tbIPNParAusw_", "tbBlobs_", "tbUTrDat_"}) {
        const std::string ue = Seen(std::string("select vcUEreignisSur_ from ") + t +
                                    " where vcPatEreignisSur_ = '" + key + "'");
        EXPECT_LT(before, ue) << t;
        before = ue;
    }
    EXPECT_EQ(Seen("select list(vcEreignis_) from (select vcEreignis_ from tbUEreignis_ order "
                   "by vcSurrogat_)"),
              "UIPNPARAUFN,UIPNPARAUSW,UIPNROH,UIPNTREND");
    EXPECT_EQ(
        Seen("select dtLetzteUntersuchung_ from tbPatient_ where vcSurrogat_ = '" + patient_ + "'")
            .substr(0, 10),
        "12.03.2016");

    struct Case {
        // With nurBefund the raw data and the trend are not loaded: the progress goes from 15
        // straight to 50, and their contents are expected to be empty although the rows exist.
        bool nurBefund;
        std::vector<int> percents;
    } cases[] = {{false, {0, 5, 10, 15, 20, 45, 65, 95, 100}}, {true, {0, 5, 10, 15, 50, 95, 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nurBefund ? "parameters only" : "whole");
        auto r = Gelesen(key, c.nurBefund);
        EXPECT_EQ(Percents("Lade"), c.percents);
        EXPECT_EQ(Content(*r->EsName("Divers")), "divers");
        TIPNAufnStruct a, b;
        w->ipnParAufn->FillStruct(&a);
        r->ipnParAufn->FillStruct(&b);
        // Only the first 64 bytes are compared, so a field placed after them would not be checked
        // here.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(&a), 64),
                  std::string(reinterpret_cast<char*>(&b), 64));
        TIPNAuswStruct x, y;
        w->ipnParAusw->FillStruct(&x);
        r->ipnParAusw->FillStruct(&y);
        EXPECT_EQ(y.nVersion, 3);
        // Compared through EXPECT_TRUE, so a failure does not print the raw bytes.
        EXPECT_TRUE(Bytes(x) == Bytes(y));
        EXPECT_EQ(Content(*r->ipnParAusw->EsName("Befund")), "Befund");
        EXPECT_EQ(Content(*r->bdRoh->EsName("Inhalt")).size(), c.nurBefund ? 0u : 2000u);
        EXPECT_EQ(Content(*r->utrTrend->EsName("Pulskurve")), c.nurBefund ? "" : "puls");
    }

    // The delete starts from a freshly read object, which shows that the keys from reading are
    // enough to reach the child rows.
    auto d = Gelesen(key);
    facade_.progress.clear();
    ASSERT_TRUE(d->DeleteFromDB(&Db(), static_cast<TDataSetList*>(nullptr), nullptr));
    EXPECT_EQ(Percents("Loesche"), (std::vector<int>{30, 100}));
    EXPECT_EQ(Zeilen(), "0 0 0 0 0 0");
    EXPECT_EQ(boxes_.Count(), 0u);
}

// An insert inside the caller's transaction must leave it open, so the test itself commits.
// Without a database each operation returns false, yet still reports 0 and 100, so a progress
// display is brought to its end.
TEST_F(IPNDB, ProgressWithTheCallersTransactionAndWithoutDatabase)
{
    TIBTransaction& tr = *Db().DefaultTransaction();
    if (!tr.InTransaction())
        tr.StartTransaction();
    ASSERT_FALSE(Gefuellt()->InsertIntoDBSur(&Db(), nullptr, &tr).empty());
    EXPECT_TRUE(tr.InTransaction());
    tr.Commit();
    EXPECT_EQ(Percents("Speichere"), (std::vector<int>{0, 5, 10, 15, 20, 35, 50, 80, 100}));
    auto none = Gefuellt();
    EXPECT_FALSE(none->InsertIntoDB(nullptr, nullptr, nullptr));
    EXPECT_EQ(Percents("Speichere"), (std::vector<int>{0, 100}));
    EXPECT_FALSE(none->UpdateInDB(nullptr, nullptr, nullptr));
    EXPECT_EQ(Percents("Speichere"), (std::vector<int>{0, 100}));
    EXPECT_FALSE(none->ReadFromDB(nullptr, nullptr));
    EXPECT_EQ(Percents("Lade"), (std::vector<int>{0, 100}));
}

// Straight after the insert the children hold their stored keys: an update
// reaches its three rows, and leaves the event row and the raw data alone.
TEST_F(IPNDB, UpdateWritesRecordingResultsAndTrendOnly)
{
    auto u = Gefuellt();
    const std::string key = u->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    // Insert and update report under the same text, so the insert's steps are cleared before the
    // update's are checked.
    facade_.progress.clear();
    // The event's text and the raw data are changed on purpose, although the update does not write
    // them. Reading back must give the old "divers" and the 2000 bytes.
    Fill(*u->EsName("Divers"), "geändert");
    Fill(*u->bdRoh->EsName("Inhalt"), "neu");
    u->ipnParAufn->EsName("RuheHF")->vWert = Variant(int32_t(70));
    u->ipnParAusw->EsName("ScoreEd")->vWert = Variant(int32_t(12));
    Fill(*u->utrTrend->EsName("Pulskurve"), "puls 2");
    ASSERT_TRUE(u->UpdateInDB(&Db(), nullptr, nullptr))
        << (boxes_.Count() ? boxes_.Last().Text : "");
    EXPECT_EQ(Percents("Speichere"), (std::vector<int>{0, 5, 30, 60, 90, 100}));

    auto r = Gelesen(key);
    EXPECT_EQ(Content(*r->EsName("Divers")), "divers");
    EXPECT_EQ(Content(*r->bdRoh->EsName("Inhalt")).size(), 2000u);
    EXPECT_EQ(r->ipnParAufn->EsName("RuheHF")->vWert.AsInteger(), 70);
    EXPECT_EQ(r->ipnParAusw->EsName("ScoreEd")->vWert.AsInteger(), 12);
    EXPECT_EQ(Content(*r->utrTrend->EsName("Pulskurve")), "puls 2");
}

// First all five rows must take the new creator. Then the results row is deleted, so the change
// finds nothing to update at the third object and has to report failure.
TEST_F(IPNDB, CreatorChangeAfterTheInsertReachesAllFiveRowsAndStopsAtAFailure)
{
    auto u = Gefuellt();
    ASSERT_FALSE(u->InsertIntoDBSur(&Db(), nullptr, nullptr).empty());
    const auto all = [&] {
        return std::vector<TDBObject*>{u.get(), u->ipnParAufn.get(), u->ipnParAusw.get(),
                                       u->bdRoh.get(), u->utrTrend.get()};
    };
    const char* const tables[] = {"tbPatEreignis_", "tbIPNParAufn_", "tbIPNParAusw_", "tbBlobs_",
                                  "tbUTrDat_"};
    for (TDBObject* x : all())
        x->VFName("CreateUser")->vWert = Variant("QUELLE");
    ASSERT_TRUE(u->ChangeCreateUserDate(&Db(), nullptr));
    for (const char* t : tables)
        EXPECT_EQ(Seen(std::string("select vcCreateUser_ from ") + t), "QUELLE") << t;

    Exec("delete from tbIPNParAusw_");
    for (TDBObject* x : all())
        x->VFName("CreateUser")->vWert = Variant("ZWEITE");
    EXPECT_FALSE(u->ChangeCreateUserDate(&Db(), nullptr));
    // Shows where the change stopped: the recording, handled before the gap, already has the new
    // name, while the raw data after it still has the old one.
    EXPECT_EQ(Seen("select vcCreateUser_ from tbIPNParAufn_"), "ZWEITE");
    EXPECT_EQ(Seen("select vcCreateUser_ from tbBlobs_"), "QUELLE");
}

// The overlong event text makes the trend fail, the last child in key order, when the others have
// already had their turn. Both insert methods must then leave no row behind.
TEST_F(IPNDB, FailingChildLeavesNoRow)
{
    auto u = Gefuellt();
    u->utrTrend->EsName("Ereignis")->vWert = Variant(std::string(200, 'U'));
    EXPECT_EQ(u->InsertIntoDBSur(&Db(), nullptr, nullptr), "");
    EXPECT_FALSE(u->InsertIntoDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(Zeilen(), "0 0 0 0 0 0");
    // The object must be back in its unsaved state, with the placeholder key and bNeu set; a key
    // left from the failed insert would point to a row that does not exist.
    EXPECT_EQ(VarToStr(u->ipnParAufn->ePK->vWert), "NEWSUR");
    EXPECT_TRUE(u->ipnParAufn->bNeu);
}

}  // namespace
