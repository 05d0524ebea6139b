// The children of a stored training without a database: the parameters'
// defaults, their filling from the prescription and their load profile;
// the Borg coding.
#include <string>

#include <gtest/gtest.h>

#include "BlobHelpers.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcPatient.h"
#include "support/SettingsFixture.h"
#include "training/BorgSkala.h"
#include "training/LastProfilStruct.h"
#include "training/edcLastprofil.h"
#include "training/edcRehaTraining.h"
#include "training/edcUTrKDat.h"
#include "training/edcpattrkdat.h"

namespace {

// The prescription record is registered before a test body runs, so that a patient created there
// can be asked for it with PatTrKDatVon. Message boxes are recorded, which lets a test check that
// none appeared.
class TrainingRecords : public SettingsFixture {
protected:
    TrainingRecords() { RegisterPatTrKDat(); }
    TMessageBoxRecorder boxes_;
};

TEST_F(TrainingRecords, NewParametersHaveTheirDefaults)
{
    TUTrKDat r;
    EXPECT_EQ(r.asTabellenname, "tbUTrKDat_");
    EXPECT_TRUE(r.EsName("Aktiv")->vWert.AsBool());
    EXPECT_EQ(VarToStr(r.EsName("SpeicherArt")->vWert), "QZV");
    // Date() has no time of day, so both fields can be compared for equality.
    for (const char* name : {"Trainingsbeginn", "Trainingsende"})
        EXPECT_EQ(r.EsName(name)->vWert.AsDateTime(), Date()) << name;
    // These fields are mandatory and start empty, so a new record has to be given them before it
    // is complete.
    for (const char* name : {"Ereignis", "SWName", "SWVersion", "Ergometertyp"}) {
        EXPECT_EQ(VarToStr(r.EsName(name)->vWert), "") << name;
        EXPECT_TRUE(r.EsName(name)->bMussfeld) << name;
    }
    EXPECT_EQ(r.EsName("IDEWirktest")->asFeldname, "BIDEWIRKTEST_");
    EXPECT_EQ(r.EsName("StairRelLastRed")->asFeldname, "NSTAIRRELLASTRED_");
    EXPECT_FALSE(r.bFromStream);
}

TEST_F(TrainingRecords, FillFromPatParaCopiesThePatientsAndThePrescriptionsValues)
{
    TPatient patient(awReha, nullptr, false);
    patient.EsName("AktGewicht")->vWert = Variant(81.5);
    patient.EsName("Diabetikertyp")->vWert = Variant("Typ 2");
    TPatTrKDat& v = *PatTrKDatVon(patient);
    v.EsName("Trainingsart")->vWert = Variant("TRBFDR");
    v.EsName("HFMax")->vWert = Variant(int32_t(124));
    v.EsName("LBPSSMaxVkmh")->vWert = Variant(5.5f);
    // The prescription has this field too, but it does not belong to the copied ones; the
    // training's GeraeteTyp must stay empty.
    v.EsName("GeraeteTyp")->vWert = Variant("nicht kopiert");
    // A profile of 4 + 4 + 20 = 28 bytes. It contains zero bytes, so the copy must go by length.
    const std::string frei =
        Int32s({0}) + std::string("\xF0\x0F\x0F\x00", 4) + std::string(20, 'f');
    ASSERT_EQ(frei.size(), 28u);
    SetBlob(v, "FreiesProfil", frei);

    TUTrKDat r;
    // The old content is longer than the new one. A copy that wrote over the front without
    // shortening the blob would leave 100 bytes instead of 28.
    SetBlob(r, "FreiesProfil", std::string(100, 'x'));
    ASSERT_TRUE(r.FillFromPatPara(&patient));
    EXPECT_DOUBLE_EQ(r.EsName("AktGewicht")->vWert.AsDouble(), 81.5);
    EXPECT_EQ(VarToStr(r.EsName("Diabetikertyp")->vWert), "Typ 2");
    EXPECT_EQ(VarToStr(r.EsName("Trainingsart")->vWert), "TRBFDR");
    EXPECT_EQ(r.EsName("HFMax")->vWert.AsInteger(), 124);
    EXPECT_FLOAT_EQ(float(r.EsName("LBPSSMaxVkmh")->vWert.AsDouble()), 5.5f);
    EXPECT_EQ(VarToStr(r.EsName("GeraeteTyp")->vWert), "");
    EXPECT_EQ(BlobBytes(r, "FreiesProfil"), frei);

    EXPECT_FALSE(r.FillFromPatPara(nullptr));
    TRehaTraining t("P", nullptr);
    // Parameters that are to be kept as they are refuse the filling and stay empty, even with a
    // valid patient.
    t.SetbSaveAsItIs(true);
    EXPECT_FALSE(t.TrKDaten->FillFromPatPara(&patient));
    EXPECT_EQ(VarToStr(t.TrKDaten->EsName("Trainingsart")->vWert), "");

    TMemoryStream m;
    r.WriteToStream(&m, true, false, false, false, true);
    // Writing leaves the position at the end, so the stream has to be rewound before it is loaded.
    m.SetPosition(0);
    TUTrKDat loaded;
    ASSERT_TRUE(loaded.LoadFromStream(&m, true, true));
    EXPECT_TRUE(loaded.bFromStream);
    // The prescription now says 99 while the loaded record holds 124. The value shows that the
    // refused call really left the record alone.
    v.EsName("HFMax")->vWert = Variant(int32_t(99));
    EXPECT_FALSE(loaded.FillFromPatPara(&patient));
    EXPECT_EQ(loaded.EsName("HFMax")->vWert.AsInteger(), 124);
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(TrainingRecords, ErgometryImageWithCountsButNoListsReadsWithoutFreeLists)
{
    TLastProfilStruct image;
    image.SetInt32(TLastProfilStruct::ofsMaxLast, 210);
    image.SetInt32(TLastProfilStruct::ofsFRLastFreiAnzahl, 4);
    image.SetInt32(TLastProfilStruct::ofsBDLFreiAnzahl, 2);
    image.SetInt32(TLastProfilStruct::ofsBDEFreiAnzahl, 1);
    TMemoryStream m;
    image.WriteToStream(m);
    // Cuts the stream back to the 1760 bytes of the fixed image, so that no list follows although
    // the counts above promise 4, 2 and 1 entries.
    std::string bytes = m.Bytes().substr(0, 1760);
    // Each pointer slot is overwritten with four non-zero bytes, which keeps the image's length.
    // Reading must not follow them as addresses.
    for (std::size_t slot :
         {TLastProfilStruct::ofsFRLastFreiZeiger, TLastProfilStruct::ofsBDLFreiZeiger,
          TLastProfilStruct::ofsBDEFreiZeiger})
        bytes.replace(slot, 4, "\xDE\xAD\xBE\xEF");
    TUTrKDat r;
    SetBlob(r, "Ergometrie", bytes);
    ASSERT_TRUE(r.AfterRead(nullptr, nullptr));
    EXPECT_EQ(r.lpErgometrie->EsName("MaxLast")->vWert.AsInteger(), 210);
    // Four bytes have room for one 32-bit number at most, so no step can have been read.
    for (const char* list : {"FRLastFrei", "BDLFrei", "BDEFrei"})
        EXPECT_LE(BlobBytes(*r.lpErgometrie, list).size(), 4u) << list;
}

TEST_F(TrainingRecords, TwoFreeStepsAreStoredBehindTheImageAndReadBack)
{
    TUTrKDat r;
    // The leading 2 is the count, followed by two steps of four numbers each.
    const std::string steps = Int32s({2, 1, 10, 50, 60, 2, 10, 75, 120});
    SetBlob(*r.lpErgometrie, "FRLastFrei", steps);
    // BeforeWrite packs the load profile into the Ergometrie blob, and AfterRead unpacks it again.
    // Neither needs a database here.
    ASSERT_TRUE(r.BeforeWrite(nullptr, nullptr));
    const std::string stored = BlobBytes(r, "Ergometrie");
    // The list has 9 numbers, or 36 bytes. Behind the image come the two steps without the count:
    // 2 * 4 * 4 = 32 bytes.
    EXPECT_EQ(stored.size(), 1760u + 32);
    TUTrKDat back;
    SetBlob(back, "Ergometrie", stored);
    ASSERT_TRUE(back.AfterRead(nullptr, nullptr));
    EXPECT_EQ(BlobBytes(*back.lpErgometrie, "FRLastFrei"), steps);

    TUTrKDat shortBlob;
    // Four bytes are far too few for an image. The read still succeeds and leaves the profile at
    // its zeros.
    SetBlob(shortBlob, "Ergometrie", "kurz");
    EXPECT_TRUE(shortBlob.AfterRead(nullptr, nullptr));
    EXPECT_EQ(shortBlob.lpErgometrie->EsName("MaxLast")->vWert.AsInteger(), 0);
}

// One stored code with what each Borg function is expected to make of it.
struct BorgCase {
    int code;
    TBorgSkala skala;
    // The rating the code stands for, or -1 when the code lies on no scale.
    double wert;
    bool modifiziert;  // the list that shows it (none on a scale: the setting's)
    // Position in that list, counted from 0: code 20 is item 20 - 6 = 14. It is -1 when neither
    // list shows the code.
    int item;
};

TEST_F(TrainingRecords, BorgCoding)
{
    // The codes sit at the edges of the ranges: 6 and 20 are the ends of the classic scale, with 5
    // and 21 just outside, and 111 is the last modified one before 112. On the third scale the
    // value is the code less 200, so 207 gives 7.
    const BorgCase cases[] = {
        {6, TBorgSkala::Klassisch, 6.0, false, 0},
        {20, TBorgSkala::Klassisch, 20.0, false, 14},
        {100, TBorgSkala::Modifiziert, 0.0, true, 0},
        {101, TBorgSkala::Modifiziert, 0.5, true, 1},
        {111, TBorgSkala::Modifiziert, 10.0, true, 11},
        {112, TBorgSkala::Keine, -1.0, false, -1},
        {21, TBorgSkala::Keine, -1.0, false, -1},
        {5, TBorgSkala::Keine, -1.0, false, -1},
        {0, TBorgSkala::Keine, -1.0, false, -1},
        {-1, TBorgSkala::Keine, -1.0, false, -1},
        {207, TBorgSkala::Dritte, 7.0, false, -1},
        {220, TBorgSkala::Dritte, 20.0, false, -1},
    };
    for (const BorgCase& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(BorgSkalaVon(c.code), c.skala);
        EXPECT_DOUBLE_EQ(BorgWert(c.code), c.wert);
        const TBorgAuswahl a = BorgAuswahl(c.code, false);
        EXPECT_EQ(a.bModifiziert, c.modifiziert);
        EXPECT_EQ(a.nItem, c.item);
        // The way back from item to code is checked just for codes that one of the two lists
        // shows.
        if (c.item >= 0)
            EXPECT_EQ(BorgCode(a.bModifiziert, a.nItem), c.code);
    }
    // Code 0 lies on no scale, so the setting picks the list. Code 13 is a classic one and
    // overrules the setting.
    EXPECT_TRUE(BorgAuswahl(0, true).bModifiziert);
    EXPECT_FALSE(BorgAuswahl(13, true).bModifiziert);
    EXPECT_EQ(BorgCode(true, 12), -1);  // the empty thirteenth item
    // The classic list ends at item 14, so 15 is the first one without a code.
    EXPECT_EQ(BorgCode(false, 15), -1);
    EXPECT_EQ(BorgCode(false, -1), -1);
    EXPECT_EQ(BorgCode(true, -1), -1);
}

TEST_F(TrainingRecords, BorgScaleSettingIsWrittenWhenMissing)
{
    // Reading has a side effect: a missing value counts as false and is written to the registry,
    // where the lines below find it.
    EXPECT_FALSE(BorgSkalaModifiziert());
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // The second argument forbids creating the key, so opening it succeeds only if the call above
    // has already made it.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Kestrel\\Brisant\\Einstellungen", false));
    ASSERT_TRUE(reg.ValueExists("BorgSkalaModifiziert"));
    // The changed value must take effect on the next call, so the setting may not be remembered
    // from the first one.
    reg.WriteBool("BorgSkalaModifiziert", true);
    EXPECT_TRUE(BorgSkalaModifiziert());
}

}  // namespace
