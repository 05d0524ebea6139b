// The training evaluation on a current test database with trainings stored
// through the training record: storing, creating, the collection into the
// data blob and the training-choice dialog.
#include <gtest/gtest.h>

#include <QTableWidget>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "../records/PatientFixture.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcblob.h"
#include "rehab/RTAuswDaten.h"
#include "rehab/edcRTAuswPar.h"
#include "rehab/edcRTAuswertung.h"
#include "rehab/edfmRTAusw.h"
#include "rehab/edfmRTAuswPar.h"
#include "rehab/edfrRTAuswPar.h"
#include "training/edcRTAuswBef.h"
#include "training/edcRehaTraining.h"
#include "training/edcUTrEDat.h"
#include "training/edcUTrKDat.h"

namespace {

using S = TRTAuswDatenSatz;

// The year is fixed at 2024, a leap year, so a training on 29 February is possible.
TDateTime Am(int day, int month, int h = 0, int m = 0)
{
    return EncodeDate(2024, month, day) + EncodeTime(h, m, 0, 0);
}

// Puts the quotes around the text without doubling any inside it, so s must not contain one.
std::string Q(const std::string& s)
{
    return "'" + s + "'";
}

// Filled by position in the tests; what is left out describes an ordinary training that the
// evaluation accepts.
struct Training {
    TDateTime beginn;
    std::string art = "TRBFKL";
    int borg = 13;
    double gewicht = 80.0;
    std::string diabetes;
};

class RTAuswertungDb : public PatientDBTest {
protected:
    RTAuswertungDb() { patient_ = Stored(awReha); }

    // Goes through the training record itself, so the evaluation reads rows as the program writes
    // them. An empty patient means the one made by the fixture.
    std::string Store(const Training& t, const std::string& patient = "")
    {
        TRehaTraining r(patient.empty() ? patient_ : patient, &Dm());
        TUTrKDat& k = *r.TrKDaten;
        k.EsName("Trainingsbeginn")->vWert = Variant(t.beginn);
        // 1/48 of a day is 30 minutes, so the end agrees with the duration set below.
        k.EsName("Trainingsende")->vWert = Variant(TDateTime(double(t.beginn) + 1.0 / 48));
        k.EsName("Trainingsart")->vWert = Variant(t.art);
        k.EsName("AktGewicht")->vWert = Variant(t.gewicht);
        k.EsName("Diabetikertyp")->vWert = Variant(t.diabetes);
        k.EsName("Trainingsdauer")->vWert = Variant(int32_t(30));
        TUTrEDat& e = *r.EditErgebnisDaten;
        e.EsName("Borg")->vWert = Variant(int32_t(t.borg));
        e.EsName("Energieverbrauch")->vWert = Variant(1800.0f);
        e.EsName("A2Ende")->vWert = Variant(0.0);
        e.EsName("TEnde")->vWert = Variant(1.0 / 48);  // 30 minutes
        e.EsName("BelastungsPuls")->vWert = Variant(int32_t(120));
        const std::string key = r.InsertIntoDBSur(&Db(), nullptr, nullptr);
        EXPECT_FALSE(key.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");
        return key;
    }

    std::unique_ptr<TRTAuswertung> New(const std::string& patient = "")
    {
        auto a = std::make_unique<TRTAuswertung>("Muster, Max",
                                                 patient.empty() ? patient_ : patient, &Dm());
        a->SetedbAkt(facade_.get());
        // The blob child is skipped; the remaining children get the program name and version that
        // are stored with them.
        for (TDBObject* c : a->lDBObjects) {
            if (c == a->RTADaten.get())
                continue;
            c->EsName("SWName")->vWert = Variant("Reha");
            c->EsName("SWVersion")->vWert = Variant("1.0");
        }
        return a;
    }

    // A new evaluation stored, as the facade stores it before building it.
    std::unique_ptr<TRTAuswertung> Gespeichert(const std::string& patient = "")
    {
        auto a = New(patient);
        EXPECT_FALSE(a->InsertIntoDBSur(&Db(), nullptr, nullptr).empty());
        return a;
    }

    // Parses the blob back into header and records, so the tests can compare fields instead of raw
    // bytes.
    static TRTAuswDaten Daten(TRTAuswertung& a)
    {
        return RTAuswDatenLesen(*a.RTADaten->EsName("Inhalt")->stmAktuell, true);
    }

    std::string Count(const char* table)
    {
        return Seen(std::string("select count(*) from ") + table);
    }

    std::string patient_;
    TModalRunner dialogs_;
};

TEST_F(RTAuswertungDb, StoredWithOneKeyCallReadBackAndDeleted)
{
    auto a = New();
    // Three arbitrary bytes will do, because storing does not interpret the content; they have to
    // come back unchanged.
    a->RTADaten->EsName("Inhalt")->stmAktuell->WriteBuffer("abc", 3);
    const std::string key = a->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    // One key call of four: the row's key, then each child's sub-event key.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(KeyNumber(VarToStr(a->lDBObjects[i]->FKName("FKUEreignis")->vWert)),
                  KeyNumber(key) + long(i) + 1);
    // Every child has exactly one sub-event row, and it hangs on the key of the evaluation.
    for (const char* code : {"URTAUSWPAR", "URTAUSWBEF", "URTAUSWDAT"})
        EXPECT_EQ(Seen(std::string("select count(*) from tbUEreignis_ where vcEreignis_ = ") +
                       Q(code) + " and vcPatEreignisSur_ = " + Q(key)),
                  "1")
            << code;

    auto r = New();
    r->ePK->vWert = Variant(key);
    ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
    TStream& blob = *r->RTADaten->EsName("Inhalt")->stmAktuell;
    // Rewound first, because ReadBytes starts at the current position.
    blob.SetPosition(0);
    EXPECT_EQ(blob.ReadBytes(blob.Size()), "abc");
    EXPECT_EQ(VarToStr(r->RTAuswPar->EsName("Ereignis")->vWert), "URTAUSWPAR");

    ASSERT_TRUE(r->DeleteFromDB(&Db(), static_cast<TDataSetList*>(nullptr), nullptr));
    // One delete on the evaluation has to take the event, its sub-events, parameters, findings and
    // blob along.
    for (const char* table :
         {"tbPatEreignis_", "tbUEreignis_", "tbURTAPar_", "tbURTABef_", "tbBlobs_"})
        EXPECT_EQ(Count(table), "0") << table;
}

TEST_F(RTAuswertungDb, AFailingChildLeavesNothing)
{
    auto a = New();
    // Forty characters are too many for this column, so one child fails to store. The event row
    // and the other children must then be gone as well.
    a->RTAuswBef->EsName("SWVersion")->vWert = Variant(std::string(40, 'x'));
    EXPECT_EQ(a->InsertIntoDBSur(&Db(), nullptr, nullptr), "");
    for (const char* table : {"tbPatEreignis_", "tbUEreignis_", "tbURTAPar_", "tbBlobs_"})
        EXPECT_EQ(Count(table), "0") << table;
}

TEST_F(RTAuswertungDb, GivenParametersStoreThePeriodsDaysAndTheAutoMark)
{
    Store({Am(2, 3, 9)});
    auto a = New();
    ASSERT_FALSE(a->InsertIntoDBSur(&Db(), nullptr, nullptr).empty());
    // The hours 10:15 and 8:00 are given on purpose. The evaluation covers whole days, so they are
    // replaced by the start of the first day and the last second of the last.
    ASSERT_TRUE(
        a->ErzeugeAuswertung(&Db(), nullptr, Am(1, 3, 10, 15), Am(31, 3, 8), "'TRBFKL'", false));
    EXPECT_EQ(Seen("select dtAuswBeginn_ || ' ' || dtAuswEnde_ from tbURTAPar_"),
              "2024-03-01 00:00:00.0000 2024-03-31 23:59:59.0000");
    EXPECT_EQ(
        Seen(
            "select coalesce(vcArchiv_, '') from tbPatEreignis_ where vcEreignis_ = 'URTRAINAUSW'"),
        "");
    // The length is that of the header plus one record, so the one training was found and its blob
    // saved.
    EXPECT_EQ(
        Seen("select octet_length(blInhalt_) from tbBlobs_ b join tbUEreignis_ u on u.vcDatSur_ = "
             "b.vcSurrogat_ where u.vcEreignis_ = 'URTAUSWDAT'"),
        std::to_string(68 + 952));

    // Both kinds of quote are in the text, so it reaches the row unchanged only if it is not
    // pasted into a statement as it stands.
    a->VFName("Archiv")->vWert = Variant("it's \"x\"");
    // The final true appends the AUTO mark to the text already there. A second run appends another
    // one, as the expected value shows.
    ASSERT_TRUE(a->ErzeugeAuswertung(&Db(), nullptr, Am(1, 3), Am(31, 3), "'TRBFKL'", true));
    ASSERT_TRUE(a->ErzeugeAuswertung(&Db(), nullptr, Am(1, 3), Am(31, 3), "'TRBFKL'", true));
    EXPECT_EQ(Seen("select vcArchiv_ from tbPatEreignis_ where vcEreignis_ = 'URTRAINAUSW'"),
              "it's \"x\"<Modus>AUTO</Modus><Modus>AUTO</Modus>");
}

TEST_F(RTAuswertungDb, CancelledParameterDialogBuildsNothing)
{
    auto a = New();
    ASSERT_FALSE(a->InsertIntoDBSur(&Db(), nullptr, nullptr).empty());
    dialogs_.On<TfmRTAuswPar>([](TfmRTAuswPar& f) { f.bbtnCancel->click(); });
    // Called without a period, it asks for the parameters in the dialog. On Cancel not even an
    // empty header gets into the blob.
    EXPECT_FALSE(a->ErzeugeAuswertung(&Db(), nullptr));
    EXPECT_EQ(a->RTADaten->EsName("Inhalt")->stmAktuell->Size(), 0);
}

TEST_F(RTAuswertungDb, FrameEndsDeleteOrKeepTheEvaluation)
{
    Store({Am(2, 3, 9)});
    // The code that ends the frame, the two conditions that change the outcome, the reports
    // expected and the number of event rows left.
    struct Case {
        int code;
        bool temporaer;
        bool scheitert;
        std::vector<bool> gemeldet;
        const char* bleibt;
    };
    // Code 1 builds and keeps the evaluation, code 2 deletes it and reports false. A temporary one
    // is reported as built but its row is deleted, and a failed build is deleted and reported as
    // false. Code 3 neither reports nor deletes.
    const Case cases[] = {{1, false, false, {true}, "1"},
                          {2, false, false, {false}, "0"},
                          {1, true, false, {true}, "0"},
                          {1, false, true, {false}, "0"},
                          {3, false, false, {}, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Clears the rows of the case before, so that the count at the end can only be 0 or 1.
        Exec("delete from tbPatEreignis_ where vcEreignis_ = 'URTRAINAUSW'");
        auto a = New();
        ASSERT_FALSE(a->InsertIntoDBSur(&Db(), nullptr, nullptr).empty());
        a->bTemporaer = c.temporaer;
        QWidget host;
        QPointer<TfrRTAuswPar> frame;
        std::vector<bool> gemeldet;
        ASSERT_TRUE(a->ErzeugeAuswertungFrame(&Db(), nullptr, frame, &host, 0, 0,
                                              [&](TObject*, TRTAuswertung* rta, bool ok) {
                                                  EXPECT_EQ(rta, a.get());
                                                  gemeldet.push_back(ok);
                                              }));
        // The parameters go straight into the record and the end handler is called by hand, so
        // codes can be tested without clicking in the frame.
        a->RTAuswPar->EsName("RTArten")->vWert = Variant("'TRBFKL'");
        a->RTAuswPar->EsName("ABeginn")->vWert = Variant(Am(1, 3));
        a->RTAuswPar->EsName("AEnde")->vWert =
            Variant(TDateTime(double(Am(31, 3)) + 0.999988425925926));
        // The overlong version is set after the first store, so it is the later save during the
        // build that fails.
        if (c.scheitert)
            a->RTAuswBef->EsName("SWVersion")->vWert = Variant(std::string(40, 'x'));
        a->FrRTAEditFinished(nullptr, c.code);
        EXPECT_EQ(gemeldet, c.gemeldet);
        EXPECT_EQ(Seen("select count(*) from tbPatEreignis_ where vcEreignis_ = 'URTRAINAUSW'"),
                  c.bleibt);
        // This holds for the temporary case too: its row is gone, but the object still has the
        // finished data.
        if (c.code == 1 && !c.scheitert)
            EXPECT_EQ(Daten(*a).kopf.nAnzahl, 1);
    }
}

TEST_F(RTAuswertungDb, CollectionTakesThePeriodsTrainingsInOrder)
{
    // Stored with the latest first, so the ascending order checked below has to come from the
    // collection and not from the order of storing.
    Store({Am(31, 3, 23, 30), "TRBFKL", 100});
    Store({Am(29, 2, 0, 0), "TRBFKL", 6});  // the day before the start
    // The first instant of the period belongs to it.
    Store({Am(1, 3, 0, 0), "TRBFRE", 207});
    Store({Am(1, 4, 0, 1), "TRBFKL", 6});  // after midnight ending the end day
    Store({Am(5, 3, 12), "TRBFDR", 13});   // a kind not asked for
    auto a = Gespeichert();
    ASSERT_TRUE(
        a->ErzeugeAuswertung(&Db(), nullptr, Am(1, 3), Am(31, 3), "'TRBFKL', 'TRBFRE'", false));
    const TRTAuswDaten d = Daten(*a);
    ASSERT_EQ(d.kopf.nAnzahl, 2);
    // Each scale in use sets the bit of its number. Code 207 belongs to scale 2 and adds 4, code
    // 100 to scale 1 and adds 2; the 6 and 13 of the trainings left out add nothing.
    EXPECT_EQ(d.kopf.nBorgMaske, 2 + 4);
    EXPECT_EQ(d.kopf.asText, "RTA002.WMF,L");
    EXPECT_DOUBLE_EQ(d.saetze[0].GetDouble(S::ofsBeginn), double(Am(1, 3)));
    EXPECT_DOUBLE_EQ(d.saetze[1].GetDouble(S::ofsBeginn), double(Am(31, 3, 23, 30)));
    EXPECT_EQ(d.saetze[0].GetText(S::ofsTrainingsart, S::lenTrainingsart), "TRBFRE");
    EXPECT_EQ(d.saetze[0].GetInt32(S::ofsBorgSkala), 2);
    // Code 207 carries its scale in the hundreds: 207 - 200 gives the value 7.
    EXPECT_FLOAT_EQ(d.saetze[0].GetFloat(S::ofsBorgWert), 7.0f);
    EXPECT_EQ(d.saetze[1].GetByte(S::ofsBorgModifiziert), 1);
    EXPECT_EQ(d.saetze[1].GetByte(S::ofsAktiv), 1);
    EXPECT_EQ(d.saetze[1].GetInt32(S::ofsBelastungsPuls), 120);
    EXPECT_DOUBLE_EQ(d.saetze[1].GetDouble(S::ofsDauer), 30.0);
    EXPECT_NEAR(d.saetze[1].GetDouble(S::ofsPhasenDauer), 1.0 / 48, 1e-12);
    // 1800 / 1800 s / 80 kg
    EXPECT_FLOAT_EQ(d.saetze[1].GetFloat(S::ofsEnergieRate), 1.0f / 80);
}

TEST_F(RTAuswertungDb, BorgCodesAndTheMask)
{
    struct Case {
        int borg;
        float wert;
        int mod;
        int skala;
    };
    // On scale 1 the half step takes a code of its own: 100 is 0 and 101 is 0.5, and 111 is 10.
    // 207 is 7 on scale 2. 0, 21 and 99 belong to no scale and give -1.
    const Case cases[] = {{0, -1, 0, 0},  {100, 0, 1, 1}, {101, 0.5f, 1, 1}, {111, 10, 1, 1},
                          {207, 7, 0, 2}, {21, -1, 0, 0}, {99, -1, 0, 0}};
    // Case i is stored on day i + 1 of March, so the records come back in the order of the cases
    // and can be compared by index.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        Store({Am(int(i) + 1, 3), "TRBFKL", cases[i].borg});
    auto a = Gespeichert();
    ASSERT_TRUE(a->ErzeugeAuswertung(&Db(), nullptr, Am(1, 3), Am(31, 3), "'TRBFKL'", false));
    const TRTAuswDaten d = Daten(*a);
    ASSERT_EQ(d.saetze.size(), std::size(cases));
    // The codes without a value have scale 0 in their records, yet bit 0 stays clear: only a valid
    // code marks its scale.
    EXPECT_EQ(d.kopf.nBorgMaske, 2 + 4);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].borg);
        EXPECT_FLOAT_EQ(d.saetze[i].GetFloat(S::ofsBorgWert), cases[i].wert);
        EXPECT_EQ(d.saetze[i].GetByte(S::ofsBorgModifiziert), cases[i].mod);
        EXPECT_EQ(d.saetze[i].GetInt32(S::ofsBorgSkala), cases[i].skala);
    }
}

TEST_F(RTAuswertungDb, TextsAreCutAndWeightZeroHasNoRate)
{
    // Fifty characters are one more than the field can hold beside its terminator.
    const std::string art(50, 'A');
    Store({Am(2, 3), art, 13, 0.0, "Typ 2 insul."});
    auto a = Gespeichert();
    // The selection compares the full stored code; it is cut only on its way into the blob. A
    // query for the cut form would not match.
    ASSERT_TRUE(a->ErzeugeAuswertung(&Db(), nullptr, Am(1, 3), Am(31, 3), Q(art), false));
    const TRTAuswDaten d = Daten(*a);
    ASSERT_EQ(d.saetze.size(), 1u);
    EXPECT_EQ(d.saetze[0].GetText(S::ofsTrainingsart, S::lenTrainingsart), art.substr(0, 49));
    EXPECT_EQ(d.saetze[0].Bytes()[S::ofsTrainingsart + 49], 0);
    // Ten bytes hold nine characters and the terminator, so "Typ 2 insul." loses its last three.
    EXPECT_EQ(d.saetze[0].GetText(298, 10), "Typ 2 ins");
    // Dividing by a weight of 0 is avoided; -1 stands for a rate that cannot be given.
    EXPECT_FLOAT_EQ(d.saetze[0].GetFloat(S::ofsEnergieRate), -1.0f);
    // Code 13 is a valid value on scale 0, which sets bit 0.
    EXPECT_EQ(d.kopf.nBorgMaske, 1);
}

TEST_F(RTAuswertungDb, CraftedKindListsAndQuotedKeysSelectOnlyWhatTheyName)
{
    // The doubled quote is SQL's way of writing one, so the key is P'Q.
    Exec("insert into tbPatient_ (vcSurrogat_, vcName_) values ('P''Q', 'Quote')");
    Store({Am(2, 3)}, "P'Q");
    Store({Am(3, 3), "TRBFRE"}, "P'Q");
    auto a = Gespeichert("P'Q");
    // As part of a statement these texts would break it or widen its condition. The patient has
    // two trainings in the period, so any widening would show as a count above 0. The build itself
    // still has to succeed.
    for (const char* liste : {"'", "--", ") or 1=1", "'TRBFKL') or (1=1", ""}) {
        SCOPED_TRACE(liste);
        ASSERT_TRUE(a->ErzeugeAuswertung(&Db(), nullptr, Am(1, 3), Am(31, 3), liste, false));
        EXPECT_EQ(Daten(*a).kopf.nAnzahl, 0);
    }
    // The list is taken code by code: '--' matches nothing and does not hide the code before it,
    // and the TRBFRE training stays out.
    ASSERT_TRUE(a->ErzeugeAuswertung(&Db(), nullptr, Am(1, 3), Am(31, 3), "'TRBFKL', '--'", false));
    EXPECT_EQ(Daten(*a).kopf.nAnzahl, 1);
    // The fixture's patient and the one added here are both still present.
    EXPECT_EQ(Count("tbPatient_"), "2");
}

TEST_F(RTAuswertungDb, ChoiceDialogShowsTheStoredTrainings)
{
    Store({Am(2, 3, 9, 5)});
    Store({Am(4, 3, 10)});
    auto a = Gespeichert();
    ASSERT_TRUE(a->ErzeugeAuswertung(&Db(), nullptr, Am(1, 3), Am(31, 3), "'TRBFKL'", false));
    a->edbProgress = facade_.get();
    // The dialog shows the text for the code and not the code itself, so this value has to appear
    // in the last column.
    facade_->texts["TRBFKL"] = "Kurz TRBFKL";
    std::vector<std::string> zeile;
    int rows = -1;
    // Cells are copied out here because the form is gone once Auswahl returns.
    dialogs_.On<TfmRTAusw>([&](TfmRTAusw& f) {
        rows = f.JvDBGrid1->rowCount();
        for (int c = 0; c < 5; ++c)
            zeile.push_back(f.JvDBGrid1->item(0, c)->text().toStdString());
        EXPECT_EQ(f.JvDBGrid1->item(1, TfmRTAusw::spAktiv)->checkState(), Qt::Checked);
        EXPECT_EQ(f.lbPatName->text().toStdString(), "Muster, Max");
        f.bbtnOK->click();
    });
    EXPECT_EQ(a->Auswahl(), mrOk);
    EXPECT_EQ(rows, 2);
    // The training starts at 09:05 and lasts the stored half hour, which gives 09:35 as its end.
    EXPECT_EQ(zeile, (std::vector<std::string>{"1", "02.03.2024", "09:05:00-09:35:00", "30.0 / 30",
                                               "Kurz TRBFKL"}));
    EXPECT_EQ(a->Kopf.nAnzahl, 2);
}

TEST_F(RTAuswertungDb, ChoiceDialogVersionsAndCounts)
{
    // Not stored, since the dialog takes its rows from the blob alone.
    auto a = New();
    TStream& blob = *a->RTADaten->EsName("Inhalt")->stmAktuell;
    // Count and number of records are separate, so the header can promise more than the blob
    // holds.
    const auto setzen = [&](int32_t version, int32_t anzahl, int saetze) {
        blob.SetSize(0);
        blob.SetPosition(0);
        TRTAuswDatenKopf k;
        k.nVersion = version;
        k.nAnzahl = anzahl;
        k.Write(blob);
        for (int i = 0; i < saetze; ++i)
            TRTAuswDatenSatz().Write(blob);
    };
    // Starts at -1, so a dialog that never opened cannot be mistaken for one with no rows.
    int rows = -1;
    const auto zaehlen = [&](TfmRTAusw& f) {
        rows = f.JvDBGrid1->rowCount();
        f.bbtnCancel->click();
    };
    // A valid header without records still opens the dialog, with an empty table.
    setzen(5, 0, 0);
    dialogs_.On<TfmRTAusw>(zaehlen);
    EXPECT_EQ(a->Auswahl(), mrCancel);
    EXPECT_EQ(rows, 0);
    // The dialog accepts version 4 as well.
    setzen(4, 3, 2);  // a count larger than the blob: the complete records
    dialogs_.On<TfmRTAusw>(zaehlen);
    EXPECT_EQ(a->Auswahl(), mrCancel);
    EXPECT_EQ(rows, 2);
    // Version 3 is turned down before any dialog opens: no handler is registered for it, and the
    // number shown stays at two.
    setzen(3, 0, 0);
    EXPECT_EQ(a->Auswahl(), mrCancel);
    EXPECT_EQ(dialogs_.Shown().size(), 2u);
}

}  // namespace
