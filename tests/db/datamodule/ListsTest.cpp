// Key procedures and selection lists of the data module on a database with
// a few patients and examinations.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "DataModuleFixtures.h"
#include "db/datamodule/ListStatements.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// Names that are easily confused or hard to quote: two cases of the same umlaut name and its "ue"
// spelling, an apostrophe, a percent sign with a near twin that lacks it, an SQL keyword, an
// umlaut at the start and a name in lower case.
const char* const kNames[] = {"Müller",   "MÜLLER", "Mueller", "O'Brien", "100% Kunz",
                              "100 Kunz", "Select", "Öztürk",  "mayer"};

class DataModuleLists : public SettingsFixture {
protected:
    // The rows are written and committed through the database's own connection before the data
    // module connects, so its transactions can see them.
    void SetUp() override
    {
        // The same literal 'NEWSUR' goes in for each patient. Tests fetch the stored key by name
        // through PatientKey and do not assume a value.
        for (const std::string& name : Names())
            Exec(db.Database(),
                 std::string("insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, vcIntID_) "
                             "values ('NEWSUR', '") +
                     Quoted(name) + "', 'Vorname', 'I-" + Quoted(name) + "')");
        // Only this patient has a last examination; for the others the column stays null. With the
        // names of a derived fixture the update matches no row and does nothing.
        Exec(db.Database(),
             "update tbPatient_ set dtLetzteUntersuchung_ = '2024-03-05 14:15:16' "
             "where vcName_ = 'mayer'");
        ASSERT_TRUE(dm().Connect(db.Path(), "", "", false, false, false, nullptr));
    }

    // Derived fixtures replace the names. This works because SetUp calls it after construction; a
    // call from the constructor would still reach this version.
    virtual std::vector<std::string> Names() const
    {
        return {std::begin(kNames), std::end(kNames)};
    }

    // Doubles apostrophes for use inside an SQL literal, so O'Brien becomes O''Brien.
    static std::string Quoted(const std::string& s)
    {
        std::string out;
        for (char c : s)
            out += c == '\'' ? std::string("''") : std::string(1, c);
        return out;
    }

    TdmPat& dm() { return facade.dm(); }

    // Reads from the first row whatever the current position is, and leaves the query at its end.
    std::vector<std::string> Column(TIBQuery& q, const char* field)
    {
        std::vector<std::string> values;
        for (q.First(); !q.Eof(); q.Next())
            values.push_back(q.FieldByName(field)->AsString());
        return values;
    }

    // Sort key 8 orders by name and first name, so the expected lists in the tests depend on the
    // order as well. The query is closed again because setting the SQL of an open list would
    // reopen it.
    std::vector<std::string> Search(uint8_t column, const std::string& text)
    {
        const uint8_t sort[] = {8, 0, 0};
        dm().SetzePatListSQL(sort, 2, true, column, text);
        dm().ibquPatList->Open();
        auto names = Column(*dm().ibquPatList, "VCNAME_");
        dm().ibquPatList->Close();
        return names;
    }

    std::string PatientKey(const std::string& name)
    {
        return Scalar(db.Database(),
                      "select vcSurrogat_ from tbPatient_ where vcName_ = '" + Quoted(name) + "'");
    }

    // Declared before the facade and so destroyed after it: the data module must be gone before
    // its database is.
    testdb::QuillstoreDatabase db;
    TestFacade facade;
    TMessageBoxRecorder boxes;
};

TEST_F(DataModuleLists, KeyProcedures)
{
    TIBTransactionGuard sys(*dm().ibtaSys);
    dm().ibspGetSur->ExecProc();
    const std::string one = dm().ibspGetSur->ParamByName("VCNEWSUR_")->AsString();
    // rfind with position 0 can match at the start only, so this checks the prefix.
    EXPECT_EQ(one.rfind("QS", 0), 0u);

    dm().ibspGetSurMul->ParamByName("NANZAHL_")->SetAsInteger(3);
    dm().ibspGetSurMul->ExecProc();
    // A set drops duplicates, so a size of 4 proves that the single key and the three from the
    // second procedure all differ.
    std::set<std::string> keys{one};
    for (const char* out : {"VCNEWSUR0_", "VCNEWSUR1_", "VCNEWSUR2_"})
        keys.insert(dm().ibspGetSurMul->ParamByName(out)->AsString());
    EXPECT_EQ(keys.size(), 4u);
    // Three keys were asked for, numbered 0 to 2, so the next output stays null.
    EXPECT_TRUE(dm().ibspGetSurMul->ParamByName("VCNEWSUR3_")->IsNull());
    sys.Commit();

    TIBTransactionGuard def(*dm().ibtaDefault);
    dm().ibspGetPatTrKDatSur->ParamByName("VCPATSUR_")->SetAsString(PatientKey("mayer"));
    dm().ibspGetPatTrKDatSur->ExecProc();
    // This patient has nothing but the row in tbPatient_, and the procedure answers that with "*".
    EXPECT_EQ(dm().ibspGetPatTrKDatSur->ParamByName("VCPATTRKDATSUR_")->AsString(), "*");
    // Procedures of the schema update are bound as well.
    EXPECT_EQ(dm().ibspGetLaktatSur->StoredProcName(), "SPGETLAKTSTSUR_");
    EXPECT_EQ(dm().ibspGetCreateEmergency->Transaction(), dm().ibtaGetCreateEmergency);
    def.Commit();
}

TEST_F(DataModuleLists, PatientListOpensSortedWithCalculatedField)
{
    TIBQuery& list = *dm().ibquPatList;
    list.Open();
    EXPECT_EQ(list.RecordCount(), 9);
    ASSERT_TRUE(list.Locate("VCNAME_", Variant(std::string("mayer"))));
    // The calculated field turns the stored timestamp into day, month, year and time; a null date
    // is shown as "---" below.
    EXPECT_EQ(list.FieldByName("ASCALCLETZTEUNTERSUCHUNG")->AsString(), "05.03.2024 14:15:16");
    ASSERT_TRUE(list.Locate("VCNAME_", Variant(std::string("Select"))));
    EXPECT_EQ(list.FieldByName("ASCALCLETZTEUNTERSUCHUNG")->AsString(), "---");

    // Rebuilding an open list reopens it in the new order.
    const uint8_t byLastExam[] = {7, 1, 0};
    dm().SetzePatListSQL(byLastExam, 2, false, scNone, "");
    ASSERT_TRUE(list.Active());
    list.First();
    // Key 7 sorts by last examination in descending order. The one patient who has a date comes
    // first and the null dates follow.
    EXPECT_EQ(list.FieldByName("VCNAME_")->AsString(), "mayer");
    EXPECT_EQ(list.FieldByName("VCHALTERNAME_")->AsString(), "mayer, Vorname");
}

TEST_F(DataModuleLists, SearchFindsExactlyTheMatchingPatients)
{
    using V = std::vector<std::string>;
    // The search is bound as MÜLLER and MüLLER and compared with upper(vcName_), so both spellings
    // with Ü match. "Mueller" does not, and the next line shows that U does not stand for Ü
    // either.
    EXPECT_EQ(Search(scName, "müller"), (V{"MÜLLER", "Müller"}));
    EXPECT_EQ(Search(scName, "MU"), (V{"Mueller"}));
    EXPECT_EQ(Search(scName, "ö"), (V{"Öztürk"}));
    EXPECT_EQ(Search(scName, "o'b"), (V{"O'Brien"}));
    // "starting with" has no wildcards, so the percent sign is an ordinary character: "100 Kunz"
    // is not found, and "%" alone finds nobody.
    EXPECT_EQ(Search(scName, "100%"), (V{"100% Kunz"}));
    EXPECT_EQ(Search(scName, "%"), V{});
    EXPECT_EQ(Search(scIntID, "i-sel"), (V{"Select"}));
    EXPECT_EQ(Search(scName, "x' or '1'='1"), V{});
    EXPECT_EQ(Search(scName, "'; delete from tbPatient_; --"), V{});
    EXPECT_EQ(Search(scName, std::string(80, 'M')), V{});
    // Longer than the search parameter holds: nothing found, no error.
    for (const std::size_t n : {8191u, 8192u, 20000u}) {
        // The lengths lie at the parameter's 8191 characters, one above and far beyond. The second
        // search adds an umlaut, so two parameters are too long at once, and the third uses
        // another column.
        EXPECT_EQ(Search(scName, std::string(n, 'M')), V{});
        EXPECT_EQ(Search(scName, "Mü" + std::string(n, 'l')), V{});
        EXPECT_EQ(Search(scExtID, std::string(n, '1')), V{});
    }
    // A failed list would show a message box, so a count of zero means that none of the searches
    // ended in an error.
    EXPECT_EQ(boxes.Count(), 0u);
    // Still all nine patients: the delete in the search text was compared as text and never
    // executed.
    EXPECT_EQ(Scalar(db.Database(), "select count(*) from tbPatient_"), "9");

    // Another language searches the text as typed.
    facade.sprache = "E";
    // Without upper-casing, the case must match: "Mü" finds Müller but not MÜLLER, and "MA" misses
    // mayer.
    EXPECT_EQ(Search(scName, "Mü"), (V{"Müller"}));
    EXPECT_EQ(Search(scName, "ma"), (V{"mayer"}));
    EXPECT_EQ(Search(scName, "MA"), V{});
}

// One umlaut gives two entries in the order of UmlautVariants, with the fully upper-cased form
// first.
TEST_F(DataModuleLists, UmlautVariantenAsList)
{
    auto list = dm().UmlautVarianten("mäuse");
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ((*list)[0], "MÄUSE");
    EXPECT_EQ((*list)[1], "MäUSE");
}

// Names as users across Europe type them, and ß, which the database's
// upper() keeps.
class DataModuleAccentedNames : public DataModuleLists {
protected:
    std::vector<std::string> Names() const override
    {
        return {"Dupré",  "Françoise", "Żółć",   "Łapiński", "Çelik",
                "Åström", "Émile",     "Müller", "Weiß"};
    }
};

// Each search must return exactly one name, which also shows that accents are not folded: a prefix
// such as "ç" finds Çelik and nothing else. For Weiß the upper-case search is written "WEIß",
// because ß has to stay as it is.
TEST_F(DataModuleAccentedNames, EachNameFoundAsStoredInEitherCaseAndByItsAccentedPrefix)
{
    struct Case {
        const char* stored;
        std::vector<const char*> searches;  // lower case, upper case, a prefix ending on the accent
    };
    const Case cases[] = {
        {"Dupré", {"dupré", "DUPRÉ", "Dupré"}}, {"Françoise", {"françoise", "FRANÇOISE", "Franç"}},
        {"Żółć", {"żółć", "ŻÓŁĆ", "żół"}},      {"Łapiński", {"łapiński", "ŁAPIŃSKI", "łapiń"}},
        {"Çelik", {"çelik", "ÇELIK", "ç"}},     {"Åström", {"åström", "ÅSTRÖM", "åströ"}},
        {"Émile", {"émile", "ÉMILE", "É"}},     {"Müller", {"müller", "MÜLLER", "mü"}},
        {"Weiß", {"weiß", "WEIß", "weiß"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Search(scName, c.stored), std::vector<std::string>{c.stored}) << c.stored;
        for (const char* text : c.searches)
            EXPECT_EQ(Search(scName, text), std::vector<std::string>{c.stored}) << text;
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

// The search text is upper-cased as the database's upper() does it, on every
// character of the planes that hold letters (umlauts included: the first
// variant has them in upper case).
TEST_F(DataModuleAccentedNames, SearchTextUpperCasedAsTheDatabaseDoes)
{
    TIBTransactionGuard guard(db.Transaction());
    TIBSQL q(nullptr);
    q.SetDatabase(&db.Database());
    q.SetTransaction(&db.Transaction());
    // The cast gives the parameter the same type as in the search statement, and rdb$database has
    // a single row, so there is exactly one result to read.
    q.SQL().SetText("select upper(cast(:t as varchar(8191))) from rdb$database");
    // Pieces of 4000 characters stay well below the 8191 the parameter can hold. The end is
    // exclusive and covers the first two planes; the last piece starts at 128032 and is cut to
    // 3040 characters by the min below.
    constexpr char32_t kPiece = 4000, kEnd = 0x20000;
    for (char32_t first = 0x20; first < kEnd; first += kPiece) {
        std::string text;
        // The surrogates are left out because they are no characters of their own and have no
        // valid UTF-8 form. There are 2048 of them, fewer than one piece holds, so no piece ends
        // up empty.
        for (char32_t c = first; c < std::min<char32_t>(first + kPiece, kEnd); ++c)
            if (c < 0xD800 || c > 0xDFFF)
                orvano_utf8::AppendUtf8(text, c);
        q.ParamByName("t")->SetAsString(text);
        q.ExecQuery();
        const std::string database = q.Fields(0)->AsString();
        q.Close();
        const std::string ours = UmlautVariants(text).at(0);
        // The first character that differs.
        for (std::size_t i = 0, j = 0; i < ours.size() && j < database.size();) {
            // Decoding moves each index on by one character. The two run separately because a
            // character may take a different number of bytes on each side.
            const char32_t x = orvano_utf8::DecodeUtf8(ours, i),
                           y = orvano_utf8::DecodeUtf8(database, j);
            if (x != y) {
                ADD_FAILURE() << std::hex << "U+" << unsigned(x) << " where the database has U+"
                              << unsigned(y);
                // One report per piece is enough; after a mismatch the two texts may be out of
                // step.
                break;
            }
        }
        // The loop stops at the end of the shorter text, so a missing or surplus tail shows up
        // only in the sizes.
        EXPECT_EQ(ours.size(), database.size()) << std::hex << "from U+" << unsigned(first);
    }
    guard.Commit();
}

// Adds three examinations of two kinds for one patient and one for another patient, which must not
// turn up in the lists or counts of the first.
class DataModuleExaminations : public DataModuleLists {
protected:
    void SetUp() override
    {
        // The patients must exist first, since PatientKey looks their keys up in the table.
        DataModuleLists::SetUp();
        patient = PatientKey("mayer");
        for (const char* kind : {"UREKG", "UBEKG", "UREKG"})
            Exec(
                db.Database(),
                "insert into tbPatEreignis_ (vcSurrogat_, vcPatSur_, vcEreignis_) values ('NEWSUR', '" +
                    patient + "', '" + kind + "')");
        Exec(
            db.Database(),
            "insert into tbPatEreignis_ (vcSurrogat_, vcPatSur_, vcEreignis_) values ('NEWSUR', '" +
                PatientKey("Select") + "', 'UREKG')");
    }

    // The patient is set before the SQL is rebuilt and counts on the rebuild to carry the
    // parameter value over into the new statement.
    void OpenUList(const std::vector<uint8_t>& sort)
    {
        dm().ibquUList->ParamByName("vcSelPatSur_")->SetAsString(patient);
        dm().SetzeUListSQL(sort.data(), int(sort.size()) - 1);
        dm().ibquUList->Open();
    }

    std::string patient;
};

TEST_F(DataModuleExaminations, ListWithoutProcedureJoinsTexts)
{
    // An older database without the list procedure.
    dm().Disconnect();
    // Done between two connects, because the data module looks for the procedure when it connects
    // and would otherwise keep building the procedure form of the list.
    Exec(db.Database(), "drop procedure SPGETUTRLIST_");
    ASSERT_TRUE(dm().Connect(db.Path(), "", "", false, false, false, nullptr));
    EXPECT_FALSE(dm().SPUTrListVorhanden());
    OpenUList({2, 1, 0, 0});
    EXPECT_EQ(dm().ibquUList->SQL()[4], "ORDER BY vcTextKurz_, e.dtCreateDatum_");
    // The short texts come from the joined table in German, and sort key 2 puts the stress test
    // ahead of the two resting ones.
    EXPECT_EQ(Column(*dm().ibquUList, "VCTEXTKURZ_"),
              (std::vector<std::string>{"Belastungs-EKG", "Ruhe-EKG", "Ruhe-EKG"}));

    dm().ibquUCount->ParamByName("vcSelPatSur_")->SetAsString(patient);
    dm().ibquUCount->Open();
    // Three, not four: the other patient's examination is not counted.
    EXPECT_EQ(dm().ibquUCount->Fields(0)->AsInteger(), 3);
    dm().ibquUCount->Close();

    facade.sprache = "";  // empty means "D"; the open list is rebuilt and reopened
    dm().SetzeUListSQL(std::vector<uint8_t>{1, 0, 0}.data(), 2);
    EXPECT_TRUE(dm().ibquUList->Active());
    // The rebuild fills the language in anew but keeps the patient that was set before.
    EXPECT_EQ(dm().ibquUList->ParamByName("vcSprache_")->AsString(), "D");
    EXPECT_EQ(dm().ibquUList->ParamByName("vcSelPatSur_")->AsString(), patient);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(DataModuleExaminations, ListFromProcedureWithAndWithoutLanguage)
{
    // The database's own procedure takes the language; an older one did not.
    Exec(db.Database(),
         "update tbPatEreignis_ set dtCreateDatum_ = '2024-01-01' where vcEreignis_ = 'UBEKG'");
    // The examination moved to the start of 2024 is now the oldest, so sorting by date puts it
    // first. Sorted by text, "Resting ECG" would come before "Stress ECG".
    EXPECT_TRUE(dm().SPUTrListVorhanden());
    EXPECT_TRUE(dm().SPUTrListSpracheVorhanden());
    facade.sprache = "E";
    OpenUList({1, 2, 3, 0});
    EXPECT_EQ(dm().ibquUList->SQL()[1], "FROM spgetutrlist_(:vcSelPatSur_, :vcSprache_)");
    EXPECT_EQ(dm().ibquUList->SQL()[4], "ORDER BY dtCreateDatum_, vcTextKurz_, bBefundet_");
    EXPECT_EQ(Column(*dm().ibquUList, "VCTEXTKURZ_"),
              (std::vector<std::string>{"Stress ECG", "Resting ECG", "Resting ECG"}));
    dm().Disconnect();  // releases the procedure for the change

    // The replacement takes the patient only but returns columns with the names the list selects.
    // The next connect must notice the missing language argument.
    Exec(db.Database(), "drop procedure SPGETUTRLIST_");
    Exec(
        db.Database(),
        "create procedure SPGETUTRLIST_ (VCSELPATSUR_ varchar(30)) returns (VCSURROGAT_ varchar(30), "
        "VCTEXTKURZ_ varchar(50), DTCREATEDATUM_ timestamp, BBEFUNDET_ smallint) as begin "
        "for select vcSurrogat_, vcEreignis_, dtCreateDatum_ from tbPatEreignis_ where vcPatSur_ = :VCSELPATSUR_ "
        "into :VCSURROGAT_, :VCTEXTKURZ_, :DTCREATEDATUM_ do suspend; end");
    ASSERT_TRUE(dm().Connect(db.Path(), "", "", false, false, false, nullptr));
    EXPECT_FALSE(dm().SPUTrListSpracheVorhanden());
    // A stand-alone statement that has the patient parameter, so that there is a value to carry
    // over when the list is rebuilt.
    dm().ibquUList->SQL().SetText("select 1 from rdb$database where 'x' = :vcSelPatSur_");
    dm().ibquUList->ParamByName("vcSelPatSur_")->SetAsString(patient);
    dm().SetzeUListSQL(std::vector<uint8_t>{2}.data(), 0);
    EXPECT_EQ(dm().ibquUList->SQL()[1], "FROM spgetutrlist_(:vcSelPatSur_)");
    // The statement has no language parameter in this form, so the rebuild must not try to fill
    // one.
    EXPECT_EQ(dm().ibquUList->Params().Find("vcSprache_"), nullptr);
    EXPECT_EQ(dm().ibquUList->ParamByName("vcSelPatSur_")->AsString(), patient);
}

TEST_F(DataModuleExaminations, ListErrorsShowBoxWithEmptyCaption)
{
    // A simple statement brings the list into the open state. Once the connection is gone, the
    // rebuild fails and has to report that in one error box instead of letting the exception out.
    dm().ibquUList->SQL().SetText(
        "select vcSurrogat_ from tbPatEreignis_ where vcPatSur_ = :vcSelPatSur_");
    dm().ibquUList->ParamByName("vcSelPatSur_")->SetAsString(patient);
    dm().ibquUList->Open();
    dm().Disconnect();
    dm().SetzeUListSQL(std::vector<uint8_t>{1}.data(), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "");
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);
    EXPECT_FALSE(dm().ibquUList->Active());

    // An open training list whose reopening fails stays closed.
    ASSERT_TRUE(dm().Connect(db.Path(), "", "", false, false, false, nullptr));
    dm().ibquTrList->ParamByName("vcSelPatSur_")->SetAsString(patient);
    dm().ibquTrList->ParamByName("vcSprache_")->SetAsString("D");
    dm().ibquTrList->Open();
    // No training rows are needed; what counts is that the list is open, because only then does
    // the rebuild try to reopen it.
    EXPECT_TRUE(dm().ibquTrList->IsEmpty());
    Exec(db.Database(), "drop trigger TRBITBUTRKDATSURCRUPD_");  // inactive, but holds the column
    // The list selects this column, so the rebuilt statement can no longer be run.
    Exec(db.Database(), "alter table tbUTrKDat_ drop vcTrainingsArt_");
    dm().SetzeTrListSQL(std::vector<uint8_t>{1, 2}.data(), 1);
    // The count includes the box from the first half of the test, so this failure adds exactly
    // one.
    EXPECT_EQ(boxes.Count(), 2u);
    EXPECT_FALSE(dm().ibquTrList->Active());
}

TEST_F(DataModuleExaminations, TrainingGroupsWithWeekdays)
{
    // Counts the rows and is mapped to a weekday in the insert: rows 0 and 1 use their own number,
    // row 2 gets 7 and row 3 gets 8, which matches the codes G0, G1, G7 and G8. The increment
    // hangs on the insert by a comma, so it belongs to the loop body.
    int day = 0;
    for (const char* code : {"G0", "G1", "G7", "G8"})
        Exec(db.Database(),
             std::string("insert into tbRTrainGruppe_ (vcSurrogat_, vcKuerzel_, nWochentag_) "
                         "values ('K") +
                 code + "', '" + code + "', " +
                 std::to_string(day == 3 ? 8 : (day == 2 ? 7 : day)) + ")"),
            ++day;
    // Sorting by code fixes the row order, so the weekday texts can be compared by position.
    const uint8_t byCode[] = {1, 0, 0};
    dm().SetzeTrGrListSQL(byCode, 2);
    dm().ibquTrGrList->Open();
    // Weekdays run from 1 for Sunday to 7 for Saturday. The values 0 and 8 lie just outside on
    // either side and are shown as "***".
    EXPECT_EQ(Column(*dm().ibquTrGrList, "VCWOCHENTAG_"),
              (std::vector<std::string>{"***", "So", "Sa", "***"}));
    dm().ibquTrGrCount->Open();
    // Groups with a weekday out of range are counted like the others.
    EXPECT_EQ(dm().ibquTrGrCount->Fields(0)->AsInteger(), 4);
}

}  // namespace
