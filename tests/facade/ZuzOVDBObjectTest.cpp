// Generic record operations through the facade: edit, save, read and insert
// in the facade's transaction handling; loading, counting and deleting
// patients and examinations.
#include <gtest/gtest.h>

#include "FacadeFixture.h"
#include "Meldungen.h"
#include "VerlorenerCommit.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcLBDM.h"
#include "db/LostInsertCases.h"
#include "db/RecordProbes.h"
#include "db/record/keys/DatabaseMark.h"
#include "db/record/keys/UnsettledInsert.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/syspar/edcSysPar.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfPatient.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "holter/edcLZEKG.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBTransaction.h"
#include "platform/sys/DebugTrace.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKG.h"
#include "records/edcRuheEKGNK.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"
#include "rehab/edcTrGruppe.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// A system-parameter row under the first key given; its dialog answers
// with a set result, and its writes may fail in the ways a test asks for.
class TProbe : public TSysPar {
public:
    explicit TProbe(const std::string& key1)
    {
        EsName("Key1")->vWert = Variant(key1);
        for (const char* k : {"Key2", "Key3", "Key4", "Key5"})
            EsName(k)->vWert = Variant("*");
    }
    int dialog = mrOk;
    bool throwAfterFirstRow = false;
    int Edit() override { return dialog; }
    bool SaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override
    {
        const bool ok = TSysPar::SaveToDB(db, datasets, tr);
        if (throwAfterFirstRow)
            throw EZuzOVError("Die zweite Zeile ist misslungen");
        return ok;
    }
    // Writes the row and then, when asked, answers no key.
    bool answerNoKey = false;
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override
    {
        const AnsiString key = TSysPar::InsertIntoDBSur(db, datasets, tr);
        return answerNoKey ? "" : key;
    }
};

// A system-parameter row whose save, its row written, loses the connection
// (the server rolls the transaction back) and answers true all the same.
class TVerlorenNachSpeichern : public TProbe {
public:
    using TProbe::TProbe;
    bool verlieren = true;
    bool SaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override
    {
        const bool ok = TProbe::SaveToDB(db, datasets, tr);
        if (verlieren) {
            TVerbindungBricht bricht("select");
            EXPECT_THROW(FirstValue(*db, "select 1 from rdb$database"), EIBError);
        }
        return ok;
    }
};

// A system-parameter row whose dialog the user leaves with OK as often as
// asked, then with Cancel.
class TEinmalOk : public TProbe {
public:
    using TProbe::TProbe;
    int zusagen = 0;
    int Edit() override { return zusagen-- > 0 ? mrOk : mrCancel; }
};

// A training group whose dialog the user leaves with OK after naming it
// (and describing it, when asked), as often as asked; then, a save having
// failed, with Cancel.
class TGruppe : public TTrGruppe {
public:
    TGruppe(TdmPat* dm, IZuzOV* facade) : TTrGruppe(dm, facade, awReha) {}
    std::string name;
    std::string beschreibung;
    int zusagen = 0;
    int Edit() override
    {
        if (zusagen-- <= 0)
            return mrCancel;
        EsName("Name")->vWert = Variant(name);
        if (!beschreibung.empty())
            Fill(*EsName("Beschreibung"), beschreibung);
        return mrOk;
    }
};

// A patient whose dialog the user leaves with OK under each first name in
// turn, then with Cancel.
class TVornamen : public TPatient {
public:
    TVornamen(TdmPat* dm, std::vector<std::string> vornamen)
        : TPatient(awKeine, dm, false), vornamen_(std::move(vornamen))
    {
    }
    // Runs in the dialog before each OK.
    std::function<void()> vorDemOk;
    int Edit() override
    {
        if (next_ == vornamen_.size())
            return mrCancel;
        EsName("Vorname")->vWert = Variant(vornamen_[next_++]);
        if (vorDemOk)
            vorDemOk();
        return mrOk;
    }

private:
    std::vector<std::string> vornamen_;
    std::size_t next_ = 0;
};

class ZuzOVDBObject : public FacadeDatabaseTest {
protected:
    void SetUp() override
    {
        FacadeDatabaseTest::SetUp();
        facade = NewFacade();
    }
    int Rows(const std::string& key1)
    {
        return std::stoi(Value("select count(*) from tbSystem_ where vcKey1_ = '" + key1 + "'"));
    }
    static void Patient(const std::string& key, const std::string& name)
    {
        Exec("insert into tbPatient_ (vcSurrogat_, vcName_) values ('" + key + "', '" + name +
             "')");
    }
    static void Event(const std::string& key, const std::string& patient)
    {
        Exec("insert into tbPatEreignis_ (vcSurrogat_, vcPatSur_, vcEreignis_) values ('" + key +
             "', '" + patient + "', 'UREKG')");
    }
    // Name and first name of the patient row of that key in db.
    static std::string PatientZeile(TIBDatabase& db, const std::string& key)
    {
        return FirstValue(db,
                          "select vcName_ || '|' || coalesce(vcVorname_, '') from tbPatient_ "
                          "where vcSurrogat_ = '" +
                              key + "'");
    }
    // How many patient rows of that name db holds.
    static std::string PatientZeilen(TIBDatabase& db, const std::string& name)
    {
        return FirstValue(db, "select count(*) from tbPatient_ where vcName_ = '" + name + "'");
    }
    // The key generator of db2 set to the first database's plus abstand.
    static void Generator(TIBDatabase& db2, long long abstand)
    {
        const long long erste =
            std::stoll(Value("select gen_id(GENSURROGAT_, 0) from rdb$database"));
        RunStatement(db2, "set generator GENSURROGAT_ to " + std::to_string(erste + abstand),
                     [](TIBSQL&) {});
    }
    bool Exists(const std::string& table, const std::string& key)
    {
        return Value("select count(*) from " + table + " where vcSurrogat_ = '" + key + "'") == "1";
    }
    std::unique_ptr<TZuzOV> facade;
};

// --- save, read, insert, edit ---------------------------------------------------

TEST_F(ZuzOVDBObject, SaveOnAnInactiveFacadeConnectsCommitsAndDisconnects)
{
    TProbe p("SPEICHERN");
    p.EsName("IntegerInhalt")->vWert = Variant(int32_t(4));
    EXPECT_TRUE(facade->SaveToDB(&p));
    EXPECT_EQ(Rows("SPEICHERN"), 1);
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_FALSE(facade->GetAktibdbQuillstore()->Connected());
    EXPECT_FALSE(facade->SaveToDB(nullptr));
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVDBObject, ReadLeavesARunningDefaultTransactionRunning)
{
    TProbe p("LESEN");
    p.EsName("StringInhalt")->vWert = Variant("gelesen");
    ASSERT_TRUE(facade->SaveToDB(&p));
    const std::string key = VarToStr(p.ePK->vWert);
    ASSERT_FALSE(key.empty());

    facade->SetbAktiv(true);
    facade->DefaultTransaction()->StartTransaction();
    TSysPar r;
    r.ePK->vWert = Variant(key);
    EXPECT_TRUE(facade->ReadFromDB(&r));
    EXPECT_EQ(VarToStr(r.EsName("StringInhalt")->vWert), "gelesen");
    EXPECT_TRUE(facade->DefaultTransaction()->Active());
    EXPECT_TRUE(facade->bAktiv());
}

TEST_F(ZuzOVDBObject, InsertWithoutAKeyRollsBack)
{
    TProbe p("OHNESCHLUESSEL");
    p.answerNoKey = true;
    EXPECT_EQ(facade->InsertIntoDBSur(&p), "");
    EXPECT_EQ(Rows("OHNESCHLUESSEL"), 0);
    EXPECT_EQ(facade->InsertIntoDBSur(nullptr), "");
    EXPECT_FALSE(facade->bAktiv());
}

// A record that fails after its first row leaves nothing behind: neither the
// next store nor a deactivation commits that row, and the record, new
// again, is stored by its next save.
TEST_F(ZuzOVDBObject, ARecordFailingHalfWayLeavesNoRow)
{
    for (bool aktiv : {false, true}) {
        const std::string key = aktiv ? "HALBAKTIV" : "HALB";
        facade->SetbAktiv(aktiv);
        TProbe half(key);
        half.throwAfterFirstRow = true;
        EXPECT_THROW(facade->SaveToDB(&half), EZuzOVError);
        EXPECT_TRUE(half.bNeu);
        TProbe good(key + "GUT");
        EXPECT_TRUE(facade->SaveToDB(&good));
        EXPECT_EQ(Rows(key + "GUT"), 1);
        EXPECT_EQ(Rows(key), 0) << aktiv;
        facade->SetbAktiv(false);
        EXPECT_EQ(Rows(key), 0) << aktiv;
        half.throwAfterFirstRow = false;
        EXPECT_TRUE(facade->SaveToDB(&half));
        EXPECT_EQ(Rows(key), 1) << aktiv;
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVDBObject, EditFiresTheChangeOnOkOnly)
{
    std::vector<TDBObject*> changed;
    facade->OnDBObjectChanged = [&](TObject* sender, TDBObject* record) {
        EXPECT_EQ(sender, facade.get());
        changed.push_back(record);
    };
    EXPECT_EQ(facade->Edit(nullptr), 0);
    TProbe p("EDIT");
    p.dialog = mrCancel;
    EXPECT_EQ(facade->Edit(&p), mrCancel);
    EXPECT_TRUE(changed.empty());
    p.dialog = mrOk;
    EXPECT_EQ(facade->Edit(&p), mrOk);
    EXPECT_EQ(changed, std::vector<TDBObject*>{&p});
}

TEST_F(ZuzOVDBObject, EditAndSaveInAGivenOrTheDefaultTransaction)
{
    facade->SetbAktiv(true);
    TIBDatabase& db = *facade->GetAktibdbQuillstore();
    auto tr = NewRecordTransaction(db);
    tr->StartTransaction();
    TProbe given("GEGEBEN");
    EXPECT_TRUE(facade->EditAndSaveToDB(&given, tr.get(), false));
    EXPECT_TRUE(tr->Active());  // committed with its context kept
    EXPECT_EQ(Rows("GEGEBEN"), 1);
    tr->Commit();

    facade->DefaultTransaction()->StartTransaction();
    TProbe standard("STANDARD");
    EXPECT_TRUE(facade->EditAndSaveToDB(&standard, nullptr, false));
    EXPECT_EQ(Rows("STANDARD"), 1);
    EXPECT_TRUE(facade->DefaultTransaction()->Active());

    TProbe cancelled("ABGEBROCHEN");
    cancelled.dialog = mrCancel;
    EXPECT_FALSE(facade->EditAndSaveToDB(&cancelled, nullptr, false));
    EXPECT_EQ(Rows("ABGEBROCHEN"), 0);
    EXPECT_FALSE(facade->EditAndSaveToDB(nullptr, nullptr, false));
    EXPECT_EQ(boxes.Count(), 0u);
}

// A training group edited and saved through the facade, new or loaded, in
// the default transaction or the host's, its commit answer lost: true
// without a box when it is stored, else false and one box in German, never
// an exception. A new group that is not stored is new again with its key
// from before. Saved once more, the group is stored once.
TEST_F(ZuzOVDBObject, EditAndSaveWhoseCommitAnswerIsLostIsToldAsItIs)
{
    facade->SetbAktiv(true);
    const auto eigene = NewRecordTransaction(*facade->GetAktibdbQuillstore());
    const auto gruppen = [](const std::string& name) {
        return std::stoi(
            Value("select count(*) from tbRTrainGruppe_ where vcName_ = '" + name + "'"));
    };
    int n = 0;
    for (const bool gegeben : {false, true}) {
        for (const bool neu : {true, false}) {
            for (const TVerlorenerCommitFall& f : VerlorenerCommitFaelle("nicht feststellen")) {
                const std::string name = "Gruppe" + std::to_string(++n);
                SCOPED_TRACE(std::string(gegeben ? "host's transaction, " : "default, ") +
                             (neu ? "new, " : "loaded, ") + f.was);
                TGruppe g(facade->dmPat(), facade.get());
                if (!neu) {
                    g.EsName("Name")->vWert = Variant("Alt" + name);
                    ASSERT_TRUE(g.SaveToDB(facade->GetAktibdbQuillstore(), nullptr, nullptr));
                }
                g.name = name;
                const std::string keyVorher = VarToStr(g.ePK->vWert);
                TIBTransaction* tr = gegeben ? eigene.get() : facade->DefaultTransaction();
                if (tr->Active())
                    tr->Commit();
                if (gegeben)
                    tr->StartTransaction();
                boxes.Clear();
                bool ok = false;
                TraceCapture trace;
                {
                    TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), f,
                                               facade->dmPat()->ibdbQuillstore->Params());
                    g.zusagen = 1;
                    EXPECT_NO_THROW(ok =
                                        facade->EditAndSaveToDB(&g, gegeben ? tr : nullptr, false));
                }
                EXPECT_EQ(gruppen(name), f.gespeichert ? 1 : 0);
                ErwarteAntwort(ok, f, boxes, trace);
                if (neu && !f.gespeichert) {
                    EXPECT_TRUE(g.bNeu);
                    EXPECT_EQ(VarToStr(g.ePK->vWert), keyVorher);
                }
                // The user saves again what is shown.
                boxes.Clear();
                if (gegeben && !tr->Active())
                    tr->StartTransaction();
                g.zusagen = 1;
                EXPECT_TRUE(facade->EditAndSaveToDB(&g, gegeben ? tr : nullptr, false));
                EXPECT_EQ(gruppen(name), 1);
                EXPECT_FALSE(g.bNeu);
                EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
            }
        }
    }
    eigene->Commit();
}

// The read before the dialog fails, the database having gone away: one box
// in German, false, nothing saved, no exception.
TEST_F(ZuzOVDBObject, EditAndSaveWhoseFirstReadFailsTellsItOnce)
{
    facade->SetbAktiv(true);
    TIBDatabase& db = *facade->GetAktibdbQuillstore();
    const auto eigene = NewRecordTransaction(db);
    TGruppe g(facade->dmPat(), facade.get());
    g.EsName("Name")->vWert = Variant("Gelesen");
    ASSERT_TRUE(g.SaveToDB(&db, nullptr, nullptr));
    g.name = "Nie";
    for (const bool gegeben : {false, true}) {
        SCOPED_TRACE(gegeben ? "host's transaction" : "default");
        TIBTransaction* tr = gegeben ? eigene.get() : facade->DefaultTransaction();
        if (!tr->Active())
            tr->StartTransaction();
        boxes.Clear();
        {
            const auto andere = NewRecordTransaction(db);
            TVerlorenerCommit weg(TVerlorenerCommit::Von(andere.get()),
                                  TCommitFault::LostAfterCommit, TDatenbank::Weg,
                                  facade->dmPat()->ibdbQuillstore->Params());
            andere->StartTransaction();
            EXPECT_THROW(andere->Commit(), EIBCommitUnknown);
            bool ok = true;
            g.zusagen = 1;
            EXPECT_NO_THROW(ok = facade->EditAndSaveToDB(&g, gegeben ? tr : nullptr, true));
            EXPECT_FALSE(ok);
        }
        ASSERT_EQ(boxes.Count(), 1u) << boxes.Last().Text;
        EXPECT_NE(boxes.Last().Text.find("Verbindung"), std::string::npos) << boxes.Last().Text;
        EXPECT_EQ(Value("select vcName_ from tbRTrainGruppe_ where vcSurrogat_ = '" +
                        VarToStr(g.ePK->vWert) + "'"),
                  "Gelesen");
    }
}

// A new patient the database refuses half-way (its anamnesis row), in the
// host's transaction or the default one: one box, and saved again after the
// user's correction the patient is stored once, as corrected.
TEST_F(ZuzOVDBObject, EditAndSaveRefusedHalfWayAndSavedAgainStoresOnce)
{
    facade->SetbAktiv(true);
    TIBDatabase& db = *facade->GetAktibdbQuillstore();
    Exec("create exception QSVERWEIGERT 'Anamnese verweigert'");
    Exec(
        "create trigger QSVERWEIGERT for tbPatTrADat_ before insert as begin "
        "if (exists(select 1 from tbPatient_ where vcSurrogat_ = new.vcPatSur_ "
        "and vcVorname_ = 'Falsch')) then exception QSVERWEIGERT; end");
    struct TVerweigert {
        ~TVerweigert()
        {
            Exec("drop trigger QSVERWEIGERT");
            Exec("drop exception QSVERWEIGERT");
        }
    } verweigert;
    for (const bool eigene : {true, false}) {
        SCOPED_TRACE(eigene ? "host's transaction" : "default transaction");
        const std::string name = eigene ? "Zweimal" : "Nochmal";
        TVornamen p(facade->dmPat(), {"Falsch", "Richtig"});
        p.EsName("Name")->vWert = Variant(name);
        std::unique_ptr<TIBTransaction> tr;
        if (eigene) {
            tr = NewRecordTransaction(db);
            tr->StartTransaction();
        } else if (!facade->DefaultTransaction()->Active()) {
            facade->DefaultTransaction()->StartTransaction();
        }
        boxes.Clear();
        EXPECT_TRUE(facade->EditAndSaveToDB(&p, tr.get(), false));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().Text.find("verweigert"), std::string::npos) << boxes.Last().Text;
        (eigene ? *tr : *facade->DefaultTransaction()).Commit();
        EXPECT_EQ(PatientZeilen(db, name), "1");
        EXPECT_EQ(PatientZeile(db, VarToStr(p.ePK->vWert)), name + "|Richtig");
    }
}

// The connection breaks as the save's savepoint is released, after the
// rows went through (the server rolls them back with the connection): for
// a new patient and a loaded one's change, in the host's transaction or
// the default one, one box says that the change is not stored, the patient
// is as before, and the dialog comes again with what was typed; its OK
// stores the patient once, in a transaction of its own (the host's, gone
// with the connection, is not started again behind its back).
TEST_F(ZuzOVDBObject, EditAndSaveWhoseSavepointReleaseLosesTheConnectionShowsTheDialogAgain)
{
    Patient("FREIGABE", "Geladen");
    facade->SetbAktiv(true);
    TIBDatabase& db = *facade->GetAktibdbQuillstore();
    for (const bool gegeben : {false, true}) {
        for (const bool neu : {true, false}) {
            SCOPED_TRACE(std::string(gegeben ? "host's transaction, " : "default, ") +
                         (neu ? "new" : "loaded"));
            const std::string name = neu ? (gegeben ? "NeuWirt" : "NeuStandard") : "Geladen";
            TVornamen p(facade->dmPat(), {"Erst", "Zweit"});
            p.EsName("Name")->vWert = Variant(name);
            if (!neu) {
                p.ePK->vWert = Variant("FREIGABE");
                ASSERT_TRUE(p.ReadFromDB(&db, nullptr));
            }
            const std::string keyVorher = VarToStr(p.ePK->vWert);
            const std::string zeileVorher = PatientZeile(db, "FREIGABE");
            const auto tr = NewRecordTransaction(db);
            TIBTransaction& t = gegeben ? *tr : *facade->DefaultTransaction();
            if (!t.Active())
                t.StartTransaction();
            boxes.Clear();
            bool ok = false;
            TraceCapture trace;
            auto bricht = std::make_unique<TVerbindungBricht>("release savepoint");
            // Before the second OK: nothing stored, the patient as before.
            int oks = 0;
            p.vorDemOk = [&] {
                if (++oks != 2)
                    return;
                bricht.reset();
                ErwarteEineMeldung(boxes, trace, "nicht gespeichert");
                EXPECT_EQ(p.bNeu, neu);
                EXPECT_EQ(VarToStr(p.ePK->vWert), keyVorher);
                if (neu)
                    EXPECT_EQ(PatientZeilen(db, name), "0");
                else
                    EXPECT_EQ(PatientZeile(db, "FREIGABE"), zeileVorher);
            };
            EXPECT_NO_THROW(ok = facade->EditAndSaveToDB(&p, gegeben ? tr.get() : nullptr, false));
            EXPECT_TRUE(ok);
            EXPECT_EQ(oks, 2);
            EXPECT_EQ(boxes.Count(), 1u) << boxes.Last().Text;
            EXPECT_FALSE(tr->InTransaction());
            EXPECT_EQ(PatientZeilen(db, name), "1");
            EXPECT_EQ(PatientZeile(db, VarToStr(p.ePK->vWert)), name + "|Zweit");
        }
    }
}

// A save answering true although its transaction went with the connection
// afterwards: the rows are asked, and a write they do not hold is told not
// stored (false, one box); a new record is new again.
TEST_F(ZuzOVDBObject, EditAndSaveWhoseTransactionEndedWithTheConnectionAsksTheRows)
{
    facade->SetbAktiv(true);
    for (const bool neu : {true, false}) {
        SCOPED_TRACE(neu ? "new" : "loaded");
        const std::string key1 = neu ? "ENDENEU" : "ENDEALT";
        TVerlorenNachSpeichern p(key1);
        p.EsName("StringInhalt")->vWert = Variant("vorher");
        if (!neu) {
            p.verlieren = false;
            ASSERT_TRUE(facade->SaveToDB(&p));
            p.verlieren = true;
            p.EsName("StringInhalt")->vWert = Variant("nachher");
        }
        const std::string keyVorher = VarToStr(p.ePK->vWert);
        boxes.Clear();
        bool ok = true;
        TraceCapture trace;
        EXPECT_NO_THROW(ok = facade->EditAndSaveToDB(&p, nullptr, false));
        EXPECT_FALSE(ok);
        ErwarteEineMeldung(boxes, trace, "nicht gespeichert");
        EXPECT_EQ(p.bNeu, neu);
        EXPECT_EQ(VarToStr(p.ePK->vWert), keyVorher);
        EXPECT_EQ(Rows(key1), neu ? 0 : 1);
        if (!neu)
            EXPECT_EQ(Value("select vcInhalt_ from tbSystem_ where vcKey1_ = 'ENDEALT'"), "vorher");
    }
}

// The connection lost while the patient dialog is open, the database away
// (a private transaction per save): OK tells in one box that the change is
// not stored and to save it again once the connection is back, and shows
// the dialog again with what was typed; Cancel tells it once as well. With
// the database back, OK stores the patient.
TEST_F(ZuzOVDBObject, ConnectionLostUnderAnOpenDialogIsToldOncePerAction)
{
    facade->SetbAktiv(true);
    TIBDatabase& db = *facade->GetAktibdbQuillstore();
    for (const bool speichern : {true, false}) {
        SCOPED_TRACE(speichern ? "OK" : "Cancel");
        const std::string name = speichern ? "Unterbrochen" : "Abgebrochen";
        TPatient p(awKeine, facade->dmPat(), false);
        std::unique_ptr<TVerlorenerCommit> weg;
        TModalRunner dialogs;
        dialogs.On<TfmPatient>([&](TfmPatient& f) {
            const auto andere = NewRecordTransaction(db);
            weg = std::make_unique<TVerlorenerCommit>(TVerlorenerCommit::Von(andere.get()),
                                                      TCommitFault::LostAfterCommit,
                                                      TDatenbank::Weg, db.Params());
            andere->StartTransaction();
            EXPECT_THROW(andere->Commit(), EIBCommitUnknown);
            boxes.Clear();
            f.edName->SetText(name);
            f.edVorname->SetText("Vera");
            f.edAktGewicht->SetText("70");
            f.edAktGroesse->SetText("180");
            f.cbxGeschlecht->SetItemIndex(1);
            f.jvdedGebDatum->SetText("01.01.1970");
            (speichern ? f.bbtnOK : f.bbtnCancel)->click();
        });
        if (speichern)
            dialogs.On<TfmPatient>([&](TfmPatient& f) {
                EXPECT_EQ(f.edName->Text(), name);
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_NE(boxes.Last().Text.find("unterbrochen"), std::string::npos);
                EXPECT_NE(boxes.Last().Text.find("nicht gespeichert"), std::string::npos);
                EXPECT_NE(boxes.Last().Text.find("erneut"), std::string::npos);
                weg.reset();
                boxes.Clear();
                f.bbtnOK->click();
            });
        EXPECT_EQ(p.EditAndSaveToDB(&db, nullptr, nullptr, false), speichern);
        EXPECT_EQ(dialogs.Pending(), 0u);
        if (speichern) {
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
            EXPECT_EQ(PatientZeilen(db, name), "1");
        } else {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_NE(boxes.Last().Text.find("unterbrochen"), std::string::npos);
        }
        weg.reset();
    }
}

// The connection lost and made again while the dialog of a loaded patient
// is open, taking the host's or the default transaction along: OK saves
// nothing in a transaction started anew behind the host's back; one box
// says that the change is not stored and to save again, the dialog comes
// again with what was typed, and its OK stores the change once, in a
// transaction of the patient's own.
TEST_F(ZuzOVDBObject, DialogOkAfterTheTransactionWentWithTheConnectionShowsTheDialogAgain)
{
    Patient("WEGGEFALLEN", "Weggefallen");
    facade->SetbAktiv(true);
    TIBDatabase& db = *facade->GetAktibdbQuillstore();
    for (const bool gegeben : {false, true}) {
        SCOPED_TRACE(gegeben ? "host's transaction" : "default");
        TVornamen p(facade->dmPat(), {"Getippt", "Getippt"});
        p.ePK->vWert = Variant("WEGGEFALLEN");
        ASSERT_TRUE(p.ReadFromDB(&db, nullptr));
        const auto tr = NewRecordTransaction(db);
        TIBTransaction& t = gegeben ? *tr : *facade->DefaultTransaction();
        if (!t.Active())
            t.StartTransaction();
        int oks = 0;
        p.vorDemOk = [&] {
            if (++oks == 1) {
                TVerbindungBricht bricht("select");
                EXPECT_THROW(FirstValue(db, "select 1 from rdb$database"), EIBError);
                return;
            }
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_NE(boxes.Last().Text.find("nicht gespeichert"), std::string::npos)
                << boxes.Last().Text;
            EXPECT_NE(boxes.Last().Text.find("erneut"), std::string::npos);
            EXPECT_EQ(PatientZeile(db, "WEGGEFALLEN"), "Weggefallen|");
        };
        boxes.Clear();
        EXPECT_TRUE(facade->EditAndSaveToDB(&p, gegeben ? tr.get() : nullptr, false));
        EXPECT_EQ(oks, 2);
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_FALSE(tr->InTransaction());
        EXPECT_EQ(PatientZeile(db, "WEGGEFALLEN"), "Weggefallen|Getippt");
        Exec("update tbPatient_ set vcVorname_ = null where vcSurrogat_ = 'WEGGEFALLEN'");
    }
}

// A loaded patient edited in its dialog, each commit on the way with its
// answer lost in turn, in the default transaction or the host's: never an
// exception, never more than one box; true without a box, or false with
// one; where the connection went with the save, the dialog comes again
// with what was typed and its OK stores it (true, the one box).
TEST_F(ZuzOVDBObject, PatientDialogWhoseCommitAnswerIsLostTellsItOnce)
{
    Exec(
        "insert into tbPatient_ (vcSurrogat_, vcName_, vcGeschlecht_, dtGebDatum_, "
        "fAktGewicht_, fAktGroesse_) values ('DIALOG', 'Dialog', 'M', '1970-01-01', 70, 180)");
    for (const bool gegeben : {false, true}) {
        JederCommitVerloren(
            [&](TCommitFault fehler, TDatenbank datenbank, TVerlorenerCommit::TZiel ziel) {
                SCOPED_TRACE(gegeben ? "host's transaction" : "default");
                facade->SetbAktiv(true);
                TIBDatabase& db = *facade->GetAktibdbQuillstore();
                std::unique_ptr<TPatient> p(facade->LadePatient("DIALOG"));
                ASSERT_NE(p, nullptr);
                const auto tr = NewRecordTransaction(db);
                TIBTransaction& t = gegeben ? *tr : *facade->DefaultTransaction();
                if (!t.Active())
                    t.StartTransaction();
                auto verloren = std::make_unique<TVerlorenerCommit>(std::move(ziel), fehler,
                                                                    datenbank, db.Params());
                TModalRunner dialogs;
                dialogs.On<TfmPatient>([](TfmPatient& f) {
                    f.edVorname->SetText("Geändert");
                    f.bbtnOK->click();
                });
                // Shown again when the connection went with the save: the
                // database back, OK stores what was typed.
                bool nochmal = false;
                dialogs.On<TfmPatient>([&](TfmPatient& f) {
                    nochmal = true;
                    EXPECT_EQ(boxes.Count(), 1u);
                    EXPECT_EQ(f.edVorname->Text(), "Geändert");
                    verloren.reset();
                    f.bbtnOK->click();
                });
                boxes.Clear();
                bool ok = false;
                EXPECT_NO_THROW(
                    ok = facade->EditAndSaveToDB(p.get(), gegeben ? tr.get() : nullptr, true));
                verloren.reset();
                EXPECT_EQ(boxes.Count(), ok && !nochmal ? 0u : 1u) << boxes.Last().Text;
                if (nochmal)
                    EXPECT_TRUE(ok);
                if (ok)
                    EXPECT_EQ(PatientZeile(db, "DIALOG"), "Dialog|Geändert");
                if (tr->Active())
                    tr->Commit();
                Exec("update tbPatient_ set vcVorname_ = null where vcSurrogat_ = 'DIALOG'");
                facade->SetbAktiv(false);
            });
    }
}

// What a store tells where the database refuses it: the one box says what
// the user can act on, in German, naming the field a value did not fit.
TEST_F(ZuzOVDBObject, RefusedStoresSayWhatTheUserCanActOn)
{
    facade->SetbAktiv(true);
    Patient("GELOESCHT", "Gelöscht");
    TPatient geloescht(awKeine, nullptr, false);
    geloescht.ePK->vWert = Variant("GELOESCHT");
    // Another workstation deletes the patient while this one examines him.
    Exec("delete from tbPatient_ where vcSurrogat_ = 'GELOESCHT'");
    TRuheEKG u("", facade->dmPat());
    TraceCapture trace;
    EXPECT_EQ(facade->SpeichereRuheEKG(&u, &geloescht), "");
    ErwarteEineMeldung(boxes, trace, "nicht mehr vorhanden");

    Patient("LANG", "Kurz");
    for (const bool neu : {true, false}) {
        SCOPED_TRACE(neu ? "new" : "loaded");
        boxes.Clear();
        std::unique_ptr<TPatient> lang(neu ? new TPatient(awKeine, facade->dmPat(), false)
                                           : facade->LadePatient("LANG"));
        ASSERT_NE(lang, nullptr);
        lang->EsName("Name")->vWert = Variant(std::string(60, 'L'));
        EXPECT_FALSE(facade->SaveToDB(lang.get()));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().Text.find("zu lang"), std::string::npos) << boxes.Last().Text;
        EXPECT_NE(boxes.Last().Text.find("Feld vcName_ (Name)"), std::string::npos)
            << boxes.Last().Text;
    }
}

// --- loading patients -------------------------------------------------------------

TEST_F(ZuzOVDBObject, LoadingPatients)
{
    Patient("LADEN1", "Lademann");
    Patient("LADEN2", "");
    {
        TraceCapture trace;
        EXPECT_EQ(facade->LadePatient(""), nullptr);
        EXPECT_FALSE(facade->GetAktibdbQuillstore()->Connected());
        EXPECT_NE(trace.Text().find("PPK leer, DB: "), std::string::npos) << trace.Text();
    }
    EXPECT_EQ(facade->LadePatientCCID(0), nullptr);
    EXPECT_EQ(boxes.Count(), 0u);

    facade->SetbAktiv(true);
    std::unique_ptr<TPatient> p(facade->LadePatient("LADEN1"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(VarToStr(p->EsName("Name")->vWert), "Lademann");
    EXPECT_EQ(p->edbAkt, facade.get());
    {
        TraceCapture trace;
        std::unique_ptr<TPatient> ohneName(facade->LadePatient("LADEN2"));
        EXPECT_NE(ohneName, nullptr);
        EXPECT_NE(trace.Text().find("Patientendatensatz nicht korrekt gelesen, DB: " + Db().Path() +
                                    ", PPK: LADEN2"),
                  std::string::npos)
            << trace.Text();
    }
    Exec(
        "insert into tbPatTrKDat_ (vcSurrogat_, vcPatSur_, nChipKarte_) values ('LADENK', 'LADEN1', 4711)");
    EXPECT_EQ(facade->GetPKPatientCCID(4711), "LADEN1");
    std::unique_ptr<TPatient> perKarte(facade->LadePatientCCID(4711));
    ASSERT_NE(perKarte, nullptr);
    EXPECT_EQ(VarToStr(perKarte->ePK->vWert), "LADEN1");
    EXPECT_EQ(facade->LadePatientCCID(4712), nullptr);
    EXPECT_EQ(boxes.Count(), 0u);
}

// A patient read whose commit answer is lost: no patient is handed on, so
// nothing a host saves of it can become a second patient; connected again,
// the patient loads as it is.
TEST_F(ZuzOVDBObject, PatientReadWhoseCommitAnswerIsLostHandsNoPatientOn)
{
    Patient("LADENV", "Verlust");
    facade->SetbAktiv(true);
    const auto patienten = [] { return Value("select count(*) from tbPatient_"); };
    for (TCommitFault fehler : {TCommitFault::LostAfterCommit, TCommitFault::LostBeforeCommit}) {
        SCOPED_TRACE(fehler == TCommitFault::LostAfterCommit ? "committed" : "not committed");
        const std::string vorher = patienten();
        boxes.Clear();
        std::unique_ptr<TPatient> p;
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::EigeneTransaktion(), fehler,
                                       TDatenbank::Da, facade->dmPat()->ibdbQuillstore->Params());
            p.reset(facade->LadePatient("LADENV"));
        }
        // What a host does with a patient it is handed: the user's input is saved.
        if (p) {
            p->EsName("Vorname")->vWert = Variant("Getippt");
            facade->SaveToDB(p.get());
        }
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(patienten(), vorher);

        p.reset(facade->LadePatient("LADENV"));
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->bNeu);
        EXPECT_EQ(VarToStr(p->EsName("Name")->vWert), "Verlust");
    }
}

// A new patient whose commit answer is lost, inserted or saved through the
// facade: it stands when its row is there once connected again (also when
// the server takes a moment); otherwise the host gets the failure answer
// and one box telling whether it is stored, and the patient is new again.
// Saved once more once the database is back (also after the lookups gave
// up), it is there once and the save succeeds; where it was not stored
// while that could not be told, that save finds its row missing, which is
// told, and the save after it stores the patient.
TEST_F(ZuzOVDBObject, NewPatientWhoseCommitAnswerIsLostIsStoredOnce)
{
    facade->SetbAktiv(true);
    std::vector<TVerlorenerCommitFall> faelle;
    for (const TVerlorenerCommitFall& f : VerlorenerCommitFaelle("nicht feststellen"))
        faelle.push_back(f);
    faelle.push_back({"committed, server back after the lookup gave up",
                      TCommitFault::LostAfterCommit, TDatenbank::KommtSpaeter, true,
                      "nicht feststellen"});
    faelle.push_back({"not committed, server back after the lookup gave up",
                      TCommitFault::LostBeforeCommit, TDatenbank::KommtSpaeter, false,
                      "nicht feststellen"});
    int n = 0;
    for (const bool speichern : {false, true}) {
        for (const TVerlorenerCommitFall& f : faelle) {
            SCOPED_TRACE(std::string(speichern ? "SaveToDB, " : "InsertIntoDBSur, ") + f.was);
            const std::string name = "Neu" + std::to_string(++n);
            const auto zeilen = [&] {
                return std::stoi(
                    Value("select count(*) from tbPatient_ where vcName_ = '" + name + "'"));
            };
            TPatient p(awKeine, facade->dmPat(), false);
            p.EsName("Name")->vWert = Variant(name);
            TIBTransaction* tr = facade->DefaultTransaction();
            if (tr->Active())
                tr->Commit();
            boxes.Clear();
            std::string key;
            TraceCapture trace;
            {
                TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), f,
                                           facade->dmPat()->ibdbQuillstore->Params());
                EXPECT_NO_THROW(key = speichern
                                          ? (facade->SaveToDB(&p) ? VarToStr(p.ePK->vWert) : "")
                                          : facade->InsertIntoDBSur(&p));
                EXPECT_EQ(verloren.Versuche(), f.datenbank == TDatenbank::KommtWieder ? 1 : 0);
            }
            EXPECT_EQ(zeilen(), f.gespeichert ? 1 : 0);
            if (!*f.grund) {
                EXPECT_EQ(key, VarToStr(p.ePK->vWert));
                EXPECT_EQ(Value("select vcName_ from tbPatient_ where vcSurrogat_ = '" + key + "'"),
                          name);
                EXPECT_FALSE(p.bNeu);
                EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
            } else {
                EXPECT_EQ(key, "");
                ErwarteEineMeldung(boxes, trace, f.grund);
                EXPECT_TRUE(p.bNeu);
            }
            // The user saves again what is shown; the database can be reached.
            if (f.datenbank == TDatenbank::Weg)
                continue;
            boxes.Clear();
            if (!f.gespeichert && f.datenbank == TDatenbank::KommtSpaeter) {
                EXPECT_FALSE(facade->SaveToDB(&p));
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(boxes.Last().Text, MissingRowBox("Der Patient", "er", "ihn"));
                EXPECT_EQ(zeilen(), 0);
                boxes.Clear();
            }
            EXPECT_TRUE(facade->SaveToDB(&p));
            EXPECT_EQ(zeilen(), 1);
            EXPECT_FALSE(p.bNeu);
            EXPECT_EQ(Value("select vcName_ from tbPatient_ where vcSurrogat_ = '" +
                            VarToStr(p.ePK->vWert) + "'"),
                      name);
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        }
    }
}

// A record of neither kind (a system parameter row, its key from the insert
// trigger) whose commit answer is lost while the database stays away: saved
// again once it is back, it looks for its row first; the save succeeds and
// the row is there once. Not committed, that row is missing, which is told,
// and the save after that stores it.
TEST_F(ZuzOVDBObject, GenericRecordWhoseCommitAnswerIsLostIsStoredOnce)
{
    facade->SetbAktiv(true);
    for (const TCommitFault fehler :
         {TCommitFault::LostAfterCommit, TCommitFault::LostBeforeCommit}) {
        const bool committed = fehler == TCommitFault::LostAfterCommit;
        SCOPED_TRACE(committed ? "committed" : "not committed");
        const std::string key1 = committed ? "VERLOREN1" : "VERLOREN2";
        TProbe p(key1);
        TIBTransaction* tr = facade->DefaultTransaction();
        if (tr->Active())
            tr->Commit();
        boxes.Clear();
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), fehler, TDatenbank::KommtSpaeter,
                                       facade->dmPat()->ibdbQuillstore->Params());
            EXPECT_FALSE(facade->SaveToDB(&p));
        }
        EXPECT_EQ(Rows(key1), committed ? 1 : 0);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().Text.find("nicht doppelt"), std::string::npos) << boxes.Last().Text;

        boxes.Clear();
        if (!committed) {
            EXPECT_FALSE(facade->SaveToDB(&p));
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().Text, MissingRowBox("Der Datensatz", "er", "ihn"));
            EXPECT_EQ(Rows(key1), 0);
            boxes.Clear();
        }
        EXPECT_TRUE(facade->SaveToDB(&p));
        EXPECT_EQ(Rows(key1), 1);
        EXPECT_FALSE(p.bNeu);
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
    }
}

// A record whose insert into the first database was left unsettled (not
// stored), stored into a second database meanwhile, then edited and saved
// into the first through the facade: its row there is missing, which is
// told, and nothing is stored. Saved once more, that save is an insert
// there, settled by its row when its own commit answer is lost; saved
// again, the first database holds the record once and the second its own
// row alone.
TEST_F(ZuzOVDBObject, EditAndSaveOfARecordStoredElsewhereIsSettledAsAnInsert)
{
    facade->SetbAktiv(true);
    testdb::QuillstoreDatabase zweite;
    TIBDatabase& db2 = zweite.Database();
    Generator(db2, 1000000);
    int n = 0;
    for (const TVerlorenerCommitFall& f : VerlorenerCommitFaelle("nicht feststellen")) {
        SCOPED_TRACE(f.was);
        const std::string key1 = "ZURUECK" + std::to_string(++n);
        TEinmalOk p(key1);
        TIBTransaction* tr = facade->DefaultTransaction();
        if (tr->Active())
            tr->Commit();
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), TCommitFault::LostBeforeCommit,
                                       TDatenbank::KommtSpaeter,
                                       facade->dmPat()->ibdbQuillstore->Params());
            EXPECT_FALSE(facade->SaveToDB(&p));
        }
        ASSERT_FALSE(p.InsertIntoDBSur(&db2, nullptr, nullptr).empty());
        ASSERT_FALSE(p.bNeu);

        if (tr->Active())
            tr->Commit();
        boxes.Clear();
        p.zusagen = 1;
        EXPECT_FALSE(facade->EditAndSaveToDB(&p, nullptr, false));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Text, MissingRowBox("Der Datensatz", "er", "ihn"));
        EXPECT_EQ(Rows(key1), 0);

        if (tr->Active())
            tr->Commit();
        boxes.Clear();
        bool ok = false;
        TraceCapture trace;
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), f,
                                       facade->dmPat()->ibdbQuillstore->Params());
            p.zusagen = 1;
            EXPECT_NO_THROW(ok = facade->EditAndSaveToDB(&p, nullptr, false));
        }
        EXPECT_EQ(Rows(key1), f.gespeichert ? 1 : 0);
        ErwarteAntwort(ok, f, boxes, trace);

        boxes.Clear();
        p.zusagen = 1;
        EXPECT_TRUE(facade->EditAndSaveToDB(&p, nullptr, false));
        EXPECT_EQ(Rows(key1), 1);
        EXPECT_EQ(FirstValue(db2, "select count(*) from tbSystem_ where vcKey1_ = '" + key1 + "'"),
                  "1");
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
    }
}

// A new patient whose commit answer is lost while the database stays away
// keeps its key, marked with the database the key came from. Stored into a
// second database with the same generator, where another patient drew the
// same key, it gets a key of that database: there once, and the other
// patient unchanged also by its next save. Saved into the first database
// under another name, such a patient settles by its row: stored once.
TEST_F(ZuzOVDBObject, UnsettledPatientSettlesOnlyInTheDatabaseItsKeyCameFrom)
{
    facade->SetbAktiv(true);
    testdb::QuillstoreDatabase zweite;
    TIBDatabase& db2 = zweite.Database();
    const auto verloren = [&](const std::string& name) {
        auto p = std::make_unique<TPatient>(awKeine, facade->dmPat(), false);
        p->EsName("Name")->vWert = Variant(name);
        TIBTransaction* tr = facade->DefaultTransaction();
        if (tr->Active())
            tr->Commit();
        TVerlorenerCommit lost(TVerlorenerCommit::Von(tr), TCommitFault::LostAfterCommit,
                               TDatenbank::KommtSpaeter, facade->dmPat()->ibdbQuillstore->Params());
        EXPECT_EQ(facade->InsertIntoDBSur(p.get()), "");
        EXPECT_TRUE(p->bNeu);
        EXPECT_EQ(PatientZeilen(Db().Database(), name), "1");
        return p;
    };
    Generator(db2, 0);
    const std::unique_ptr<TPatient> p = verloren("Zweitdatenbank");
    const std::string key = VarToStr(p->ePK->vWert);
    TPatient andere(awKeine, facade->dmPat(), false);
    andere.EsName("Name")->vWert = Variant("Andere");
    ASSERT_EQ(andere.InsertIntoDBSur(&db2, nullptr, nullptr), key);

    boxes.Clear();
    const std::string key2 = p->InsertIntoDBSur(&db2, nullptr, nullptr);
    EXPECT_FALSE(key2.empty());
    EXPECT_NE(key2, key);
    EXPECT_FALSE(p->bNeu);
    p->EsName("Vorname")->vWert = Variant("Geändert");
    EXPECT_TRUE(p->SaveToDB(&db2, nullptr, nullptr));
    EXPECT_EQ(PatientZeile(db2, key2), "Zweitdatenbank|Geändert");
    EXPECT_EQ(PatientZeile(db2, key), "Andere|");
    EXPECT_EQ(PatientZeilen(db2, "Zweitdatenbank"), "1");
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;

    const std::unique_ptr<TPatient> q = verloren("Erstdatenbank");
    const std::string qKey = VarToStr(q->ePK->vWert);
    const auto owner = MakeComponent<TComponent>();
    TIBDatabase* anders = Db().NewConnection(owner.get());
    const std::filesystem::path pfad = Db().Path();
    anders->SetDatabaseName((pfad.parent_path() / "." / pfad.filename()).string());
    anders->Open();
    boxes.Clear();
    EXPECT_TRUE(q->SaveToDB(anders, nullptr, nullptr));
    EXPECT_EQ(VarToStr(q->ePK->vWert), qKey);
    EXPECT_FALSE(q->bNeu);
    EXPECT_EQ(PatientZeilen(Db().Database(), "Erstdatenbank"), "1");
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
}

// A new patient whose commit answer is lost in the first database while it
// stays away, stored into a second database meanwhile (a stand-by), is
// saved into the first once it is back: with SaveToDB or InsertIntoDBSur,
// whether the first database holds another patient under the second's key
// or not, the first database holds the patient once and the other patient
// as it was (not committed, the first save finds its row missing, which is
// told, and the second stores it). A later save there changes that row; saved into the second
// database then, it changes no row there, neither its own nor another
// patient's under the first database's key.
TEST_F(ZuzOVDBObject, PatientStoredElsewhereIsStoredOnceWhereItsAnswerWasLost)
{
    facade->SetbAktiv(true);
    testdb::QuillstoreDatabase zweite;
    TIBDatabase& db2 = zweite.Database();
    // Keys of the second database that the first has not issued.
    Generator(db2, 1000000);
    int n = 0;
    for (const TCommitFault fehler :
         {TCommitFault::LostAfterCommit, TCommitFault::LostBeforeCommit}) {
        for (const bool speichern : {true, false}) {
            for (const bool andere : {false, true}) {
                const std::string name = "Bereitschaft" + std::to_string(++n);
                SCOPED_TRACE(
                    name +
                    (fehler == TCommitFault::LostAfterCommit ? ", committed" : ", not committed") +
                    (speichern ? ", SaveToDB" : ", InsertIntoDBSur") +
                    (andere ? ", another patient under the key" : ""));
                TPatient p(awKeine, facade->dmPat(), false);
                p.EsName("Name")->vWert = Variant(name);
                TIBTransaction* tr = facade->DefaultTransaction();
                if (tr->Active())
                    tr->Commit();
                {
                    TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), fehler,
                                               TDatenbank::KommtSpaeter,
                                               facade->dmPat()->ibdbQuillstore->Params());
                    EXPECT_EQ(facade->InsertIntoDBSur(&p), "");
                }
                const std::string key2 = p.InsertIntoDBSur(&db2, nullptr, nullptr);
                ASSERT_FALSE(key2.empty());
                if (andere)
                    Patient(key2, "Andere" + std::to_string(n));

                const auto zurueck = [&]() -> std::string {
                    boxes.Clear();
                    if (speichern)
                        return facade->SaveToDB(&p) ? VarToStr(p.ePK->vWert) : "";
                    return facade->InsertIntoDBSur(&p);
                };
                if (fehler == TCommitFault::LostBeforeCommit) {
                    EXPECT_EQ(zurueck(), "");
                    ASSERT_EQ(boxes.Count(), 1u);
                    EXPECT_EQ(boxes.Last().Text, MissingRowBox("Der Patient", "er", "ihn"));
                    EXPECT_EQ(PatientZeilen(Db().Database(), name), "0");
                }
                const std::string key = zurueck();
                EXPECT_FALSE(key.empty()) << (boxes.Count() ? boxes.Last().Text : "");
                EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
                EXPECT_NE(key, key2);
                EXPECT_FALSE(p.bNeu);
                EXPECT_EQ(PatientZeilen(Db().Database(), name), "1");
                EXPECT_EQ(PatientZeile(Db().Database(), key), name + "|");
                if (andere)
                    EXPECT_EQ(PatientZeile(Db().Database(), key2),
                              "Andere" + std::to_string(n) + "|");

                p.EsName("Vorname")->vWert = Variant("Zurück");
                EXPECT_TRUE(facade->SaveToDB(&p));
                EXPECT_EQ(PatientZeile(Db().Database(), key), name + "|Zurück");
                EXPECT_EQ(PatientZeilen(Db().Database(), name), "1");
                // Another patient of the second database under the first's key.
                RunStatement(db2,
                             "insert into tbPatient_ (vcSurrogat_, vcName_) values ('" + key +
                                 "', 'Zweite" + std::to_string(n) + "')",
                             [](TIBSQL&) {});
                boxes.Clear();
                EXPECT_FALSE(p.SaveToDB(&db2, nullptr, nullptr));
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_NE(boxes.Last().Text.find("anderen Datenbank"), std::string::npos)
                    << boxes.Last().Text;
                EXPECT_EQ(PatientZeile(db2, key), "Zweite" + std::to_string(n) + "|");
                EXPECT_EQ(PatientZeile(db2, key2), name + "|");
                EXPECT_EQ(PatientZeilen(db2, name), "1");
            }
        }
    }
}

// After an insert whose answer was lost while the database was away (it
// is stored), the user corrects the record and saves it again, as the box
// invites: a training group's description typed again in its dialog, a
// patient's remark saved back into the first database after storing into a
// second, the same after the patient was read again there. The save finds
// the row and writes the correction into it. That write is an update: its
// own commit answer lost before the server committed, the save answers
// false with one box; saved once more, the correction is stored.
TEST_F(ZuzOVDBObject, CorrectionsAfterASettledInsertAreWritten)
{
    facade->SetbAktiv(true);
    testdb::QuillstoreDatabase zweite;
    TIBDatabase& db2 = zweite.Database();
    Generator(db2, 1000000);
    TIBTransaction* tr = facade->DefaultTransaction();
    TStringList& verbindung = facade->dmPat()->ibdbQuillstore->Params();
    const auto ungeklaert = [&](const std::function<bool()>& speichern) {
        if (tr->Active())
            tr->Commit();
        boxes.Clear();
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), TCommitFault::LostAfterCommit,
                                       TDatenbank::KommtSpaeter, verbindung);
            EXPECT_FALSE(speichern());
        }
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().Text.find("nicht doppelt"), std::string::npos) << boxes.Last().Text;
    };
    enum class Weg { Gruppendialog, ZurueckInDieErste, WiederGelesen };
    const std::string korrektur = "Allergie: Penicillin";
    int n = 0;
    for (const Weg weg : {Weg::Gruppendialog, Weg::ZurueckInDieErste, Weg::WiederGelesen}) {
        for (const bool verloren : {false, true}) {
            const std::string name = "Korrektur" + std::to_string(++n);
            SCOPED_TRACE(name +
                         (weg == Weg::Gruppendialog       ? ", training group"
                          : weg == Weg::ZurueckInDieErste ? ", patient saved back"
                                                          : ", patient read again") +
                         (verloren ? ", commit lost" : ""));
            TGruppe g(facade->dmPat(), facade.get());
            TPatient p(awKeine, facade->dmPat(), false);
            std::function<bool()> speichern;
            std::string zeile;  // the corrected columns of the record's rows
            std::string korrigiert = korrektur;
            if (weg == Weg::Gruppendialog) {
                g.name = name;
                g.zusagen = 1;
                ungeklaert([&] { return facade->EditAndSaveToDB(&g, nullptr, false); });
                g.beschreibung = korrektur;
                speichern = [&] {
                    g.zusagen = 1;
                    return facade->EditAndSaveToDB(&g, nullptr, false);
                };
                zeile =
                    "select blBeschreibung_ from tbRTrainGruppe_ where vcName_ = '" + name + "'";
            } else {
                p.EsName("Name")->vWert = Variant(name);
                ungeklaert([&] { return !facade->InsertIntoDBSur(&p).empty(); });
                ASSERT_FALSE(p.InsertIntoDBSur(&db2, nullptr, nullptr).empty());
                if (weg == Weg::WiederGelesen) {
                    ASSERT_TRUE(p.ReadFromDB(&db2, nullptr));
                }
                p.EsName("Bemerkung")->vWert = Variant(korrektur);
                // Its own training data are corrected with it.
                p.ptkdAkt->EsName("HFMax")->vWert = Variant(int32_t(151));
                speichern = [&] { return facade->SaveToDB(&p); };
                zeile =
                    "select coalesce(vcBemerkung_, '') || '/' || t.nHFMax_ from tbPatient_ p "
                    "join tbPatTrKDat_ t on t.vcPatSur_ = p.vcSurrogat_ where p.vcName_ = '" +
                    name + "'";
                korrigiert = korrektur + "/151";
            }
            if (verloren) {
                SchreibenVerloren(*tr, verbindung, TCommitFault::LostBeforeCommit, TDatenbank::Da,
                                  "nicht gespeichert", boxes, speichern);
                EXPECT_NE(Value(zeile), korrigiert);
            }
            boxes.Clear();
            EXPECT_TRUE(speichern());
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
            EXPECT_EQ(Value(zeile), korrigiert);
        }
    }
}

// A record whose insert answer was lost while its row was not stored is
// saved in its dialog again: its row is missing, which is told. Saved once
// more, that save inserts, and its own commit answer lost before the server
// committed, it answers false with one box, no row stored. Saved again
// after that, the record is stored once.
TEST_F(ZuzOVDBObject, MarkedRecordWhoseSecondCommitIsLostIsToldNotStored)
{
    facade->SetbAktiv(true);
    TIBTransaction* tr = facade->DefaultTransaction();
    TStringList& verbindung = facade->dmPat()->ibdbQuillstore->Params();
    const auto gruppen = [] {
        return Value("select count(*) from tbRTrainGruppe_ where vcName_ = 'Markiert'");
    };
    TGruppe g(facade->dmPat(), facade.get());
    g.name = "Markiert";
    const auto speichern = [&] {
        g.zusagen = 1;
        return facade->EditAndSaveToDB(&g, nullptr, false);
    };
    SchreibenVerloren(*tr, verbindung, TCommitFault::LostBeforeCommit, TDatenbank::KommtSpaeter,
                      "nicht doppelt", boxes, speichern);
    ASSERT_TRUE(InsertUnsettled(g));
    EXPECT_EQ(gruppen(), "0");
    boxes.Clear();
    EXPECT_FALSE(speichern());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, MissingRowBox("Die Trainingsgruppe", "sie", "sie"));
    SchreibenVerloren(*tr, verbindung, TCommitFault::LostBeforeCommit, TDatenbank::Da,
                      "nicht gespeichert", boxes, speichern);
    EXPECT_EQ(gruppen(), "0");
    boxes.Clear();
    EXPECT_TRUE(speichern());
    EXPECT_EQ(gruppen(), "1");
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
}

// A training group or a patient read from a second database and saved
// into the first, where another record holds its key: refused with one box
// naming the other database, and the other record stays as it was.
TEST_F(ZuzOVDBObject, RecordReadFromAnotherDatabaseIsNotStoredOverAnother)
{
    facade->SetbAktiv(true);
    testdb::QuillstoreDatabase zweite;
    TIBDatabase& db2 = zweite.Database();
    for (const bool patient : {false, true}) {
        SCOPED_TRACE(patient ? "patient" : "training group");
        const std::string key = patient ? "ZWEITPATIENT" : "ZWEITGRUPPE";
        const std::string tabelle = patient ? "tbPatient_" : "tbRTrainGruppe_";
        const std::string zeile =
            "insert into " + tabelle + " (vcSurrogat_, vcName_) values ('" + key + "', ";
        RunStatement(db2, zeile + "'Zweite')", [](TIBSQL&) {});
        Exec(zeile + "'Erste')");
        std::unique_ptr<TDBObject> r;
        if (patient)
            r = std::make_unique<TPatient>(awKeine, facade->dmPat(), false);
        else
            r = std::make_unique<TGruppe>(facade->dmPat(), facade.get());
        r->ePK->vWert = Variant(key);
        ASSERT_TRUE(r->ReadFromDB(&db2, nullptr));
        ASSERT_FALSE(r->bNeu);
        r->EsName("Name")->vWert = Variant("Geändert");
        boxes.Clear();
        EXPECT_FALSE(facade->SaveToDB(r.get()));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().Text.find("anderen Datenbank"), std::string::npos)
            << boxes.Last().Text;
        EXPECT_EQ(Value("select vcName_ from " + tabelle + " where vcSurrogat_ = '" + key + "'"),
                  "Erste");
    }
}

// Connected again to another database (a stand-by), the facade's
// connection is known by that database's mark.
TEST_F(ZuzOVDBObject, ConnectedToAnotherDatabaseItsMarkIsThatDatabases)
{
    testdb::QuillstoreDatabase zweite;
    facade->SetbAktiv(true);
    TIBDatabase& db = *facade->GetAktibdbQuillstore();
    const std::string erste = RawFileDatabaseMark(db);
    EXPECT_EQ(erste, RawFileDatabaseMark(Db().Database()));
    facade->SetbAktiv(false);
    SetAltDB(zweite.Path());
    facade->LadeRegistry();
    facade->SetbAktiv(true);
    ASSERT_EQ(facade->GetAktibdbQuillstore(), &db);
    ASSERT_EQ(db.DatabaseName(), zweite.Path());
    EXPECT_EQ(RawFileDatabaseMark(db), RawFileDatabaseMark(zweite.Database()));
    EXPECT_NE(RawFileDatabaseMark(db), erste);
}

// A loaded patient's update whose commit answer is lost: the columns the
// save changed tell whether it is stored, blobs by their content (the
// diagnosis in the patient's row, the medication in its own record); where
// they cannot be read the user hears that it cannot be told. Never a silent
// failure, and one box in German.
TEST_F(ZuzOVDBObject, PatientUpdateWhoseCommitAnswerIsLostIsToldAsItIs)
{
    Patient("AENDERN", "Alt");
    facade->SetbAktiv(true);
    {
        // The rows hold what a save of the loaded patient writes.
        std::unique_ptr<TPatient> p(facade->LadePatient("AENDERN"));
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(facade->SaveToDB(p.get()));
    }
    const struct {
        const char* was;
        bool vorname, diagnose, medikation;
    } aenderungen[] = {
        {"first name", true, false, false},
        {"diagnosis", false, true, false},
        {"medication", false, false, true},
        {"first name and diagnosis", true, true, false},
    };
    struct Fall {
        TCommitFault fehler;
        TDatenbank datenbank;
        bool gespeichert;
        const char* grund;
    };
    const Fall faelle[] = {
        {TCommitFault::LostAfterCommit, TDatenbank::Da, true, ""},
        {TCommitFault::LostBeforeCommit, TDatenbank::Da, false, "nicht gespeichert"},
        {TCommitFault::LostAfterCommit, TDatenbank::KommtWieder, true, ""},
        {TCommitFault::LostAfterCommit, TDatenbank::Weg, true, "nicht feststellen"},
        {TCommitFault::LostBeforeCommit, TDatenbank::Weg, false, "nicht feststellen"},
    };
    const auto stand = [] {
        const std::string zeile = " where vcSurrogat_ = 'AENDERN'";
        const std::string medikation =
            Value("select blMedikDivers_ from tbPatTrADat_ where vcPatSur_ = 'AENDERN'");
        const std::size_t tropfen = medikation.find("Tropfen");
        return Value("select coalesce(vcVorname_, '') from tbPatient_" + zeile) + "|" +
               Value("select blDiagnose_ from tbPatient_" + zeile) + "|" +
               (tropfen == std::string::npos ? "" : medikation.substr(tropfen));
    };
    int n = 0;
    for (const auto& a : aenderungen) {
        for (const Fall& f : faelle) {
            const std::string text = std::to_string(++n);
            SCOPED_TRACE(std::string(a.was) + " " + text);
            std::unique_ptr<TPatient> p(facade->LadePatient("AENDERN"));
            ASSERT_NE(p, nullptr);
            const std::string vorher = stand();
            if (a.vorname)
                p->EsName("Vorname")->vWert = Variant("Vorname" + text);
            if (a.diagnose)
                p->asDiagnose = "Diagnose" + text;
            if (a.medikation)
                p->padAkt->padMedik.asMSonstige = "Tropfen" + text;
            SchreibenVerloren(*facade->DefaultTransaction(),
                              facade->dmPat()->ibdbQuillstore->Params(), f.fehler, f.datenbank,
                              f.grund, boxes, [&] { return facade->SaveToDB(p.get()); });
            const std::string nachher = stand();
            EXPECT_EQ(nachher != vorher, f.gespeichert) << vorher << " -> " << nachher;
            if (f.gespeichert) {
                EXPECT_EQ(nachher.find("Vorname" + text) != std::string::npos, a.vorname);
                EXPECT_EQ(nachher.find("Diagnose" + text) != std::string::npos, a.diagnose);
            }
        }
    }
}

// What another workstation changes in the row between the lost commit and
// the read-back: a column this save left alone is none of its business (a
// stored save stays stored, one not stored is told so); where it changed
// the save's own column, whether the save is stored cannot be told.
TEST_F(ZuzOVDBObject, PatientUpdateIsSettledByTheColumnsItChangedAlone)
{
    Patient("ANDERER", "Alt");
    facade->SetbAktiv(true);
    const struct {
        const char* was;
        TCommitFault fehler;
        const char* spalte;  // the other workstation's
        const char* grund;
    } faelle[] = {
        {"committed, first name", TCommitFault::LostAfterCommit, "vcVorname_", ""},
        {"not committed, first name", TCommitFault::LostBeforeCommit, "vcVorname_",
         "nicht gespeichert"},
        {"committed, diagnosis", TCommitFault::LostAfterCommit, "blDiagnose_", "nicht feststellen"},
    };
    const std::string zeile = " from tbPatient_ where vcSurrogat_ = 'ANDERER'";
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        std::unique_ptr<TPatient> p(facade->LadePatient("ANDERER"));
        ASSERT_NE(p, nullptr);
        p->asDiagnose = "Diagnose";
        TIBTransaction* tr = facade->DefaultTransaction();
        if (tr->Active())
            tr->Commit();
        boxes.Clear();
        bool ok = false;
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), f.fehler, TDatenbank::Da,
                                       facade->dmPat()->ibdbQuillstore->Params());
            VorDemNachsehen([&f] {
                Exec(std::string("update tbPatient_ set ") + f.spalte +
                     " = 'Anderer Platz' where vcSurrogat_ = 'ANDERER'");
            });
            EXPECT_NO_THROW(ok = facade->SaveToDB(p.get()));
        }
        EXPECT_EQ(ok, !*f.grund);
        if (*f.grund) {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_NE(boxes.Last().Text.find(f.grund), std::string::npos) << boxes.Last().Text;
        } else {
            EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
            EXPECT_EQ(Value("select vcVorname_" + zeile), "Anderer Platz");
            EXPECT_EQ(Value("select blDiagnose_" + zeile), "Diagnose");
        }
        Exec(
            "update tbPatient_ set vcVorname_ = null, blDiagnose_ = null "
            "where vcSurrogat_ = 'ANDERER'");
    }
}

// --- counting and deleting ------------------------------------------------------------

TEST_F(ZuzOVDBObject, CountingExaminations)
{
    Patient("ZAEHLEN", "Zähler");
    Event("ZAEHLEN_U1", "ZAEHLEN");
    Event("ZAEHLEN_U2", "ZAEHLEN");
    EXPECT_EQ(facade->UntersuchungsAnzahl(""), -1);
    EXPECT_FALSE(facade->GetAktibdbQuillstore()->Connected());
    EXPECT_EQ(facade->UntersuchungsAnzahl("ZAEHLEN"), 2);
    EXPECT_EQ(facade->UntersuchungsAnzahl("NIEMAND"), 0);
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_EQ(boxes.Count(), 0u);

    SetAltDB(Db().Folder().File("fehlt.fdb"));
    facade->LadeRegistry();
    EXPECT_EQ(facade->UntersuchungsAnzahl("ZAEHLEN"), -2);
    EXPECT_EQ(boxes.Count(), 1u);  // the connect's own
}

TEST_F(ZuzOVDBObject, DeletingAnExaminationWithItsPatientByMode)
{
    Patient("UPL", "Modus");
    for (const char* u : {"UPL_1", "UPL_2", "UPL_3"})
        Event(u, "UPL");
    facade->SetbAktiv(true);

    EXPECT_FALSE(facade->UntersuchungPatientLoeschen("UPL_1", "UPL", 7));
    EXPECT_TRUE(Exists("tbPatEreignis_", "UPL_1"));
    EXPECT_TRUE(facade->UntersuchungPatientLoeschen("UPL_1", "UPL", 1));
    EXPECT_FALSE(Exists("tbPatEreignis_", "UPL_1"));
    // Further examinations remain: only the examination goes.
    EXPECT_FALSE(facade->UntersuchungPatientLoeschen("UPL_2", "UPL", 2));
    EXPECT_FALSE(Exists("tbPatEreignis_", "UPL_2"));
    EXPECT_TRUE(Exists("tbPatient_", "UPL"));
    // The last one takes the patient with it.
    EXPECT_TRUE(facade->UntersuchungPatientLoeschen("UPL_3", "UPL", 2));
    EXPECT_FALSE(Exists("tbPatEreignis_", "UPL_3"));
    EXPECT_FALSE(Exists("tbPatient_", "UPL"));

    Patient("UPL3", "Modus drei");
    Event("UPL3_1", "UPL3");
    EXPECT_TRUE(facade->UntersuchungPatientLoeschen("", "UPL3", 3));
    EXPECT_FALSE(Exists("tbPatient_", "UPL3"));
    EXPECT_FALSE(Exists("tbPatEreignis_", "UPL3_1"));
    EXPECT_TRUE(facade->bAktiv());
    EXPECT_EQ(boxes.Count(), 0u);
}

using Kind = std::function<std::unique_ptr<TUntersuchung>(const std::string&, TdmPat*)>;

template <class T>
Kind Make()
{
    return [](const std::string& p, TdmPat* dm) { return std::make_unique<T>(p, dm); };
}

// Rows that name the examination (or patient) in any table with that column.
int RowsNaming(TIBDatabase& db, const std::string& column, const std::string& key)
{
    std::vector<std::string> tables;
    RunStatement(db,
                 "select trim(f.rdb$relation_name) from rdb$relation_fields f join rdb$relations r "
                 "on r.rdb$relation_name = f.rdb$relation_name where f.rdb$field_name = '" +
                     column + "' and r.rdb$view_blr is null and coalesce(r.rdb$system_flag, 0) = 0",
                 [&](TIBSQL& q) {
                     for (; !q.Eof(); q.Next())
                         tables.push_back(q.Fields(0)->AsString());
                 });
    int n = 0;
    for (const std::string& t : tables)
        n += std::stoi(
            FirstValue(db, "select count(*) from " + t + " where " + column + " = '" + key + "'"));
    return n;
}

TEST_F(ZuzOVDBObject, DeletingLeavesNoChildRowsOfAnyKind)
{
    const std::vector<std::pair<const char*, Kind>> kinds = {
        {"Ruhe", Make<TRuheEKG>()},
        {"Belastung", Make<TBelastungsEKG>()},
        {"Rhythmus", Make<TRhythmusEKG>()},
        {"RuheNK", Make<TRuheEKGNK>()},
        {"Laktat", Make<TLaktatTest>()},
        {"LBDM", Make<TLangzeitBlutdruckMessung>()},
        {"IPN", Make<TIPNTest>()},
        {"Archiv", [](const std::string& p,
                      TdmPat* dm) { return std::make_unique<TArchivUntersuchung>(p, dm, ""); }},
        {"Spirometrie",
         [](const std::string& p, TdmPat* dm) {
             return std::make_unique<TSpirometrie>(p, dm, pcpSpirometrie);
         }},
        {"Langzeit",
         [](const std::string& p, TdmPat* dm) {
             return std::make_unique<TLangzeitEKG>(p, dm, nullptr, false);
         }},
    };
    Patient("KINDS", "Arten");
    facade->SetbAktiv(true);
    TIBDatabase& db = Db().Database();
    std::vector<std::string> keys;
    int children = 0;
    for (const auto& [label, make] : kinds) {
        auto u = make("KINDS", facade->dmPat());
        u->SetedbAkt(facade.get());
        const std::string key =
            u->InsertIntoDBSur(facade->GetAktibdbQuillstore(), nullptr, nullptr);
        ASSERT_FALSE(key.empty()) << label << ": " << (boxes.Count() ? boxes.Last().Text : "");
        EXPECT_TRUE(Exists("tbPatEreignis_", key)) << label;
        children += RowsNaming(db, "VCPATEREIGNISSUR_", key);
        EXPECT_TRUE(facade->UntersuchungLoeschen(key)) << label;
        EXPECT_EQ(RowsNaming(db, "VCPATEREIGNISSUR_", key), 0) << label;
        EXPECT_FALSE(Exists("tbPatEreignis_", key)) << label;
        keys.push_back(make("KINDS", facade->dmPat())
                           ->InsertIntoDBSur(facade->GetAktibdbQuillstore(), nullptr, nullptr));
    }
    EXPECT_GT(children, int(kinds.size()));
    // A patient goes with every examination and child row of its own.
    EXPECT_GT(RowsNaming(db, "VCPATSUR_", "KINDS"), int(kinds.size()));
    EXPECT_TRUE(facade->PatientLoeschen("KINDS"));
    EXPECT_EQ(RowsNaming(db, "VCPATSUR_", "KINDS"), 0);
    for (const std::string& key : keys)
        EXPECT_EQ(RowsNaming(db, "VCPATEREIGNISSUR_", key), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
