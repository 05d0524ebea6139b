/*
 * Checks the records that hang below an examination: recording parameters, evaluation, blob and
 * trend data. The plain tests build each record in memory and compare its defaults, names and
 * column lists. Columns gives a record's columns in the order these tests index. The last test, on
 * the database fixture, stores a trend record and reads it back into a second object, so that a
 * value bound to a wrong column shows.
 */
#include <gtest/gtest.h>

#include "ExaminationFixture.h"
#include "db/record/object/DBExceptions.h"
#include "platform/rtl/DateTime.h"
#include "records/edcUTrDat.h"

namespace {

// Column names in declaration order: foreign keys, then properties.
std::vector<std::string> Columns(TDBObject& r)
{
    std::vector<std::string> out;
    for (TEigenschaftsListe* l : {r.elForeignKeys.get(), r.elEigenschaften.get()})
        for (int i = 0; i < l->Count(); ++i)
            out.push_back(l->EigenschaftAt(i)->asFeldname);
    return out;
}

TEST(ChildRecords, RecordingParametersAfterConstruction)
{
    ScopedSettingsFolder settings;
    const TDateTime before = Now();
    TUParAufn a;
    const TDateTime after = Now();
    // The constructor takes the current time itself, so its moment lies between the two readings
    // of Now. Both bounds are inclusive, since the clock may not advance between the calls.
    for (const char* name : {"UBeginn", "UEnde"}) {
        const double t = a.EsName(name)->vWert.AsDateTime().Val();
        EXPECT_GE(t, before.Val());
        EXPECT_LE(t, after.Val());
    }
    EXPECT_EQ(a.EsName("UBeginn")->asFormat, "dd/mm/yyyy hh:nn:ss");
    EXPECT_EQ(a.EsName("UEnde")->asFormat, "");
    EXPECT_EQ(a.EsName("Kanalbezeichner")->vWert.AsString(), "-;-;-;-;-;-;-;-;-;-;-;-;");
    // Properties are looked up by their name with the umlaut, while column and parameter names
    // write it out (Hämatokrit gives dpHaematokrit_). The written-out spelling is no name for
    // EsName, which throws.
    EXPECT_EQ(a.EsName("Intensität")->asFeldname, "dpIntensitaet_");
    EXPECT_EQ(a.EsName("Hämatokrit")->asParametername, "dpHaematokrit_");
    EXPECT_THROW(a.EsName("Intensitaet"), EEigenschaftNichtGefunden);
    EXPECT_EQ(VarToStr(a.ePK->vWert), "NEWSUR");
    EXPECT_TRUE(a.bNeu);
    EXPECT_EQ(Columns(a).size(), 21u);
    EXPECT_EQ(Columns(a).back(), "blDivers_");
}

TEST(ChildRecords, EvaluationAfterConstruction)
{
    ScopedSettingsFolder settings;
    TUParAusw b;
    EXPECT_EQ(b.FKNummer(3)->asFeldname, "vcTherapeutSur_");
    EXPECT_DOUBLE_EQ(b.EsName("BefundetAm")->vWert.AsDateTime().Val(), 0.0);
    EXPECT_EQ(b.EsName("BefundetAm")->asFormat, "dd/mm/yyyy hh:nn");
    EXPECT_FALSE(b.EsName("Befundet")->vWert.AsBool());
    EXPECT_TRUE(b.EsName("Befund")->bBlob);
    EXPECT_EQ(b.fmParAusw, nullptr);
    EXPECT_EQ(Columns(b).size(), 22u);
}

TEST(ChildRecords, BlobRecordConstructors)
{
    ScopedSettingsFolder settings;
    // The three arguments land in the foreign keys in this order: sub-event, patient event,
    // patient.
    TBlobDaten d("UE1", "EV1", "PAT1");
    EXPECT_EQ(d.FKName("FKUEreignis")->vWert.AsString(), "UE1");
    EXPECT_EQ(d.FKName("FKPatEreignis")->vWert.AsString(), "EV1");
    EXPECT_EQ(d.FKName("FKPatient")->vWert.AsString(), "PAT1");
    EXPECT_EQ(d.Edit(), 0);
    TBlobDaten empty;
    EXPECT_EQ(empty.FKName("FKPatient")->vWert.AsString(), "");
    EXPECT_EQ(Columns(empty),
              (std::vector<std::string>{"vcUEreignisSur_", "vcPatEreignisSur_", "vcPatSur_",
                                        "vcEreignis_", "vcSoftwareName_", "vcSoftwareVersion_",
                                        "blInhalt_"}));
}

TEST(ChildRecords, TrendAfterConstruction)
{
    ScopedSettingsFolder settings;
    TUTrDat t;
    ASSERT_EQ(t.elForeignKeys->Count(), 3);
    ASSERT_EQ(t.elEigenschaften->Count(), 48);
    const std::vector<std::string> cols = Columns(t);
    // Three foreign keys come first, so property i stands at i + 3: cols[4] is property 1, and the
    // last of the 48, property 47, is cols[50].
    EXPECT_EQ(cols[4], "dtIntervall_");
    EXPECT_EQ(cols[7], "blLast_");
    EXPECT_EQ(cols[12], "blSystole_");
    EXPECT_EQ(cols[28], "blActionsX_");
    EXPECT_EQ(cols[29], "nAnzahlFrei1_");
    EXPECT_EQ(cols[48], "blFrei10_");
    EXPECT_EQ(cols[50], "vcSoftwareVersion_");
    for (int i = 0; i < t.elEigenschaften->Count(); ++i) {
        TEigenschaft& e = *t.elEigenschaften->EigenschaftAt(i);
        SCOPED_TRACE(e.asName);
        const bool required =
            e.asName == "Ereignis" || e.asName == "SWName" || e.asName == "SWVersion";
        EXPECT_EQ(e.bMussfeld, required);
        if (e.bBlob)
            EXPECT_EQ(e.stmAktuell->Size(), 0);
        else if (e.asName.rfind("Anzahl", 0) == 0)
            EXPECT_EQ(e.vWert.AsInteger(), 0);
    }
    // The insert names the key, the foreign keys, then the properties.
    EXPECT_EQ((*t.slInsertSQL)[2], "vcSurrogat_, ");
    // Entry 2 is the key and 3 to 5 are the three foreign keys, so the first property stands at 6.
    EXPECT_EQ((*t.slInsertSQL)[3], "vcUEreignisSur_, ");
    EXPECT_EQ((*t.slInsertSQL)[6], "vcEreignis_, ");
}

using ChildRecordsDB = ExaminationTest;

// Every curve and count reaches its own column, the free ones of the
// schema update included.
TEST_F(ChildRecordsDB, TrendCurvesRoundTrip)
{
    const std::string key = FilledEKG()->InsertIntoDBSur(&Db(), nullptr, nullptr);
    TUTrDat w;
    w.FKName("FKUEreignis")->vWert = Variant("QSTRENDUE");  // its trigger writes the sub-event
    w.FKName("FKPatEreignis")->vWert = Variant(key);
    w.FKName("FKPatient")->vWert = Variant(patient_);
    w.EsName("Ereignis")->vWert = Variant("UBEKGTREND");
    w.EsName("SWName")->vWert = Variant("Test");
    w.EsName("SWVersion")->vWert = Variant("1");
    // Each blob gets its own property name and each count its own index, so that two swapped blobs
    // or two swapped counts cannot pass unseen. A count at index 26, say, carries 26.
    for (int i = 0; i < w.elEigenschaften->Count(); ++i) {
        TEigenschaft& e = *w.elEigenschaften->EigenschaftAt(i);
        if (e.bBlob)
            Fill(e, e.asName);
        else if (e.asName.rfind("Anzahl", 0) == 0)
            e.vWert = Variant(int32_t(i));
    }
    const std::string trendKey = w.InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(trendKey.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");
    // The second object is given nothing but the key, so what is compared comes from the database
    // and not from the memory of w.
    TUTrDat r;
    r.ePK->vWert = Variant(trendKey);
    ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr));
    for (int i = 0; i < r.elEigenschaften->Count(); ++i) {
        TEigenschaft& e = *r.elEigenschaften->EigenschaftAt(i);
        SCOPED_TRACE(e.asName);
        if (e.bBlob)
            EXPECT_EQ(Content(e), e.asName);
        else if (e.asName.rfind("Anzahl", 0) == 0)
            EXPECT_EQ(e.vWert.AsInteger(), i);
    }
}

}  // namespace
