/*
 * Checks how load profile records behave between a database row and memory, for the profile itself
 * (TLastProfil) and its examination copy (TULastProfil). Both declare the same 66 columns at the
 * same positions, which lets CopyFrom carry values across by index. AfterRead replaces unset
 * values, derives the ergospirometry flag from the form text and loads stage 10 of the five
 * protocols from Divers1; BeforeWrite packs those stages back into that blob. Changed stages
 * therefore have to pass through BeforeWrite before a copy can carry them.
 */
#include <gtest/gtest.h>

#include "BlobHelpers.h"
#include "support/SettingsFixture.h"
#include "training/edcLastprofil.h"
#include "records/edcUlastprofil.h"

namespace {

class LastProfilTest : public SettingsFixture {};

// name, column, default: 'i' int 0, 'f' false, 's' "", 'd' 0.0, 'b' blob
constexpr struct {
    const char* name;
    // Column names can't be derived from the property names: AGHFAktiv is stored in bAGHF_, while
    // AGHF goes to nAGHF_.
    const char* feld;
    // Tells the starting value, not the type of the column. MaxLast and AGHF start as false,
    // although other columns with the n prefix, such as nStufenhoehe_, start as 0.
    char vorgabe;
} kSpalten[] = {
    {"Nummer", "nNummer_", 'i'},
    {"Kuerzel", "vcKuerzel_", 's'},
    {"Beschreibung", "vcBeschreibung_", 's'},
    {"Typ", "nTyp_", 'i'},
    {"Anfangslast", "nAnfangsLast_", 'f'},
    {"Anfangslastdauer", "nAnfangsLastDauer_", 'f'},
    {"Belastungsform", "vcBelastungsform_", 's'},
    {"Stufenhoehe", "nStufenhoehe_", 'i'},
    {"Stufendauer", "nStufendauer_", 'i'},
    {"Rampensteigung", "nRampensteigung_", 'i'},
    {"MaxLast", "nMaxLast_", 'f'},
    {"LBProtokoll", "nLBProtokoll_", 'i'},
    {"LBAnfangGeschwindigkeit", "dLBAnfangGeschwindigkeit_", 'd'},
    {"LBAnfangSteigung", "dLBAnfangSteigung_", 'd'},
    {"LBAnfangDauer", "nLBAnfangDauer_", 'i'},
    {"LBStufeGeschwindigkeit", "dLBStufeGeschwindigkeit_", 'd'},
    {"LBStufeSteigung", "dLBStufeSteigung_", 'd'},
    {"LBStufeDauer", "nLBStufeDauer_", 'i'},
    {"LBMaxGeschwindigkeit", "dLBMaxGeschwindigkeit_", 'd'},
    {"LBMaxSteigung", "dLBMaxSteigung_", 'd'},
    {"E1Typ", "bE1Typ_", 'f'},
    {"E1AbsWert", "nE1AbsWert_", 'i'},
    {"E1RelWert", "nE1RelWert_", 'i'},
    {"E1Dauer", "nE1Dauer_", 'f'},
    {"E2Typ", "bE2Typ_", 'f'},
    {"E2AbsWert", "nE2AbsWert_", 'i'},
    {"E2RelWert", "nE2RelWert_", 'i'},
    {"E2Dauer", "nE2Dauer_", 'f'},
    {"LBE1Typ", "bLBE1Typ_", 'f'},
    {"LBE1GeschwindigkeitAbsWert", "dLBE1GeschwindigkeitAbsWert_", 'd'},
    {"LBE1SteigungAbsWert", "dLBE1SteigungAbsWert_", 'd'},
    {"LBE1GeschwindigkeitRelWert", "nLBE1GeschwindigkeitRelWert_", 'i'},
    {"LBE1SteigungRelWert", "nLBE1SteigungRelWert_", 'i'},
    {"LBE1Dauer", "nLBE1Dauer_", 'f'},
    {"LBE2Typ", "bLBE2Typ_", 'f'},
    {"LBE2GeschwindigkeitAbsWert", "dLBE2GeschwindigkeitAbsWert_", 'd'},
    {"LBE2SteigungAbsWert", "dLBE2SteigungAbsWert_", 'd'},
    {"LBE2GeschwindigkeitRelWert", "nLBE2GeschwindigkeitRelWert_", 'i'},
    {"LBE2SteigungRelWert", "nLBE2SteigungRelWert_", 'i'},
    {"LBE2Dauer", "nLBE2Dauer_", 'f'},
    {"FRLastFrei", "blFRLastFrei_", 'b'},
    {"BDLFrei", "blBDLFrei_", 'b'},
    {"BDEFrei", "blBDEFrei_", 'b'},
    {"Divers1", "blDivers1_", 'b'},
    {"Divers2", "blDivers2_", 'b'},
    {"AGHFAktiv", "bAGHF_", 'f'},
    {"AGSysAktiv", "bAGSys_", 'f'},
    {"AGDiasAktiv", "bAGDias_", 'f'},
    {"AGSTAktiv", "bAGST_", 'f'},
    {"AGVESAktiv", "bAGVESAktiv_", 'f'},
    {"AGVTACHAktiv", "bAGVTACHAktiv_", 'f'},
    {"AGHF", "nAGHF_", 'f'},
    {"AGSys", "nAGSys_", 'f'},
    {"AGDias", "nAGDias_", 'f'},
    {"AGST", "nAGST_", 'f'},
    {"AGVESMinute", "nAGVESMinute_", 'i'},
    {"BDIntervallLast", "nBDIntervallLast_", 'i'},
    {"BDIntervallErholung", "nBDIntervallErholung_", 'i'},
    {"BDMAuto", "bBDMAuto_", 'f'},
    {"LaktatLaststufe", "bLaktatLaststufe_", 'f'},
    {"LaktatLastRampe", "bLaktatLastRampe_", 'f'},
    {"LaktatRampeMinute", "nLaktatRampeMinute_", 'i'},
    {"LaktatErholung", "bLaktatErholung_", 'f'},
    {"LaktatErholungMinute", "nLaktatErholungMinute_", 'i'},
    {"LaktatAuto", "bLaktatAuto_", 'f'},
    {"LaktatLBAutoStop", "bLaktatLBAutoStop_", 'f'},
};
// The loops below use 66 as a literal, and the extra texts of the examination copy are expected
// from index 66 on. A new column means changing the table and those numbers together.
static_assert(std::size(kSpalten) == 66);

// Takes the base class so that both records can be checked; erste is the index where the load
// profile columns begin. Reading by position makes two swapped columns fail, which a lookup by
// name would miss.
void ExpectLastProfilSpalten(TDBObject& r, int erste)
{
    for (int i = 0; i < 66; ++i) {
        const TEigenschaft& e = *r.elEigenschaften->EigenschaftAt(erste + i);
        SCOPED_TRACE(kSpalten[i].name);
        EXPECT_EQ(e.asName, kSpalten[i].name);
        EXPECT_EQ(e.asFeldname, kSpalten[i].feld);
        EXPECT_FALSE(e.bMussfeld);
        // Only the presence of a label matters here; the wording is checked for two columns in the
        // first test.
        EXPECT_FALSE(e.asBezeichner.empty());
        EXPECT_EQ(e.bBlob, kSpalten[i].vorgabe == 'b');
        switch (kSpalten[i].vorgabe) {
        case 'i': EXPECT_EQ(e.vWert, Variant(int32_t(0))); break;
        case 'f': EXPECT_EQ(e.vWert, Variant(false)); break;
        case 's': EXPECT_EQ(e.vWert, Variant("")); break;
        case 'd': EXPECT_EQ(e.vWert, Variant(0.0)); break;
        // Blob columns are judged by their stream, which has to start empty.
        default: EXPECT_EQ(e.stmAktuell->Size(), 0); break;
        }
    }
}

TEST_F(LastProfilTest, NewProfileDeclaresItsColumnsInOrderWithDefaults)
{
    TLastProfil p;
    EXPECT_EQ(p.asTabellenname, "tbLastprofil_");
    EXPECT_EQ(p.dmPat, nullptr);
    EXPECT_TRUE(p.bNeu);
    EXPECT_FALSE(p.bErgospirometrie);
    EXPECT_TRUE(p.frLastprofil.isNull());
    EXPECT_EQ(p.elForeignKeys->Count(), 0);
    // Stops the test on a wrong count, since the positional check that follows would otherwise
    // index past the end of a shorter list.
    ASSERT_EQ(p.elEigenschaften->Count(), 66);
    ExpectLastProfilSpalten(p, 0);
    // Named as the load-profile frame labels them.
    EXPECT_EQ(p.EsName("Kuerzel")->asBezeichner, "Bezeichnung");
    EXPECT_EQ(p.EsName("Stufenhoehe")->asBezeichner, "Stufe, Höhe");
    // Declared as AGVTACHAktiv and looked up as AGVTachAktiv: the lookup ignores case.
    EXPECT_EQ(p.EsName("AGVTachAktiv")->asFeldname, "bAGVTACHAktiv_");
    // The protocol tables exist from construction on, Bruce with seven stages, but the recovery
    // stage at index 10 is still zero because no AfterRead has run.
    EXPECT_EQ(p.LBProtokolle[0].Anzahl, 7);
    EXPECT_EQ(p.LBProtokolle[0].Stufen[10].Dauer, 0.0);
}

TEST_F(LastProfilTest, ExaminationCopyHasLinksTheSameColumnsAndThreeRequiredTexts)
{
    TULastProfil u;
    EXPECT_EQ(u.asTabellenname, "tbULastProfil_");
    ASSERT_EQ(u.elForeignKeys->Count(), 3);
    const char* fk[][2] = {{"FKUEreignis", "vcUEreignisSur_"},
                           {"FKPatEreignis", "vcPatEreignisSur_"},
                           {"FKPatient", "vcPatSur_"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(u.FKNummer(i)->asName, fk[i][0]);
        EXPECT_EQ(u.FKNummer(i)->asFeldname, fk[i][1]);
        EXPECT_EQ(u.FKNummer(i)->vWert, Variant(""));
    }
    // The shared columns come first and the three texts sit at 66 to 68. Texts placed in front
    // would shift the columns and break the copy by position.
    ASSERT_EQ(u.elEigenschaften->Count(), 69);
    ExpectLastProfilSpalten(u, 0);
    const char* texte[][2] = {{"Ereignis", "vcEreignis_"},
                              {"SWName", "vcSoftwareName_"},
                              {"SWVersion", "vcSoftwareVersion_"}};
    for (int i = 0; i < 3; ++i) {
        const TEigenschaft& e = *u.elEigenschaften->EigenschaftAt(66 + i);
        EXPECT_EQ(e.asName, texte[i][0]);
        EXPECT_EQ(e.asFeldname, texte[i][1]);
        EXPECT_TRUE(e.bMussfeld);
        EXPECT_EQ(e.vWert, Variant(""));
    }
}

TEST_F(LastProfilTest, ErgospirometryMapsOnlyTheExactStepAndRampForms)
{
    // Flag and form text are separate results. Switching on with BFFREI sets the flag but leaves
    // the text, since that form has no _SPIRO counterpart here, and switching on with
    // BFRAMPE_SPIRO doesn't add a second suffix. Text in lower case is left alone in both
    // directions.
    const struct {
        const char* vorher;
        bool an;
        const char* nachher;
    } faelle[] = {
        {"BFRAMPE", true, "BFRAMPE_SPIRO"},
        {"BFSTUFE", true, "BFSTUFE_SPIRO"},
        {"BFFREI", true, "BFFREI"},
        {"bframpe", true, "bframpe"},
        {"BFRAMPE_SPIRO", true, "BFRAMPE_SPIRO"},
        {"BFRAMPE_SPIRO", false, "BFRAMPE"},
        {"BFSTUFE_SPIRO", false, "BFSTUFE"},
        {"BFSTUFE", false, "BFSTUFE"},
        {"bfstufe_spiro", false, "bfstufe_spiro"},
    };
    for (const auto& f : faelle) {
        TLastProfil p;
        p.EsName("Belastungsform")->vWert = Variant(f.vorher);
        p.SetbErgospirometrie(f.an);
        EXPECT_EQ(p.bErgospirometrie, f.an) << f.vorher;
        EXPECT_EQ(VarToStr(p.EsName("Belastungsform")->vWert), f.nachher) << f.vorher;
    }
}

TEST_F(LastProfilTest, AfterReadSetsErgospirometryFromTheExactLoadForm)
{
    const struct {
        const char* form;
        bool spiro;
    } faelle[] = {{"BFRAMPE_SPIRO", true},
                  {"BFSTUFE_SPIRO", true},
                  {"BFFREI", false},
                  {"bframpe_spiro", false},
                  {"BFRAMPE", false}};
    for (const auto& f : faelle) {
        TLastProfil p;
        // Starts from the opposite value, so AfterRead has to write false as well as true; setting
        // the flag only for a _SPIRO form would fail the other rows.
        p.bErgospirometrie = !f.spiro;
        p.EsName("Belastungsform")->vWert = Variant(f.form);
        EXPECT_TRUE(p.AfterRead(nullptr, nullptr));
        EXPECT_EQ(p.bErgospirometrie, f.spiro) << f.form;
        // Unlike SetbErgospirometrie, AfterRead takes the form as given and doesn't change it.
        EXPECT_EQ(VarToStr(p.EsName("Belastungsform")->vWert), f.form);
    }
}

// Values of a row: unset and foreign kinds are replaced, kept kinds stay.
TEST_F(LastProfilTest, ReadNormalisesUnsetValuesOfBothLoadProfileRecords)
{
    // For Typ and LBProtokoll a numeric value stays whatever its width, as with int16 2 or 3.0,
    // while NULL, unset, boolean and text values become 1, even the text "2". That differs from a
    // new record, where both start at 0. Flag columns keep booleans and numbers and turn NULL or
    // text into false. For LaktatRampeMinute a boolean is a foreign kind and gives 0.
    const struct {
        const char* name;
        Variant wert;
        Variant erwartet;
    } faelle[] = {
        {"Typ", Variant::Null(), Variant(int32_t(1))},
        {"Typ", Variant(), Variant(int32_t(1))},
        {"Typ", Variant(true), Variant(int32_t(1))},
        {"Typ", Variant("2"), Variant(int32_t(1))},
        {"Typ", Variant(int16_t(2)), Variant(int16_t(2))},
        {"LBProtokoll", Variant::Null(), Variant(int32_t(1))},
        {"LBProtokoll", Variant(3.0), Variant(3.0)},
        {"LaktatAuto", Variant::Null(), Variant(false)},
        {"LaktatAuto", Variant(int16_t(1)), Variant(int16_t(1))},
        {"LaktatErholung", Variant("x"), Variant(false)},
        {"LBE1Typ", Variant::Null(), Variant(false)},
        {"LBE2Typ", Variant(true), Variant(true)},
        {"LaktatLaststufe", Variant::Null(), Variant(false)},
        {"LaktatLastRampe", Variant(), Variant(false)},
        {"LaktatRampeMinute", Variant::Null(), Variant(int32_t(0))},
        {"LaktatRampeMinute", Variant(true), Variant(int32_t(0))},
        {"LaktatErholungMinute", Variant(int32_t(5)), Variant(int32_t(5))},
        {"MaxLast", Variant::Null(), Variant::Null()},  // not normalised
    };
    for (const auto& f : faelle) {
        TLastProfil p;
        TULastProfil u;
        // The same input runs through both records. Their rules have to agree, because values are
        // copied from one to the other and read again there.
        p.EsName(f.name)->vWert = f.wert;
        u.EsName(f.name)->vWert = f.wert;
        EXPECT_TRUE(p.AfterRead(nullptr, nullptr));
        EXPECT_TRUE(u.AfterRead(nullptr, nullptr));
        EXPECT_EQ(p.EsName(f.name)->vWert, f.erwartet) << f.name << " " << VarToStr(f.wert);
        EXPECT_EQ(u.EsName(f.name)->vWert, f.erwartet) << f.name << " " << VarToStr(f.wert);
    }
}

TEST_F(LastProfilTest, RecoveryStagesComeFromDiversOneOrTheDefaultRecovery)
{
    TLastProfil p;
    // Only the Bruce pair, then half a double: the rest keep stage 9.
    SetBlob(p, "Divers1", Doubles({3.3, 1.5}) + std::string(4, '\x7f'));
    p.AfterRead(nullptr, nullptr);
    // Divers1 holds speed and incline for each protocol in turn. The 20 bytes above are one full
    // pair and four bytes that make no double, so index 0 takes 3.3 and 1.5 and the other four
    // fall back to their own default speed with incline 0.
    const double vorgabe[5][2] = {{3.3, 1.5}, {2.7, 0}, {1.6, 0}, {2.7, 0}, {2.7, 0}};
    for (int i = 0; i < 5; ++i) {
        const TLBStufe& s = p.LBProtokolle[i].Stufen[10];
        EXPECT_EQ(s.Geschwindigkeit, vorgabe[i][0]) << i;
        EXPECT_EQ(s.Steigung, vorgabe[i][1]) << i;
        // The duration isn't part of the blob; loading sets it to -1.
        EXPECT_EQ(s.Dauer, -1.0) << i;
    }
    // The second read has to start from the defaults again: Bruce returns to 2.7 and must not keep
    // the 3.3 of the read before.
    SetBlob(p, "Divers1", "");
    p.AfterRead(nullptr, nullptr);
    EXPECT_EQ(p.LBProtokolle[0].Stufen[10].Geschwindigkeit, 2.7);
    EXPECT_EQ(p.LBProtokolle[2].Stufen[10].Geschwindigkeit, 1.6);
}

TEST_F(LastProfilTest, BeforeWriteAndAfterReadRoundTripStageTen)
{
    TLastProfil p;
    // Longer than the 80 bytes to be written, so leftovers would show if BeforeWrite overwrote the
    // start of the blob instead of replacing it.
    SetBlob(p, "Divers1", std::string(100, 'x'));
    // The duration of 7.0 is there to be lost: only speed and incline are packed, and reading
    // gives -1.0.
    for (int i = 0; i < 5; ++i)
        p.LBProtokolle[i].Stufen[10] = {1.1 * (i + 1), 0.3 + i, 7.0};
    EXPECT_TRUE(p.BeforeWrite(nullptr, nullptr));
    // Five pairs in protocol order, compared byte for byte. The third speed is written as 1.1 * 3
    // because that product rounds to a different double than the literal 3.3.
    EXPECT_EQ(BlobBytes(p, "Divers1"),
              Doubles({1.1, 0.3, 2.2, 1.3, 1.1 * 3, 2.3, 4.4, 3.3, 1.1 * 5, 4.3}));
    TLastProfil q;
    SetBlob(q, "Divers1", BlobBytes(p, "Divers1"));
    q.AfterRead(nullptr, nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(q.LBProtokolle[i].Stufen[10].Geschwindigkeit, 1.1 * (i + 1));
        EXPECT_EQ(q.LBProtokolle[i].Stufen[10].Steigung, 0.3 + i);
        EXPECT_EQ(q.LBProtokolle[i].Stufen[10].Dauer, -1.0);
    }
}

TEST_F(LastProfilTest, CopyIntoExaminationProfileGoesByPositionAndKeepsItsOwnTexts)
{
    TLastProfil p;
    p.EsName("Nummer")->vWert = Variant(int32_t(7));
    p.EsName("Kuerzel")->vWert = Variant("Rampe 25");
    // Only the text is set, and the flag of p stays false. The true found in q at the end can
    // therefore only come from the copied form text.
    p.EsName("Belastungsform")->vWert = Variant("BFRAMPE_SPIRO");
    p.EsName("LBMaxGeschwindigkeit")->vWert = Variant(12.5);
    p.EsName("LaktatLBAutoStop")->vWert = Variant(true);
    SetBlob(p, "FRLastFrei", Int32s({1, 1, 30, 50, 120}));
    p.LBProtokolle[1].Stufen[10] = {3.0, 2.0, -1.0};
    // Packs the recovery stages into Divers1. CopyFrom carries columns, so without this call the
    // 3.0 and 2.0 set above would stay behind in p.
    p.BeforeWrite(nullptr, nullptr);

    TULastProfil u;
    // Ereignis lies at index 66, past the shared columns, and FKPatient is a foreign key, so
    // neither has a counterpart in the source. Both must survive the copy, while the old Divers1
    // must not.
    u.EsName("Ereignis")->vWert = Variant("UBEKGLPROF");
    u.FKName("FKPatient")->vWert = Variant("PAT1");
    SetBlob(u, "Divers1", "alt");
    ASSERT_TRUE(u.CopyFrom(&p, false, true));
    for (int i = 0; i < 66; ++i) {
        const TEigenschaft& a = *p.elEigenschaften->EigenschaftAt(i);
        const TEigenschaft& b = *u.elEigenschaften->EigenschaftAt(i);
        if (a.bBlob)
            EXPECT_EQ(BlobBytes(u, b.asName.c_str()), BlobBytes(p, a.asName.c_str())) << a.asName;
        else
            EXPECT_EQ(b.vWert, a.vWert) << a.asName;
    }
    EXPECT_EQ(VarToStr(u.EsName("Ereignis")->vWert), "UBEKGLPROF");
    EXPECT_EQ(VarToStr(u.FKName("FKPatient")->vWert), "PAT1");
    EXPECT_EQ(VarToStr(u.ePK->vWert), "NEWSUR");

    // And back: the flag and the recovery stages follow the copied values.
    TLastProfil q;
    // Here the source has 69 properties and the target 66, so the three texts have no place to go
    // and the copy must still succeed.
    ASSERT_TRUE(q.CopyFrom(&u, false, true));
    EXPECT_TRUE(q.bErgospirometrie);
    EXPECT_EQ(q.LBProtokolle[1].Stufen[10].Geschwindigkeit, 3.0);
    EXPECT_EQ(q.LBProtokolle[1].Stufen[10].Steigung, 2.0);
    // p was never read, so its other recovery stages were zero when BeforeWrite packed all five
    // pairs. Zeros in the blob count as data and aren't replaced by the default of 2.7.
    EXPECT_EQ(q.LBProtokolle[0].Stufen[10].Geschwindigkeit, 0.0);
    EXPECT_EQ(q.LBProtokolle[0].Stufen[10].Dauer, -1.0);
}

TEST_F(LastProfilTest, CopyOfAProfileWithEmptyDiversOneGivesDefaultRecovery)
{
    TLastProfil p;
    TULastProfil u;
    SetBlob(u, "Divers1", "alt");
    // No BeforeWrite came first, so Divers1 is empty in the source, and the copy has to clear the
    // old bytes in u.
    ASSERT_TRUE(u.CopyFrom(&p, false, true));
    EXPECT_EQ(BlobBytes(u, "Divers1"), "");
    TLastProfil q;
    q.CopyFrom(&u, false, true);
    EXPECT_FALSE(q.bErgospirometrie);
    // An empty blob, in contrast to one holding zeros, means default recovery, which is a speed of
    // 1.6 for the protocol at index 2.
    EXPECT_EQ(q.LBProtokolle[2].Stufen[10].Geschwindigkeit, 1.6);
    EXPECT_EQ(q.LBProtokolle[2].Stufen[10].Dauer, -1.0);
}

}  // namespace
