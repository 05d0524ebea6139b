// A patient stored and read with its training prescription.
#include <string>

#include <gtest/gtest.h>

#include "../records/PatientFixture.h"
#include "BlobHelpers.h"
#include "training/edcLastprofil.h"
#include "training/edcpattrkdat.h"

namespace {

// Stores a patient through its own insert and update calls and checks that the training
// prescription attached to it travels along, nested ergometry and blobs included. A second test
// reads a patient row without a prescription, which makes the read store a new one. PatTrKDatVon
// gives the prescription that belongs to a patient, so the tests change it in place and then save
// or read the patient as a whole.
std::string Q(const std::string& s)
{
    return "'" + s + "'";
}

using PatTrKDatDb = PatientDBTest;

TEST_F(PatTrKDatDb, PatientIsStoredAndReadWithItsPrescription)
{
    auto p = NewPatient(awReha);
    TPatTrKDat& r = *PatTrKDatVon(*p);
    r.EsName("Trainingsart")->vWert = Variant("TRBFLBPSS");
    r.EsName("HFMax")->vWert = Variant(int32_t(118));
    r.EsName("LBPSSMaxV")->vWert = Variant(2.5f);
    r.EsName("SpeicherArt")->vWert = Variant("Test");
    r.lpErgometrie->EsName("MaxLast")->vWert = Variant(int32_t(275));
    SetBlob(*r.lpErgometrie, "BDLFrei", Int32s({1, 1, 6}));
    const long long before = LastKeyNumber();
    const std::string key = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    const std::string rKey = VarToStr(r.ePK->vWert);
    // Two keys are drawn by the one insert, and the prescription's is the second of them.
    EXPECT_EQ(KeyNumber(rKey), before + 2);
    EXPECT_FALSE(r.bNeu);
    EXPECT_EQ(Seen("select vcPatSur_ from tbPatTrKDat_ where vcSurrogat_ = " + Q(rKey)), key);
    EXPECT_EQ(Seen("select octet_length(blErgometrie_) from tbPatTrKDat_"), "1768");

    auto back = Read(key, awReha);
    TPatTrKDat& b = *PatTrKDatVon(*back);
    EXPECT_EQ(VarToStr(b.ePK->vWert), rKey);
    EXPECT_EQ(VarToStr(b.EsName("Trainingsart")->vWert), "TRBFLBPSS");
    EXPECT_EQ(b.EsName("HFMax")->vWert.AsInteger(), 118);
    EXPECT_FLOAT_EQ(float(b.EsName("LBPSSMaxV")->vWert.AsDouble()), 2.5f);
    EXPECT_EQ(b.lpErgometrie->EsName("MaxLast")->vWert.AsInteger(), 275);
    EXPECT_EQ(BlobBytes(*b.lpErgometrie, "BDLFrei"), Int32s({1, 1, 6}));
    // The read made sure of the free profile's trailer.
    EXPECT_EQ(BlobBytes(b, "FreiesProfil"), Int32s({0}) + std::string("\xF0\x0F\x0F\x00", 4));
    EXPECT_TRUE(b.bOKAnzeigen);

    b.EsName("HFMax")->vWert = Variant(int32_t(121));
    ASSERT_TRUE(back->UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(Seen("select nHFMax_ from tbPatTrKDat_"), "121");
    // The trailer set at the read is now stored: 4 bytes for the count 0 and 4 for the trailer
    // make 8.
    EXPECT_EQ(Seen("select octet_length(blFreiesProfil_) from tbPatTrKDat_"), "8");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(PatTrKDatDb, ReadingAPatientWithoutPrescriptionStoresANewOne)
{
    Exec("insert into tbPatient_ (vcSurrogat_, vcName_) values ('PAT1', 'Alt')");
    auto p = Read("PAT1", awReha);
    TPatTrKDat& r = *PatTrKDatVon(*p);
    EXPECT_FALSE(r.bNeu);
    EXPECT_EQ(Seen("select vcPatSur_ from tbPatTrKDat_"), "PAT1");
    EXPECT_EQ(Seen("select vcTrainingsart_ from tbPatTrKDat_"), "TRBFKL");
    // A second read has to find the row the first one stored; a further insert would make the
    // count 2.
    Read("PAT1", awReha);
    EXPECT_EQ(Seen("select count(*) from tbPatTrKDat_"), "1");

    // Starting the patient anew starts its prescription anew too, with a provisional key in place
    // of the stored one.
    p->MakeNew();
    EXPECT_TRUE(r.bNeu);
    EXPECT_EQ(VarToStr(r.ePK->vWert), "NEWSUR");
}

}  // namespace
