// Statements of the selection lists and the umlaut variants of a search,
// built without a database.
#include <gtest/gtest.h>

#include "db/datamodule/ListStatements.h"

namespace {

// The keys are handed over as a pointer and the index of the last element, so three keys are
// passed with 2.
struct OrderCase {
    TSortedList list;
    std::vector<uint8_t> keys;
    const char* expected;
};

// Keys are turned into columns in the order given, and a key means something different in each
// list: 3 is the birth date column for patients but weekday and start time for training groups.
// Zero and keys the list does not know are skipped, so {11, 255, 6} leaves only vcExtID_. A
// repeated key adds its column once. Key 8 for patients adds two columns as a unit: after it, 1
// and 2 add nothing, but after 1 it still adds both, which names vcName_ twice.
TEST(ListStatements, OrderByFromSortKeys)
{
    const OrderCase cases[] = {
        {TSortedList::Examination,
         {1, 2, 3, 0},
         "ORDER BY dtCreateDatum_, vcTextKurz_, bBefundet_"},
        {TSortedList::ExaminationJoin,
         {1, 4, 5},
         "ORDER BY e.dtCreateDatum_, bPathologisch_, bxDTExp_"},
        {TSortedList::Patient, {8, 1, 2}, "ORDER BY vcName_, vcVorname_"},
        {TSortedList::Patient, {1, 8}, "ORDER BY vcName_, vcName_, vcVorname_"},
        {TSortedList::Patient, {3, 3, 3}, "ORDER BY dtGebDatum_"},
        {TSortedList::Patient,
         {7, 9, 10},
         "ORDER BY dtLetzteUntersuchung_ DESCENDING, vcGebName_, vcGeburtsOrt_"},
        {TSortedList::Patient, {0, 0, 0}, ""},
        {TSortedList::Patient, {11, 255, 6}, "ORDER BY vcExtID_"},
        {TSortedList::Examination, {6, 0, 0}, ""},
        {TSortedList::Training, {1, 2, 3}, "ORDER BY e.dtCreateDatum_, s.vcTextKurz_"},
        {TSortedList::TrainingGroup,
         {3, 1, 2},
         "ORDER BY nWochentag_, tStartZeit_, vcKuerzel_, vcName_"},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(OrderByLine(c.list, c.keys.data(), int(c.keys.size()) - 1), c.expected)
            << c.expected;
    const uint8_t one[] = {1};
    // A last index of -1 means no keys at all, so the array must not be read even though it holds
    // a valid key.
    EXPECT_EQ(OrderByLine(TSortedList::Patient, one, -1), "");
}

// Each umlaut doubles the number of variants, one in "müller" giving 2 and three in "äöü" giving
// 8. The first variant has them all in upper case.
TEST(ListStatements, UmlautVariants)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(UmlautVariants("meier"), V{"MEIER"});
    EXPECT_EQ(UmlautVariants("müller"), (V{"MÜLLER", "MüLLER"}));
    EXPECT_EQ(UmlautVariants("Öl"), (V{"ÖL", "öL"}));
    // Bit i of the variant number puts umlaut i in lower case.
    EXPECT_EQ(UmlautVariants("äöü"), (V{"ÄÖÜ", "äÖÜ", "ÄöÜ", "äöÜ", "ÄÖü", "äÖü", "Äöü", "äöü"}));
    EXPECT_EQ(UmlautVariants("schöß").size(), 2u);  // ß is no umlaut
    // Every other letter in upper case, as the database's upper() has it; ß stays.
    EXPECT_EQ(UmlautVariants("żółć-müller ß"), (V{"ŻÓŁĆ-MÜLLER ß", "ŻÓŁĆ-MüLLER ß"}));
    EXPECT_EQ(UmlautVariants("dupré"), V{"DUPRÉ"});
    // From nine umlauts on: two variants, the others as typed.
    EXPECT_EQ(UmlautVariants("üÜüÜüÜüÜü"), (V{"üÜüÜüÜüÜü", "ÜÜüÜüÜüÜü"}));
    EXPECT_EQ(UmlautVariants("öäü-öäü-öäü").size(), 2u);
    // Eight umlauts are the most that are expanded in full: 2 to the power of 8 is 256.
    EXPECT_EQ(UmlautVariants("öäü-öäü-öä").size(), 256u);
}

// Each umlaut variant becomes its own condition with its own numbered parameter, joined by "or".
// The search text itself appears only among the parameters.
TEST(ListStatements, PatientSearchIsBound)
{
    const uint8_t sort[] = {8, 0, 0};
    TListStatement st = PatListStatement(sort, 2, true, scName, "müller", "D");
    ASSERT_EQ(st.lines.size(), 4u);
    EXPECT_EQ(st.lines[1], "FROM tbPatient_");
    EXPECT_EQ(
        st.lines[2],
        "where upper(vcName_ ) starting with cast(:vcSuche0_ as varchar(8191)) or upper(vcName_ ) starting "
        "with cast(:vcSuche1_ as varchar(8191))");
    EXPECT_EQ(st.lines[3], "ORDER BY vcName_, vcVorname_");
    EXPECT_EQ(st.params, (decltype(st.params){{"vcSuche0_", "MÜLLER"}, {"vcSuche1_", "MüLLER"}}));

    st = PatListStatement(sort, 2, true, scIntID, "x' or '1'='1", "");
    EXPECT_EQ(st.lines[2],
              "where upper(vcIntID_ ) starting with cast(:vcSuche0_ as varchar(8191))");
    // The quotes are upper-cased along with the rest and stay plain data in the parameter.
    EXPECT_EQ(st.params.at(0).second, "X' OR '1'='1");

    // With language "E" the text is bound as typed and the column is compared without upper(), so
    // no variants are needed.
    st = PatListStatement(sort, 2, true, scExtID, "ab", "E");
    EXPECT_EQ(st.lines[2], "where vcExtID_  starting with cast(:vcSuche0_ as varchar(8191))");
    EXPECT_EQ(st.params.at(0).second, "ab");

    using NoSearch = std::tuple<bool, uint8_t, const char*>;
    // Four ways to get no search: filter off, no column, empty text, and a column number that
    // cannot be searched. The condition line then stays as an empty line, which keeps ORDER BY at
    // index 3.
    for (const auto& [filter, column, text] :
         {NoSearch{false, scName, "a"}, NoSearch{true, scNone, "a"}, NoSearch{true, scName, ""},
          NoSearch{true, 2, "a"}}) {
        st = PatListStatement(sort, 2, filter, column, text, "D");
        EXPECT_EQ(st.lines[2], "");
        EXPECT_TRUE(st.params.empty());
    }
}

TEST(ListStatements, ExaminationListSources)
{
    const uint8_t sort[] = {1, 2, 3, 0};
    auto lines = UListLines(sort, 3, true, true);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "FROM spgetutrlist_(:vcSelPatSur_, :vcSprache_)");
    EXPECT_EQ(lines[2] + lines[3], "");
    EXPECT_EQ(lines[4], "ORDER BY dtCreateDatum_, vcTextKurz_, bBefundet_");
    EXPECT_EQ(UListLines(sort, 3, true, false)[1], "FROM spgetutrlist_(:vcSelPatSur_)");
    lines = UListLines(sort, 3, false, true);
    EXPECT_EQ(lines[3], "AND e.vcPatSur_ = :vcSelPatSur_ and s.vcSprache_=:vcSprache_");
    EXPECT_EQ(lines[4], "ORDER BY e.dtCreateDatum_, vcTextKurz_, bBefundet_");
    EXPECT_EQ(TrListLines(sort, 3).back(), "ORDER BY e.dtCreateDatum_, s.vcTextKurz_");
    EXPECT_EQ(TrGrListLines(sort, 3).back(),
              "ORDER BY vcKuerzel_, vcName_, nWochentag_, tStartZeit_");
}

}  // namespace
