// The patient record without a database: declaration per host kind and the
// values derived from its fields.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/DateTime.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"
#include "support/SettingsFixture.h"

namespace {

class Patient : public SettingsFixture {
protected:
    static void Set(TPatient& p, const char* name, const Variant& v) { p.EsName(name)->vWert = v; }
};

TDateTime D(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

}  // namespace

TEST_F(Patient, DeclaresItsTableAndColumns)
{
    // No data module is passed, so whatever is checked here must be set up by the constructor
    // without a connection.
    TPatient p(awEKG, nullptr, false);
    EXPECT_EQ(p.asTabellenname, "tbPatient_");
    // An ASSERT, because the look-up of column 32 below needs all 33 columns to be there.
    ASSERT_EQ(p.elEigenschaften->Count(), 33);
    EXPECT_EQ(p.elForeignKeys->Count(), 0);
    EXPECT_EQ(p.EsNummer(0)->asFeldname, "vcExtID_");
    EXPECT_EQ(p.EsNummer(32)->asFeldname, "vcBemerkung2_");
    for (const char* required :
         {"Name", "Vorname", "Geschlecht", "GebDatum", "AktGewicht", "AktGroesse"})
        EXPECT_TRUE(p.EsName(required)->bMussfeld) << required;
    // Optional here, but required for the veterinary kind, where the same column holds something
    // else.
    EXPECT_FALSE(p.EsName("Diabetikertyp")->bMussfeld);
    EXPECT_EQ(p.EsName("Name")->asBezeichner, "Name");
    EXPECT_EQ(p.EsName("GebDatum")->asBezeichner, "Geburtsdatum");
    EXPECT_EQ(p.EsName("GebDatum")->asFormat, "dd/mm/yyyy");
    EXPECT_EQ(p.EsName("DatumLetzteU")->asFormat, "dd/mm/yyyy hh:nn:ss");
    EXPECT_EQ(p.EsName("IDEp")->vWert.VarType(), varSingle);
    EXPECT_TRUE(p.EsName("Diagnose")->bBlob);
    // NEWSUR stands in the key field until an insert assigns a real key.
    EXPECT_EQ(VarToStr(p.ePK->vWert), "NEWSUR");
    EXPECT_TRUE(p.bNeu);
    ASSERT_NE(p.padAkt, nullptr);
    EXPECT_EQ(p.padAkt->patient, &p);
    EXPECT_EQ(p.ptkdAkt, nullptr);
}

TEST_F(Patient, VeterinaryRenamesThreeColumnsKeepingTheirKeys)
{
    TPatient p(awVetEKG, nullptr, false);
    // Code goes on looking up the column by its old key, GebName; the new name shows in asName and
    // asBezeichner.
    EXPECT_EQ(p.EsName("GebName")->asName, "Tiername");
    EXPECT_EQ(p.EsName("Geburtsort")->asName, "Tierart");
    EXPECT_EQ(p.EsName("Diabetikertyp")->asName, "Position");
    EXPECT_TRUE(p.EsName("Diabetikertyp")->bMussfeld);
    // Named as the veterinary patient dialog labels them.
    EXPECT_EQ(p.EsName("Diabetikertyp")->asBezeichner, "Position");
    EXPECT_EQ(p.EsName("GebName")->asBezeichner, "Tiername");
}

TEST_F(Patient, HostKindOutsideTheKnownOnesOwnsNoRecords)
{
    TPatient p(static_cast<TAnwendung>(5), nullptr, false);
    EXPECT_EQ(p.padAkt, nullptr);
    Set(p, "Name", Variant("Muster"));
    Set(p, "Vorname", Variant("Eva"));
    EXPECT_EQ(p.GetasAnzeigeName(), "Muster, Eva");
    // MakeNew also resets the anamnesis where there is one, so it has to cope with padAkt being
    // null.
    p.MakeNew();
    EXPECT_TRUE(p.bNeu);
}

TEST_F(Patient, DisplayNames)
{
    struct Case {
        TAnwendung kind;
        Variant name, vorname, tier;
        const char* expected;
    };
    // Missing parts leave their separators in place, and Null counts as empty: a missing surname
    // gives ", Eva". The veterinary form puts the animal, taken from GebName, in front and the
    // owner's name in brackets.
    const Case cases[] = {
        {awEKG, Variant("Muster"), Variant("Eva"), Variant(""), "Muster, Eva"},
        {awReha, Variant("Muster"), Variant(""), Variant(""), "Muster, "},
        {awEKGHL7, Variant::Null(), Variant("Eva"), Variant(""), ", Eva"},
        {awVetEKG, Variant("Halter"), Variant("Hans"), Variant("Bello"), "Bello (Halter, Hans)"},
        {awVetEKG, Variant("Halter"), Variant(""), Variant::Null(), " (Halter, )"},
    };
    for (const Case& c : cases) {
        TPatient p(c.kind, nullptr, false);
        Set(p, "Name", c.name);
        Set(p, "Vorname", c.vorname);
        Set(p, "GebName", c.tier);
        EXPECT_EQ(p.GetasAnzeigeName(), c.expected);
    }
}

TEST(PatientAge, WholeYears)
{
    struct Case {
        TDateTime birth, reference;
        int age;
    };
    // A birthday on 29 February counts from 1 March in a common year: born in 1960, the patient is
    // 40 on 28 February 2001 and 41 a day later. The time of day is ignored, so a birth at 18:00
    // (0.75) still gives 0 on that date. A birth one month after the reference date gives -1, not
    // 0.
    const Case cases[] = {
        {D(1950, 5, 15), D(2000, 5, 14), 49},     {D(1950, 5, 15), D(2000, 5, 15), 50},
        {D(1960, 2, 29), D(2001, 2, 28), 40},     {D(1960, 2, 29), D(2001, 3, 1), 41},
        {D(1960, 2, 29), D(2004, 2, 29), 44},     {D(1980, 1, 1), D(1980, 1, 1), 0},
        {D(1980, 1, 1) + 0.75, D(1980, 1, 1), 0}, {D(2020, 6, 1), D(2020, 5, 1), -1},
        {D(2020, 6, 1), D(2020, 6, 30), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TPatient::CalculateAge(c.birth, c.reference), c.age)
            << DateToStr(c.birth) << " " << DateToStr(c.reference);
}

TEST_F(Patient, RhythmTag)
{
    TPatient p(awEKG, nullptr, false);
    struct Get {
        const char* text;
        int code;
    };
    // A code is found only between an opening tag and a closing tag after it. A missing tag, the
    // wrong order, or content that is not a number gives 0. Negative codes are valid, so -1 must
    // not be taken for an error.
    for (const Get& g : std::initializer_list<Get>{{"", 0},
                                                   {"<Rhythmus></Rhythmus>", 0},
                                                   {"<Rhythmus>x</Rhythmus>", 0},
                                                   {"<Rhythmus>2", 0},
                                                   {"2</Rhythmus>", 0},
                                                   {"</Rhythmus>2<Rhythmus>", 0},
                                                   {"<Rhythmus>2</Rhythmus>", 2},
                                                   {"a<Rhythmus>-1</Rhythmus>b", -1}}) {
        p.asDiagnose = g.text;
        EXPECT_EQ(p.GetnRhythmus(), g.code) << g.text;
    }
    struct SetCase {
        const char* before;
        int code;
        const char* after;
    };
    // A complete pair is replaced where it stands: "a<Rhythmus>12</Rhythmus>b" with code 3 keeps a
    // and b, and no digit of the 12 remains. Without a complete pair a new one is appended, and
    // stray tags stay in the text as they are.
    for (const SetCase& s : std::initializer_list<SetCase>{
             {"", 3, "<Rhythmus>3</Rhythmus>"},
             {"a<Rhythmus>12</Rhythmus>b", 3, "a<Rhythmus>3</Rhythmus>b"},
             {"a<Rhythmus>1</Rhythmus>", -1, "a<Rhythmus>-1</Rhythmus>"},
             {"KHK", 2, "KHK<Rhythmus>2</Rhythmus>"},
             {"</Rhythmus>x<Rhythmus>", 1, "</Rhythmus>x<Rhythmus><Rhythmus>1</Rhythmus>"},
             {"<Rhythmus>1", 2, "<Rhythmus>1<Rhythmus>2</Rhythmus>"}}) {
        p.asDiagnose = s.before;
        p.SetnRhythmus(s.code);
        EXPECT_EQ(p.asDiagnose, s.after) << s.before;
    }
}

TEST_F(Patient, MakeNewMarksThePatientAndItsAnamnesis)
{
    TPatient p(awEKG, nullptr, false);
    // A fresh record already has the key NEWSUR and bNeu set, so both records are first made to
    // look stored; otherwise the test would pass even if MakeNew did nothing.
    for (TDBObject* r : {static_cast<TDBObject*>(&p), static_cast<TDBObject*>(p.padAkt.get())}) {
        r->ePK->vWert = Variant("QS1");
        r->bNeu = false;
    }
    p.MakeNew();
    for (TDBObject* r : {static_cast<TDBObject*>(&p), static_cast<TDBObject*>(p.padAkt.get())}) {
        EXPECT_EQ(VarToStr(r->ePK->vWert), "NEWSUR");
        EXPECT_TRUE(r->bNeu);
    }
}
