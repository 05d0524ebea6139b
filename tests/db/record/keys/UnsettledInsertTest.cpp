// A record whose insert may be stored (its commit answer was lost while its
// row could not be looked up) keeps its key, marked with the database the
// key came from: inserted there again it settles by its row (a row missing
// is told once, and the insert after that stores it under its key); into
// another database it inserts under a key of that one, and the mark stays
// until its own database settles it.
#include <string>

#include "db/LostInsertCases.h"
#include "db/RecordDBSupport.h"
#include "db/record/keys/UnsettledInsert.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

using UnsettledInsert = RecordDBTest;

TEST_F(UnsettledInsert, SettlesByItsRowOnlyInTheDatabaseItsKeyCameFrom)
{
    testdb::QuillstoreDatabase zweite;
    TIBDatabase& db2 = zweite.Database();
    AddRecordTestSchema(db2);
    const struct {
        const char* was;
        bool schluesselQuelle;  // the record draws its keys; otherwise the trigger makes them
        bool zeileDa;           // the lost insert's row is in its database
        bool woanders;          // inserted into the second database, which holds a row
                                // under the key
        bool scheitert;         // that insert fails
    } faelle[] = {
        {"its database, its row there", true, true, false, false},
        {"its database, no row", true, false, false, false},
        {"another database", true, true, true, false},
        {"another database, key from the trigger", false, true, true, false},
        {"another database, the insert fails", true, true, true, true},
    };
    const auto zeile = [](TIBDatabase& db, const std::string& key) {
        return FirstValue(db,
                          "select count(*) || ' ' || coalesce(max(vcName_), '') from "
                          "tbRwTest_ where vcSurrogat_ = '" +
                              key + "'");
    };
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        const std::string name = "Satz" + std::to_string(++n);
        TRwRecord r(f.schluesselQuelle ? &KeySource() : nullptr);
        r.V("Name") = Variant(name);
        const std::string key = r.InsertIntoDBSur(&Db(), nullptr, nullptr);
        ASSERT_FALSE(key.empty());
        if (!f.zeileDa)
            Exec("delete from tbRwTest_ where vcSurrogat_ = '" + key + "'");
        // As after the lost answer.
        r.bNeu = true;
        MarkInsertUnsettled(r, key, InsertDatabase(Db()));
        if (f.woanders)
            RunStatement(
                db2,
                "insert into tbRwTest_ (vcSurrogat_, vcName_) values ('" + key + "', 'Anderer')",
                [](TIBSQL&) {});
        TIBDatabase& ziel = f.woanders ? db2 : Db();
        r.failAfterWrite = f.scheitert;
        if (!f.zeileDa) {
            // Missing: not stored, or deleted since; told, and nothing stored.
            EXPECT_EQ(r.InsertIntoDBSur(&ziel, nullptr, nullptr), "");
            ASSERT_EQ(boxes_.Count(), 1u);
            EXPECT_EQ(boxes_.Last().Text, MissingRowBox("Der Datensatz", "er", "ihn"));
            EXPECT_EQ(zeile(Db(), key), "0 ");
            EXPECT_TRUE(r.bNeu);
            EXPECT_TRUE(InsertUnsettled(r, InsertDatabase(Db())));
            boxes_.Clear();
        }
        const std::string neu = r.InsertIntoDBSur(&ziel, nullptr, nullptr);
        if (f.woanders)
            EXPECT_EQ(zeile(db2, key), "1 Anderer");
        if (f.scheitert) {
            EXPECT_EQ(neu, "");
            EXPECT_EQ(r.Key(), key);
        } else if (f.woanders) {
            EXPECT_NE(neu, key);
            EXPECT_EQ(zeile(db2, neu), "1 " + name);
        } else {
            EXPECT_EQ(neu, key);
        }
        if (f.woanders) {
            // Its own database still settles it by its row.
            EXPECT_TRUE(InsertUnsettled(r, InsertDatabase(Db())));
            boxes_.Clear();
            r.failAfterWrite = false;
            EXPECT_EQ(r.InsertIntoDBSur(&Db(), nullptr, nullptr), key);
        }
        EXPECT_EQ(zeile(Db(), key), "1 " + name);
        EXPECT_FALSE(r.bNeu);
        EXPECT_FALSE(InsertUnsettled(r));
        EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
    }
}

// A read that finds the record's row under the key of its mark, in the
// database of that mark, settles the mark: saved again there, the record is
// updated. A read of its row in another database, or of another row there,
// leaves the mark.
TEST_F(UnsettledInsert, ReadFindingTheRowSettlesOnlyThatRowsMark)
{
    testdb::QuillstoreDatabase zweite;
    TIBDatabase& db2 = zweite.Database();
    AddRecordTestSchema(db2);
    enum class Gelesen { SeineZeile, AndereDatenbank, AndereZeile };
    for (const Gelesen gelesen :
         {Gelesen::SeineZeile, Gelesen::AndereDatenbank, Gelesen::AndereZeile}) {
        SCOPED_TRACE(gelesen == Gelesen::SeineZeile        ? "its row"
                     : gelesen == Gelesen::AndereDatenbank ? "its row in another database"
                                                           : "another row");
        TRwRecord r(&KeySource());
        r.V("Name") = Variant("Gelesen");
        const std::string key = r.InsertIntoDBSur(&Db(), nullptr, nullptr);
        ASSERT_FALSE(key.empty());
        // As after the lost answer.
        r.bNeu = true;
        MarkInsertUnsettled(r, key, InsertDatabase(Db()));
        if (gelesen == Gelesen::AndereDatenbank)
            RunStatement(
                db2, "insert into tbRwTest_ (vcSurrogat_, vcName_) values ('" + key + "', 'Dort')",
                [](TIBSQL&) {});
        if (gelesen == Gelesen::AndereZeile) {
            Exec("insert into tbRwTest_ (vcSurrogat_, vcName_) values ('ANDERE', 'Andere')");
            r.ePK->vWert = Variant("ANDERE");
        }
        ASSERT_TRUE(r.ReadFromDB(gelesen == Gelesen::AndereDatenbank ? &db2 : &Db(), nullptr));
        EXPECT_FALSE(r.bNeu);
        EXPECT_EQ(InsertUnsettled(r, InsertDatabase(Db())), gelesen != Gelesen::SeineZeile);
        if (gelesen != Gelesen::SeineZeile)
            continue;
        r.V("Name") = Variant("Geändert");
        EXPECT_TRUE(r.SaveToDB(&Db(), nullptr, nullptr));
        EXPECT_EQ(Seen("select vcName_ from tbRwTest_ where vcSurrogat_ = '" + key + "'"),
                  "Geändert");
    }
    EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
}

// A stored record whose insert into another database fails keeps the key
// it had; the key drawn there went with the rollback. It is still saved
// where its key came from.
TEST_F(UnsettledInsert, StoredRecordWhoseInsertElsewhereFailsKeepsItsKey)
{
    testdb::QuillstoreDatabase zweite;
    TIBDatabase& db2 = zweite.Database();
    AddRecordTestSchema(db2);
    // Keys the first database has not issued.
    RunStatement(db2, "set generator GENSURROGAT_ to 1000000", [](TIBSQL&) {});
    TRwRecord r(&KeySource());
    r.V("Name") = Variant("Erste");
    const std::string key = r.InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    r.failAfterWrite = true;
    EXPECT_EQ(r.InsertIntoDBSur(&db2, nullptr, nullptr), "");
    EXPECT_EQ(r.Key(), key);
    EXPECT_FALSE(r.bNeu);
    EXPECT_EQ(boxes_.Count(), 1u);
    r.failAfterWrite = false;
    r.V("Name") = Variant("Geändert");
    EXPECT_TRUE(r.SaveToDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(Seen("select vcName_ from tbRwTest_ where vcSurrogat_ = '" + key + "'"), "Geändert");
}

}  // namespace
