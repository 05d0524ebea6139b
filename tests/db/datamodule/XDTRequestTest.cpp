// The xDT request: one patient's events by external ID, code and date,
// resolved to one examination or offered for a choice.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "DataModuleFixtures.h"
#include "db/datamodule/eddmPatientHooks.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// Runs TdmPat::XDTAnforderung against seeded events and pins its outcomes: one match fills patient
// key, examination key and code, no match empties both keys, and several go to the
// XDTUntersuchungsAuswahl hook for a choice. The suite shares one database, while each test
// connects a data module of its own. The tests call through Request, whose outputs start with
// marker values, so that an emptied output can be told from an untouched one.
class XDTRequest : public SettingsFixture {
protected:
    static void SetUpTestSuite()
    {
        db_ = std::make_unique<testdb::QuillstoreDatabase>();
        TIBDatabase& db = db_->Database();
        Exec(
            db,
            "insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, vcExtID_) values ('PX1', 'Muster', 'Eva', 'X-1')");
        Exec(
            db,
            "insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, vcExtID_) values ('PX2', 'Anders', 'Udo', 'X-2')");
        // UTEST3 gets no text here on purpose: its event E4 can then be counted but not listed.
        for (const char* code : {"UTEST1", "UTEST2", "RTEST"})
            Exec(
                db,
                std::string(
                    "insert into TBSTRINGSINT_ (vcSurrogat_, vcSprache_, vcKuerzel_, vcTextKurz_, vcTextLang_) "
                    "values ('NEWSUR', 'D', '") +
                    code + "', 'kurz', 'lang')");
        Event("E1", "PX1", "UTEST1", "2024-03-05 10:00:00");
        Event("E2", "PX1", "UTEST1", "2024-03-06 11:00:00");
        Event("E3", "PX1", "UTEST2", "2024-03-05 12:00:00");
        Event("E4", "PX1", "UTEST3", "2024-04-01 09:00:00");  // no language text
        Event("E5", "PX1", "RTEST", "2024-03-05 13:00:00");
        Event("E6", "PX2", "UTEST2", "2024-03-05 12:00:00");
    }
    static void TearDownTestSuite() { db_.reset(); }

    // The creation time is set by a second statement, so it replaces whatever the insert left in
    // that column. The arguments go into the SQL text as they are and must not contain a single
    // quote.
    static void Event(const char* key, const char* patient, const char* code, const char* created)
    {
        Exec(db_->Database(),
             std::string(
                 "insert into TBPATEREIGNIS_ (vcSurrogat_, vcPatSur_, vcEreignis_) values ('") +
                 key + "', '" + patient + "', '" + code + "')");
        Exec(db_->Database(), std::string("update TBPATEREIGNIS_ set dtCreateDatum_ = '") +
                                  created + "' where vcSurrogat_ = '" + key + "'");
    }

    void SetUp() override
    {
        ASSERT_TRUE(dm().Connect(db_->Path(), "", "", false, false, false, nullptr));
    }
    // The hook outlives the fixture, and the tests store lambdas in it that capture locals by
    // reference; clearing it keeps a later test from calling into a finished one.
    void TearDown() override { XDTUntersuchungsAuswahl() = {}; }

    struct Outputs {
        std::string pat = "altP", u = "altU", code = "altE";
    };
    Outputs Request(const std::string& ext, const std::string& code, const std::string& date,
                    bool ts = false)
    {
        Outputs out;
        dm().XDTAnforderung(ext, code, date, out.pat, out.u, out.code, ts);
        // Checked on each call, so the transaction must have ended after a match, a miss, a closed
        // choice and an error alike.
        EXPECT_FALSE(dm().ibtaXDT->InTransaction());
        return out;
    }

    TdmPat& dm() { return facade.dm(); }

    static std::unique_ptr<testdb::QuillstoreDatabase> db_;
    TestFacade facade;
    TMessageBoxRecorder boxes;
};
std::unique_ptr<testdb::QuillstoreDatabase> XDTRequest::db_;

TEST_F(XDTRequest, OneMatchOrNone)
{
    struct Case {
        const char* ext;
        const char* code;
        const char* date;
        // True compares the date with the full creation time, false with its day only.
        bool ts;
        const char *pat, *u, *found;
    };
    // For E1, created 2024-03-05 10:00:00, the bare day matches with ts false but not with ts
    // true, where the time has to be given too. An empty code or date does not narrow the search:
    // X-1 with only 2024-03-06 leaves E2. Quotes in the ID or code are compared as plain text, a
    // trailing blank in the code is ignored, and overlong values simply find nothing.
    const Case cases[] = {
        {"X-1", "UTEST2", "", false, "PX1", "E3", "UTEST2"},
        {"X-1", "UTEST1", "2024-03-05", false, "PX1", "E1", "UTEST1"},
        {"X-1", "UTEST1", "05.03.2024", false, "PX1", "E1", "UTEST1"},
        {"X-1", "UTEST1", "2024-03-05 10:00:00", true, "PX1", "E1", "UTEST1"},
        {"X-1", "", "2024-03-06", false, "PX1", "E2", "UTEST1"},
        {"X-1", "RTEST", "", false, "PX1", "E5", "RTEST"},
        {"X-2", "", "", false, "PX2", "E6", "UTEST2"},
        // The count finds the event, the list has no text for it: all empty.
        {"X-1", "UTEST3", "", false, "", "", ""},
        // Nothing: the keys empty, the code as it was.
        {"X-1", "UTEST1", "2024-03-05", true, "", "", "altE"},
        {"X-1", "UTEST1", "2024-03-07", false, "", "", "altE"},
        {"X-9", "", "", false, "", "", "altE"},
        {"X-1' or ''='", "", "", false, "", "", "altE"},
        {"X-1", "UTEST1' or ''='", "", false, "", "", "altE"},
        {"X-1", "UTEST2 ", "", false, "PX1", "E3", "UTEST2"},
        {"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", "", "", false, "", "", "altE"},
        {"X-1", "UTEST1UTEST1UTEST1UTEST1UTEST1UTEST1", "", false, "", "", "altE"},
    };
    for (const Case& c : cases) {
        const Outputs out = Request(c.ext, c.code, c.date, c.ts);
        EXPECT_EQ(out.pat, c.pat) << c.ext << " " << c.code << " " << c.date;
        EXPECT_EQ(out.u, c.u) << c.ext << " " << c.code << " " << c.date;
        EXPECT_EQ(out.code, c.found) << c.ext << " " << c.code << " " << c.date;
    }
    // Finding nothing is no error: not even the overlong values may raise a box.
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(XDTRequest, BadDateTextEmptiesTheKeysWithAnUncaptionedBox)
{
    // The text starts with a valid day that would find E1, but as a whole it is no date, so the
    // request has to fail instead of matching.
    const Outputs out = Request("X-1", "UTEST1", "2024-03-05' or '1'='1");
    EXPECT_EQ(out.pat, "");
    EXPECT_EQ(out.u, "");
    EXPECT_EQ(out.code, "altE");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "");
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
}

TEST_F(XDTRequest, SeveralMatchesAreChosenFromTheListedRows)
{
    std::string caption;
    int rows = 0;
    XDTUntersuchungsAuswahl() = [&](TdmPat& dm,
                                    const std::string& text) -> std::optional<TUAuswahl> {
        caption = text;
        rows = dm.dsUList.RowCount();
        const auto cell = [&](const char* field) {
            // Rows count from 0, so row 1 is the second one: E3 of 5 March 12:00, after E1 of
            // 10:00 and before E2 of 6 March.
            return VarToStr(dm.dsUList.Value(1, dm.dsUList.FieldIndex(field)));
        };
        // The examination key comes first here and the patient key second, the reverse of the
        // outputs of XDTAnforderung.
        return TUAuswahl{cell("VCSURROGAT_"), cell("VCPATSUR_"), cell("VCEREIGNIS_")};
    };
    const Outputs out = Request("X-1", "", "");
    EXPECT_EQ(caption, "XDT-Anforderung: Muster, Eva(ID: X-1)");
    // E5 is not among the three either, although RTEST has a text: it is left out when no code is
    // given, while asking for RTEST finds it.
    EXPECT_EQ(rows, 3);  // E1, E3, E2 by creation time; E4 has no text
    EXPECT_EQ(out.pat, "PX1");
    EXPECT_EQ(out.u, "E3");
    EXPECT_EQ(out.code, "UTEST2");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(XDTRequest, NoChoiceKeepsTheCallersValues)
{
    // Proves that the choice was really offered; the old values then stem from the nullopt, as a
    // request without a match would have emptied the keys.
    int shown = 0;
    XDTUntersuchungsAuswahl() = [&](TdmPat&, const std::string&) -> std::optional<TUAuswahl> {
        ++shown;
        return std::nullopt;
    };
    // E1 and E3 both fall on this day, so there is something to choose.
    Outputs out = Request("X-1", "", "2024-03-05");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(out.pat, "altP");
    EXPECT_EQ(out.u, "altU");
    EXPECT_EQ(out.code, "altE");
    // Without a dialog as if it was closed.
    XDTUntersuchungsAuswahl() = {};
    out = Request("X-1", "", "");
    EXPECT_EQ(out.pat, "altP");
    EXPECT_EQ(out.code, "altE");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(XDTRequest, DialogErrorEmptiesTheKeysAndGivesTheListBack)
{
    // The request shows its matches through the same dsUList, so the list is opened for a patient
    // first to see whether that state comes back.
    TIBQuery& list = *dm().ibquUList;
    list.ParamByName("vcSelPatSur_")->SetAsString("PX1");
    list.ParamByName("vcSprache_")->SetAsString("D");
    list.Open();
    const int listed = dm().dsUList.RowCount();
    XDTUntersuchungsAuswahl() = [](TdmPat&, const std::string&) -> std::optional<TUAuswahl> {
        throw std::runtime_error("Dialog kaputt");
    };
    const Outputs out = Request("X-1", "", "");
    EXPECT_EQ(out.pat, "");
    EXPECT_EQ(out.u, "");
    // As with a bad date, an error empties only the two keys; the code stays as passed in.
    EXPECT_EQ(out.code, "altE");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Dialog kaputt");
    EXPECT_EQ(boxes.Last().Caption, "");
    // The request's own query must be closed and the list open again with as many rows as before,
    // although the exception left the hook midway.
    EXPECT_FALSE(dm().ibquXDTPatUs->Active());
    EXPECT_TRUE(dm().dsUList.Active());
    EXPECT_EQ(dm().dsUList.RowCount(), listed);
    list.Close();
}

}  // namespace
