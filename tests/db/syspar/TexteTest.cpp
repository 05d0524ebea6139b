// Text modules and training zones: datasets on TBSYSTEM_ per language.
#include "SysParFixture.h"
#include "db/syspar/dmPatTexte.h"
#include "platform/ib/IBDataSet.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"

namespace {

// Works on a module owned by the fixture's data module, so the transactions and the zone counter
// checked below are those of dm. The helpers write in two ways: Add goes through the open dataset,
// AddZone straight into the table.
class Texte : public SysParFixture {
protected:
    void SetUp() override
    {
        SysParFixture::SetUp();
        texte = NewComponent<TdmPatTexte>(&dm);
    }

    // Appends a row through the dataset with the given fields set.
    static void Add(TIBDataSet& ds,
                    std::initializer_list<std::pair<const char*, std::string>> fields)
    {
        // The row is posted with only the named fields set. Whatever a test leaves out, such as
        // VCKEY1_, has to be filled by the module, and the tests check that in the stored row.
        ds.Append();
        for (const auto& [name, value] : fields)
            ds.FieldByName(name)->SetAsString(value);
        ds.Post();
    }

    // Writes a zone by SQL, past the dataset, so a test can have rows in place before the list is
    // opened. NINHALT_ is ten times the number: zone 9 gets 90.
    void AddZone(const std::string& sprache, int nummer)
    {
        Exec(
            "insert into TBSYSTEM_ (VCKEY1_, VCKEY2_, VCKEY3_, VCKEY4_, VCKEY5_, NINHALT_) values "
            "('TRAININGSBEREICH', '" +
            sprache + "', '" + std::to_string(nummer) + "', '*', 'HF', " +
            std::to_string(nummer * 10) + ")");
    }

    // Reads from the first row to the end in the order of the list, and leaves the dataset behind
    // its last row. A caller that edits afterwards has to position it again or append.
    std::vector<std::string> Column(TIBDataSet& ds, const char* field)
    {
        std::vector<std::string> values;
        for (ds.First(); !ds.Eof(); ds.Next())
            values.push_back(ds.FieldByName(field)->AsString());
        return values;
    }

    TdmPatTexte* texte = nullptr;
};

TEST_F(Texte, NeedsTheDataModuleAsOwner)
{
    // A plain component is refused as owner with EComponentError, since the module needs the data
    // module above it.
    TComponent other(nullptr);
    EXPECT_THROW(NewComponent<TdmPatTexte>(&other), EComponentError);
}

TEST_F(Texte, NewModuleGetsItsFixedKeysAndCanBeEditedAndDeletedInTheSameList)
{
    TIBDataSet& ds = *texte->ibdsTextBausteine;
    ASSERT_TRUE(texte->TextBausteineOeffnen("E"));
    // A surrogate of blanks counts as not set: after the post the field must hold a real key.
    Add(ds, {{"VCSURROGAT_", "  "}, {"VCKEY3_", "Gruss"}, {"BLINHALT_", "Dear colleague"}});
    const std::string key = ds.FieldByName("VCSURROGAT_")->AsString();
    EXPECT_NE(Trim(key), "");
    // The other tests insert NEWSUR as a placeholder key. The dataset has to show the key that the
    // row was really given, or the edit below would not find the row.
    EXPECT_NE(key, "NEWSUR");
    // Edited while the list is still open: the update reaches the new row.
    ds.Edit();
    ds.FieldByName("BLINHALT_")->SetAsString("Dear colleagues");
    // This value must not survive: the stored row is expected with the fixed * in VCKEY5_,
    // although the edit set something else.
    ds.FieldByName("VCKEY5_")->SetAsString("anders");
    ds.Post();
    // A second module, deleted again before the list is closed.
    Add(ds, {{"VCKEY3_", "Weg"}, {"BLINHALT_", "x"}});
    // Deletes the current row, which is the one just posted, so the first module stays.
    ds.Delete();
    ASSERT_TRUE(texte->TextBausteineSchliessen());
    EXPECT_FALSE(dm.ibtaTextBausteine->InTransaction());

    // Two rows were appended and one deleted again, which leaves one.
    EXPECT_EQ(Written(), 1);
    EXPECT_EQ(
        Scalar(
            "select VCKEY1_ || '|' || VCKEY2_ || '|' || VCKEY3_ || '|' || VCKEY4_ || '|' || VCKEY5_ "
            "from TBSYSTEM_ where VCSURROGAT_ = '" +
            key + "'"),
        "TEXTBAUSTEIN|E|Gruss|*|*");
    EXPECT_EQ(Scalar("select BLINHALT_ from TBSYSTEM_ where VCSURROGAT_ = '" + key + "'"),
              "Dear colleagues");

    ASSERT_TRUE(texte->TextBausteineOeffnen("E"));
    // Guards the delete below: the reopened list has to show exactly the one module that was
    // stored.
    ASSERT_EQ(ds.RecordCount(), 1);
    ds.Delete();
    texte->TextBausteineSchliessen();
    EXPECT_EQ(Written(), 0);
}

TEST_F(Texte, ModulesAreKeptPerLanguage)
{
    TIBDataSet& ds = *texte->ibdsTextBausteine;
    texte->TextBausteineOeffnen("D");
    // Zeta goes in before Alpha, so the order expected after reopening can only come from the
    // sorting of the list, not from the order of the inserts.
    Add(ds, {{"VCKEY3_", "Zeta"}, {"BLINHALT_", "z"}});
    Add(ds, {{"VCKEY3_", "Alpha"}, {"BLINHALT_", "a"}});
    // A language set by the caller stays.
    Add(ds, {{"VCKEY2_", "F"}, {"VCKEY3_", "Salut"}, {"BLINHALT_", "s"}});
    // The French row was posted while the German list was open. Closing and reopening makes the
    // selection run afresh, so it must be gone from D and appear under F.
    texte->TextBausteineSchliessen();
    texte->TextBausteineOeffnen("E");
    Add(ds, {{"VCKEY3_", "Hello"}, {"BLINHALT_", "h"}});
    texte->TextBausteineSchliessen();

    texte->TextBausteineOeffnen("D");
    EXPECT_EQ(Column(ds, "VCKEY3_"), (std::vector<std::string>{"Alpha", "Zeta"}));
    texte->TextBausteineSchliessen();
    texte->TextBausteineOeffnen("F");
    EXPECT_EQ(Column(ds, "VCKEY3_"), (std::vector<std::string>{"Salut"}));
    texte->TextBausteineSchliessen();
    texte->TextBausteineOeffnen("E");
    EXPECT_EQ(Column(ds, "BLINHALT_"), (std::vector<std::string>{"h"}));
    texte->TextBausteineSchliessen();
}

TEST_F(Texte, ZonesSortByNumberAndKeepTheEditorsValues)
{
    // Sorted as text these would come out as 1, 10, 9. The numbers are also inserted in falling
    // order, so neither text order nor insert order gives the expected 1, 9, 10.
    for (int n : {10, 9, 1})
        AddZone("D", n);
    ASSERT_TRUE(texte->TrainingsBereicheOeffnen("D"));
    TIBDataSet& ds = *texte->ibdsTrainingsBereiche;
    EXPECT_EQ(Column(ds, "VCKEY3_"), (std::vector<std::string>{"1", "9", "10"}));

    // Unlike a text module, a zone keeps the caller's VCKEY5_, and the number stays as typed: 02
    // is not shortened to 2. VCKEY1_, VCKEY2_ and VCKEY4_ are left for the module to fill.
    Add(ds, {{"VCKEY3_", "02"},
             {"VCKEY5_", "Puls"},
             {"VCINHALT_", "leicht"},
             {"NINHALT_", "120"},
             {"DPINHALT_", "0.5"},
             {"BLINHALT_", "b"}});
    const std::string key = ds.FieldByName("VCSURROGAT_")->AsString();
    ds.Edit();
    ds.FieldByName("NINHALT_")->SetAsString("130");
    ds.Post();
    ASSERT_TRUE(texte->TrainingsBereicheSchliessen());
    EXPECT_FALSE(dm.ibtaTrainingsBereiche->InTransaction());
    // The fields are joined without separators: TRAININGSBEREICH, D, 02, *, Puls, leicht, then 130
    // from the edit, 0.5 with its trailing zeros, and b. An unset field would turn the whole
    // result into null.
    EXPECT_EQ(
        Scalar(
            "select VCKEY1_ || VCKEY2_ || VCKEY3_ || VCKEY4_ || VCKEY5_ || VCINHALT_ || NINHALT_ "
            "|| DPINHALT_ || BLINHALT_ from TBSYSTEM_ where VCSURROGAT_ = '" +
            key + "'"),
        "TRAININGSBEREICHD02*Pulsleicht1300.5000000000000000b");
}

TEST_F(Texte, ZoneCountAndClearingStayInTheEditedLanguage)
{
    // Ten English zones against two German ones make a count or a delete that ignores the language
    // show up at once.
    for (int n = 1; n <= 10; ++n)
        AddZone("E", n);
    AddZone("D", 1);
    AddZone("D", 2);
    ASSERT_TRUE(texte->TrainingsBereicheOeffnen("D"));
    EXPECT_EQ(dm.nTrainingsBereicheAnzahl, 2);

    TIBDataSet& ds = *texte->ibdsTrainingsBereiche;
    ds.Append();
    // An appended row that is not posted yet does not count; the post below raises the counter
    // from 2 to 3.
    EXPECT_EQ(dm.nTrainingsBereicheAnzahl, 2);
    ds.FieldByName("VCKEY3_")->SetAsString("3");
    ds.Post();
    EXPECT_EQ(dm.nTrainingsBereicheAnzahl, 3);

    // Every move recounts.
    dm.nTrainingsBereicheAnzahl = -1;
    // The counter was set to -1, which no count can give, so the 3 proves that moving to the first
    // row counted again.
    ds.First();
    EXPECT_EQ(dm.nTrainingsBereicheAnzahl, 3);

    ASSERT_TRUE(texte->TrainingsBereicheLoeschen());
    // Clearing leaves the dataset open on an empty list, so it can be filled again without
    // reopening.
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(dm.nTrainingsBereicheAnzahl, 0);
    EXPECT_EQ(Count("VCKEY1_ = 'TRAININGSBEREICH' and VCKEY2_ = 'E'"), 10);
    EXPECT_EQ(Count("VCKEY2_ = 'D'"), 0);
    texte->TrainingsBereicheSchliessen();

    texte->TrainingsBereicheOeffnen("E");
    EXPECT_EQ(dm.nTrainingsBereicheAnzahl, 10);
    ds.Last();
    // Deleting one row recounts as well: 10 becomes 9.
    ds.Delete();
    EXPECT_EQ(dm.nTrainingsBereicheAnzahl, 9);
    texte->TrainingsBereicheSchliessen();
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(Texte, ZoneErrorsAreShownAndGiveFalse)
{
    dm.Disconnect();
    EXPECT_FALSE(texte->TrainingsBereicheOeffnen("D"));
    // Has to be an assertion that stops the test, because Last is read next and needs a recorded
    // box.
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    // Counting without a connection fails and must leave the last known number alone, so the 4
    // stays instead of becoming 0.
    dm.nTrainingsBereicheAnzahl = 4;
    texte->TrainingsBereicheZaehlen();
    EXPECT_EQ(dm.nTrainingsBereicheAnzahl, 4);
    // Text modules leave their errors to the caller.
    EXPECT_ANY_THROW(texte->TextBausteineOeffnen("D"));
}

}  // namespace
