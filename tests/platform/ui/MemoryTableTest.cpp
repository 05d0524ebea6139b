/*
 * Checks an in-memory table with a cursor by driving it as a caller would and comparing rows,
 * states and values. Most tests start from a fixture that defines four fields and opens the table;
 * rows go in through Append, the field setters and Post, and are read back by walking from First
 * to Eof. That walk leaves the cursor on the last row, and later checks of the current row start
 * from there. Some tests hang handlers on the table, which run inside Append and Post and may post
 * or sort themselves. The last test replays pseudo-random edits against a plain vector holding the
 * expected order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/ui/MemoryTable.h"

namespace {

// A referrer-like table: key, active flag, match code (size 6), a number.
struct RefTable : ::testing::Test {
    TMemoryTable t;
    void SetUp() override
    {
        // Fields come before Open, as AddField throws on an open table. Their order gives the
        // column numbers for Cell: Surrogat is 0, Nr is 3.
        t.AddField("Surrogat", TMemFieldType::String, 30);
        t.AddField("Aktiv", TMemFieldType::Boolean).SetDisplayValues("X;");
        t.AddField("MatchCode", TMemFieldType::String, 6);
        t.AddField("Nr", TMemFieldType::Integer);
        t.Open();
    }
    void Add(const std::string& key, bool active, const std::string& match, int nr)
    {
        t.Append();
        t.FieldByName("Surrogat").SetAsString(key);
        t.FieldByName("Aktiv").SetAsBoolean(active);
        t.FieldByName("MatchCode").SetAsString(match);
        t.FieldByName("Nr").SetAsInteger(nr);
        t.Post();
    }
    // Returns the keys in the order shown, without rows a filter hides. First ends a pending
    // insert or edit, so calling this can itself change the table.
    std::vector<std::string> Keys()
    {
        std::vector<std::string> keys;
        for (t.First(); !t.Eof(); t.Next())
            keys.push_back(t.FieldByName("Surrogat").AsString());
        return keys;
    }
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(RefTable, AppendInsertEditCancelDeleteAndCursor)
{
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.RecNo(), 0);
    Add("a", true, "A", 1);
    Add("c", true, "C", 3);
    t.First();
    t.Next();  // on "c"
    t.Insert();
    EXPECT_EQ(t.RecNo(), 2);  // the new row takes the current position
    t.FieldByName("Surrogat").SetAsString("b");
    t.Post();
    EXPECT_EQ(Keys(), (V{"a", "b", "c"}));
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecNo(), 3);

    // RecNo counts from 1 and Cell from 0, so record 2 and Cell row 1 are both "b".
    t.SetRecNo(2);
    t.Edit();
    t.FieldByName("Nr").SetAsInteger(22);
    EXPECT_EQ(t.Cell(1, 3).AsInteger(), 22);  // a grid sees the pending edit
    // "b" was posted without a number, so undoing the 22 brings back null, not 0.
    t.Cancel();
    EXPECT_TRUE(t.FieldByName("Nr").IsNull());

    t.Delete();  // "b": the next row becomes current
    EXPECT_EQ(t.FieldByName("Surrogat").AsString(), "c");
    t.Delete();  // last row: the previous one becomes current
    EXPECT_EQ(t.FieldByName("Surrogat").AsString(), "a");
    EXPECT_EQ(t.RecordCount(), 1);
    t.EmptyTable();
    EXPECT_THROW(t.Delete(), EMemoryTableError);
    t.Edit();  // on an empty table: inserts
    EXPECT_EQ(t.State(), TMemTableState::Insert);
}

TEST_F(RefTable, MovingPostsModifiedRowAndDropsUntouchedInsert)
{
    Add("a", true, "A", 1);
    t.Append();
    t.Last();  // nothing typed: the new row is dropped
    EXPECT_EQ(t.RecordCount(), 1);
    t.Append();
    t.FieldByName("Surrogat").SetAsString("b");
    t.First();  // typed: posted
    EXPECT_EQ(Keys(), (V{"a", "b"}));
    EXPECT_EQ(t.State(), TMemTableState::Browse);
}

TEST_F(RefTable, FieldsConvertKeepLongerTextsAndCheckMode)
{
    EXPECT_THROW(t.FieldByName("Nr").SetAsInteger(1), EMemoryTableError);  // not editing
    // Comparing addresses shows that the lookup ignores case and returns the field itself, not a
    // copy.
    EXPECT_EQ(&t.FieldByName("matchcode"), &t.FieldByName("MatchCode"));
    EXPECT_EQ(t.FindField("fehlt"), nullptr);
    EXPECT_THROW(t.FieldByName("fehlt"), EMemoryTableError);
    EXPECT_THROW(t.AddField("Neu", TMemFieldType::String, 5), EMemoryTableError);  // open

    t.Append();
    // The size is what edits take: a longer text is kept whole.
    t.FieldByName("MatchCode").SetAsString("Müllerstraße");
    EXPECT_EQ(t.FieldByName("MatchCode").AsString(), "Müllerstraße");
    EXPECT_EQ(t.FieldByName("MatchCode").Size(), 6);
    t.FieldByName("Nr").SetAsString("42");
    EXPECT_EQ(t.FieldByName("Nr").AsInteger(), 42);
    EXPECT_THROW(t.FieldByName("Nr").SetAsString("zwölf"), EMemoryTableError);
    EXPECT_EQ(t.FieldByName("Aktiv").DisplayText(), "");  // null
    t.FieldByName("Aktiv").SetAsBoolean(true);
    EXPECT_EQ(t.FieldByName("Aktiv").DisplayText(), "X");
    // False shows the empty part after the semicolon of "X;", the same text null gives, so
    // DisplayText cannot tell the two apart.
    t.FieldByName("Aktiv").SetAsBoolean(false);
    EXPECT_EQ(t.FieldByName("Aktiv").DisplayText(), "");
    t.Post();

    TMemoryTable small;
    small.AddField("S", TMemFieldType::Smallint);
    small.Open();
    small.Append();
    // A Smallint ends at 32767; a larger value throws instead of wrapping.
    EXPECT_THROW(small.Fields(0).SetAsInteger(40000), EMemoryTableError);
    small.Close();  // closing drops the rows
    small.Open();
    EXPECT_TRUE(small.IsEmpty());
}

TEST_F(RefTable, SortKeepsCurrentRowAndOrdersNullsFirst)
{
    Add("1", true, "Beta", 2);
    Add("2", true, "Alpha", 1);
    Add("3", true, "", 1);
    // Add left "3" current, so this edit makes its match code null.
    t.Edit();
    t.FieldByName("MatchCode").Clear();
    t.Post();
    Add("4", true, "alpha", 5);
    t.Locate("Surrogat", Variant("2"));

    t.SortOnFields("MatchCode");  // case-insensitive, stable
    EXPECT_EQ(t.FieldByName("Surrogat").AsString(), "2");
    // Null comes first, then "Alpha" (2) and "alpha" (4), which tie without case and keep their
    // earlier order, then "Beta" (1).
    EXPECT_EQ(Keys(), (V{"3", "2", "4", "1"}));
    t.SortOnFields("MatchCode", false);  // case-sensitive: upper case first
    EXPECT_EQ(Keys(), (V{"3", "2", "1", "4"}));
    // The last argument turns the order round for both fields: Nr gives 5, 2, 1, 1, and in the tie
    // "Alpha" (2) now precedes null (3).
    t.SortOnFields("Nr; MatchCode", true, true);
    EXPECT_EQ(Keys(), (V{"4", "1", "2", "3"}));
    EXPECT_THROW(t.SortOnFields("Unbekannt"), EMemoryTableError);
}

TEST_F(RefTable, FilterHidesRowsWithoutChangingOrder)
{
    Add("1", true, "A", 1);
    Add("2", false, "B", 2);
    Add("3", true, "C", 3);
    t.OnFilterRecord = [](TMemoryTable& table, bool& accept) {
        accept = table.FieldByName("Aktiv").AsBoolean();
    };
    t.SetFiltered(true);
    EXPECT_EQ(Keys(), (V{"1", "3"}));
    EXPECT_EQ(t.RecordCount(), 2);
    // The search skips hidden rows, and failing leaves the cursor on "3", where Keys ended.
    EXPECT_FALSE(t.Locate("Surrogat", Variant("2")));
    // Rows appended while filtered: shown where the filter passes them, the
    // current row then; the current row stays where it hides them.
    Add("4", false, "D", 4);
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.FieldByName("Surrogat").AsString(), "3");
    Add("5", true, "E", 5);
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.FieldByName("Surrogat").AsString(), "5");
    EXPECT_EQ(Keys(), (V{"1", "3", "5"}));
    t.SetFiltered(false);
    EXPECT_EQ(Keys(), (V{"1", "2", "3", "4", "5"}));
}

TEST_F(RefTable, LocateOptions)
{
    Add("k1", true, "Abc", 10);
    Add("k2", true, "abd", 20);
    Add("k3", false, "abd", 30);
    struct Case {
        const char* fields;
        std::vector<Variant> values;
        unsigned options;
        const char* found;  // nullptr: not found
    };
    // A partial key still heeds case, so "ab" passes over "Abc" and stops at k2. With two fields
    // both must match, so the active k2 is skipped for k3. Text is converted for a number field;
    // "zwanzig" finds nothing, where SetAsString would throw.
    const Case cases[] = {
        {"MatchCode", {Variant("abc")}, 0, nullptr},
        {"MatchCode", {Variant("abc")}, TMemoryTable::loCaseInsensitive, "k1"},
        {"MatchCode", {Variant("ab")}, TMemoryTable::loPartialKey, "k2"},
        {"matchcode;Aktiv", {Variant("abd"), Variant(false)}, 0, "k3"},
        {"Nr", {Variant("20")}, 0, "k2"},
        {"Nr", {Variant("zwanzig")}, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Each search starts on k1, so a failed one must still stand there. Where k1 is the hit,
        // only the return value tells.
        t.First();
        EXPECT_EQ(t.Locate(c.fields, c.values, c.options), c.found != nullptr) << c.fields;
        EXPECT_EQ(t.FieldByName("Surrogat").AsString(), c.found ? c.found : "k1") << c.fields;
    }
    EXPECT_THROW(t.Locate("Nr;Aktiv", {Variant(1)}), EMemoryTableError);
}

TEST_F(RefTable, EventsGiveKeysAndResort)
{
    int next = 100;
    std::vector<std::string> seen;
    // Only an empty key is filled, so posting the first row again with "Z" keeps its 100.
    t.BeforePost = [&](TMemoryTable& table) {
        if (table.FieldByName("Surrogat").AsString().empty())
            table.FieldByName("Surrogat").SetAsString(std::to_string(next++));
    };
    t.AfterPost = [&](TMemoryTable& table) { table.SortOnFields("MatchCode"); };
    t.AfterInsert = [&](TMemoryTable& table) {
        // defaults of a new row, posted at once
        table.Edit();
        // RecNo is read before Post sorts: the second row is still at the end and gets 2, though
        // it then moves to the front.
        table.FieldByName("Nr").SetAsInteger(table.RecNo());
        table.Post();
    };
    t.Append();
    EXPECT_EQ(t.State(), TMemTableState::Browse);
    // AfterInsert has already posted the row, so setting more fields takes a new Edit.
    t.Edit();
    t.FieldByName("MatchCode").SetAsString("Z");
    t.Post();
    t.Append();  // second row: empty match code sorts first
    EXPECT_EQ(Keys(), (V{"101", "100"}));
    t.First();
    EXPECT_EQ(t.FieldByName("Nr").AsInteger(), 2);

    t.BeforePost = [](TMemoryTable&) { throw EMemoryTableError("abgelehnt"); };
    t.Edit();
    t.FieldByName("MatchCode").SetAsString("Q");
    EXPECT_THROW(t.Post(), EMemoryTableError);
    EXPECT_EQ(t.State(), TMemTableState::Edit);  // the edit stays open
}

// Sorting again after each post moves only the posted row; the order must be
// exactly that of a full stable sort.
TEST(MemoryTableSort, ResortAfterPostEqualsFullStableSort)
{
    TMemoryTable t;
    t.AddField("Id", TMemFieldType::Integer);
    t.AddField("Key", TMemFieldType::String, 10);
    t.Open();
    t.AfterPost = [](TMemoryTable& table) { table.SortOnFields("Key"); };
    std::vector<std::pair<int, std::string>> model;  // the expected order
    // Keys differing only in case, such as "aX" and "ax", compare equal, which gives the many ties
    // that test stability.
    auto byKey = [](const auto& a, const auto& b) { return CompareText(a.second, b.second) < 0; };
    unsigned seed = 7;
    // Unsigned overflow wraps by definition, and the shift drops the low bits, which repeat
    // soonest in such a generator.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int step = 0; step < 300; ++step) {
        const std::string key =
            std::string(1, static_cast<char>('a' + next() % 5)) + (next() % 2 ? "X" : "x");
        // The test for an empty model comes first, so the modulo below never divides by zero.
        if (model.empty() || next() % 3 != 0) {
            t.Append();
            t.Fields(0).SetAsInteger(step);
            model.emplace_back(step, key);
        } else {
            // Table and model agreed after the previous step, so one position names the same
            // record in both; row 0 is record 1.
            const int row = static_cast<int>(next() % model.size());
            t.SetRecNo(row + 1);
            t.Edit();
            model[row].second = key;
        }
        t.Fields(1).SetAsString(key);
        t.Post();
        // An edited row enters its new group from its old place: in a, b, c, changing a to "b"
        // puts it before the old b, changing c puts it after.
        std::stable_sort(model.begin(), model.end(), byKey);
        if (step % 50 == 0)
            t.SortOnFields("Key", false);  // another order in between
        if (step % 50 == 0) {
            // The case-sensitive sort put "aX" before "ax", and this stable one keeps that among
            // ties. The model cannot know the new tie order, so it is read from the table.
            t.SortOnFields("Key");
            std::vector<std::pair<int, std::string>> fresh;
            for (t.First(); !t.Eof(); t.Next())
                fresh.emplace_back(t.Fields(0).AsInteger(), t.Fields(1).AsString());
            model = fresh;  // a full re-sort of what was there
        }
        std::vector<int> got;
        for (int r = 0; r < t.RecordCount(); ++r)
            got.push_back(t.Cell(r, 0).AsInteger());
        std::vector<int> want;
        for (const auto& m : model)
            want.push_back(m.first);
        // Stops at the first difference, since later steps pick rows by positions both sides must
        // share.
        ASSERT_EQ(got, want) << "step " << step;
    }
}
