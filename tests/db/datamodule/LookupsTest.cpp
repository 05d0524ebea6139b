// The data module's look-ups on a database with a few patients, chip cards,
// trainings and blood-pressure evaluations, and the destination check.
#include <gtest/gtest.h>

#include <memory>

#include "DataModuleFixtures.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// Thirty characters, stored as both IDs of P4, so this one value has to find the patient by either
// look-up.
const std::string kLang(30, 'X');

// The database is filled once for the whole suite, while each test gets a facade of its own and
// connects it in SetUp. The tests share the rows, so a test that changed them would alter what the
// others find.
class DataModuleLookups : public SettingsFixture {
protected:
    static void SetUpTestSuite()
    {
        db_ = std::make_unique<testdb::QuillstoreDatabase>();
        TIBDatabase& db = db_->Database();
        // The IDs hold quotes, a percent sign and pieces of SQL. A look-up that pasted its
        // argument into the statement, or compared with LIKE, would find the wrong patients here.
        const char* const patients[][3] = {
            {"P1", "O'Brien", "I'1"}, {"P2", "100%", "I%"}, {"P3", "' or 1=1 --", "' or ''='"},
            {"P4", "", ""},           {"P5", "A1", "Ü1"},
        };
        for (const auto& p : patients)
            Exec(
                db,
                std::string(
                    "insert into tbPatient_ (vcSurrogat_, vcName_, vcExtID_, vcIntID_) values ('") +
                    p[0] + "', 'Name', '" + Quoted(p[1]) + "', '" + Quoted(p[2]) + "')");
        // P4 was put in with empty IDs and gets the long ones here. None of the rows above keeps
        // an empty ID, which is why the look-up of "" has to find nothing.
        Exec(db, "update tbPatient_ set vcExtID_ = '" + kLang + "', vcIntID_ = '" + kLang +
                     "' where vcSurrogat_ = 'P4'");
        Exec(
            db,
            "insert into tbPatTrKDat_ (vcSurrogat_, vcPatSur_, nChipKarte_) values ('K5', 'P5', 4711)");
        Event("T1", "P5", "URTRAIN", "2024-03-05 09:30:00");
        // The training points to its event T1. The look-up by begin is expected to give that
        // event's key, not a key of this row.
        Exec(db,
             "insert into tbUTrKDat_ (vcSurrogat_, vcUEreignisSur_, vcPatEreignisSur_, vcPatSur_, "
             "dtTrainingsbeginn_) values ('NEWSUR', 'TU1', 'T1', 'P5', '2024-03-05 09:30:00')");
        // P1: two unread evaluations, the newer one unread, the newest read;
        // P2: all read.
        Evaluation("L1", "P1", "2024-01-01 08:00:00", "null");
        // L2 is the one FindLBDMNeu has to give: L1 is unread but older, and L3 is newer but read.
        Evaluation("L2", "P1", "2024-02-01 08:00:00", "0");
        Evaluation("L3", "P1", "2024-03-01 08:00:00", "1");
        // Newer than all evaluations of P1, but an event of another kind without an evaluation
        // row, so it must not be taken for a measurement.
        Event("L4", "P1", "UREKG", "2024-04-01 08:00:00");
        Evaluation("L5", "P2", "2024-01-01 08:00:00", "1");
    }
    static void TearDownTestSuite() { db_.reset(); }

    // Doubles each single quote so that the text can stand inside an SQL literal: O'Brien becomes
    // O''Brien, and ' or ''=' becomes '' or ''''=''.
    static std::string Quoted(const std::string& s)
    {
        std::string out;
        for (char c : s)
            out += c == '\'' ? std::string("''") : std::string(1, c);
        return out;
    }
    // Inserts the event first and then sets its creation time by a second statement. That one
    // finds the row by its key, so each key may be used only once.
    static void Event(const std::string& key, const std::string& patient, const std::string& code,
                      const std::string& created)
    {
        Exec(db_->Database(),
             "insert into TBPATEREIGNIS_ (vcSurrogat_, vcPatSur_, vcEreignis_) values ('" + key +
                 "', '" + patient + "', '" + code + "')");
        Exec(db_->Database(), "update TBPATEREIGNIS_ set dtCreateDatum_ = '" + created +
                                  "' where vcSurrogat_ = '" + key + "'");
    }
    // An evaluation is two rows: the ULBDM event, which carries the creation time, and the
    // evaluation row that refers to it by key. The read flag is pasted in without quotes, so
    // "null" becomes a real SQL null.
    static void Evaluation(const std::string& key, const std::string& patient,
                           const std::string& created, const std::string& read)
    {
        Event(key, patient, "ULBDM", created);
        Exec(db_->Database(),
             "insert into TBLBDMPARAUSW_ (vcSurrogat_, vcUEreignisSur_, vcPatEreignisSur_, "
             "vcPatSur_, vcEreignis_, bAusgelesen_) values ('NEWSUR', 'U" +
                 key + "', '" + key + "', '" + patient + "', 'ULBDMPARAUSW', " + read + ")");
    }

    void SetUp() override
    {
        // A failed assertion here keeps the test body from running without a connection.
        ASSERT_TRUE(dm().Connect(db_->Path(), "", "", false, false, false, nullptr));
    }

    TdmPat& dm() { return facade.dm(); }
    // Counts over the fixture's own connection, not the data module's. The table name goes into
    // the statement as it is, so pass fixed names only.
    std::string Count(const char* table)
    {
        return Scalar(db_->Database(), std::string("select count(*) from ") + table);
    }

    // Static because SetUpTestSuite runs before there is any fixture object.
    static std::unique_ptr<testdb::QuillstoreDatabase> db_;
    TestFacade facade;
    TMessageBoxRecorder boxes;
};
std::unique_ptr<testdb::QuillstoreDatabase> DataModuleLookups::db_;

// Each ID is tried on both look-ups, so an external ID must not be found as an internal one, or
// the other way round.
TEST_F(DataModuleLookups, IDsFindExactlyTheirPatientAndChangeNothing)
{
    struct Case {
        std::string id;
        const char* ext;  // the key by external ID
        const char* in;   // by internal ID
    };
    // "100" and "%" must not find "100%". Trailing blanks do not count: the thirty X with three
    // blanks still find P4. Forty X find nothing, though cut to thirty they would match P4.
    const Case cases[] = {
        {"O'Brien", "P1", ""},
        {"I'1", "", "P1"},
        {"100%", "P2", ""},
        {"100", "", ""},
        {"%", "", ""},
        {"I%", "", "P2"},
        {"' or 1=1 --", "P3", ""},
        {"' or ''='", "", "P3"},
        {"x' or '1'='1", "", ""},
        {kLang, "P4", "P4"},
        {kLang + "   ", "P4", "P4"},
        {std::string(40, 'X'), "", ""},
        {"Ü1", "", "P5"},
        {"", "", ""},
    };
    const std::string before = Count("tbPatient_");
    for (const Case& c : cases) {
        EXPECT_EQ(dm().GetPKPatientExtID(c.id), c.ext) << c.id;
        EXPECT_EQ(dm().GetPKPatientIntID(c.id), c.in) << c.id;
    }
    EXPECT_EQ(boxes.Count(), 0u);
    // A look-up must end the transaction it reads in.
    EXPECT_FALSE(dm().ibtaXDT->InTransaction());
    EXPECT_EQ(Count("tbPatient_"), before);
}

TEST_F(DataModuleLookups, ChipCardAndTrainingBegin)
{
    EXPECT_EQ(dm().GetPKPatientCCID(4711), "P5");
    EXPECT_EQ(dm().GetPKPatientCCID(4712), "");
    // The largest unsigned 32-bit number, which would be -1 if read as signed. It has to count as
    // an unknown card, without an error box.
    EXPECT_EQ(dm().GetPKPatientCCID(4294967295u), "");
    // Each new number uses one value of the generator.
    const int first = dm().GetNewCCID();
    // Only the sign and the step to the next number are checked, as the generator belongs to the
    // database the whole suite shares.
    EXPECT_GT(first, 0);
    EXPECT_EQ(dm().GetNewCCID(), first + 1);
    const TDateTime begin = EncodeDate(2024, 3, 5) + EncodeTime(9, 30, 0, 0);
    EXPECT_EQ(dm().GetPKTrainingPatBeginn("P5", begin), "T1");
    // One second after the begin is already no match.
    EXPECT_EQ(dm().GetPKTrainingPatBeginn("P5", begin + EncodeTime(0, 0, 1, 0)), "");
    EXPECT_EQ(dm().GetPKTrainingPatBeginn("P1", begin), "");
    EXPECT_EQ(boxes.Count(), 0u);
}

// With the connection gone, each of the three calls shows one box. The look-ups give an empty key,
// and GetNewCCID gives 0, which a real number never is in the test above.
TEST_F(DataModuleLookups, LookupErrorsShowAnUncaptionedBoxAndGiveNoKey)
{
    dm().Disconnect();
    EXPECT_EQ(dm().GetPKPatientExtID("O'Brien"), "");
    EXPECT_EQ(dm().GetPKPatientCCID(4711), "");
    EXPECT_EQ(dm().GetNewCCID(), 0);
    ASSERT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(boxes.Last().Caption, "");
    EXPECT_TRUE(boxes.Last().TaskModal());
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
}

TEST_F(DataModuleLookups, NewestUnreadBloodPressureMeasurement)
{
    // The old value shows that the key is overwritten, also when nothing is found.
    std::string key = "alt";
    EXPECT_TRUE(dm().FindLBDMNeu("P1", key));
    EXPECT_EQ(key, "L2");
    key = "alt";
    EXPECT_FALSE(dm().FindLBDMNeu("P2", key));
    EXPECT_EQ(key, "");
    key = "alt";
    // P5 has a training but no evaluation at all, unlike P2, whose only one is read.
    EXPECT_FALSE(dm().FindLBDMNeu("P5", key));
    EXPECT_EQ(key, "");
    EXPECT_FALSE(dm().ibtaSys->InTransaction());
    // An error gives false and an empty key, without a box.
    dm().Disconnect();
    key = "alt";
    EXPECT_FALSE(dm().FindLBDMNeu("P1", key));
    EXPECT_EQ(key, "");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DataModuleLookups, FreeDiskSpace)
{
    EXPECT_GE(dm().GetnDBDriveFreeDiscSpaceMB(), 0);
    dm().Disconnect();
    // Negative results tell the causes apart: -1 without a connection, -2 when the server function
    // is missing.
    EXPECT_EQ(dm().GetnDBDriveFreeDiscSpaceMB(), -1);
    // Without the server function (a database the update has not seen).
    testdb::QuillstoreDatabase base(testdb::Schema::BaseOnly);
    ASSERT_TRUE(dm().Connect(base.Path(), "", "", false, false, false, nullptr));
    EXPECT_EQ(dm().GetnDBDriveFreeDiscSpaceMB(), -2);
    // The local database goes away before the facade does, so the module lets go of it first.
    dm().Disconnect();
    EXPECT_EQ(boxes.Count(), 0u);
}

// The destination check on a second database.
class DestinationCheck : public SettingsFixture {
protected:
    void SetUp() override
    {
        Exec(
            dest.Database(),
            "insert into tbPatient_ (vcSurrogat_, vcName_, vcExtID_) values ('D1', 'Ziel', 'F-1')");
        Exec(
            dest.Database(),
            "insert into TBPATEREIGNIS_ (vcSurrogat_, vcPatSur_, vcEreignis_) values ('E1', 'D1', 'UREKG')");
        // No where clause is needed, as E1 is the only event put in. The fraction .1230 is 123
        // milliseconds, the value the test passes to EncodeTime.
        Exec(dest.Database(),
             "update TBPATEREIGNIS_ set dtCreateDatum_ = '2024-03-05 10:00:00.1230'");
        ASSERT_TRUE(facade.dm().ConnectDest(dest.Path(), "", "", false));
    }
    // Declared before the facade, so it is destroyed after the module that is connected to it.
    testdb::QuillstoreDatabase dest;
    TestFacade facade;
    TMessageBoxRecorder boxes;
};

// Patient, event code and creation time must all match. One millisecond more, or the day without
// its time, is already another examination.
TEST_F(DestinationCheck, MatchesTheExactCreationTimeOnly)
{
    TdmPat& dm = facade.dm();
    const TDateTime created = EncodeDate(2024, 3, 5) + EncodeTime(10, 0, 0, 123);
    EXPECT_TRUE(dm.UntersuchungSchonDrin("F-1", "UREKG", created));
    EXPECT_FALSE(dm.UntersuchungSchonDrin("F-1", "UREKG", created + EncodeTime(0, 0, 0, 1)));
    EXPECT_FALSE(dm.UntersuchungSchonDrin("F-1", "UREKG", EncodeDate(2024, 3, 5)));
    EXPECT_FALSE(dm.UntersuchungSchonDrin("F-1", "UBEKG", created));
    EXPECT_FALSE(dm.UntersuchungSchonDrin("F-2", "UREKG", created));
    EXPECT_FALSE(dm.UntersuchungSchonDrin("F-1' or ''='", "UREKG", created));
    EXPECT_FALSE(dm.UntersuchungSchonDrin(std::string(40, 'F'), "UREKG", created));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_FALSE(dm.ibtaUntersuchungSchonDrin->InTransaction());
    // Both functions ask the same question, but this one can also answer that it does not know.
    EXPECT_EQ(dm.PruefeUntersuchungSchonDrin("F-1", "UREKG", created), std::optional<bool>(true));
    EXPECT_EQ(dm.PruefeUntersuchungSchonDrin("F-2", "UREKG", created), std::optional<bool>(false));

    dm.DisconnectDest();
    // After an error the plain function gives false, just as for an examination that is not there.
    // Only the optional result, empty here, shows the difference. Each call shows one box.
    EXPECT_FALSE(dm.UntersuchungSchonDrin("F-1", "UREKG", created));
    EXPECT_EQ(dm.PruefeUntersuchungSchonDrin("F-1", "UREKG", created), std::nullopt);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
}

}  // namespace
