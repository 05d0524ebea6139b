/*
 * Runs a record's insert, update, save, read, delete and key operations against a database table
 * and checks the rows, the record's own state and the error boxes afterwards. An operation gets
 * either a null transaction, and then starts and ends one itself, or a transaction of the
 * caller's, which it leaves open. Results are read back through Seen and NameSeen, which see only
 * committed rows, so an empty answer can prove that a write is still pending or was rolled back.
 * The boxes collected in boxes_ add up during a test, so a later count includes the earlier
 * failures unless the test clears them.
 */
#include <cstring>

#include "db/RecordDBSupport.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBQuery.h"

namespace {

// Adds to RecordDBTest a stored row to work on, a look at the committed name and a started
// transaction that plays the caller's part.
class RecordTransactionTest : public RecordDBTest {
protected:
    // Inserts with a null transaction, so the row is committed when the key is returned. The key
    // is read from the record after the insert, because the record has no key source and learns
    // its key only then.
    std::string Stored(const std::string& name = "")
    {
        TSmallBlob w;
        w.EsName("Name")->vWert = Variant(name);
        EXPECT_TRUE(w.InsertIntoDB(&Db(), nullptr, nullptr));
        return VarToStr(w.ePK->vWert);
    }
    // Gives "" when no committed row has the key, but also when the row's name is empty. A test
    // that wants to prove a row is absent must therefore store a name that is not empty.
    std::string NameSeen(const std::string& key)
    {
        return Seen("select vcName_ from tbRwTest_ where vcSurrogat_ = '" + key + "'");
    }
    // A transaction of the caller's on the fixture's connection, started.
    TIBTransaction& CallerTransaction()
    {
        // A second call replaces the transaction, so a reference returned earlier is no longer
        // valid after it.
        caller_ = NewRecordTransactionForTest();
        caller_->StartTransaction();
        return *caller_;
    }
    std::unique_ptr<TIBTransaction> NewRecordTransactionForTest()
    {
        auto tr = MakeComponent<TIBTransaction>();
        tr->SetDefaultDatabase(&Db());
        // With read_committed and rec_version a read takes the newest committed version of a row,
        // even while another transaction is changing it. With nowait a lock conflict raises an
        // error at once, so a test fails instead of hanging.
        for (const char* p : {"read_committed", "rec_version", "nowait"})
            tr->Params().Add(p);
        return tr;
    }

    // As a member of the derived class it is destroyed before the members of RecordDBTest.
    std::unique_ptr<TIBTransaction> caller_;
};

TEST_F(RecordTransactionTest, PrivateTransactionCommitsWhatTheCallersLeavesToTheCaller)
{
    TSmallBlob own;
    own.EsName("Name")->vWert = Variant("privat");
    ASSERT_TRUE(own.InsertIntoDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(NameSeen(VarToStr(own.ePK->vWert)), "privat");

    // From here on the same transaction is handed to three operations in turn. None of them may
    // commit it or roll it back, or the checks on InTransaction and the empty NameSeen would fail.
    TIBTransaction& tr = CallerTransaction();
    TSmallBlob r;
    r.EsName("Name")->vWert = Variant("im Aufrufer");
    ASSERT_TRUE(r.InsertIntoDB(&Db(), nullptr, &tr));
    const std::string key = VarToStr(r.ePK->vWert);
    EXPECT_TRUE(tr.InTransaction());
    EXPECT_EQ(NameSeen(key), "");  // not committed yet
    r.EsName("Name")->vWert = Variant("geändert");
    ASSERT_TRUE(r.UpdateInDB(&Db(), nullptr, &tr));
    TSmallBlob inside;
    inside.ePK->vWert = Variant(key);
    ASSERT_TRUE(inside.ReadFromDB(&Db(), &tr));  // the caller's transaction sees its own row
    EXPECT_EQ(inside.EsName("Name")->vWert.AsString(), "geändert");
    EXPECT_TRUE(tr.InTransaction());
    // The rollback takes back the insert and the update together. The one row counted below is the
    // one named "privat", which was committed on its own.
    tr.Rollback();
    EXPECT_EQ(NameSeen(key), "");
    EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "1");
    EXPECT_EQ(boxes_.Count(), 0u);
}

// A null database is a quiet refusal: the operations return false or an empty key, no box appears,
// and bNeu stays true so that the record can still be inserted later.
TEST_F(RecordTransactionTest, WithoutDatabaseNothingHappensAndNoBoxIsShown)
{
    TSmallBlob r;
    EXPECT_FALSE(r.ReadFromDB(nullptr, nullptr));
    EXPECT_EQ(r.InsertIntoDBSur(nullptr, nullptr, nullptr), "");
    EXPECT_FALSE(r.InsertIntoDB(nullptr, nullptr, nullptr));
    EXPECT_FALSE(r.UpdateInDB(nullptr, nullptr, nullptr));
    EXPECT_FALSE(r.SaveToDB(nullptr, nullptr, nullptr));
    EXPECT_FALSE(r.DeleteFromDB(nullptr, nullptr, nullptr));
    EXPECT_FALSE(r.ChangeCreateUserDate(nullptr, nullptr));
    EXPECT_FALSE(r.PKEinzig(nullptr, "X", nullptr));
    EXPECT_FALSE(r.CreatePK(nullptr, "PA", nullptr));
    EXPECT_EQ(boxes_.Count(), 0u);
    EXPECT_TRUE(r.bNeu);
}

TEST_F(RecordTransactionTest, RecordWithoutKeySourceGetsTheTriggersKeyAndUpdatesThatRow)
{
    TSmallBlob r;
    r.EsName("Name")->vWert = Variant("erst");
    ASSERT_TRUE(r.SaveToDB(&Db(), nullptr, nullptr));
    const std::string key = VarToStr(r.ePK->vWert);
    // "NEWSUR" is the key of a record that has not been stored yet. After the insert the record
    // must hold the key found in the table, or the second save could not find its row.
    EXPECT_NE(key, "NEWSUR");
    EXPECT_EQ(Seen("select vcSurrogat_ from tbRwTest_"), key);
    r.EsName("Name")->vWert = Variant("dann");
    ASSERT_TRUE(r.SaveToDB(&Db(), nullptr, nullptr));  // an update of that row
    EXPECT_EQ(NameSeen(key), "dann");
    EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "1");
}

TEST_F(RecordTransactionTest, UpdateOrDeleteOfAMissingRowFails)
{
    TSmallBlob r;
    r.ePK->vWert = Variant("NEWSUR");
    // With bNeu cleared the record passes for a stored one, although no row has its key. An update
    // that touches no row must count as a failure, not as a success without effect.
    r.bNeu = false;
    EXPECT_FALSE(r.UpdateInDB(&Db(), nullptr, nullptr));
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    EXPECT_EQ(boxes_.Last().Text,
              "Der Datensatz ist in der Datenbank nicht vorhanden; die "
              "Änderungen können nicht gespeichert werden.");
    EXPECT_FALSE(r.DeleteFromDB(&Db(), nullptr, nullptr));
    EXPECT_FALSE(r.ChangeCreateUserDate(&Db(), nullptr));
    // One box for each of the three failed operations: update, delete and change of creator.
    EXPECT_EQ(boxes_.Count(), 3u);
}

// The key procedure is lent to the insert's transaction and returned afterwards. Its transaction
// is noted before the insert so that the test can compare it.
TEST_F(RecordTransactionTest, KeyIsDrawnOnceInsideTheWriteTransaction)
{
    TIBStoredProc& keys = KeySource();
    TIBTransaction* procTransaction = keys.Transaction();
    TRwRecord r(&keys);
    r.V("Name") = Variant("mit Schlüssel");
    const std::string key = r.InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty()) << boxes_.Last().Text;
    EXPECT_EQ(r.Key(), key);
    EXPECT_EQ(Seen("select vcKey_ from tbRwKeyLog_"), key);
    EXPECT_EQ(Seen("select vcSurrogat_ from tbRwTest_"), key);
    EXPECT_EQ(keys.Database(), &Db());
    EXPECT_EQ(keys.Transaction(), procTransaction);

    r.V("Name") = Variant("ohne neuen Schlüssel");
    ASSERT_TRUE(r.SaveToDB(&Db(), nullptr, nullptr));
    // Still one key in the log after the second save: an update of a stored record draws no new
    // key, which would lose the link to its row.
    EXPECT_EQ(KeysKept(), 1);
    EXPECT_EQ(r.Key(), key);
}

// A record made on the patient data module takes its key from the module's
// key procedure and gives the procedure its own database back.
class TModuleRecord : public TSmallBlob {
public:
    // The base class is built before dmPat is set, so the key procedure can only be found later,
    // when the row is written.
    explicit TModuleRecord(TdmPat* dm) { dmPat = dm; }
};

TEST_F(RecordTransactionTest, RecordOnTheDataModuleDrawsFromItsKeyProcedure)
{
    TdmPat dm(nullptr);
    // Noted before the insert, which uses the procedure on Db(). Other users of the module rely on
    // finding the procedure on this database again.
    TIBDatabase* moduleDb = dm.ibspGetSurMul->Database();
    TModuleRecord r(&dm);
    const std::string key = r.InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty()) << boxes_.Last().Text;
    EXPECT_EQ(key.substr(0, 2), "QS");
    EXPECT_EQ(Seen("select vcSurrogat_ from tbRwTest_"), key);
    EXPECT_EQ(dm.ibspGetSurMul->Database(), moduleDb);
    EXPECT_EQ(dm.ibspGetSurMul->Transaction(), dm.ibtaSys);
}

// Key and row share one transaction, so the insert that fails on the 41 characters also undoes the
// entry in the key log.
TEST_F(RecordTransactionTest, FailedInsertRollsBackItsKeyAndKeepsTheRecordNew)
{
    TRwRecord r(&KeySource());
    r.V("Name") = Variant(std::string(41, 'x'));  // longer than the column
    EXPECT_EQ(r.InsertIntoDBSur(&Db(), nullptr, nullptr), "");
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    EXPECT_TRUE(r.bNeu);
    EXPECT_NE(r.Key(), "NEWSUR");  // the drawn key stays with the record
    EXPECT_EQ(KeysKept(), 0);      // the key procedure ran in the rolled-back transaction
    EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "0");

    TSmallBlob plain;  // without a key source the record goes back to "NEWSUR"
    plain.EsName("Name")->vWert = Variant(std::string(41, 'x'));
    EXPECT_FALSE(plain.InsertIntoDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(VarToStr(plain.ePK->vWert), "NEWSUR");
}

// An exception from a hook ends the operation like an engine error: the transaction is rolled
// back, the hook's text is shown in a box, and the record stays new.
TEST_F(RecordTransactionTest, HookThatRaisesStopsTheOperation)
{
    TRwRecord w;
    // This hook raises after the row was written, so only the rollback can explain the empty
    // table.
    w.failAfterWrite = true;
    EXPECT_EQ(w.InsertIntoDBSur(&Db(), nullptr, nullptr), "");
    EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "0");  // the row went with the rollback
    EXPECT_TRUE(w.bNeu);
    EXPECT_EQ(w.Key(), "NEWSUR");

    const std::string key = Stored("da");
    TRwRecord r;
    r.ePK->vWert = Variant(key);
    r.failBeforeRead = true;
    EXPECT_FALSE(r.ReadFromDB(&Db(), nullptr));
    // The hook after the read runs once even though the one before it raised, so what is set up
    // before a read can be put back there.
    EXPECT_EQ(r.afterRead, 1);
    EXPECT_TRUE(r.bNeu);
    ASSERT_EQ(boxes_.Count(), 2u);
    EXPECT_EQ(boxes_.Boxes()[0].Text, "AfterWrite abgebrochen");
    EXPECT_EQ(boxes_.Boxes()[1].Text, "BeforeRead abgebrochen");
}

// A failed delete may roll back only a transaction it began. The uncommitted row "offen" shows the
// difference: it would be lost if either delete ended the caller's transaction.
TEST_F(RecordTransactionTest, FailedDeleteRollsBackOnlyWhatItStarted)
{
    const std::string key = Stored("bleibt");
    // Work of the caller in the connection's default transaction, not committed.
    TIBTransaction& dflt = qs_.Transaction();
    dflt.StartTransaction();
    TSmallBlob pending;
    pending.EsName("Name")->vWert = Variant("offen");
    ASSERT_TRUE(pending.InsertIntoDB(&Db(), nullptr, &dflt));

    TSmallBlob missing;
    missing.ePK->vWert = Variant("QS-FEHLT");
    EXPECT_FALSE(missing.DeleteFromDB(&Db(), nullptr, nullptr));
    EXPECT_TRUE(dflt.InTransaction());
    // The same failure, now inside the caller's transaction. It has to stay active, since the
    // commit below must still store the pending row.
    EXPECT_FALSE(missing.DeleteFromDB(&Db(), nullptr, &dflt));  // the caller's own
    EXPECT_TRUE(dflt.InTransaction());
    dflt.Commit();
    EXPECT_EQ(NameSeen(VarToStr(pending.ePK->vWert)), "offen");
    EXPECT_EQ(NameSeen(key), "bleibt");
    EXPECT_EQ(boxes_.Count(), 2u);
}

TEST_F(RecordTransactionTest, AdministrationUpdateWritesCreatorAndCreationTime)
{
    TSmallBlob r;
    ASSERT_TRUE(r.InsertIntoDB(&Db(), nullptr, nullptr));
    r.VFName("CreateUser")->vWert = Variant("ARZT");
    r.VFName("CreateDatum")->vWert =
        Variant(TDateTime(EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 0)));
    // A value that must not get through: the check at the end finds SYSDBA in the column, not
    // NIEMAND.
    r.VFName("UpdateUser")->vWert = Variant("NIEMAND");
    ASSERT_TRUE(r.ChangeCreateUserDate(&Db(), nullptr));
    const std::string where =
        " from tbRwTest_ where vcSurrogat_ = '" + VarToStr(r.ePK->vWert) + "'";
    EXPECT_EQ(Seen("select vcCreateUser_" + where), "ARZT");
    // The cast adds fractions of a second. The first 19 characters are the date (10), a blank and
    // the time (8).
    EXPECT_EQ(Seen("select cast(dtCreateDatum_ as varchar(30))" + where).substr(0, 19),
              "2001-02-03 04:05:06");
    EXPECT_EQ(Seen("select vcUpdateUser_" + where), "SYSDBA");
}

TEST_F(RecordTransactionTest, WritesRefreshTheDatasetsOfTheirList)
{
    auto list = MakeComponent<TIBQuery>();
    list->SetDatabase(&Db());
    list->SetTransaction(&qs_.Transaction());
    list->SQL().SetText("select vcName_ from tbRwTest_ order by vcName_");
    // The list stays open in this transaction during both writes, so its changed count can only
    // come from the record refreshing it.
    qs_.Transaction().StartTransaction();
    list->Open();
    EXPECT_EQ(list->RecordCount(), 0);

    TSmallBlob r;
    r.EsName("Name")->vWert = Variant("neu");
    // The null entry must be skipped, and the dataset after it must still be refreshed.
    TDataSetList datasets{nullptr, list.get()};
    ASSERT_TRUE(r.SaveToDB(&Db(), &datasets, nullptr));
    EXPECT_TRUE(list->Active());
    EXPECT_EQ(list->RecordCount(), 1);
    // The delete takes a single dataset instead of a list and refreshes it in the same way.
    ASSERT_TRUE(r.DeleteFromDB(&Db(), list.get(), nullptr));
    EXPECT_EQ(list->RecordCount(), 0);
}

// A record may keep nothing that depends on a connection staying open or alive. The test closes
// and reopens one, uses a second one and destroys it, and goes on with the same records each time.
TEST_F(RecordTransactionTest, RecordOutlivesConnectionsItWasUsedOn)
{
    TSmallBlob r;
    r.EsName("Name")->vWert = Variant("eins");
    ASSERT_TRUE(r.InsertIntoDB(&Db(), nullptr, nullptr));
    const std::string key = VarToStr(r.ePK->vWert);

    Db().Close();  // statements prepared on the connection go with it
    Db().Open();
    ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr));

    // The component owns the second connection, so resetting it below destroys the connection
    // while copy still exists.
    auto owner = MakeComponent<TComponent>();
    TIBDatabase* other = qs_.NewConnection(owner.get());
    other->Open();
    TSmallBlob copy;
    copy.ePK->vWert = Variant(key);
    ASSERT_TRUE(copy.ReadFromDB(other, nullptr));
    copy.EsName("Name")->vWert = Variant("zwei");
    ASSERT_TRUE(copy.UpdateInDB(other, nullptr, nullptr));
    owner.reset();  // the connection is gone while the record lives on
    copy.EsName("Name")->vWert = Variant("drei");
    ASSERT_TRUE(copy.UpdateInDB(&Db(), nullptr, nullptr));
    ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(r.EsName("Name")->vWert.AsString(), "drei");

    r.EsName("Name")->vWert = Variant(std::string(41, 'x'));  // a failed update ...
    EXPECT_FALSE(r.UpdateInDB(&Db(), nullptr, nullptr));
    r.EsName("Name")->vWert = Variant("vier");  // ... leaves the record usable
    EXPECT_TRUE(r.UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(NameSeen(key), "vier");
    EXPECT_EQ(boxes_.Count(), 1u);
}

// PKEinzig is true while no row has the key. CreatePK builds a key in the client from two
// characters of the prefix and 24 digits that begin with the time.
TEST_F(RecordTransactionTest, KeyCheckAndClientMadeKeys)
{
    const std::string stored = Stored();
    TSmallBlob r;
    EXPECT_FALSE(r.PKEinzig(&Db(), stored, nullptr));
    EXPECT_TRUE(r.PKEinzig(&Db(), "NEWSUR", nullptr));

    // The stem is the first two characters of the prefix, filled up with '#': "P" gives "P#" and
    // "" gives "##". Characters count, not bytes: "Är" is two characters but three bytes in UTF-8,
    // which is why the checks below take the length of the stem from strlen.
    const struct {
        const char* prefix;
        const char* stem;
    } cases[] = {{"PATIENT", "PA"}, {"PA", "PA"}, {"P", "P#"}, {"", "##"}, {"Ärzte", "Är"}};
    for (const auto& c : cases) {
        TSmallBlob k;
        const TDateTime before = Now();
        ASSERT_TRUE(k.CreatePK(&Db(), c.prefix, nullptr)) << c.prefix;
        const std::string key = VarToStr(k.ePK->vWert);
        ASSERT_EQ(key.substr(0, std::strlen(c.stem)), c.stem);
        const std::string rest = key.substr(std::strlen(c.stem));
        ASSERT_EQ(rest.size(), 24u) << key;
        EXPECT_EQ(rest.find_first_not_of("0123456789"), std::string::npos) << key;
        // year, minute, day, hour, minute, second: the month does not occur
        const std::string stamp = FormatDateTime("yyyynnddhhnn", before);
        EXPECT_EQ(rest.substr(0, 12), stamp) << key;
        // Digits 4 and 5 and digits 10 and 11 are both the minute. At 14:07 on 5 March 2024 the
        // digits begin with 202407051407.
        EXPECT_EQ(rest.substr(4, 2), rest.substr(10, 2));
    }
    EXPECT_EQ(boxes_.Count(), 0u);
}

}  // namespace

// A value the engine cannot store: the error box tells why in German,
// with the table and the field; the engine's own English stays out. A text
// too long is told by the name the user knows the field by, with the
// characters that fit (umlauts counting one each).
TEST_F(RecordTransactionTest, EngineErrorNamesTableAndField)
{
    // One bad value: the field it goes into, the reason expected in the box, a piece of the
    // engine's English text that must not appear, and the field as the box names it.
    struct Fall {
        const char* property;
        Variant value;
        const char* grund;
        const char* engine;
        const char* field;
    };
    const char* typ = "Der Wert passt nicht zum Typ des Feldes.";
    const char* zuLang = "Der Text im Feld „Nachname“ ist zu lang: höchstens 40 Zeichen.";
    std::string umlaute;
    // 41 umlauts are 82 bytes in UTF-8. The limit in the message is still 40, so it counts
    // characters.
    for (int i = 0; i < 41; ++i)
        umlaute += "ä";
    const Fall faelle[] = {
        {"Zeit", Variant(46357.42719907407), typ, "conversion error", "Feld dtZeit_ (Zeit)"},
        {"Datum", Variant(int32_t(46357)), typ, "conversion error", "Feld dDatum_ (Datum)"},
        {"Zahl", Variant("zwölf"), typ, "conversion error", "Feld nZahl_ (Zahl)"},
        {"Name", Variant(std::string(41, 'x')), zuLang, "truncation", "Feld vcName_ (Name)"},
        {"Name", Variant(umlaute), zuLang, "truncation", "Feld vcName_ (Name)"},
        {"Klein", Variant(int32_t(70000)), "Der Wert liegt außerhalb des Bereichs des Feldes.",
         "out of range", "Feld nKlein_ (Klein)"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.property);
        boxes_.Clear();
        TRwRecord r;
        r.EsName("Name")->asBezeichner = "Nachname";
        // A valid name, so that the value set next is the only one that can fail. In the two cases
        // for "Name" that value replaces it.
        r.V("Name") = Variant("Probe");
        r.V(f.property) = f.value;
        EXPECT_EQ(r.InsertIntoDBSur(&Db(), nullptr, nullptr), "");
        ASSERT_EQ(boxes_.Count(), 1u);
        const std::string text = boxes_.Last().Text;
        EXPECT_EQ(text, std::string(f.grund) + "\nTabelle tbRwTest_, " + f.field);
        EXPECT_EQ(text.find(f.engine), std::string::npos) << text;
    }
    EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "0");
}

// Both records get the same key by hand. The first insert is committed, so the second breaks the
// uniqueness of the key. That error belongs to no single field, and the box ends with the table.
TEST_F(RecordTransactionTest, EngineErrorWithoutAFieldNamesTheTable)
{
    TRwRecord first, second;
    for (TRwRecord* r : {&first, &second})
        r->ePK->vWert = Variant("QSDOPPELT");
    ASSERT_TRUE(first.InsertIntoDB(&Db(), nullptr, nullptr));
    EXPECT_FALSE(second.InsertIntoDB(&Db(), nullptr, nullptr));
    ASSERT_EQ(boxes_.Count(), 1u);
    const std::string text = boxes_.Last().Text;
    EXPECT_EQ(text, "Ein Datensatz mit diesem Schlüssel ist schon vorhanden.\nTabelle tbRwTest_");
}
