/*
 * Checks that a filled load profile survives a round trip through a real test database, both as a
 * copy tied to one examination and as an installation-wide profile. Each test fills a TLastProfil,
 * stores it, reads it back into a fresh object that knows nothing but the primary key, and
 * compares the two. Side checks go straight to the tables through SQL helpers with their own
 * committed transactions. The fixture holds the database, the patient and event rows the tests
 * refer to, and a message box recorder that must stay empty.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BlobHelpers.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"
#include "training/edcLastprofil.h"
#include "records/edcUlastprofil.h"

namespace {

class ULastProfilDbTest : public SettingsFixture {
protected:
    // Runs after qs_ has been constructed, so Exec already has a database. PAT-1 goes in first
    // because the event row PE-1 carries its key; the examination test later uses both as foreign
    // keys.
    ULastProfilDbTest()
    {
        Exec("INSERT INTO TBPATIENT_ (VCSURROGAT_, VCNAME_) VALUES ('PAT-1', 'Muster')");
        Exec(
            "INSERT INTO TBPATEREIGNIS_ (VCSURROGAT_, VCPATSUR_, VCEREIGNIS_) "
            "VALUES ('PE-1', 'PAT-1', 'UBEKG')");
    }

    TIBDatabase& Db() { return qs_.Database(); }

    // Runs one statement in its own transaction and returns the first column of the first row as
    // text. Statements without a cursor, such as INSERT, and selects without rows both give an
    // empty string, so an empty result does not tell the two apart.
    std::string Query(const std::string& sql)
    {
        auto tr = MakeComponent<TIBTransaction>();
        tr->SetDefaultDatabase(&Db());
        tr->StartTransaction();
        auto q = MakeComponent<TIBSQL>();
        q->SetDatabase(&Db());
        q->SetTransaction(tr.get());
        // With parameter checking off, a colon inside the SQL text is not taken for a parameter
        // name.
        q->SetParamCheck(false);
        q->SQL().SetText(sql);
        q->ExecQuery();
        std::string value = q->Open() && !q->Eof() ? q->Fields(0)->AsString() : "";
        // The statement is released while its transaction is still active; the value was copied
        // out before, so nothing reads from the cursor after this.
        q.reset();
        tr->Commit();
        return value;
    }
    void Exec(const std::string& sql) { Query(sql); }

    // A profile with a value in every column kind and three free lists.
    static void Fuellen(TLastProfil& p)
    {
        p.EsName("Nummer")->vWert = Variant(int32_t(3));
        p.EsName("Kuerzel")->vWert = Variant("Rampe 25 W");
        p.EsName("Beschreibung")->vWert = Variant("Ergospirometrie, Rampe");
        p.EsName("Typ")->vWert = Variant(int32_t(2));
        p.EsName("Belastungsform")->vWert = Variant("BFRAMPE_SPIRO");
        p.EsName("Rampensteigung")->vWert = Variant(int32_t(25));
        p.EsName("LBProtokoll")->vWert = Variant(int32_t(4));
        p.EsName("LBMaxGeschwindigkeit")->vWert = Variant(11.3);
        p.EsName("LBE2SteigungAbsWert")->vWert = Variant(2.5);
        p.EsName("E1Typ")->vWert = Variant(true);
        p.EsName("AGVTACHAktiv")->vWert = Variant(true);
        p.EsName("BDIntervallLast")->vWert = Variant(int32_t(-2));
        p.EsName("LaktatRampeMinute")->vWert = Variant(int32_t(3));
        SetBlob(p, "FRLastFrei", Int32s({1, 1, 30, 50, 120}));
        SetBlob(p, "BDLFrei", Int32s({2, 1, 3, 2, 6}));
        SetBlob(p, "BDEFrei", Int32s({1, 1, 2}));
        // Set both before and after AfterRead, so the stage has these values whatever AfterRead
        // does to the protocol tables.
        p.LBProtokolle[3].Stufen[10] = {3.1, 1.0, -1.0};
        p.AfterRead(nullptr, nullptr);
        p.LBProtokolle[3].Stufen[10] = {3.1, 1.0, -1.0};
    }

    // Compares the first 66 properties by position, so both objects need at least that many in the
    // same order. The kind of value in a, the expected side, picks the comparison. Numbers are
    // compared as doubles, so an integer that comes back as another numeric type still matches,
    // but a fraction such as 11.3 must return exactly.
    static void ExpectSameValues(TDBObject& a, TDBObject& b)
    {
        for (int i = 0; i < 66; ++i) {
            TEigenschaft& x = *a.elEigenschaften->EigenschaftAt(i);
            TEigenschaft& y = *b.elEigenschaften->EigenschaftAt(i);
            SCOPED_TRACE(x.asName);
            if (x.bBlob)
                EXPECT_EQ(BlobBytes(b, y.asName.c_str()), BlobBytes(a, x.asName.c_str()));
            else if (x.vWert.IsString())
                EXPECT_EQ(VarToStr(y.vWert), VarToStr(x.vWert));
            else if (x.vWert.VarType() == varBoolean)
                EXPECT_EQ(y.vWert.AsBool(), x.vWert.AsBool());
            else
                EXPECT_EQ(y.vWert.AsDouble(), x.vWert.AsDouble());
        }
    }

    // Declared before boxes_, so it is built first and destroyed last.
    testdb::QuillstoreDatabase qs_;
    TMessageBoxRecorder boxes_;
};

TEST_F(ULastProfilDbTest, ExaminationProfileIsStoredWithItsExaminationAndReadBack)
{
    TLastProfil p;
    Fuellen(p);
    // Has to come before CopyFrom, because u takes over p as it stands at that moment.
    p.BeforeWrite(nullptr, nullptr);

    // The server function supplies the examination key; RDB$DATABASE has exactly one row, so the
    // select yields one value.
    const std::string ue = Query("SELECT UDFNEWSUR_(CURRENT_USER) FROM RDB$DATABASE");
    TULastProfil u;
    ASSERT_TRUE(u.CopyFrom(&p, false, true));
    u.FKName("FKUEreignis")->vWert = Variant(ue);
    u.FKName("FKPatEreignis")->vWert = Variant("PE-1");
    u.FKName("FKPatient")->vWert = Variant("PAT-1");
    u.EsName("Ereignis")->vWert = Variant("UBEKGLPROF");
    u.EsName("SWName")->vWert = Variant("Belastungs-EKG");
    u.EsName("SWVersion")->vWert = Variant("5.01.003");
    const std::string key = u.InsertIntoDBSur(&Db(), nullptr, nullptr);
    // On failure the last recorded message box text is printed; Count is tested first because
    // there may be none.
    ASSERT_FALSE(key.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");
    EXPECT_NE(key, "NEWSUR");
    EXPECT_FALSE(u.bNeu);
    // The test never inserts into TBUEREIGNIS_ itself, so this row has to result from storing the
    // profile, and its VCDATSUR_ must point back to the new profile key.
    EXPECT_EQ(Query("SELECT VCDATSUR_ FROM TBUEREIGNIS_ WHERE VCSURROGAT_ = '" + ue +
                    "' AND VCEREIGNIS_ = 'UBEKGLPROF' AND VCPATEREIGNISSUR_ = 'PE-1'"),
              key);

    TULastProfil r;
    r.ePK->vWert = Variant(key);
    ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr));
    EXPECT_FALSE(r.bNeu);
    ExpectSameValues(u, r);
    EXPECT_EQ(VarToStr(r.EsName("Belastungsform")->vWert), "BFRAMPE_SPIRO");
    EXPECT_EQ(VarToStr(r.FKName("FKUEreignis")->vWert), ue);
    EXPECT_EQ(VarToStr(r.FKName("FKPatEreignis")->vWert), "PE-1");
    EXPECT_EQ(VarToStr(r.FKName("FKPatient")->vWert), "PAT-1");
    EXPECT_EQ(VarToStr(r.EsName("Ereignis")->vWert), "UBEKGLPROF");
    EXPECT_EQ(VarToStr(r.EsName("SWVersion")->vWert), "5.01.003");

    // A profile taken back from the examination has its recovery stage.
    TLastProfil q;
    // The source is r, which came from the database, so 3.1 must have passed through the stored
    // row. Fuellen changes only protocol 3, hence protocol 0 still shows its preset 2.7.
    ASSERT_TRUE(q.CopyFrom(&r, false, true));
    EXPECT_TRUE(q.bErgospirometrie);
    EXPECT_EQ(q.LBProtokolle[3].Stufen[10].Geschwindigkeit, 3.1);
    EXPECT_EQ(q.LBProtokolle[0].Stufen[10].Geschwindigkeit, 2.7);

    // Rows written before the treadmill columns existed hold NULL there.
    Exec(
        "UPDATE TBULASTPROFIL_ SET NTYP_ = NULL, NLBPROTOKOLL_ = NULL, BLAKTATAUTO_ = NULL, "
        "NLAKTATRAMPEMINUTE_ = NULL WHERE VCSURROGAT_ = '" +
        key + "'");
    // Fuellen stored type 2, protocol 4 and minute 3, so the expected 1, 1 and 0 cannot be left
    // over from the old row; they must be put in place of NULL during reading.
    TULastProfil alt;
    alt.ePK->vWert = Variant(key);
    ASSERT_TRUE(alt.ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(alt.EsName("Typ")->vWert, Variant(int32_t(1)));
    EXPECT_EQ(alt.EsName("LBProtokoll")->vWert, Variant(int32_t(1)));
    EXPECT_EQ(alt.EsName("LaktatAuto")->vWert, Variant(false));
    EXPECT_EQ(alt.EsName("LaktatRampeMinute")->vWert, Variant(int32_t(0)));
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ULastProfilDbTest, InstallationProfileKeepsItsRecoveryStagesInDiversOne)
{
    TLastProfil p;
    Fuellen(p);
    // Together with protocol 3 from Fuellen, three protocols now differ in stage 10, including the
    // first and the last; a mix-up of their order would show in the loop below.
    p.LBProtokolle[0].Stufen[10] = {2.0, 0.5, -1.0};
    p.LBProtokolle[4].Stufen[10] = {3.5, 1.5, -1.0};
    ASSERT_TRUE(p.SaveToDB(&Db(), nullptr, nullptr));
    const std::string key = VarToStr(p.ePK->vWert);
    // Query returns text, so the length is compared as a string. 80 bytes over five protocols
    // makes 16 for each.
    EXPECT_EQ(Query("SELECT OCTET_LENGTH(BLDIVERS1_) FROM TBLASTPROFIL_ WHERE VCSURROGAT_ = '" +
                    key + "'"),
              "80");

    TLastProfil r;
    r.ePK->vWert = Variant(key);
    ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr));
    ExpectSameValues(p, r);
    EXPECT_TRUE(r.bErgospirometrie);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.LBProtokolle[i].Stufen[10].Geschwindigkeit,
                  p.LBProtokolle[i].Stufen[10].Geschwindigkeit);
        EXPECT_EQ(r.LBProtokolle[i].Stufen[10].Steigung, p.LBProtokolle[i].Stufen[10].Steigung);
        EXPECT_EQ(r.LBProtokolle[i].Stufen[10].Dauer, -1.0);
    }

    // An update writes the stages again.
    r.LBProtokolle[2].Stufen[10].Geschwindigkeit = 4.25;
    ASSERT_TRUE(r.SaveToDB(&Db(), nullptr, nullptr));
    TLastProfil s;
    s.ePK->vWert = Variant(key);
    ASSERT_TRUE(s.ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(s.LBProtokolle[2].Stufen[10].Geschwindigkeit, 4.25);
    EXPECT_EQ(boxes_.Count(), 0u);
}

}  // namespace
