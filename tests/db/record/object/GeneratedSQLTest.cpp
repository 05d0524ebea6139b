/*
 * Compares the SQL text that records generate from their table name, key, foreign keys, properties
 * and administration fields. Each statement is a string list that is filled when the record is
 * constructed; a later change to the properties shows after BuildQuerySQL has run again. Expected
 * texts are compared line by line, down to commas and trailing blanks, because separators and
 * brackets depend on which entry comes last.
 */
#include <gtest/gtest.h>

#include "db/TestRecords.h"
#include "support/SettingsFixture.h"

namespace {

class GeneratedSQLTest : public SettingsFixture {};

// A vector compares as a whole, so an extra, missing or reordered line fails the check and gtest
// prints both sides.
std::vector<std::string> Lines(const TStringList& sl)
{
    return sl.ToVector();
}

TEST_F(GeneratedSQLTest, BlobRecordStatementsAreExact)
{
    TBlobDaten r;
    const std::string W = "where vcSurrogat_ = :vcSurrogat_";
    using V = std::vector<std::string>;
    EXPECT_EQ(Lines(*r.slPKSQL), (V{"select vcSurrogat_ from tbBlobs_", W, ";"}));
    // In Firebird rdb$record_version holds the transaction that wrote the row. The case expression
    // therefore gives a null ZEILENVERSION_ for a row written by the running transaction, and the
    // writer's number for others.
    EXPECT_EQ(Lines(*r.slReadSQL),
              (V{"select tbBlobs_.*, case when rdb$record_version = current_transaction then "
                 "null else rdb$record_version end as ZEILENVERSION_ from tbBlobs_",
                 W, ";"}));
    EXPECT_EQ(Lines(*r.slDeleteSQL), (V{"delete from tbBlobs_", W, ";"}));
    // The key and the foreign keys are not assigned here, so an update leaves a row's links as
    // they were inserted.
    EXPECT_EQ(Lines(*r.slUpdateSQL),
              (V{"update tbBlobs_", "set", "vcEreignis_ = :vcEreignis_,",
                 "vcSoftwareName_ = :vcSoftwareName_,", "vcSoftwareVersion_ = :vcSoftwareVersion_,",
                 "blInhalt_ = :blInhalt_", W, ";"}));
    // Takes in just the administration fields marked bMussfeld, CreateUser and CreateDatum. This
    // list ends with the condition and has no line for the semicolon.
    EXPECT_EQ(Lines(*r.slVFUpdateSQL),
              (V{"update tbBlobs_", "set", "vcCreateUser_ = :vcCreateUser_,",
                 "dtCreateDatum_ = :dtCreateDatum_", W}));
    // Key first, then foreign keys, then properties. Both halves use the same order, so the n-th
    // column meets the n-th parameter. Administration fields do not appear. The closing bracket
    // sits on the last entry in each half.
    EXPECT_EQ(Lines(*r.slInsertSQL), (V{"insert into tbBlobs_",
                                        "(",
                                        "vcSurrogat_, ",
                                        "vcUEreignisSur_, ",
                                        "vcPatEreignisSur_, ",
                                        "vcPatSur_, ",
                                        "vcEreignis_, ",
                                        "vcSoftwareName_, ",
                                        "vcSoftwareVersion_, ",
                                        "blInhalt_)",
                                        "values (",
                                        ":vcSurrogat_, ",
                                        ":vcUEreignisSur_, ",
                                        ":vcPatEreignisSur_, ",
                                        ":vcPatSur_, ",
                                        ":vcEreignis_, ",
                                        ":vcSoftwareName_, ",
                                        ":vcSoftwareVersion_, ",
                                        ":blInhalt_ )",
                                        ";"}));
}

TEST_F(GeneratedSQLTest, NoUpdatePropertiesStayInTheInsertOnly)
{
    // Covers the first, an inner and the last property. The last is the delicate one: without
    // Inhalt, the line before it has to lose its comma.
    for (const char* flagged : {"Ereignis", "SWVersion", "Inhalt"}) {
        TBlobDaten r;
        r.EsName(flagged)->bNoUpdate = true;
        // The constructor has already built the statements without the flag, so they must be built
        // again to take it into account.
        r.BuildQuerySQL();
        const std::string column = r.EsName(flagged)->asFeldname;
        const std::string update = r.slUpdateSQL->Text();
        const std::string insert = r.slInsertSQL->Text();
        EXPECT_EQ(update.find(column), std::string::npos) << flagged;
        EXPECT_NE(insert.find(column), std::string::npos) << flagged;
        // The bare column name also occurs inside its own parameter, so the search with the colon
        // is what proves the parameter is there.
        EXPECT_NE(insert.find(":" + column), std::string::npos) << flagged;
        // The last remaining assignment carries no comma.
        const auto lines = r.slUpdateSQL->ToVector();
        // The list ends with the condition and the semicolon, which puts the last assignment at
        // size - 3. With Inhalt flagged there are 7 lines: index 4 is SWVersion without a comma,
        // index 3 is SWName with one.
        const std::string& last = lines[lines.size() - 3];
        EXPECT_NE(last.back(), ',') << flagged;
        EXPECT_EQ(lines[lines.size() - 4].back(), ',') << flagged;
    }
}

// A record with no ordinary properties and no mandatory administration fields, so both update
// statements have nothing to assign and the insert must close on a foreign key.
class ForeignKeysOnly : public TDBObject {
public:
    ForeignKeysOnly() : TDBObject(nullptr)
    {
        asTabellenname = "tbNurFK_";
        AddForeignKey(Plain("FKPatEreignis", "vcPatEreignisSur_"));
        AddForeignKey(Plain("FKPatient", "vcPatSur_"));
        // Without this, CreateUser and CreateDatum would still appear in slVFUpdateSQL.
        for (int i = 0; i < elVerwaltungsfelder->Count(); ++i)
            elVerwaltungsfelder->EigenschaftAt(i)->bMussfeld = false;
        // Comes last, because the statements reflect the table name, keys and flags as they stand
        // at this call.
        BuildQuerySQL();
    }
};

TEST_F(GeneratedSQLTest, LastForeignKeyClosesTheInsertAndEmptySetsKeepTheirFrame)
{
    ForeignKeysOnly r;
    using V = std::vector<std::string>;
    const std::string W = "where vcSurrogat_ = :vcSurrogat_";
    EXPECT_EQ(Lines(*r.slInsertSQL),
              (V{"insert into tbNurFK_", "(", "vcSurrogat_, ", "vcPatEreignisSur_, ", "vcPatSur_)",
                 "values (", ":vcSurrogat_, ", ":vcPatEreignisSur_, ", ":vcPatSur_ )", ";"}));
    EXPECT_EQ(Lines(*r.slVFUpdateSQL), (V{"update tbNurFK_", "set", W}));
    EXPECT_EQ(Lines(*r.slUpdateSQL), (V{"update tbNurFK_", "set", W, ";"}));
}

TEST_F(GeneratedSQLTest, ParameterNameDiffersFromColumn)
{
    TSmallRecord r;
    // The third argument names the parameter; it would equal the column if left empty.
    r.AddEigenschaft(Plain("Von", "dtVon_", "pVon"));
    r.BuildQuerySQL();
    const auto update = r.slUpdateSQL->ToVector();
    // Index 4 follows "update", "set" and the record's own two assignments. In the insert the
    // column is at 6, after two opening lines, the key, one foreign key and two properties;
    // "values (" at 7 then puts its parameter at 12.
    EXPECT_EQ(update[4], "dtVon_ = :pVon");
    const auto insert = r.slInsertSQL->ToVector();
    EXPECT_EQ(insert[6], "dtVon_)");
    EXPECT_EQ(insert[12], ":pVon )");
}

TEST_F(GeneratedSQLTest, StatementsAreRebuiltNotAppended)
{
    TSmallRecord r;
    // The constructor has filled the lists once already. A builder that did not clear them first
    // would double the lines on the second run.
    const std::string before = r.slInsertSQL->Text() + r.slUpdateSQL->Text() + r.slPKSQL->Text();
    r.BuildQuerySQL();
    EXPECT_EQ(r.slInsertSQL->Text() + r.slUpdateSQL->Text() + r.slPKSQL->Text(), before);
}

}  // namespace
