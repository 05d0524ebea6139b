// Rehabilitation training through the facade on a current database: the
// occupancy form, the training evaluation in its three forms, the
// load-profile editor and copies, and the training zones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "VerlorenerCommit.h"
#include "support/db/QuillstoreDatabase.h"
#include "db/RecordProbes.h"
#include "db/syspar/dmPatTexte.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfmpatverw.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "platform/ib/IBDataSet.h"
#include "facade/zuzov.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"
#include "records/edcblob.h"
#include "rehab/RTAuswDaten.h"
#include "rehab/RTArten.h"
#include "rehab/edcRTAuswPar.h"
#include "rehab/edcRTAuswertung.h"
#include "rehab/edcTrainingsBereich.h"
#include "rehab/edfmBelegung.h"
#include "rehab/edfmRTAuswPar.h"
#include "rehab/edfmTrainingsBereiche.h"
#include "rehab/edfrRTAuswPar.h"
#include "training/edcLastprofil.h"
#include "training/edcLastprofile.h"
#include "training/edcRTAuswBef.h"
#include "training/edcRehaTraining.h"
#include "training/edcUTrEDat.h"
#include "training/edcUTrKDat.h"
#include "training/edflastprofil.h"
#include "training/edfrLP.h"

namespace {

// The default month makes a bare day fall in March 2024, the period that Gegeben and Maerz ask
// for. Am(2) is 2 March and lies inside it, Am(3, 4) is 3 April and lies outside.
TDateTime Am(int day, int month = 3)
{
    return EncodeDate(2024, month, day);
}
// Adds the two quotes and nothing else. An apostrophe inside the text is not doubled, so the
// argument must not contain one.
std::string Q(const std::string& s)
{
    return "'" + s + "'";
}

// What a stand-in evaluation does where the real one builds or shows its frame.
enum class TBau { Echt, Falsch, Wirft };

// Parameters whose frame fails while it is filled.
class TWerfenderRahmen : public TRTAuswPar {
public:
    using TRTAuswPar::TRTAuswPar;
    // The text is compared with the box in AFrameThatIsNotShownOrRaisesLeavesNoRow, so change both
    // together.
    bool FrameEdit() override { throw Exception("Rahmen kaputt"); }
};

// A real evaluation whose outcome is bent at the end. The base class does its full work first, and
// then the TBau value passes the answer on, turns it into false or throws. A failure therefore
// arrives when there is already something to clean up, which is what the tests on left-over rows
// need.
class TStellvertreter : public TRTAuswertung {
public:
    TStellvertreter(const std::string& name, const std::string& sur, TdmPat* dm, TBau bau)
        : TRTAuswertung(name, sur, dm), bau_(bau)
    {
        if (bau_ != TBau::Wirft)
            return;
        // The same child in a class whose frame raises.
        auto par = std::make_unique<TWerfenderRahmen>(this, name);
        // The replacement gets its link back to the evaluation, the patient key and the event code
        // before it takes the old child's place.
        par->RTAuswertung = this;
        par->FKName("FKPatient")->vWert = Variant(sur);
        par->EsName("Ereignis")->vWert = Variant("URTAUSWPAR");
        // The list holds plain pointers beside the owning RTAuswPar. The entry has to be exchanged
        // before the move below, because that move destroys the old child: afterwards the list
        // would point at freed memory. The loop variable is a reference, so the assignment changes
        // the list itself.
        for (TDBObject*& kind : lDBObjects)
            if (kind == RTAuswPar.get())
                kind = par.get();
        RTAuswPar = std::move(par);
    }
    bool ErzeugeAuswertung(TIBDatabase* db, TIBTransaction* tr) override
    {
        // The base call is an argument, so it has finished before Ergebnis decides. The qualified
        // name keeps the call from coming back to this override.
        return Ergebnis(TRTAuswertung::ErzeugeAuswertung(db, tr));
    }
    bool ErzeugeAuswertung(TIBDatabase* db, TIBTransaction* tr, TDateTime beginn, TDateTime ende,
                           const AnsiString& arten, bool bAuto) override
    {
        return Ergebnis(TRTAuswertung::ErzeugeAuswertung(db, tr, beginn, ende, arten, bAuto));
    }

private:
    // Wirft throws whatever the base answered, Falsch gives false even after a success, and Echt
    // hands the base's answer through, so a real failure stays a failure.
    bool Ergebnis(bool echt) const
    {
        if (bau_ == TBau::Wirft)
            throw Exception("Auswertung kaputt");
        return bau_ == TBau::Echt && echt;
    }
    TBau bau_;
};

// A facade whose evaluations are stand-ins.
class TStellvertretendeFassade : public TZuzOV {
public:
    using TZuzOV::TZuzOV;
    // Read when an evaluation is made. Setting it later changes the evaluations made from then on,
    // not those that already exist, since each keeps its own copy in bau_.
    TBau bau = TBau::Echt;

protected:
    std::unique_ptr<TRTAuswertung> NeueRehaAuswertung(const std::string& name,
                                                      const std::string& sur) override
    {
        // The result is not used. The call stands here for its effect on the facade and has to
        // come before dmPat() is read in the next line.
        GetAktibdbQuillstore();
        return std::make_unique<TStellvertreter>(name, sur, dmPat(), bau);
    }
};

// Each test has a facade of its own, not yet switched on, and a patient of its own. Rows of
// trainings and evaluations are found by that patient's key. Load profiles and training zones
// belong to no patient, so tests that change those tables also tidy up in them.
class ZuzOVReha : public FacadeDatabaseTest {
protected:
    void SetUp() override
    {
        FacadeDatabaseTest::SetUp();
        facade = MakeComponent<TStellvertretendeFassade>();
        facade->bUseAltDB = true;
        facade->asUserName = "SYSDBA";
        facade->awTyp = awReha;
        // Name and version end up as a stamp on the stored evaluation: 2, 1 and 3 are expected as
        // "Trainer|2.01.003" in the modal evaluation test.
        facade->asSoftwareName = "Trainer";
        facade->nMajorVersion = 2;
        facade->nMinorVersion = 1;
        facade->nBuild = 3;
        // Static, so the number goes on from test to test within the process: QSPAT64_1, then
        // QSPAT64_2. Counts by patient key, as in Reste, then see this test's rows and not an
        // earlier one's.
        static std::atomic<int> next{0};
        patient = "QSPAT64_" + std::to_string(++next);
        Exec("insert into tbPatient_ (vcSurrogat_, vcName_) values (" + Q(patient) + ", 'Reha')");
    }

    // A training of the patient stored through its record.
    void Training(const std::string& art, TDateTime beginn, const std::string& befundetDurch = "")
    {
        // The facade is switched on for the insert and put back to its former state at the end, so
        // a test can store trainings before it activates the facade itself, without finding it
        // active by surprise.
        const bool aktiv = facade->bAktiv();
        facade->SetbAktiv(true);
        TRehaTraining t(patient, facade->dmPat());
        for (TDBObject* child : t.lDBObjects)
            if (child != t.EKGDaten.get()) {
                child->EsName("SWName")->vWert = Variant("Trainer");
                child->EsName("SWVersion")->vWert = Variant("1.0");
            }
        TUTrKDat& k = *t.TrKDaten;
        k.EsName("Trainingsbeginn")->vWert = Variant(beginn);
        // TDateTime counts in days, so 1/48 is 30 minutes: a training that begins on Am(2) at
        // 00:00 ends at 00:30 the same day.
        k.EsName("Trainingsende")->vWert = Variant(TDateTime(double(beginn) + 1.0 / 48));
        k.EsName("Trainingsart")->vWert = Variant(art);
        t.EditErgebnisDaten->EsName("BefundetDurch")->vWert = Variant(befundetDurch);
        // An empty key means that nothing was stored. ASSERT leaves this helper and not the
        // calling test, which runs on with the failure noted and the facade still switched on.
        ASSERT_FALSE(t.InsertIntoDBSur(facade->GetAktibdbQuillstore(), nullptr, nullptr).empty());
        facade->SetbAktiv(aktiv);
    }

    // Rows of the patient's evaluations: events, parameters, sub-events.
    std::string Reste() const
    {
        // The three counts are joined into one text so that a single comparison covers them.
        // "0|0|0" means that no trace is left, and "1|1|3" is one complete evaluation: its event,
        // its parameter row and the sub-events of its three children.
        return Value(
                   "select count(*) from tbPatEreignis_ where vcEreignis_ = 'URTRAINAUSW' and vcPatSur_ = " +
                   Q(patient)) +
               "|" + Value("select count(*) from tbURTAPar_ where vcPatSur_ = " + Q(patient)) +
               "|" +
               Value(
                   "select count(*) from tbUEreignis_ where vcEreignis_ starting with 'URTAUSW' and "
                   "vcPatSur_ = " +
                   Q(patient));
    }

    // The editor's field edBezeichnung is stored in this column, so a text typed there is looked
    // for here after OK.
    static std::string Kuerzel(int nummer)
    {
        return Value("select vcKuerzel_ from tbLastprofil_ where nNummer_ = " +
                     std::to_string(nummer));
    }

    // Takes the number of collected trainings from the header of the evaluation's data stream, so
    // it shows what really went into the data and not what the parameters asked for.
    static int Gesammelt(TRTAuswertung& rta)
    {
        return RTAuswDatenLesen(*rta.RTADaten->EsName("Inhalt")->stmAktuell, true).kopf.nAnzahl;
    }

    // The way without a dialog: period and kinds are passed in. The kinds are a quoted,
    // comma-separated list such as "'TRBFIPN', 'TRBFRE'". The result is a plain pointer that the
    // caller owns, or null when no evaluation came about.
    TRTAuswertung* Gegeben(const std::string& arten, bool temporaer)
    {
        return facade->ErzeugeRehaAuswertung("Reha, Rita", patient, Am(1), Am(31), arten, temporaer,
                                             false);
    }

    // The parameters of March with the kinds given, as a user enters them.
    static void Maerz(TRTAuswParMaske& m, const std::vector<std::string>& arten)
    {
        m.dedBeginn->SetText("01.03.2024");
        m.dedEnde->SetText("31.03.2024");
        // The boxes of all kinds are cleared first, so the choice is exactly the given list,
        // whatever the mask had ticked when it opened. The parameter type lets the same helper
        // serve both the dialog and the embedded frame.
        for (const TRTArt& art : kRTArten)
            m.CheckBox(art.code)->SetChecked(false);
        for (const std::string& code : arten)
            m.CheckBox(code)->SetChecked(true);
    }

    std::unique_ptr<TStellvertretendeFassade> facade;
    std::string patient;
    // Handlers queued with On answer the modal forms of their class in turn. Pending tells how
    // many have not been used yet, and Shown lists the forms that were opened, so a test can prove
    // that a dialog did or did not appear.
    TModalRunner dialogs;
};

// topLevelWidgets also lists hidden windows, so false means that the form has been destroyed and
// not merely closed.
bool BelegungsFormOffen()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<TfmBelegung*>(w))
            return true;
    return false;
}

// --- occupancy form -----------------------------------------------------------------

TEST_F(ZuzOVReha, OccupancyFormIsPlacedPreparedAndOkAnswersTrue)
{
    facade->bRehaBelegungEinzelReserviert = true;
    facade->colPatVerw = QColor(10, 20, 30);
    // A left of -999999 or a top of -1000000 asks for the middle of the screen, and one such value
    // is enough: left 40 with top -1000000 is centred as well. Ordinary values, 0 included, are
    // used as they are. The ok column varies independently of the position.
    struct Fall {
        int left, top;
        bool ok;
        bool mitte;
    } const faelle[] = {{0, 0, true, false},
                        {-999999, 100, false, true},
                        {40, -1000000, true, true},
                        {30, 50, false, false}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.left) + "," + std::to_string(f.top));
        dialogs.On<TfmBelegung>([&](TfmBelegung& form) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            // The middle of the form's own rectangle is half its size, so the difference is the
            // top left corner of a centred form. With a screen centre of (959, 519) and a form of
            // 800 by 600, whose centre is (399, 299), that gives (560, 220).
            const QPoint mitte = screen->availableGeometry().center() - form.rect().center();
            EXPECT_EQ(form.pos(), f.mitte ? mitte : QPoint(f.left, f.top));
            EXPECT_EQ(form.nAnzahlPlaetze(), 12);
            // Just the single-place flag was set on the facade. The group flag is checked too, to
            // show that the two are not mixed up on the way to the form.
            EXPECT_TRUE(form.Plaetze().bEinzelReserviert);
            EXPECT_FALSE(form.Plaetze().bGruppeReserviert);
            EXPECT_EQ(form.palette().color(QPalette::Window), QColor(10, 20, 30));
            EXPECT_EQ(form.frPatVerw->dmPat, facade->dmPat());
            EXPECT_TRUE(facade->bAktiv());
            form.SetModalResult(f.ok ? mrOk : mrCancel);
        });
        EXPECT_EQ(facade->REBelegung(12, f.left, f.top), f.ok);
        // Without a form of its own the facade makes one for the call, and it must be gone on
        // return, or each call would leave another behind.
        EXPECT_FALSE(BelegungsFormOffen());
    }
    // The facade was inactive before the calls and active while the form was open, so REBelegung
    // switches it on for the duration and off again.
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVReha, TheFacadesOwnOccupancyFormIsUsedAndKept)
{
    // Has to be set before the facade is activated, because the form is expected to exist right
    // after that.
    facade->bBelegungsFormBeimStartErzeugen = true;
    facade->SetbAktiv(true);
    TfmBelegung* eigene = facade->fmBelegung();
    ASSERT_NE(eigene, nullptr);
    for (int left : {0, -999999}) {
        dialogs.On<TfmBelegung>([&](TfmBelegung& form) {
            EXPECT_EQ(&form, eigene);
            form.SetModalResult(mrOk);
        });
        EXPECT_TRUE(facade->REBelegung(12, left, 0));
    }
    // The form outlives both calls, so it still stands where the last one, with left -999999, put
    // it.
    EXPECT_EQ(eigene->pos(), QGuiApplication::primaryScreen()->availableGeometry().center() -
                                 eigene->rect().center());
    EXPECT_EQ(facade->fmBelegung(), eigene);
    EXPECT_EQ(eigene->nAnzahlPlaetze(), 12);
    // Here the facade was active before the call and has to stay so, unlike in the test above,
    // where it was switched on for the call.
    EXPECT_TRUE(facade->bAktiv());
}

// --- training evaluation ----------------------------------------------------------------

TEST_F(ZuzOVReha, NoPatientKeyOrNoChosenPatientMakesNothing)
{
    QWidget host;
    QPointer<TfrRTAuswPar> frame;
    EXPECT_EQ(facade->ErzeugeRehaAuswertung("Reha, Rita", ""), nullptr);
    EXPECT_EQ(
        facade->ErzeugeRehaAuswertung("Reha, Rita", "", Am(1), Am(31), "'TRBFKL'", false, false),
        nullptr);
    EXPECT_FALSE(
        facade->ErzeugeRehaAuswertungFrame("Reha, Rita", "", frame, &host, 0, 0, {}, false));
    // An empty key is turned down before the database is connected and, as the next check shows,
    // before a dialog opens.
    EXPECT_FALSE(facade->GetAktibdbQuillstore()->Connected());
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(frame, nullptr);

    // Without a patient the user is asked for one, and cancels.
    EXPECT_EQ(facade->ErzeugeRehaAuswertung(static_cast<TPatient*>(nullptr)), nullptr);
    EXPECT_EQ(facade->ErzeugeRehaAuswertung(nullptr, Am(1), Am(31), "'TRBFKL'", true), nullptr);
    // Both overloads that take a patient object asked for one. This is an ASSERT because the next
    // lines index into the list.
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].ClassName, "TfmPatVer");
    EXPECT_EQ(dialogs.Shown()[1].ClassName, "TfmPatVer");
    EXPECT_EQ(Reste(), "0|0|0");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVReha, ModalEvaluationIsStoredStampedAndBuiltOrCancelledWithoutTrace)
{
    Training("TRBFKL", Am(2));
    facade->SetbAktiv(true);
    dialogs.On<TfmRTAuswPar>([](TfmRTAuswPar& f) {
        Maerz(f, {"TRBFKL"});
        f.bbtnOK->click();
    });
    // The patient is built by hand with just key and names, not loaded: the key ties the
    // evaluation to the row in the database, and the names give the display text that is compared
    // below.
    TPatient p(awReha, facade->dmPat(), false);
    p.ePK->vWert = Variant(patient);
    p.EsName("Name")->vWert = Variant("Reha");
    p.EsName("Vorname")->vWert = Variant("Rita");
    std::unique_ptr<TRTAuswertung> rta(facade->ErzeugeRehaAuswertung(&p));
    ASSERT_NE(rta, nullptr) << (boxes.Count() ? boxes.Last().Text : "");
    EXPECT_EQ(Gesammelt(*rta), 1);
    EXPECT_EQ(rta->RTAuswPar->asPatAnzeigeName, p.GetasAnzeigeName());
    // The facade passes itself to the evaluation in both roles, so the evaluation must not be used
    // after the facade is gone.
    EXPECT_EQ(rta->edbAkt, facade.get());
    EXPECT_EQ(rta->edbProgress, facade.get());
    EXPECT_EQ(Reste(), "1|1|3");
    // Reste counts by patient. This join shows in addition that the three sub-events hang on the
    // event of the evaluation that was returned.
    EXPECT_EQ(Value("select count(*) from tbUEreignis_ u join tbPatEreignis_ e on e.vcSurrogat_ = "
                    "u.vcPatEreignisSur_ where e.vcSurrogat_ = " +
                    Q(VarToStr(rta->ePK->vWert))),
              "3");
    // Every child carries the stamp in its own table. The minor version is padded to two digits
    // and the build to three, so 2, 1, 3 reads 2.01.003.
    for (TDBObject* kind : {static_cast<TDBObject*>(rta->RTAuswPar.get()),
                            static_cast<TDBObject*>(rta->RTADaten.get()),
                            static_cast<TDBObject*>(rta->RTAuswBef.get())})
        EXPECT_EQ(
            Value("select vcSoftwareName_ || '|' || vcSoftwareVersion_ from " +
                  kind->asTabellenname + " where vcSurrogat_ = " + Q(VarToStr(kind->ePK->vWert))),
            "Trainer|2.01.003");
    // The facade's default transaction has to be running again after the evaluation was stored,
    // since later reads through the facade rely on it.
    EXPECT_TRUE(facade->DefaultTransaction()->Active());

    // A cancelled parameter dialog leaves nothing stored.
    Exec("delete from tbPatEreignis_ where vcPatSur_ = " + Q(patient) +
         " and vcEreignis_ = 'URTRAINAUSW'");
    dialogs.On<TfmRTAuswPar>([](TfmRTAuswPar& f) { f.bbtnCancel->click(); });
    EXPECT_EQ(facade->ErzeugeRehaAuswertung("Reha, Rita", patient), nullptr);
    // The statement above deleted just the event row. The zeros in the second and third place
    // therefore also need the parameter and sub-event rows to go with their event.
    EXPECT_EQ(Reste(), "0|0|0");
    EXPECT_TRUE(facade->DefaultTransaction()->Active());
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVReha, GivenParametersKeepTheRowUnlessTemporary)
{
    Training("TRBFKL", Am(2));
    Training("TRBFKL", Am(3, 4));  // outside the period
    facade->SetbAktiv(true);
    std::unique_ptr<TRTAuswertung> bleibt(Gegeben("'TRBFKL'", false));
    ASSERT_NE(bleibt, nullptr);
    // Two trainings of the kind are stored, and the one of 3 April lies outside 1 to 31 March, so
    // one is collected.
    EXPECT_EQ(Gesammelt(*bleibt), 1);
    EXPECT_EQ(Reste(), "1|1|3");

    // A temporary evaluation comes back complete, with its data and parameters in memory, but
    // without rows. The counts below are still those of the first evaluation, which must not be
    // swept away with it.
    std::unique_ptr<TRTAuswertung> temporaer(Gegeben("'TRBFKL'", true));
    ASSERT_NE(temporaer, nullptr);
    EXPECT_EQ(Gesammelt(*temporaer), 1);
    EXPECT_EQ(VarToStr(temporaer->RTAuswPar->EsName("RTArten")->vWert), "'TRBFKL'");
    EXPECT_EQ(Reste(), "1|1|3");
    // "1|1|3" alone would also fit if the first evaluation had been deleted and this one kept.
    // Looking up this one's own key rules that out.
    EXPECT_EQ(Value("select count(*) from tbPatEreignis_ where vcSurrogat_ = " +
                    Q(VarToStr(temporaer->ePK->vWert))),
              "0");
    EXPECT_TRUE(facade->DefaultTransaction()->Active());
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVReha, ABuildThatFailsOrRaisesLeavesNoRow)
{
    Training("TRBFKL", Am(2));
    facade->SetbAktiv(true);
    for (TBau bau : {TBau::Falsch, TBau::Wirft}) {
        SCOPED_TRACE(int(bau));
        // The facade hands this value to the evaluations it makes next, so it is set before the
        // three ways are tried: kept, temporary and by dialog.
        facade->bau = bau;
        EXPECT_EQ(Gegeben("'TRBFKL'", false), nullptr);
        EXPECT_EQ(Gegeben("'TRBFKL'", true), nullptr);
        dialogs.On<TfmRTAuswPar>([](TfmRTAuswPar& f) {
            Maerz(f, {"TRBFKL"});
            f.bbtnOK->click();
        });
        EXPECT_EQ(facade->ErzeugeRehaAuswertung("Reha, Rita", patient), nullptr);
        EXPECT_EQ(Reste(), "0|0|0");
        EXPECT_TRUE(facade->DefaultTransaction()->Active());
    }
    // Neither the false answer nor the exception "Auswertung kaputt" shows a box. The caller
    // learns of the failure from the null result.
    EXPECT_EQ(boxes.Count(), 0u);
}

// The training records hold their texts in CP1252: a name they cannot hold
// refuses the evaluation, named, and leaves none behind.
TEST_F(ZuzOVReha, ATextOutsideCp1252RefusesTheEvaluation)
{
    // CP1252 has no Ł, while the ü used further down is part of it. The name itself is stored
    // without trouble; it is the evaluation that has to refuse it.
    Training("TRBFKL", Am(2), "Dr. Łukasz Nowak");
    facade->SetbAktiv(true);
    EXPECT_EQ(Gegeben("'TRBFKL'", false), nullptr);
    ASSERT_EQ(boxes.Count(), 1u);
    // The box has to quote the offending character, so that the user can find it in the name.
    EXPECT_NE(boxes.Last().Text.find("\"Ł\""), std::string::npos) << boxes.Last().Text;
    EXPECT_EQ(Reste(), "0|0|0");

    // The name is changed in the table and the same call repeated. Its success shows that the name
    // alone was the reason for the refusal, and that the refused attempt does not stand in the way
    // of the next.
    Exec("update tbUTrEDat_ set vcBefundetDurch_ = 'Dr. Müller' where vcPatSur_ = " + Q(patient));
    std::unique_ptr<TRTAuswertung> rta(Gegeben("'TRBFKL'", false));
    ASSERT_NE(rta, nullptr);
    const TRTAuswDaten daten = RTAuswDatenLesen(*rta->RTADaten->EsName("Inhalt")->stmAktuell, true);
    ASSERT_EQ(daten.saetze.size(), 1u);
    EXPECT_EQ(daten.saetze[0].GetText(712, 50), "Dr. Müller");
}

TEST_F(ZuzOVReha, KindsGoToTheEvaluationAsBoundValues)
{
    Training("TRBFKL", Am(2));
    Training("TRBFRE", Am(3));
    Training("TRBFIPN", Am(4));
    facade->SetbAktiv(true);
    // Counted beforehand, because one of the lists below contains a delete statement for this
    // table. The number must be the same at the end.
    const std::string patienten = Value("select count(*) from tbPatient_");
    // One training is stored for each of three kinds. An entry counts as a whole text, so 'TRBFKL'
    // beside an unknown second entry gives 1. The third list has text after its closing quote and
    // gives 0, not even the TRBFRE training; put into the statement as SQL, its (1=1) would hold
    // for every row.
    struct Fall {
        const char* arten;
        int gesammelt;
    } const faelle[] = {{"'TRBFKL'') or (''1''=''1", 0},
                        {"'TRBFKL', 'x''; delete from tbPatient_ --'", 1},
                        {"'TRBFRE') or (1=1) --", 0},
                        {"'TRBFIPN'", 1},
                        {"'TRBFIPN', 'TRBFRE'", 2}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.arten);
        std::unique_ptr<TRTAuswertung> rta(Gegeben(f.arten, true));
        ASSERT_NE(rta, nullptr);
        EXPECT_EQ(Gesammelt(*rta), f.gesammelt);
        // The list is kept in the parameters letter for letter, also where it matches nothing.
        EXPECT_EQ(VarToStr(rta->RTAuswPar->EsName("RTArten")->vWert), f.arten);
    }
    EXPECT_EQ(Value("select count(*) from tbPatient_"), patienten);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVReha, FrameFlowHandsTheEvaluationToTheHandler)
{
    Training("TRBFKL", Am(2));
    facade->SetbAktiv(true);
    for (bool temporaer : {false, true}) {
        SCOPED_TRACE(temporaer);
        // Starts both rounds with no evaluation, so the counts below belong to the round alone and
        // not to the one that the first round keeps.
        Exec("delete from tbPatEreignis_ where vcPatSur_ = " + Q(patient) +
             " and vcEreignis_ = 'URTRAINAUSW'");
        QWidget host;
        QPointer<TfrRTAuswPar> frame;
        std::vector<bool> gemeldet;
        std::unique_ptr<TRTAuswertung> erhalten;
        ASSERT_TRUE(facade->ErzeugeRehaAuswertungFrame(
            "Reha, Rita", patient, frame, &host, 5, 6,
            [&](TObject*, TRTAuswertung* rta, bool ok) {
                gemeldet.push_back(ok);
                // The handler becomes the owner of the evaluation. It outlives the call here so
                // that its data can be examined after the click.
                erhalten.reset(rta);
            },
            temporaer));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->parentWidget(), &host);
        EXPECT_EQ(frame->pos(), QPoint(5, 6));
        EXPECT_EQ(Reste(), "1|1|3");  // stored before the user edits
        EXPECT_TRUE(facade->DefaultTransaction()->Active());
        Maerz(*frame, {"TRBFKL"});
        frame->bbtnOK->click();
        // Compares the whole list, so a second report for the same click would fail as well.
        ASSERT_EQ(gemeldet, std::vector<bool>{true});
        ASSERT_NE(erhalten, nullptr);
        EXPECT_EQ(Gesammelt(*erhalten), 1);
        // A temporary evaluation does have rows while the user edits. They are removed by the time
        // OK has been handled, and the object given to the handler still holds its data.
        EXPECT_EQ(Reste(), temporaer ? "0|0|0" : "1|1|3");
    }

    // Cancelled: deleted and reported.
    Exec("delete from tbPatEreignis_ where vcPatSur_ = " + Q(patient) +
         " and vcEreignis_ = 'URTRAINAUSW'");
    QWidget host;
    QPointer<TfrRTAuswPar> frame;
    std::vector<bool> gemeldet;
    ASSERT_TRUE(facade->ErzeugeRehaAuswertungFrame(
        "Reha, Rita", patient, frame, &host, 0, 0,
        [&](TObject*, TRTAuswertung* rta, bool ok) {
            gemeldet.push_back(ok);
            // The evaluation is handed over on cancel too, so the handler has to free it. Deleting
            // null would do no harm.
            delete rta;
        },
        false));
    frame->bbtnCancel->click();
    EXPECT_EQ(gemeldet, std::vector<bool>{false});
    EXPECT_EQ(Reste(), "0|0|0");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVReha, AFrameThatIsNotShownOrRaisesLeavesNoRow)
{
    facade->SetbAktiv(true);
    bool gemeldet = false;
    const auto handler = [&](TObject*, TRTAuswertung*, bool) { gemeldet = true; };
    QPointer<TfrRTAuswPar> frame;
    // Without a parent widget there is nothing to show the frame on. That is answered with false
    // and without a box, while a frame that raises is reported in one further down.
    EXPECT_FALSE(facade->ErzeugeRehaAuswertungFrame("Reha, Rita", patient, frame, nullptr, 0, 0,
                                                    handler, false));
    EXPECT_EQ(Reste(), "0|0|0");
    EXPECT_EQ(boxes.Count(), 0u);

    facade->bau = TBau::Wirft;
    QWidget host;
    EXPECT_FALSE(facade->ErzeugeRehaAuswertungFrame("Reha, Rita", patient, frame, &host, 0, 0,
                                                    handler, false));
    EXPECT_EQ(Reste(), "0|0|0");
    // The exception does not leave the facade: its message is shown in a box and the call answers
    // false.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Rahmen kaputt");
    // The frame left on the host no longer reaches the freed evaluation.
    ASSERT_NE(frame, nullptr);
    // The host owns the frame and keeps it alive after the evaluation has been freed. The frame's
    // link has to be null by now, or the click on Cancel below would work on freed memory.
    EXPECT_EQ(frame->RTAuswPar, nullptr);
    frame->bbtnCancel->click();
    // Covers both failed calls and the late click: an evaluation that never got as far as the user
    // is not reported.
    EXPECT_FALSE(gemeldet);
    EXPECT_TRUE(facade->DefaultTransaction()->Active());
}

// --- load profiles ---------------------------------------------------------------------

// Saves one profile, then fails.
class TWerfenderEditor : public TLastProfile {
public:
    TWerfenderEditor() : TLastProfile(nullptr) {}
    using TLastProfile::EditAndSaveToDB;
    bool EditAndSaveToDB(TIBDatabase* db, TDataSetList*, TIBTransaction* tr, int, int) override
    {
        // Reads and writes in the transaction it is given, so the caller alone decides whether the
        // change below stays.
        ReadFromDB(db, tr);
        // Profil counts from 0, the table from 1: Profil(5) is the row with nNummer_ 6, the one
        // the test looks at.
        Profil(5).EsName("Kuerzel")->vWert = Variant("halb gespeichert");
        EXPECT_TRUE(Profil(5).SaveToDB(db, nullptr, tr));
        // Thrown after a save that succeeded, so that there really is something to roll back.
        throw Exception("Editor kaputt");
    }
};

TEST_F(ZuzOVReha, LoadProfileEditorOffersTheClampedCountAndSelection)
{
    // The number of profiles is held between 1 and 20, and the selection, which counts from 1,
    // within that number. 25 and 30 become 20 entries with the last chosen, index 19; 0 and 0
    // become one entry with index 0; 3 and 7 become three entries with index 2.
    struct Fall {
        int anzahl, auswahl, eintraege, gewaehlt;
    } const faelle[] = {{25, 30, 20, 19}, {0, 0, 1, 0}, {3, 7, 3, 2}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.anzahl);
        dialogs.On<TfmLastProfile>([&](TfmLastProfile& d) {
            EXPECT_EQ(d.cbxLP->count(), f.eintraege);
            EXPECT_EQ(d.cbxLP->ItemIndex(), f.gewaehlt);
            d.bbtnCancel->click();
        });
        EXPECT_FALSE(facade->EditLastProfile(f.anzahl, f.auswahl));
    }
    EXPECT_FALSE(facade->bAktiv());
}

TEST_F(ZuzOVReha, LoadProfileEditorCommitsOnOkAndRollsBackOtherwise)
{
    const std::string vorher = Kuerzel(3);
    // Written in the editor's transaction, then cancelled: rolled back.
    dialogs.On<TfmLastProfile>([](TfmLastProfile& d) {
        TfrLastprofil& f = *d.lFrames[2];
        f.edBezeichnung->SetText("verworfen");
        ASSERT_TRUE(f.LastProfil->EditFelderLesen());
        // Saves through the editor's own connection and transaction, so that cancelling has a
        // real, uncommitted row to undo and not just typed text to forget. Frame 2 is profile 3.
        ASSERT_TRUE(f.LastProfil->SaveToDB(d.ibdbLP, nullptr, d.ibtaLP));
        d.bbtnCancel->click();
    });
    EXPECT_FALSE(facade->EditLastProfile(20, 3));
    EXPECT_EQ(Kuerzel(3), vorher);

    // The inactive facade connects before reading: the stored profiles.
    Exec("update tbLastprofil_ set vcKuerzel_ = 'gespeichert' where nNummer_ = 3");
    // The row was changed from outside while the facade was inactive. The editor has to show the
    // new text, which it can do only if it reads after connecting and does not reuse the profiles
    // of the first call.
    dialogs.On<TfmLastProfile>([](TfmLastProfile& d) {
        EXPECT_EQ(d.lFrames[2]->edBezeichnung->Text(), "gespeichert");
        d.lFrames[2]->edBezeichnung->SetText("neu drei");
        d.bbtnOK->click();
    });
    EXPECT_TRUE(facade->EditLastProfile(20, 3));
    EXPECT_EQ(Kuerzel(3), "neu drei");
    // Still twenty: OK has updated the existing rows and not inserted a second set.
    EXPECT_EQ(Value("select count(*) from tbLastprofil_"), "20");
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_EQ(boxes.Count(), 0u);
    // The profiles are not tied to the test's patient, so the old name is put back by hand.
    Exec("update tbLastprofil_ set vcKuerzel_ = " + Q(vorher) + " where nNummer_ = 3");
}

// Profiles 1 and 2 new, profile 3's row held by another workstation at the
// first OK: the next OK stores all twenty once, as typed.
TEST_F(ZuzOVReha, LoadProfileEditorRefusedHalfWayStoresTheWholeListAtTheNextOk)
{
    const std::string vorher = Kuerzel(3);
    // Profiles 1 and 2 now have to be inserted, while 3 has to be updated. The refusal at row 3
    // thus comes after rows have been newly written in the same transaction.
    Exec("delete from tbLastprofil_ where nNummer_ <= 2");
    Holder andere(Db().Database());
    // Left uncommitted: the open change keeps row 3 locked until the second handler rolls it back.
    andere.Run("update tbLastprofil_ set vcKuerzel_ = 'andere' where nNummer_ = 3");
    dialogs.On<TfmLastProfile>([](TfmLastProfile& d) {
        for (int i : {0, 1, 2})
            d.lFrames[i]->edBezeichnung->SetText("getippt " + std::to_string(i + 1));
        d.bbtnOK->click();
    });
    // Runs when the editor opens again within the same EditLastProfile call. The lock is released
    // first, so this OK can go through without anything being typed again.
    dialogs.On<TfmLastProfile>([&](TfmLastProfile& d) {
        andere.Rollback();
        d.bbtnOK->click();
    });
    EXPECT_TRUE(facade->EditLastProfile(20, 1));
    // Both handlers were used, so the editor did open a second time.
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(Value("select count(*) from tbLastprofil_"), "20");
    // The inserts of 1 and 2 were undone with the refused attempt. Were those profiles still taken
    // for stored, they would be missing now; were they written twice, the total and the number of
    // distinct values would differ.
    EXPECT_EQ(Value("select count(distinct nNummer_) from tbLastprofil_"), "20");
    for (int nummer : {1, 2, 3})
        EXPECT_EQ(Kuerzel(nummer), "getippt " + std::to_string(nummer));
    Exec("update tbLastprofil_ set vcKuerzel_ = " + Q(vorher) + " where nNummer_ = 3");
}

// Either commit of the editor with its answer lost after or before the
// server committed, or with the database away from then on: no exception,
// true without a box where the profiles are stored, else false with one
// box; saved once more, each profile is stored once, as typed.
TEST_F(ZuzOVReha, LoadProfileEditorWhoseCommitAnswerIsLostIsToldAsItIs)
{
    const std::string vorher = Kuerzel(3);
    facade->SetbAktiv(true);
    TStringList& verbindung = facade->dmPat()->ibdbQuillstore->Params();
    // Numbers the texts, "lauf 1 1" and then "lauf 2 1", so a text found in the table can only
    // come from the current run and not from one before.
    int lauf = 0;
    // Profiles 1 and 2 new, or all twenty.
    for (const int neu : {2, 20}) {
        SCOPED_TRACE(std::to_string(neu) + " new");
        JederCommitVerloren(
            [&](TCommitFault fehler, TDatenbank datenbank, TVerlorenerCommit::TZiel ziel) {
                const std::string text = "lauf " + std::to_string(++lauf) + " ";
                Exec("delete from tbLastprofil_ where nNummer_ <= " + std::to_string(neu));
                const auto tippen = [&](TfmLastProfile& d) {
                    for (int i : {0, 1, 2})
                        d.lFrames[i]->edBezeichnung->SetText(text + std::to_string(i + 1));
                    d.bbtnOK->click();
                };
                // If the first call fails before the editor opens, this handler stays queued and
                // the second save uses it. That is why another is queued further down only when
                // none is pending.
                dialogs.On<TfmLastProfile>(tippen);
                boxes.Clear();
                bool ok = false;
                {
                    // The inner block limits the life of the fault to this one call, so the checks
                    // and the second save below run without it.
                    TVerlorenerCommit verloren(std::move(ziel), fehler, datenbank, verbindung);
                    EXPECT_NO_THROW(ok = facade->EditLastProfile(20, 1));
                }
                // Whether the profiles were stored is read from the table and not taken from the
                // answer, since the answer is what is being tested.
                const bool gespeichert = Kuerzel(1) == text + "1";
                // All or nothing: with the commit through there are twenty rows, otherwise 18 or
                // 0, as 2 or 20 were deleted before.
                EXPECT_EQ(Value("select count(*) from tbLastprofil_"),
                          gespeichert ? "20" : std::to_string(20 - neu));
                // Profile 3 must have shared the fate of profile 1, so a list stored by halves
                // fails here.
                EXPECT_EQ(Kuerzel(3) == text + "3", gespeichert);
                if (ok) {
                    EXPECT_TRUE(gespeichert);
                    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
                } else {
                    EXPECT_EQ(boxes.Count(), 1u);
                }
                // The user saves once more what the editor shows.
                if (dialogs.Pending() == 0)
                    dialogs.On<TfmLastProfile>(tippen);
                boxes.Clear();
                // The second save meets either state, rows already there or rows missing, and must
                // lead to the same twenty. Inserting rows that the lost answer had left in doubt
                // would show up as duplicates in the counts below.
                EXPECT_TRUE(facade->EditLastProfile(20, 1));
                EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
                EXPECT_EQ(Value("select count(*) from tbLastprofil_"), "20");
                EXPECT_EQ(Value("select count(distinct nNummer_) from tbLastprofil_"), "20");
                EXPECT_EQ(Kuerzel(1), text + "1");
            });
    }
    facade->SetbAktiv(false);
    Exec("update tbLastprofil_ set vcKuerzel_ = " + Q(vorher) + " where nNummer_ = 3");
}

// The connection lost while the load-profile editor is open: one box, then
// the editor again with what was typed; its OK stores the twenty profiles
// once the connection is back, as typed.
TEST_F(ZuzOVReha, LoadProfileEditorComesBackAfterTheConnectionWasLost)
{
    const std::string vorher = Kuerzel(3);
    facade->SetbAktiv(true);
    TIBDatabase& db = *facade->dmPat()->ibdbQuillstore;
    Exec("delete from tbLastprofil_ where nNummer_ <= 2");
    dialogs.On<TfmLastProfile>([&](TfmLastProfile& d) {
        for (int i : {0, 1, 2})
            d.lFrames[i]->edBezeichnung->SetText("getippt " + std::to_string(i + 1));
        // Lives until the end of this handler, so the OK below still meets the broken connection,
        // while the editor's next opening does not.
        TVerbindungBricht bricht("select");
        // A query of its own brings the break about before OK is pressed, so the editor starts
        // saving on a connection that is already lost.
        EXPECT_THROW(FirstValue(db, "select 1 from rdb$database"), EIBError);
        d.bbtnOK->click();
    });
    dialogs.On<TfmLastProfile>([&](TfmLastProfile& d) {
        // The user is told before the editor comes back, not after. The typed texts must have
        // survived in the editor, because they were not stored anywhere.
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().Text.find("unterbrochen"), std::string::npos);
        for (int i : {0, 1, 2})
            EXPECT_EQ(d.lFrames[i]->edBezeichnung->Text(), "getippt " + std::to_string(i + 1));
        d.bbtnOK->click();
    });
    EXPECT_TRUE(facade->EditLastProfile(20, 1));
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(boxes.Count(), 1u) << boxes.Last().Text;
    EXPECT_EQ(Value("select count(*) from tbLastprofil_"), "20");
    EXPECT_EQ(Value("select count(distinct nNummer_) from tbLastprofil_"), "20");
    for (int nummer : {1, 2, 3})
        EXPECT_EQ(Kuerzel(nummer), "getippt " + std::to_string(nummer));
    facade->SetbAktiv(false);
    Exec("update tbLastprofil_ set vcKuerzel_ = " + Q(vorher) + " where nNummer_ = 3");
}

// The load-profile editor left as shown writes each profile as stored:
// a description with LF line ends, a load form and blood-pressure
// intervals its choices have no button for.
TEST_F(ZuzOVReha, LoadProfileEditorLeftAsShownKeepsWhatIsStored)
{
    const char* const spalten[] = {"vcBeschreibung_", "vcBelastungsform_", "nBDIntervallLast_",
                                   "nBDIntervallErholung_"};
    // coalesce turns null into the word "null", so an empty column can be told from an empty text,
    // and the number columns are compared as text like the others.
    const auto spalte = [](const char* name) {
        return Value(std::string("select coalesce(") + name +
                     ", 'null') from tbLastprofil_ where nNummer_ = 3");
    };
    std::vector<std::string> vorher;
    for (const char* name : spalten)
        vorher.push_back(spalte(name));
    // Values that a form could easily change in passing: a lone LF, a space at the end, a load
    // form that is not among the choices and intervals without a button.
    const std::string gespeichert[] = {"eins\nzwei ", "Unbekannt", "5", "-1"};
    Exec(
        "update tbLastprofil_ set vcBeschreibung_ = 'eins' || ascii_char(10) || 'zwei ', "
        "vcBelastungsform_ = 'Unbekannt', nBDIntervallLast_ = 5, nBDIntervallErholung_ = -1 "
        "where nNummer_ = 3");
    // Nothing is touched before OK. What is written back must come from the stored values wherever
    // the controls cannot show them.
    dialogs.On<TfmLastProfile>([](TfmLastProfile& d) { d.bbtnOK->click(); });
    EXPECT_TRUE(facade->EditLastProfile(20, 3));
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
    for (std::size_t i = 0; i < std::size(spalten); ++i) {
        EXPECT_EQ(spalte(spalten[i]), gespeichert[i]) << spalten[i];
        // Puts each column back as it was; the word "null" from the query above becomes a real
        // null again and not a text.
        Exec(std::string("update tbLastprofil_ set ") + spalten[i] + " = " +
             (vorher[i] == "null" ? "null" : Q(vorher[i])) + " where nNummer_ = 3");
    }
}

TEST_F(ZuzOVReha, AnEditorThatRaisesLeavesNothingSavedAndTheFacadeInactive)
{
    const std::string vorher = Kuerzel(6);
    facade->SetLastProfile(std::make_unique<TWerfenderEditor>());
    // Here the exception reaches the caller, unlike in the evaluations, and the clean-up has to
    // happen on its way out: the saved row 6 is undone, and the facade that was switched on for
    // the call is switched off again.
    EXPECT_THROW(facade->EditLastProfile(20, 1), Exception);
    EXPECT_EQ(Kuerzel(6), vorher);
    EXPECT_FALSE(facade->bAktiv());
}

TEST_F(ZuzOVReha, LoadedProfileIsACopyWithItsKey)
{
    EXPECT_EQ(facade->LadeLastprofil(1), nullptr);  // cannot be read while inactive
    facade->SetbAktiv(true);
    // The numbers run from 1 to 20. Those just outside and a negative one give null, not an
    // exception and not a neighbouring profile.
    for (int nummer : {0, 21, -1})
        EXPECT_EQ(facade->LadeLastprofil(nummer), nullptr) << nummer;
    for (int nummer : {1, 20}) {
        // The copy belongs to the caller and is freed here, for both ends of the range.
        const std::unique_ptr<TLastProfil> p(facade->LadeLastprofil(nummer));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(VarToStr(p->ePK->vWert),
                  Value("select vcSurrogat_ from tbLastprofil_ where nNummer_ = " +
                        std::to_string(nummer)));
        EXPECT_EQ(VarToStr(p->EsName("Kuerzel")->vWert), Kuerzel(nummer));
        EXPECT_EQ(p->EsName("Nummer")->vWert.AsInteger(), nummer);
    }
}

// --- training zones ----------------------------------------------------------------------

TEST_F(ZuzOVReha, ZonesOfTheLanguageSortedByNumber)
{
    Exec("delete from TBSYSTEM_ where VCKEY1_ = 'TRAININGSBEREICH'");
    // Inserted out of order and with gaps: a zone without a number, a colour that is not a number
    // and one zone in another language. Language, number and colour are texts in the key columns,
    // the name is in VCINHALT_.
    struct Zeile {
        const char* sprache;
        const char* nummer;  // null: no number text
        const char* name;
        const char* farbe;
    } const zeilen[] = {{"D", "3", "Drei", "255"},
                        {"D", "1", "Eins", "rot"},
                        {"D", nullptr, "Ohne", "7"},
                        {"E", "2", "Two", "0"}};
    int n = 0;
    for (const Zeile& z : zeilen)
        Exec(
            "insert into TBSYSTEM_ (VCSURROGAT_, VCKEY1_, VCKEY2_, VCKEY3_, VCKEY4_, VCKEY5_, VCINHALT_, "
            "NINHALT_, DPINHALT_, BLINHALT_) values ('ZONE64_" +
            std::to_string(++n) + "', 'TRAININGSBEREICH', " + Q(z.sprache) + ", " +
            (z.nummer ? Q(z.nummer) : "null") + ", '*', " + Q(z.farbe) + ", " + Q(z.name) +
            ", 60, 70.4, 'Text " + z.name + "')");
    facade->SetbAktiv(true);

    const std::unique_ptr<TTrainingsBereichsList> d(facade->GetTrainingsBereiche(""));
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Count(), 3);
    std::vector<std::string> namen;
    for (int i = 0; i < d->Count(); ++i)
        namen.push_back(std::to_string(d->GetTrainingsBereiche(i)->nID) + " " +
                        d->GetTrainingsBereiche(i)->asName + " " +
                        std::to_string(d->GetTrainingsBereiche(i)->colFarbe));
    // Sorted by number, not by order of insertion. The missing number counts as 0 and so comes
    // first, the colour "rot" also becomes 0, and the zone of language E is left out.
    EXPECT_EQ(namen, (std::vector<std::string>{"0 Ohne 7", "1 Eins 0", "3 Drei 255"}));
    const TTrainingsBereich& drei = *d->GetTrainingsBereiche(2);
    EXPECT_EQ(drei.nVon, 60);
    // The upper limit is stored as 70.4 and arrives as the whole number 70.
    EXPECT_EQ(drei.nBis, 70);
    EXPECT_EQ(drei.asBeschreibung, "Text Drei");
    // The list frees its zones itself, so references into it such as drei are valid only as long
    // as the list is.
    EXPECT_TRUE(d->bObjekteFreigeben);

    // With an empty argument the facade's own text language decides: the same call gave the zones
    // of D before and gives those of E now.
    facade->asTxtSprache = "E";
    const std::unique_ptr<TTrainingsBereichsList> e(facade->GetTrainingsBereiche(""));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->Count(), 1);
    EXPECT_EQ(e->GetTrainingsBereiche(0)->asName, "Two");
    // A language given in the call goes before the facade's. One without zones gives an empty list
    // and not null, so a caller can loop over it directly.
    const std::unique_ptr<TTrainingsBereichsList> keine(facade->GetTrainingsBereiche("F"));
    ASSERT_NE(keine, nullptr);
    EXPECT_EQ(keine->Count(), 0);
    EXPECT_FALSE(facade->dmPat()->dmTexte->ibdsTrainingsBereiche->Active());
    EXPECT_EQ(boxes.Count(), 0u);
    Exec("delete from TBSYSTEM_ where VCKEY1_ = 'TRAININGSBEREICH'");
}

// The default zones of a new database, entered in the editor, reach the host
// as UTF-8 and show their umlauts.
TEST_F(ZuzOVReha, DefaultZoneTextsReachTheHostAsTheyRead)
{
    Exec("delete from TBSYSTEM_ where VCKEY1_ = 'TRAININGSBEREICH'");
    facade->SetbAktiv(true);
    dialogs.On<TfmTrainingsBereiche>([&](TfmTrainingsBereiche& f) {
        // The answer has to be waiting before BitBtn3 is clicked, because the question comes up
        // during the click.
        boxes.Answer(IDYES);
        f.BitBtn3->click();
        f.BitBtn1->click();
    });
    EXPECT_EQ(facade->EditTrainingsBereiche("D"), mrOk);

    const std::unique_ptr<TTrainingsBereichsList> zonen(facade->GetTrainingsBereiche("D"));
    ASSERT_NE(zonen, nullptr);
    ASSERT_EQ(zonen->Count(), 6);
    // The six descriptions are the resource texts 15414 to 15419, in the order of the zones.
    // Reading them back through the facade covers the whole way, from the editor into the database
    // and out again.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(zonen->GetTrainingsBereiche(i)->asBeschreibung, LoadStr(15414 + i)) << i;
    TTrainingsBereich& erste = *zonen->GetTrainingsBereiche(0);
    TRichEdit redit;
    erste.FormatBeschreibung(&redit, 2000);
    EXPECT_NE(redit.Text().find("(Aufwärmphase I / Abkühlphase)"), std::string::npos)
        << redit.Text();
    // An ASSERT, since the next line reads the second entry.
    ASSERT_EQ(erste.slZeilen->Count(), 2);
    EXPECT_EQ((*erste.slZeilen)[1], "(Aufwärmphase I / Abkühlphase)");
    Exec("delete from TBSYSTEM_ where VCKEY1_ = 'TRAININGSBEREICH'");
}

TEST_F(ZuzOVReha, ZoneEditorInTheLanguageAnswersItsModalResult)
{
    facade->SetbAktiv(true);
    // The order of precedence for the language: the argument, then the facade's text language,
    // then D. In the last case "F" wins over "E".
    struct Fall {
        const char* sprache;
        const char* txtSprache;
        const char* erwartet;
        TModalResult ergebnis;
    } const faelle[] = {{"", "", "D", mrOk}, {"", "E", "E", mrCancel}, {"F", "E", "F", mrOk}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.erwartet);
        facade->asTxtSprache = f.txtSprache;
        dialogs.On<TfmTrainingsBereiche>([&](TfmTrainingsBereiche& form) {
            EXPECT_EQ(form.asSprache, f.erwartet);
            // The cast makes the comparison use the address of the facade's IZuzOV part, which
            // with several base classes need not be that of the object itself.
            EXPECT_EQ(form.Owner(), static_cast<IZuzOV*>(facade.get()));
            form.SetModalResult(f.ergebnis);
        });
        // The form's modal result is handed on unchanged, so a caller can tell OK from cancel.
        EXPECT_EQ(facade->EditTrainingsBereiche(f.sprache), f.ergebnis);
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
