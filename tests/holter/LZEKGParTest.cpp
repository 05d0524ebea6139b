/*
 * Checks the two records that hold a long-term ECG's recording and interpretation parameters,
 * against a database the fixture fills. Values are set by property name and inserted, and the key
 * this returns is used to read the row into a fresh object, so an empty key ends the test. Direct
 * SQL looks at a row or changes it behind the record's back. This shows which columns an update
 * touches, how the state is read again on its own, and that an examination follows the row it read
 * last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/RecordProbes.h"
#include "holter/edcLZEKG.h"
#include "holter/edclzEKGParAufn.h"
#include "holter/edclzekgParAusw.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// gtest builds the fixture anew for every test, so each one starts with its own database object
// and the two rows entered below.
class LZEKGPar : public SettingsFixture {
protected:
    LZEKGPar()
    {
        // The patient goes in first, as the event row names it in vcPatSur_. Verknuepfen links to
        // the same two keys, so the texts here and there must stay in step.
        Exec("insert into tbPatient_ (vcSurrogat_, vcName_) values ('QSPATIENT1', 'Muster')");
        Exec(
            "insert into tbPatEreignis_ (vcSurrogat_, vcPatSur_, vcEreignis_) "
            "values ('QSEREIGNIS1', 'QSPATIENT1', 'ULZEKG')");
    }
    void Exec(const std::string& sql) { ExecSql(Db(), sql); }
    TIBDatabase& Db() { return qs_.Database(); }
    std::string Wert(const std::string& sql) { return FirstValue(Db(), sql); }

    // Links a child to the examination row and names it.
    static void Verknuepfen(TDBObject& r, const char* ue, const char* code)
    {
        // The fixture itself enters no row for the key in ue; where a test stores two records, it
        // gives them different ones, such as QSUE1 and QSUE2.
        r.FKName("FKUEreignis")->vWert = Variant(ue);
        r.FKName("FKPatEreignis")->vWert = Variant("QSEREIGNIS1");
        r.FKName("FKPatient")->vWert = Variant("QSPATIENT1");
        r.EsName("Ereignis")->vWert = Variant(code);
        r.EsName("SWName")->vWert = Variant("Test");
        r.EsName("SWVersion")->vWert = Variant("1.00.000");
    }

    TMessageBoxRecorder boxes_;

private:
    testdb::QuillstoreDatabase qs_;
};

// Gives a time in February 2021. A TDateTime counts days, with the time of day as the fraction, so
// date and time can be added: 8:15 is 8.25 / 24 = 0.34375.
TDateTime Zeit(int tag, int stunde, int minute)
{
    return TDateTime(EncodeDate(2021, 2, tag).Val() + EncodeTime(stunde, minute, 0, 0).Val());
}

}  // namespace

TEST_F(LZEKGPar, StatementsOfBothRecords)
{
    TLZEKGParAufn a;
    EXPECT_EQ(a.asTabellenname, "tbLZEKGParAufn_");
    const std::vector<std::string> aufn = a.slUpdateSQL->ToVector();
    EXPECT_EQ(aufn[2], "vcSoftwareName_ = :vcSoftwareName_,");
    EXPECT_EQ(aufn[5], "VCGERAET_ = :VCGERAET_,");
    EXPECT_EQ(aufn[10], "nAbtastRate_ = :nAbtastRate_");
    EXPECT_EQ(a.EsName("UEnde")->asFormat, "dd/mm/yyyy hh:nn:ss");

    TLZEKGParAusw b;
    const std::string update = b.slUpdateSQL->Text();
    const std::string insert = b.slInsertSQL->Text();
    // Both columns are written by the insert alone. find tells upper from lower case, so the names
    // must be spelled as in the statements; otherwise the check on the update would pass for any
    // content.
    for (const char* nurEinfuegen : {"BAUSGELESEN_", "DTANFANGSZEITPUNKT_"}) {
        EXPECT_EQ(update.find(nurEinfuegen), std::string::npos) << nurEinfuegen;
        EXPECT_NE(insert.find(std::string(":") + nurEinfuegen), std::string::npos) << nurEinfuegen;
    }
    const std::vector<std::string> ausw = b.slUpdateSQL->ToVector();
    EXPECT_EQ(ausw[ausw.size() - 3], "DTENDEZEITPUNKT_ = :DTENDEZEITPUNKT_");
    // The state is kept as text in vcTherapeutSur_, whatever that name suggests, and starts as 0.
    // The SQL in the tests below reads and changes the state through this column.
    EXPECT_EQ(b.EsName("Zustand")->asFeldname, "vcTherapeutSur_");
    EXPECT_EQ(b.EsName("Zustand")->vWert.AsString(), "0");
    // Reached by the examination under other spellings.
    EXPECT_EQ(b.EsName("AnalyseKanal"), b.EsName("Analysekanal"));
    EXPECT_EQ(b.EsName("ReferenzKanal"), b.EsName("Referenzkanal"));
    EXPECT_EQ(b.EsName("BefundetAm")->asFormat, "dd/mm/yyyy hh:nn");
}

TEST_F(LZEKGPar, StoredAndReadBack)
{
    TLZEKGParAufn a;
    Verknuepfen(a, "QSUEAUFN", "ULZEKGPARAUFN");
    // The umlaut has to come back unchanged, so the text must pass the character conversion in
    // both directions.
    a.EsName("Geraet")->vWert = Variant("Rekorder Ä");
    a.EsName("UBeginn")->vWert = Variant(Zeit(3, 8, 15));
    a.EsName("UEnde")->vWert = Variant(Zeit(4, 8, 15));
    a.EsName("KanalAnzahl")->vWert = Variant(int32_t(3));
    a.EsName("BytesProPunkt")->vWert = Variant(int32_t(2));
    a.EsName("AbtastRate")->vWert = Variant(int32_t(200));
    const std::string aKey = a.InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(aKey.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");

    TLZEKGParAusw b;
    Verknuepfen(b, "QSUEAUSW", "ULZEKGPARAUSW");
    b.EsName("Zustand")->vWert = Variant("3");
    b.EsName("Ausgelesen")->vWert = Variant(true);
    b.EsName("AnfangsZeitpunkt")->vWert = Variant(Zeit(3, 8, 0));
    b.EsName("HES")->vWert = Variant(true);
    b.EsName("AnalyseKanal")->vWert = Variant(int32_t(2));
    b.EsName("VorzeitigkeitProzent")->vWert = Variant(12.5);
    Fill(*b.EsName("Befund"), "Sinusrhythmus");
    const std::string bKey = b.InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(bKey.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");

    // A fresh object with nothing but its key set, so the values stored above can only reach it
    // from the row.
    TLZEKGParAufn ra;
    ra.ePK->vWert = Variant(aKey);
    ASSERT_TRUE(ra.ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(ra.EsName("Geraet")->vWert.AsString(), "Rekorder Ä");
    EXPECT_DOUBLE_EQ(ra.EsName("UEnde")->vWert.AsDateTime().Val(), Zeit(4, 8, 15).Val());
    EXPECT_EQ(ra.EsName("AbtastRate")->vWert.AsInteger(), 200);

    TLZEKGParAusw rb;
    rb.ePK->vWert = Variant(bKey);
    ASSERT_TRUE(rb.ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(rb.EsName("Zustand")->vWert.AsString(), "3");
    EXPECT_TRUE(rb.EsName("HES")->vWert.AsBool());
    EXPECT_DOUBLE_EQ(rb.EsName("VorzeitigkeitProzent")->vWert.AsDouble(), 12.5);
    EXPECT_EQ(Content(*rb.EsName("Befund")), "Sinusrhythmus");

    // An update leaves the insert-only columns as they are.
    rb.EsName("Ausgelesen")->vWert = Variant(false);
    // The row must keep 1 for bAusgelesen_ and day 3 instead of 9, while the state goes from 3 to
    // 1. The checks ask the database directly, since rb itself holds the new values.
    rb.EsName("AnfangsZeitpunkt")->vWert = Variant(Zeit(9, 9, 9));
    rb.EsName("Zustand")->vWert = Variant("1");
    ASSERT_TRUE(rb.UpdateInDB(&Db(), nullptr, nullptr));
    const std::string where = " from tbLZEKGParAusw_ where vcSurrogat_ = '" + bKey + "'";
    EXPECT_EQ(Wert("select bAusgelesen_" + where), "1");
    EXPECT_EQ(Wert("select vcTherapeutSur_" + where), "1");
    EXPECT_EQ(Wert("select extract(day from dtAnfangsZeitpunkt_)" + where), "3");
}

TEST_F(LZEKGPar, StateIsReadAgainWithoutNulls)
{
    TLZEKGParAusw b;
    Verknuepfen(b, "QSUEAUSW", "ULZEKGPARAUSW");
    b.EsName("BefundetDurch")->vWert = Variant("Dr. Weiß");
    const std::string key = b.InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    Exec(
        "update tbLZEKGParAusw_ set vcTherapeutSur_ = '2', vcBefundetDurch_ = null, "
        "bBefundet_ = 1, dtBefundZeit_ = '2021-02-05 10:30:00' where vcSurrogat_ = '" +
        key + "'");

    TLZEKGParAusw r;
    r.ePK->vWert = Variant(key);
    // The column is null in the row by now, so reading must leave this value in memory alone,
    // while the state, the flag and the time take over what the row holds.
    r.EsName("BefundetDurch")->vWert = Variant("bisher");
    EXPECT_TRUE(r.ReadZustandFromDB(&Db(), nullptr));
    EXPECT_EQ(r.EsName("Zustand")->vWert.AsString(), "2");
    EXPECT_EQ(r.EsName("BefundetDurch")->vWert.AsString(), "bisher");
    EXPECT_TRUE(r.EsName("Befundet")->vWert.AsBool());
    EXPECT_DOUBLE_EQ(r.EsName("BefundetAm")->vWert.AsDateTime().Val(), Zeit(5, 10, 30).Val());

    // A key without a row is no error: the call returns true and the state keeps its 0. A missing
    // database gives false. Neither shows a message.
    TLZEKGParAusw fehlt;
    fehlt.ePK->vWert = Variant("KEINSOLCHER");
    EXPECT_TRUE(fehlt.ReadZustandFromDB(&Db(), nullptr));
    EXPECT_EQ(fehlt.EsName("Zustand")->vWert.AsString(), "0");
    EXPECT_FALSE(fehlt.ReadZustandFromDB(nullptr, nullptr));
    EXPECT_EQ(boxes_.Count(), 0u);
}

// The state read again is what the record knows of its row: changed once
// more elsewhere, a later save takes it and tells nothing.
TEST_F(LZEKGPar, StateReadAgainIsKnownToTheNextSave)
{
    TLZEKGParAusw b;
    Verknuepfen(b, "QSUEAUSW", "ULZEKGPARAUSW");
    const std::string key = b.InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    const std::string where = " where vcSurrogat_ = '" + key + "'";
    Exec("update tbLZEKGParAusw_ set vcTherapeutSur_ = '2'" + where);
    ASSERT_TRUE(b.ReadZustandFromDB(&Db(), nullptr));
    // The row moves on to 3 while b still holds the 2 it has just read. The save must leave the 3
    // in place; a 2 at the end would mean that b had written its older state over it.
    Exec("update tbLZEKGParAusw_ set vcTherapeutSur_ = '3'" + where);
    EXPECT_TRUE(b.UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(boxes_.Count(), 0u) << (boxes_.Count() ? boxes_.Last().Text : "");
    EXPECT_EQ(Wert("select vcTherapeutSur_ from tbLZEKGParAusw_" + where), "3");
}

// A record read again for another examination forgets what it cached.
TEST_F(LZEKGPar, RecordingValuesFollowTheRowReadLast)
{
    std::string keys[2];
    // The two rows differ in each value, 200, 2 and 1 against 128, 3 and 2, so anything left over
    // from the first row shows up in the second pass.
    const int raten[] = {200, 128}, kanaele[] = {2, 3};
    for (int i = 0; i < 2; ++i) {
        TLZEKGParAufn a;
        Verknuepfen(a, i == 0 ? "QSUE1" : "QSUE2", "ULZEKGPARAUFN");
        a.EsName("KanalAnzahl")->vWert = Variant(int32_t(kanaele[i]));
        a.EsName("BytesProPunkt")->vWert = Variant(int32_t(i + 1));
        a.EsName("AbtastRate")->vWert = Variant(int32_t(raten[i]));
        keys[i] = a.InsertIntoDBSur(&Db(), nullptr, nullptr);
        ASSERT_FALSE(keys[i].empty());
    }
    // One examination serves both rows. Its getters are already called in the first pass, so
    // whatever they keep has to be dropped when the second row is read.
    TLangzeitEKG l("", nullptr, nullptr, false);
    for (int i = 0; i < 2; ++i) {
        l.lzekgParAufn->ePK->vWert = Variant(keys[i]);
        ASSERT_TRUE(l.lzekgParAufn->ReadFromDB(&Db(), nullptr));
        EXPECT_EQ(l.GetnAbtastRate(), raten[i]);
        EXPECT_EQ(l.GetnKanalAnzahl(), kanaele[i]);
        EXPECT_EQ(l.GetnBytesProPunkt(), i + 1);
    }
}
