// The patient stored, read and updated with its anamnesis on a database.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "PatientFixture.h"
#include "platform/ib/IBDatabase.h"
#include "platform/rtl/DateTime.h"
#include "records/edcPatADat.h"

namespace {

std::string Q(const std::string& s)
{
    return "'" + s + "'";
}

// A stream that refuses every write.
class TBrokenStream : public TMemoryStream {
public:
    std::size_t Write(const void*, std::size_t) override { throw EWriteError("Schreibfehler"); }
};

}  // namespace

using PatientStorage = PatientDBTest;

TEST_F(PatientStorage, InsertTakesThreeKeysFromOneCallAndStoresBothRows)
{
    auto p = NewPatient();
    // The tests compare the generator before and after an action, so they do not depend on the
    // number it starts from.
    const long long before = LastKeyNumber();
    const std::string key = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(LastKeyNumber(), before + 3);
    // The generator moves by 3 in all. Starting from 10, the patient gets 11 and the anamnesis 13;
    // 12 goes to neither of these two rows.
    EXPECT_EQ(KeyNumber(key), before + 1);
    const std::string anamnese = VarToStr(p->padAkt->ePK->vWert);
    EXPECT_EQ(KeyNumber(anamnese), before + 3);
    EXPECT_FALSE(p->bNeu);
    EXPECT_FALSE(p->padAkt->bNeu);
    EXPECT_EQ(Seen("select vcName_ from tbPatient_ where vcSurrogat_ = " + Q(key)), "Muster");
    EXPECT_EQ(Seen("select vcPatSur_ from tbPatTrADat_ where vcSurrogat_ = " + Q(anamnese)), key);
    // Pins the stored size in bytes, so a change to the layout of this blob shows up here.
    EXPECT_EQ(Seen("select octet_length(blDiagDivers_) from tbPatTrADat_"), "104");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(PatientStorage, UnknownHostKindStoresOnlyThePatientRow)
{
    // A host kind of 5 gives the patient no anamnesis record, yet the insert still draws three
    // keys.
    auto p = NewPatient(static_cast<TAnwendung>(5));
    const long long before = LastKeyNumber();
    ASSERT_TRUE(p->InsertIntoDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(LastKeyNumber(), before + 3);
    EXPECT_EQ(Seen("select count(*) from tbPatient_"), "1");
    EXPECT_EQ(Seen("select count(*) from tbPatTrADat_"), "0");
}

TEST_F(PatientStorage, NewPatientsDiagnosisAndRhythmArriveWithTheInsert)
{
    auto p = NewPatient();
    p->asDiagnose = "KHK, Zustand nach Bypass-OP";
    p->SetnRhythmus(2);
    const std::string key = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    auto r = Read(key);
    // The rhythm has no storage of its own: SetnRhythmus puts a tag into asDiagnose, so the
    // diagnosis read back contains it and GetnRhythmus takes the number from there.
    EXPECT_EQ(r->asDiagnose, "KHK, Zustand nach Bypass-OP<Rhythmus>2</Rhythmus>");
    EXPECT_EQ(r->GetnRhythmus(), 2);
}

TEST_F(PatientStorage, ShorterDiagnosisReplacesALongerOneExactly)
{
    auto p = NewPatient();
    p->asDiagnose = std::string(300, 'x') + " Größe";
    const std::string key = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
    auto r = Read(key);
    r->asDiagnose = "kurz";
    ASSERT_TRUE(r->UpdateInDB(&Db(), nullptr, nullptr));
    // Bytes left over from the longer text would make the length exceed 4, even if the start of
    // the text were right.
    EXPECT_EQ(Seen("select octet_length(blDiagnose_) from tbPatient_"), "4");
    EXPECT_EQ(Read(key)->asDiagnose, "kurz");
}

TEST_F(PatientStorage, AnamnesisRoundTripsWithThePatient)
{
    auto p = NewPatient();
    // This refers into p, so p has to live until the comparisons below, which set the record read
    // back against the one that was inserted.
    TPatADat& a = *p->padAkt;
    a.padDiag.bAP = true;
    a.padDiag.nGE = 2;
    a.padDiag.asTexte[TPatADatDiagStruct::txVitien] = "Aortenstenose";
    a.padMedik.bBetaBlocker = true;
    a.padEcho = {0, true, 55, 1, 2, 3};
    a.padBEKG.bBEKG = true;
    a.padBEKG.nMaxHF = 140;
    const std::string key = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
    auto r = Read(key);
    EXPECT_EQ(r->padAkt->padDiag, a.padDiag);
    EXPECT_EQ(r->padAkt->padMedik, a.padMedik);
    EXPECT_EQ(r->padAkt->padEcho, a.padEcho);
    EXPECT_EQ(r->padAkt->padBEKG, a.padBEKG);

    // Nothing in the patient's own fields changes here, so the update has to write the anamnesis
    // even when the patient itself is unaltered.
    r->padAkt->padMedik.bNitrate = true;
    ASSERT_TRUE(r->UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_TRUE(Read(key)->padAkt->padMedik.bNitrate);
}

TEST_F(PatientStorage, ReadCreatesAMissingAnamnesisRow)
{
    // Written by plain SQL, the patient gets no anamnesis row, a state that InsertIntoDBSur does
    // not leave behind for this host kind.
    Exec("insert into tbPatient_ (vcSurrogat_, vcName_) values ('PAT1', 'Alt')");
    const long long before = LastKeyNumber();
    auto p = Read("PAT1");
    EXPECT_FALSE(p->bNeu);
    // One key is drawn this time, not three, since the patient already has its own.
    EXPECT_EQ(LastKeyNumber(), before + 1);
    EXPECT_EQ(KeyNumber(VarToStr(p->padAkt->ePK->vWert)), before + 1);
    EXPECT_EQ(Seen("select vcPatSur_ from tbPatTrADat_"), "PAT1");
    EXPECT_EQ(VarToStr(p->EsName("Zuweiser")->vWert), "");
    // The insert gave this column no value; after reading, the field holds an empty string and not
    // Null.
    EXPECT_TRUE(p->EsName("Zuweiser")->vWert.IsString());
    // Read again: the row is found, nothing new is made.
    Read("PAT1");
    EXPECT_EQ(Seen("select count(*) from tbPatTrADat_"), "1");
}

TEST_F(PatientStorage, KeyWithoutRowReadsAsSuccessChangingNothing)
{
    auto p = NewPatient();
    p->ePK->vWert = Variant("GIBTESNICHT");
    const long long before = LastKeyNumber();
    // A true result does not mean that a row was found. Callers have to look at bNeu, which stays
    // true here.
    EXPECT_TRUE(p->ReadFromDB(&Db(), nullptr));
    EXPECT_TRUE(p->bNeu);
    EXPECT_EQ(VarToStr(p->EsName("Name")->vWert), "Muster");
    // The age matches the birth date set by NewPatient although no row was read.
    EXPECT_EQ(p->EsName("AktAlter")->vWert.AsInteger(),
              TPatient::CalculateAge(EncodeDate(1950, 5, 15), Date()));
    // Unlike a patient that exists without an anamnesis, an unknown key must not lead to a new
    // anamnesis row.
    EXPECT_EQ(LastKeyNumber(), before);
    EXPECT_EQ(Seen("select count(*) from tbPatTrADat_"), "0");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(PatientStorage, EmergencyFlagAndAgeFromToday)
{
    auto p = NewPatient();
    // Going back 481 months and then forward 3 days puts the birth 40 years and almost a month
    // ago. The fortieth birthday has just passed, so the age is 40 on whatever day the test runs.
    const TDateTime birth = IncMonth(Date(), -12 * 40 - 1) + 3;
    p->EsName("GebDatum")->vWert = Variant(birth);
    const std::string key = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
    EXPECT_FALSE(Read(key)->bNotfall);
    // The row stays the same between the two reads; the flag comes from comparing the key with the
    // facade's emergency patient.
    facade_->pkNotfall = key;
    auto r = Read(key);
    EXPECT_TRUE(r->bNotfall);
    EXPECT_EQ(r->EsName("AktAlter")->vWert.AsInteger(), TPatient::CalculateAge(birth, Date()));
}

TEST_F(PatientStorage, FailingPatientRowStoresNothingAndShowsOneBox)
{
    auto p = NewPatient(awEKG, std::string(80, 'N'));  // longer than the column
    EXPECT_EQ(p->InsertIntoDBSur(&Db(), nullptr, nullptr), "");
    // Both records stay marked as new after the failure, so neither passes for stored.
    EXPECT_TRUE(p->bNeu);
    EXPECT_TRUE(p->padAkt->bNeu);
    EXPECT_EQ(Seen("select count(*) from tbPatient_"), "0");
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
}

TEST_F(PatientStorage, FailingAnamnesisEncodeFailsTheInsertAndTheUpdate)
{
    auto p = NewPatient();
    TEigenschaft& blob = *p->padAkt->EsName("Medikamente");
    // The record's own stream is kept so that it can be put back. The broken one is a local
    // variable that is destroyed before p, and p must not be left pointing to it.
    TStream* own = blob.stmAktuell;
    TBrokenStream broken;
    blob.stmAktuell = &broken;
    EXPECT_EQ(p->InsertIntoDBSur(&Db(), nullptr, nullptr), "");
    // The error lies in the anamnesis, but the patient row must not remain either: both are stored
    // or neither is.
    EXPECT_EQ(Seen("select count(*) from tbPatient_"), "0");
    EXPECT_EQ(boxes_.Count(), 1u);

    blob.stmAktuell = own;
    // The failed attempt leaves the same object usable, and it can be inserted once its stream
    // works again.
    const std::string key = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    p->EsName("Name")->vWert = Variant("Neu");
    blob.stmAktuell = &broken;
    EXPECT_FALSE(p->UpdateInDB(&Db(), nullptr, nullptr));
    blob.stmAktuell = own;
    // The new name would have been a valid change on its own; it is given up because the anamnesis
    // could not be written.
    EXPECT_EQ(Seen("select vcName_ from tbPatient_"), "Muster");
    EXPECT_EQ(boxes_.Count(), 2u);
}

// A text with a character the 8-bit blobs cannot hold is refused with the
// character named; nothing is stored, the stored texts stay as they were.
TEST_F(PatientStorage, TextOutsideCp1252IsRefusedAndTheStoredTextStays)
{
    using Feld = std::function<std::string&(TPatient&)>;
    // Each function returns a reference, so one loop body can set and read the same text in
    // whichever patient it is given.
    const struct {
        const char* name;
        Feld feld;
    } faelle[] = {
        {"Diagnose", [](TPatient& p) -> std::string& { return p.asDiagnose; }},
        {"Anamnese Diagnosen",
         [](TPatient& p) -> std::string& {
             return p.padAkt->padDiag.asTexte[TPatADatDiagStruct::txDSonstige];
         }},
        {"Anamnese Medikamente",
         [](TPatient& p) -> std::string& { return p.padAkt->padMedik.asMSonstige; }},
    };
    const std::string neu = "β-Blocker, ≥ 50 %";
    // Searches the boxes for the quoted character instead of counting them, because what matters
    // is that the user learns which character was refused.
    const auto abgelehnt = [&] {
        for (const TMessageBoxRequest& box : boxes_.Boxes())
            if (box.Text.find("\"β\"") != std::string::npos)
                return true;
        return false;
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto p = NewPatient();
        f.feld(*p) = neu;
        EXPECT_EQ(p->InsertIntoDBSur(&Db(), nullptr, nullptr), "");
        EXPECT_TRUE(abgelehnt());
        EXPECT_EQ(Seen("select count(*) from tbPatient_"), "0");

        // Umlauts, ß and the euro sign do exist in code page 1252, so this text must be stored and
        // come back unchanged.
        f.feld(*p) = "Größe €";
        const std::string key = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
        ASSERT_FALSE(key.empty());
        auto r = Read(key);
        // The box from the refused insert has to go first, or abgelehnt would be true before the
        // update had shown anything.
        boxes_.Clear();
        f.feld(*r) = neu;
        EXPECT_FALSE(r->UpdateInDB(&Db(), nullptr, nullptr));
        EXPECT_TRUE(abgelehnt());
        EXPECT_EQ(f.feld(*Read(key)), "Größe €");
        // The next case expects an empty patient table after its refused insert. The anamnesis
        // rows, which refer to the patients, are removed first.
        Exec("delete from tbPatTrADat_");
        Exec("delete from tbPatient_");
        boxes_.Clear();
    }
}

TEST_F(PatientStorage, AnamnesisRowGoneFailsTheUpdateAndRollsBack)
{
    auto p = NewPatient();
    const std::string key = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
    // Another connection removes the row behind the record's back, so p still believes that it has
    // a stored anamnesis.
    ExecSql(OtherConnection(), "delete from tbPatTrADat_");
    p->EsName("Name")->vWert = Variant("Neu");
    EXPECT_FALSE(p->UpdateInDB(&Db(), nullptr, nullptr));
    // The patient row exists and could have been changed, but finding no anamnesis row to update
    // undoes the new name too.
    EXPECT_EQ(Seen("select vcName_ from tbPatient_ where vcSurrogat_ = " + Q(key)), "Muster");
    EXPECT_EQ(boxes_.Count(), 1u);
}

TEST_F(PatientStorage, DeleteTakesTheAnamnesisAlong)
{
    auto p = NewPatient();
    p->InsertIntoDBSur(&Db(), nullptr, nullptr);
    // The call names just the patient. An anamnesis row left behind would keep the key of a
    // deleted patient in vcPatSur_.
    ASSERT_TRUE(p->DeleteFromDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(Seen("select count(*) from tbPatient_"), "0");
    EXPECT_EQ(Seen("select count(*) from tbPatTrADat_"), "0");
}
