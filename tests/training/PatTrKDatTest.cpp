// The training prescription's defaults in the settings and its two blobs.
#include <climits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BlobHelpers.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcPatient.h"
#include "support/FileWrites.h"
#include "support/SettingsFixture.h"
#include "training/LastProfilStruct.h"
#include "training/edcLastprofil.h"
#include "training/edcpattrkdat.h"

namespace {

// Constructs training records against prepared settings and blobs and checks what they load, write
// back and repair. Construction reads the defaults from the settings key and adds missing ones.
// WerteAnpassen and AfterRead then turn stored blobs into fields, and BeforeWrite turns the fields
// into a blob again. The settings key is shared between the records of a test, so whatever it
// should contain has to be written before the record is constructed. Calling Key creates the key
// if it is absent.
class PatTrKDatTest : public SettingsFixture {
protected:
    TRegistry Key()
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        EXPECT_TRUE(reg.OpenKey(kTrainingskenndatenKey, true));
        return reg;
    }
    int ValueCount()
    {
        TRegistry reg = Key();
        TStringList names;
        reg.GetValueNames(names);
        return names.Count();
    }
    TMessageBoxRecorder boxes_;
};

// Builds the performance-test record byte by byte, independently of the code under test: five
// integers, a flag byte with three zero bytes behind it, and one more integer, 5 * 4 + 4 + 4 = 28
// bytes.
std::string Oebh(int32_t magic, int32_t al, int32_t sh, int32_t sd, int32_t maxl, uint8_t aghf,
                 int32_t hf)
{
    TMemoryStream m;
    for (int32_t v : {magic, al, sh, sd, maxl})
        m.WriteInt32(v);
    for (uint8_t b : {aghf, uint8_t(0), uint8_t(0), uint8_t(0)})
        m.WriteByte(b);
    m.WriteInt32(hf);
    return m.Bytes();
}

TEST_F(PatTrKDatTest, FirstConstructionWritesTheDefaultsAndASecondReadsThem)
{
    // Watches the file behind the settings. Count returns the writes since the previous call and
    // starts again from zero.
    FileWrites writes(TRegistry::RootFileName(HKEY_LOCAL_MACHINE));
    TPatTrKDat first(nullptr);
    // The record's own defaults (two reads) and the key with its defaults at
    // once.
    EXPECT_LE(writes.Count(), 3);
    EXPECT_EQ(ValueCount(), 34);
    TRegistry reg = Key();
    EXPECT_EQ(reg.GetDataType("Trainingsart"), rdString);
    EXPECT_EQ(reg.ReadString("Trainingsart"), "TRBFKL");
    EXPECT_EQ(reg.GetDataType("HFMax"), rdInteger);
    EXPECT_EQ(reg.ReadInteger("AGLast"), 400);
    EXPECT_EQ(reg.GetDataType("IDEWirktest"), rdInteger);
    EXPECT_EQ(reg.GetDataType("LBTPV"), rdBinary);
    EXPECT_DOUBLE_EQ(reg.ReadFloat("LBTPV"), 2.0);
    EXPECT_EQ(reg.ReadInteger("FreiEKGDauer"), 15);
    EXPECT_TRUE(reg.ReadBool("OeBHAGHF"));
    EXPECT_FALSE(reg.ReadBool("TKBedingtesSpeichernAktiv"));
    EXPECT_FALSE(reg.ValueExists("Zugangswort"));

    reg.WriteInteger("HFMax", 120);
    reg.WriteFloat("LBA1V", 1.5);
    // Discards the test's own writes, so that the next count belongs to the second record alone.
    writes.Count();  // the two writes above
    TPatTrKDat second(nullptr);
    EXPECT_EQ(writes.Count(), 0);
    EXPECT_EQ(ValueCount(), 34);
    EXPECT_EQ(second.EsName("HFMax")->vWert, Variant(int32_t(120)));
    EXPECT_EQ(second.EsName("Trainingsart")->vWert, Variant("TRBFKL"));
    EXPECT_EQ(second.EsName("LBA1V")->vWert, Variant(1.5f));
    // The km/h value is worked out from the m/s setting, 1.5 * 3.6 = 5.4. The untouched default of
    // 2.0 gives 7.2 in the same way.
    EXPECT_EQ(second.EsName("LBA1Vkmh")->vWert, Variant(5.4f));
    EXPECT_EQ(second.EsName("LBTPVkmh")->vWert, Variant(7.2f));
    EXPECT_EQ(second.nFreiEKGDauer, 15);
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(PatTrKDatTest, NewRecordHasItsColumnsAndAnEmptyPerformanceTestRecord)
{
    TPatTrKDat r(nullptr);
    EXPECT_EQ(r.asTabellenname, "tbPatTrKDat_");
    EXPECT_EQ(r.elEigenschaften->Count(), 47);
    EXPECT_EQ(r.FKName("FKPatient")->asFeldname, "vcPatSur_");
    EXPECT_EQ(r.EsName("StairRelLastRed")->asFeldname, "NSTAIRRELLASTRED_");
    EXPECT_EQ(r.EsName("LBA1M")->nNachkommastellen, 1);
    // No storing kind is set yet; WerteAnpassen later turns this empty value into an empty string.
    EXPECT_TRUE(r.EsName("SpeicherArt")->vWert.IsEmpty());
    TOeBHLTDaten leer;
    leer.nMagic = TOeBHLTDaten::Magic;
    EXPECT_EQ(r.OeBHLTDaten, leer);
    EXPECT_NE(r.lpErgometrie, nullptr);
}

// An alarm rate of 0 stands for "by age". The record replaces it with 220 minus age, 220 - 60 =
// 160, while the setting stays 0 so that the rule applies afresh to the next patient.
TEST_F(PatTrKDatTest, AlarmHeartRateZeroBecomesTheAgeRuleButStaysZeroInTheSettings)
{
    TPatient patient(awReha, nullptr, false);
    TPatTrKDat* r = PatTrKDatVon(patient);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->patAkt, &patient);
    patient.EsName("AktAlter")->vWert = Variant(int32_t(60));
    r->LadeRegistry(true);
    EXPECT_EQ(r->OeBHLTDaten.nAGHF, 160);
    EXPECT_EQ(r->OeBHLTDaten.nAnfangslast, 50);
    EXPECT_EQ(Key().ReadInteger("OeBHHF"), 0);

    TPatTrKDat ohnePatient(nullptr);
    ohnePatient.LadeRegistry(true);
    // With no patient there is no age to use, so the 0 remains.
    EXPECT_EQ(ohnePatient.OeBHLTDaten.nAGHF, 0);
}

TEST_F(PatTrKDatTest, PerformanceTestLoadingNeitherReadsNorWritesTrainingDefaults)
{
    TPatTrKDat r(nullptr);
    // Construction has just filled the key. Deleting it shows what LadeRegistry(true) writes by
    // itself: seven values instead of 34.
    Key().DeleteKey(kTrainingskenndatenKey);
    r.EsName("HFMax")->vWert = Variant(int32_t(77));
    r.LadeRegistry(true);
    EXPECT_EQ(ValueCount(), 7);
    EXPECT_FALSE(Key().ValueExists("HFMax"));
    EXPECT_EQ(r.vorgaben.HFMax, 100);
}

TEST_F(PatTrKDatTest, AValueOfAnotherKindStopsTheLoadingThereWithAnErrorBox)
{
    // Defaults are loaded in a fixed order. HFMax comes before this text value and still arrives;
    // PMax and AGHF keep 0, and AGHF is not even added to the key.
    Key().WriteString("PMax", "viel");
    TPatTrKDat r(nullptr);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    EXPECT_EQ(r.EsName("HFMax")->vWert, Variant(int32_t(100)));
    EXPECT_EQ(r.EsName("PMax")->vWert, Variant(int32_t(0)));
    EXPECT_EQ(r.EsName("AGHF")->vWert, Variant(int32_t(0)));
    EXPECT_FALSE(Key().ValueExists("AGHF"));
}

// --- blobs ---------------------------------------------------------------

TEST_F(PatTrKDatTest, PerformanceTestKindStoresItsTwentyEightBytesAndReadsThemBack)
{
    TPatTrKDat r(nullptr);
    r.EsName("Trainingsart")->vWert = Variant("TRBFOEBHLT");
    // The longer old content must be replaced completely; leftovers would make the blob larger
    // than 28 bytes.
    SetBlob(r, "Ergometrie", std::string(3000, 'x'));
    r.OeBHLTDaten = {TOeBHLTDaten::Magic, 60, 20, 3, 300, 1, {}, 150};
    EXPECT_TRUE(r.BeforeWrite(nullptr, nullptr));
    const std::string stored = BlobBytes(r, "Ergometrie");
    EXPECT_EQ(stored, Oebh(TOeBHLTDaten::Magic, 60, 20, 3, 300, 1, 150));
    // The magic number comes first, low byte first, and so reads as these four letters.
    EXPECT_EQ(stored.substr(0, 4), "OEBH");

    TPatTrKDat back(nullptr);
    SetBlob(back, "Ergometrie", stored);
    // This record still has the default kind TRBFKL, so it is the blob's own content that
    // identifies it as a performance test.
    EXPECT_TRUE(back.WerteAnpassen());
    EXPECT_EQ(back.OeBHLTDaten, r.OeBHLTDaten);
}

TEST_F(PatTrKDatTest, ErgometryBlobCases)
{
    const int32_t magic = TOeBHLTDaten::Magic;
    // A result of 0 for hf means that the blob and settings provide no alarm rate and the age rule
    // has to supply it. The second row has 999 in the untested maximum load, which does not stop
    // the settings from being used. The third is one byte short of 28.
    struct Fall {
        const char* name;
        std::string blob;
        int32_t al, sh, hf;
    } faelle[] = {
        {"alarm 0, others set: age rule", Oebh(magic, 70, 10, 2, 0, 1, 0), 70, 10, 220},
        {"four tested fields 0: settings first", Oebh(magic, 0, 0, 0, 999, 0, 0), 50, 25, 220},
        {"short record: settings", Oebh(magic, 70, 10, 2, 0, 1, 0).substr(0, 27), 50, 25, 0},
        {"100 bytes of no record", std::string(100, '\1'), 50, 25, 0},
        {"empty", "", 50, 25, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TPatient patient(awReha, nullptr, false);
        TPatTrKDat& r = *PatTrKDatVon(patient);
        // A leftover in the load profile, to prove that reading resets it to 0 in all these cases.
        r.lpErgometrie->EsName("Anfangslast")->vWert = Variant(int32_t(77));
        SetBlob(r, "Ergometrie", f.blob);
        EXPECT_TRUE(r.WerteAnpassen());
        EXPECT_EQ(r.OeBHLTDaten.nAnfangslast, f.al);
        EXPECT_EQ(r.OeBHLTDaten.nStufenhoehe, f.sh);
        // The patient's age is 0, so the age rule gives 220 where it applies.
        EXPECT_EQ(r.OeBHLTDaten.nAGHF, f.hf ? f.hf : 220);
        EXPECT_EQ(r.lpErgometrie->EsName("Anfangslast")->vWert.AsInteger(), 0);
    }
}

// With the default kind the blob is a fixed image of 1760 bytes followed by the lists. Their
// counts are held in the image, so the lists follow without them: 3 steps * 16 bytes = 48 and 2
// pairs * 8 bytes = 16.
TEST_F(PatTrKDatTest, ImageKindStoresTheLoadProfileWithItsListsAndReadsThemBack)
{
    TPatTrKDat r(nullptr);
    TLastProfil& lp = *r.lpErgometrie;
    lp.EsName("MaxLast")->vWert = Variant(int32_t(250));
    SetBlob(lp, "FRLastFrei", Int32s({3, 1, 10, 50, 60, 2, 10, 75, 60, 3, 10, 100, 60}));
    SetBlob(lp, "BDLFrei", Int32s({2, 1, 2, 2, 4}));
    SetBlob(r, "Ergometrie", std::string(5000, 'x'));
    EXPECT_TRUE(r.BeforeWrite(nullptr, nullptr));
    const std::string stored = BlobBytes(r, "Ergometrie");
    ASSERT_EQ(stored.size(), 1760u + 48 + 16);
    for (std::size_t slot :
         {TLastProfilStruct::ofsFRLastFreiZeiger, TLastProfilStruct::ofsBDLFreiZeiger,
          TLastProfilStruct::ofsBDEFreiZeiger})
        EXPECT_EQ(stored.substr(slot, 4), std::string(4, '\0'));

    TPatTrKDat back(nullptr);
    SetBlob(back, "Ergometrie", stored);
    back.WerteAnpassen();
    EXPECT_EQ(back.lpErgometrie->EsName("MaxLast")->vWert.AsInteger(), 250);
    EXPECT_EQ(BlobBytes(*back.lpErgometrie, "FRLastFrei"), BlobBytes(lp, "FRLastFrei"));
    EXPECT_EQ(BlobBytes(*back.lpErgometrie, "BDLFrei"), Int32s({2, 1, 2, 2, 4}));
}

// A count of 5 needs 80 bytes where 40 follow, and INT_MAX would overflow when multiplied by the
// step size. INT_MIN covers negative counts.
TEST_F(PatTrKDatTest, CountsTheBlobCannotHoldGiveEmptyLists)
{
    for (int32_t count : {5, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(count);
        TLastProfilStruct image;
        image.SetInt32(TLastProfilStruct::ofsFRLastFreiAnzahl, count);
        image.SetInt32(TLastProfilStruct::ofsBDLFreiAnzahl, 1);
        TMemoryStream head;
        image.WriteToStream(head);
        std::string blob = head.Bytes().substr(0, TLastProfilStruct::Groesse);
        TMemoryStream counts(blob);
        // The counts are put straight into the bytes, so the blob holds them whatever
        // WriteToStream made of them.
        counts.SetPosition(TLastProfilStruct::ofsFRLastFreiAnzahl);
        counts.WriteInt32(count);
        counts.SetPosition(TLastProfilStruct::ofsBDLFreiAnzahl);
        counts.WriteInt32(1);
        blob = counts.Bytes() + std::string(40, '\7');

        TPatTrKDat r(nullptr);
        SetBlob(r, "Ergometrie", blob);
        EXPECT_TRUE(r.WerteAnpassen());
        const std::string steps = BlobBytes(*r.lpErgometrie, "FRLastFrei");
        if (count == 5 || count == INT_MAX) {
            EXPECT_EQ(steps, "");
            // Read on from the blob's end: the times are gone too.
            EXPECT_EQ(BlobBytes(*r.lpErgometrie, "BDLFrei"), "");
        } else {
            EXPECT_EQ(steps, "");
            // A negative count consumes nothing. The second list therefore starts right behind the
            // image and gets its one pair, the first 8 of the 40 filler bytes.
            EXPECT_EQ(BlobBytes(*r.lpErgometrie, "BDLFrei"),
                      std::string(8, '\7').insert(0, Int32s({1})));
        }
    }
}

TEST_F(PatTrKDatTest, FreeProfileTrailerIsMadeSureOfAfterEachRead)
{
    // The last two bytes hold the duration, low byte first: 0F 00 is 15, the default from the
    // settings. The explicit length is needed because the string contains a zero byte.
    const std::string trailer15 = std::string("\xF0\x0F\x0F\x00", 4);
    // A blob too short for a count becomes an empty profile with the default trailer. Existing
    // steps are kept and only gain the trailer, and an existing trailer stays untouched. Its
    // duration is signed, so FE FF gives -2.
    struct Fall {
        const char* name;
        std::string blob, after;
        int dauer;
    } faelle[] = {
        {"empty", "", Int32s({0}) + trailer15, 15},
        {"one byte", "\x01", Int32s({0}) + trailer15, 15},
        {"three bytes", "\x01\x02\x03", Int32s({0}) + trailer15, 15},
        {"older form without trailer", Int32s({1, 1, 10, 50, 60}),
         Int32s({1, 1, 10, 50, 60}) + trailer15, 15},
        {"with trailer", Int32s({0}) + std::string("\xF0\x0F\xFE\xFF", 4),
         Int32s({0}) + std::string("\xF0\x0F\xFE\xFF", 4), -2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TPatTrKDat r(nullptr);
        SetBlob(r, "FreiesProfil", f.blob);
        EXPECT_TRUE(r.AfterRead(nullptr, nullptr));
        EXPECT_EQ(BlobBytes(r, "FreiesProfil"), f.after);
        EXPECT_EQ(r.nFreiEKGDauerProfil, f.dauer);
    }
}

TEST_F(PatTrKDatTest, StoringFlagsFollowTheStoringKindAndTheSwitch)
{
    // Both conditions are needed: the switch is on for all three records, yet the two storing
    // flags are set for "HL7" alone. The OK flag does not depend on the kind.
    Key().WriteBool("TKBedingtesSpeichernAktiv", true);
    for (const char* art : {"HL7", "Praxis", ""}) {
        SCOPED_TRACE(art);
        TPatTrKDat r(nullptr);
        r.EsName("SpeicherArt")->vWert = Variant(art);
        r.WerteAnpassen();
        EXPECT_EQ(r.bBedingtesSpeichern, std::string(art) == "HL7");
        EXPECT_EQ(r.bSpeichernAnzeigen, std::string(art) == "HL7");
        EXPECT_TRUE(r.bOKAnzeigen);
    }
    TPatTrKDat unset(nullptr);
    unset.WerteAnpassen();
    EXPECT_EQ(unset.EsName("SpeicherArt")->vWert, Variant(""));
}

}  // namespace
