// Two workstations (two connections) saving one patient with the records it
// owns: changes of different fields both stay, a field both changed is told
// to the later save, a patient deleted at the other is told in words.

#include <gtest/gtest.h>

#include "records/PatientFixture.h"
#include "records/edcPatADat.h"

namespace {

class ConcurrentPatient : public PatientDBTest {
protected:
    ConcurrentPatient() : key_(Stored()) {}

    // The patient as the other workstation reads it on its connection.
    std::unique_ptr<TPatient> ReadThere()
    {
        auto p = std::make_unique<TPatient>(awEKG, &Dm(), false);
        p->ePK->vWert = Variant(key_);
        EXPECT_TRUE(p->ReadFromDB(&b_, nullptr));
        return p;
    }
    std::string Row(const std::string& columns)
    {
        return Seen("select " + columns + " from tbPatient_ where vcSurrogat_ = '" + key_ + "'");
    }
    std::string Text() const { return boxes_.Count() ? boxes_.Last().Text : ""; }

    std::string key_;
    TIBDatabase& b_ = OtherConnection();
};

TEST_F(ConcurrentPatient, ChangesOfDifferentFieldsAndOfTheAnamnesisBothStay)
{
    auto a = Read(key_);
    auto b = ReadThere();
    b->EsName("Strasse")->vWert = Variant("Hauptstraße 1");
    b->padAkt->padDiag.bAP = true;
    ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr)) << Text();

    a->EsName("Telefon")->vWert = Variant("0815");
    ASSERT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
    EXPECT_EQ(boxes_.Count(), 0u) << Text();
    EXPECT_EQ(Row("vcStrasse_ || '|' || vcTelefon_"), "Hauptstraße 1|0815");
    EXPECT_TRUE(a->padAkt->padDiag.bAP);

    // Saved once more, the anamnesis it took stays as the other stored it.
    a->EsName("Telefon")->vWert = Variant("0816");
    ASSERT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
    EXPECT_EQ(Row("vcStrasse_ || '|' || vcTelefon_"), "Hauptstraße 1|0816");
    EXPECT_TRUE(Read(key_)->padAkt->padDiag.bAP);
    EXPECT_EQ(boxes_.Count(), 0u) << Text();
}

// The patient's row was written before its anamnesis refused: saved again,
// the user's change of the patient is stored, not the row's old value.
TEST_F(ConcurrentPatient, AnamnesisChangedAtBothIsToldAndTheNextSaveStoresEverything)
{
    auto a = Read(key_);
    auto b = ReadThere();
    b->padAkt->padDiag.nGE = 3;
    ASSERT_TRUE(b->UpdateInDB(&b_, nullptr, nullptr)) << Text();

    a->EsName("Strasse")->vWert = Variant("Nebenweg 2");
    a->padAkt->padDiag.nGE = 2;
    EXPECT_FALSE(a->UpdateInDB(&Db(), nullptr, nullptr));
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(Text().rfind("Der Patient wurde inzwischen an einem anderen Arbeitsplatz geändert:\n"
                           "Diagnosen: dort und hier geändert\n",
                           0),
              0u)
        << Text();
    EXPECT_EQ(Row("coalesce(vcStrasse_, '')"), "");
    EXPECT_EQ(Read(key_)->padAkt->padDiag.nGE, 3);

    ASSERT_TRUE(a->UpdateInDB(&Db(), nullptr, nullptr)) << Text();
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(Row("vcStrasse_"), "Nebenweg 2");
    EXPECT_EQ(Read(key_)->padAkt->padDiag.nGE, 2);
}

TEST_F(ConcurrentPatient, DeletedAtTheOtherWorkstationIsToldOnceInWords)
{
    auto a = Read(key_);
    ExecSql(b_, "delete from tbPatTrADat_ where vcPatSur_ = '" + key_ + "'");
    ExecSql(b_, "delete from tbPatTrKDat_ where vcPatSur_ = '" + key_ + "'");
    ExecSql(b_, "delete from tbPatient_ where vcSurrogat_ = '" + key_ + "'");
    a->EsName("Telefon")->vWert = Variant("0815");
    EXPECT_FALSE(a->UpdateInDB(&Db(), nullptr, nullptr));
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(Text(),
              "Der Patient wurde inzwischen an einem anderen Arbeitsplatz gelöscht; die "
              "Änderungen können nicht gespeichert werden.");
}

}  // namespace
