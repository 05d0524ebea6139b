/*
 * Stores, reads, updates, copies and deletes a test ECG together with its three child records
 * (recording parameters, evaluation, signal) against a test database. Calls on the parent go down
 * to the children, and the tests look at the outcome from three sides: the rows in the tables, the
 * state of the objects (bNeu and the key, NEWSUR until stored) and the error boxes counted in
 * boxes_. facade_ collects the progress reports, which the sequence tests compare number by
 * number. Failure is provoked with overlong values, a trigger, deleted rows or a lock held by a
 * second connection.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <functional>

#include "ExaminationFixture.h"
#include "db/record/object/DBExceptions.h"
#include "db/record/keys/UnsettledInsert.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/ModalResult.h"

namespace {

// Checks action, object and detail of each report as it goes and returns only the percentages, in
// the order reported. Leftover reports of another action fail here, so callers clear
// facade_.progress before the call they measure.
std::vector<int> Percents(const FakeZuzOV& f, const std::string& action)
{
    std::vector<int> out;
    for (const auto& p : f.progress) {
        EXPECT_EQ(p.action, action);
        EXPECT_EQ(p.object, "Test-EKG");
        EXPECT_EQ(p.detail, "");
        out.push_back(p.percent);
    }
    return out;
}

using Composite = ExaminationTest;

TEST_F(Composite, StoresReadsUpdatesAndDeletesTheWholeExamination)
{
    auto w = FilledEKG();
    const std::string key = w->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");
    EXPECT_EQ(VarToStr(w->ePK->vWert), key);
    EXPECT_FALSE(w->bNeu);
    EXPECT_EQ(RowCounts(), "1 3 1 1 1");
    // One key call: the children's sub-event keys follow the event key.
    const std::string aufnUE = Seen("select vcUEreignisSur_ from tbUParAufn_");
    const std::string auswUE = Seen("select vcUEreignisSur_ from tbUParAusw_");
    const std::string sigUE = Seen("select vcUEreignisSur_ from tbBlobs_");
    // The keys are compared as text. That follows the order of drawing only because the numbers in
    // them are padded with zeros to one width, as in QS0000000000000005001; unpadded, 10 would
    // sort before 9.
    EXPECT_LT(key, aufnUE);
    EXPECT_LT(aufnUE, auswUE);
    EXPECT_LT(auswUE, sigUE);
    EXPECT_EQ(Seen("select vcEreignis_ from tbUEreignis_ where vcSurrogat_ = '" + auswUE + "'"),
              "UREKGPARAUSW");
    EXPECT_EQ(Seen("select count(*) from tbUParAusw_ where vcPatEreignisSur_ = '" + key +
                   "' and vcPatSur_ = '" + patient_ + "'"),
              "1");
    EXPECT_EQ(boxes_.Count(), 0u);

    // Only the key is set on the fresh object; the children's keys have to come from the database,
    // as the checks on aufnUE and on the signal's key show.
    auto r = NewEKG();
    r->ePK->vWert = Variant(key);
    ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
    EXPECT_FALSE(r->bNeu);
    EXPECT_EQ(Content(*r->EsName("Divers")), Content(*w->EsName("Divers")));
    EXPECT_EQ(r->EsName("Ereignis")->vWert.AsString(), "UREKG");
    TUParAufn& a = *r->uparAufn;
    EXPECT_EQ(VarToStr(a.FKName("FKUEreignis")->vWert), aufnUE);
    EXPECT_EQ(a.EsName("Flags")->vWert.AsInteger(), 2);  // emergency ECG
    EXPECT_DOUBLE_EQ(a.EsName("Abtastrate")->vWert.AsDouble(), 500.0);
    EXPECT_DOUBLE_EQ(a.EsName("Intensität")->vWert.AsDouble(), 10.0);
    EXPECT_EQ(a.EsName("Gerätetyp")->vWert.AsString(), "Gerät Ä1");
    EXPECT_EQ(a.EsName("Kanalbezeichner")->vWert.AsString(), "-;-;-;-;-;-;-;-;-;-;-;-;");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", a.EsName("UEnde")->vWert.AsDateTime()),
              "2016-03-12 14:01");
    TUParAusw& b = *r->uparAusw;
    EXPECT_EQ(Content(*b.EsName("Befund")), Content(*w->uparAusw->EsName("Befund")));
    EXPECT_EQ(Content(*b.EsName("Diagnose")), "KHK");
    EXPECT_EQ(Content(*b.EsName("Medikation")), "");
    EXPECT_EQ(Content(*b.EsName("Kommentar")), "Kontrolle in 6 Monaten");
    EXPECT_EQ(b.EsName("BefundetDurch")->vWert.AsString(), "Dr. Weiß");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", b.EsName("BefundetAm")->vWert.AsDateTime()),
              "2016-03-12 14:05");
    EXPECT_TRUE(b.EsName("Befundet")->vWert.AsBool());
    EXPECT_FALSE(b.EsName("XDTExport")->vWert.AsBool());
    EXPECT_TRUE(b.EsName("Pathologisch")->vWert.AsBool());
    EXPECT_EQ(Content(*r->bdSignal->EsName("Inhalt")), std::string(3000, '\x7f'));
    EXPECT_NE(VarToStr(r->bdSignal->ePK->vWert), "NEWSUR");

    // The changes sit in two of the children, none in the event itself, yet only the parent is
    // told to update. A third object then reads them back.
    Fill(*b.EsName("Diagnose"), "KHK, Z.n. Infarkt");
    b.EsName("XDTExport")->vWert = Variant(true);
    a.EsName("Vorschub")->vWert = Variant(50.0);
    ASSERT_TRUE(r->UpdateInDB(&Db(), nullptr, nullptr));
    auto again = NewEKG();
    again->ePK->vWert = Variant(key);
    ASSERT_TRUE(again->ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(Content(*again->uparAusw->EsName("Diagnose")), "KHK, Z.n. Infarkt");
    EXPECT_TRUE(again->uparAusw->EsName("XDTExport")->vWert.AsBool());
    EXPECT_DOUBLE_EQ(again->uparAufn->EsName("Vorschub")->vWert.AsDouble(), 50.0);

    // The facade deletes any kind through a bare event row with the key.
    TUntersuchung bare("0", nullptr);
    bare.ePK->vWert = Variant(key);
    ASSERT_TRUE(bare.DeleteFromDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(RowCounts(), "0 0 0 0 0");
    EXPECT_EQ(boxes_.Count(), 0u);
}

// A child that fails fails the examination: nothing stays behind, the
// record is as before and can be stored once the fault is mended.
TEST_F(Composite, FailingChildLeavesNothingBehind)
{
    for (const bool callerTransaction : {false, true}) {
        SCOPED_TRACE(callerTransaction ? "caller's transaction" : "own transaction");
        boxes_.Clear();
        auto u = FilledEKG();
        u->uparAusw->EsName("SWVersion")->vWert = Variant(std::string(40, '9'));
        // Passing null lets the insert open and end a transaction of its own. With the caller's, a
        // failure must leave it open, so the test rolls it back before counting rows.
        TIBTransaction* tr = callerTransaction ? Db().DefaultTransaction() : nullptr;
        if (tr && !tr->InTransaction())
            tr->StartTransaction();
        EXPECT_EQ(u->InsertIntoDBSur(&Db(), nullptr, tr), "");
        if (tr) {
            EXPECT_TRUE(tr->InTransaction());  // the caller's to end
            tr->Rollback();
        }
        EXPECT_EQ(RowCounts(), "0 0 0 0 0");
        EXPECT_EQ(boxes_.Count(), 1u);  // the child's own error box
        EXPECT_EQ(VarToStr(u->ePK->vWert), "NEWSUR");
        // Key and bNeu must be back on the parent as well as on the children, since the same
        // object is stored again below: a key kept from the failed attempt would name a row that
        // does not exist.
        for (TDBObject* r :
             {static_cast<TDBObject*>(u.get()), u->lDBObjects[0], u->lDBObjects[1]}) {
            EXPECT_TRUE(r->bNeu);
            EXPECT_EQ(VarToStr(r->ePK->vWert), "NEWSUR");
        }
        u->uparAusw->EsName("SWVersion")->vWert = Variant("1.00.000");
        ASSERT_FALSE(u->InsertIntoDBSur(&Db(), nullptr, nullptr).empty());
        EXPECT_EQ(RowCounts(), "1 3 1 1 1");
        // Clears the tables for the second round, which again expects five zeros after its
        // failure; deleting the event row takes the dependent rows along.
        Exec("delete from tbPatEreignis_");
    }
}

// An examination whose dialog the user leaves with OK.
class TOkEKG : public TTestEKG {
public:
    using TTestEKG::TTestEKG;
    // Answers OK at once and again on each later call, so EditAndSaveToDB goes through its edit
    // and save rounds without a user.
    int Edit() override { return mrOk; }
};

// Edited and saved in the caller's transaction, the database refusing the
// third record (the signal) at the first OK: the next OK stores the whole
// examination once, under the keys of the records that are stored.
TEST_F(Composite, EditAndSaveRefusedAtTheThirdRecordStoresTheExaminationOnceAtTheNextOk)
{
    // The sequence counts the trigger's runs. Firebird does not roll sequences back, so the first
    // insert draws 1 and is refused, the next draws 2 and passes, even when the work of the failed
    // save has been undone.
    Exec("create sequence QSEINMAL");
    Exec("create exception QSVERWEIGERT 'Signal verweigert'");
    Exec(
        "create trigger QSVERWEIGERT for tbBlobs_ before insert as begin "
        "if (gen_id(QSEINMAL, 1) = 1) then exception QSVERWEIGERT; end");
    auto u = FilledEKG<TOkEKG>();
    TIBTransaction* tr = Db().DefaultTransaction();
    if (!tr->InTransaction())
        tr->StartTransaction();
    // One call covers both rounds: the first save is refused and shows the box, the second OK
    // stores the examination. Hence one box and a result of true. The transaction stays the
    // caller's, who commits it.
    EXPECT_TRUE(u->EditAndSaveToDB(&Db(), nullptr, tr, false));
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_NE(boxes_.Last().Text.find("Signal verweigert"), std::string::npos)
        << boxes_.Last().Text;
    tr->Commit();
    EXPECT_EQ(RowCounts(), "1 3 1 1 1");
    const std::string key = VarToStr(u->ePK->vWert);
    EXPECT_EQ(Seen("select vcSurrogat_ from tbPatEreignis_"), key);
    for (TDBObject* child : u->lDBObjects) {
        EXPECT_FALSE(child->bNeu);
        EXPECT_EQ(Seen("select count(*) from " + child->asTabellenname + " where vcSurrogat_ = '" +
                       VarToStr(child->ePK->vWert) + "'"),
                  "1")
            << child->asTabellenname;
    }
}

// An examination whose insert answer was lost is saved again after the user
// corrected its findings: the insert finds its rows and writes the
// correction into them, under the keys it has, without a second copy.
TEST_F(Composite, SavedAgainAfterALostInsertAnswerWritesTheCorrection)
{
    auto u = FilledEKG();
    const std::string key = u->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    // The answer of its commit lost: marked, as the settling step leaves it.
    u->bNeu = true;
    // Together with bNeu this puts the object in the state after a lost answer, although its rows
    // are in the database. The mark carries the key and the database, by which the next insert can
    // recognise them.
    MarkInsertUnsettled(*u, key, InsertDatabase(Db()));
    Fill(*u->uparAusw->EsName("Diagnose"), "KHK, Z.n. Infarkt");
    u->uparAufn->EsName("Vorschub")->vWert = Variant(50.0);
    EXPECT_EQ(u->InsertIntoDBSur(&Db(), nullptr, nullptr), key);
    EXPECT_FALSE(u->bNeu);
    EXPECT_FALSE(InsertUnsettled(*u));
    EXPECT_EQ(boxes_.Count(), 0u);
    EXPECT_EQ(RowCounts(), "1 3 1 1 1");
    auto again = NewEKG();
    again->ePK->vWert = Variant(key);
    ASSERT_TRUE(again->ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(Content(*again->uparAusw->EsName("Diagnose")), "KHK, Z.n. Infarkt");
    EXPECT_DOUBLE_EQ(again->uparAufn->EsName("Vorschub")->vWert.AsDouble(), 50.0);
}

TEST_F(Composite, FailingChildUpdateWritesNothing)
{
    auto u = FilledEKG();
    const std::string key = u->InsertIntoDBSur(&Db(), nullptr, nullptr);
    auto r = NewEKG();
    r->ePK->vWert = Variant(key);
    ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
    r->uparAufn->EsName("Vorschub")->vWert = Variant(25.0);
    // The recording's new value is fine by itself; the 80 characters in the evaluation make the
    // update fail. That Vorschub still reads 0 shows that the children's changes are stored
    // together or not at all.
    r->uparAusw->EsName("BefundetDurch")->vWert = Variant(std::string(80, 'x'));
    EXPECT_FALSE(r->UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(Seen("select dpVorschub_ from tbUParAufn_"), "0");
}

TEST_F(Composite, ReadAnswersFalseWhenAStoredChildIsMissing)
{
    const std::string key = FilledEKG()->InsertIntoDBSur(&Db(), nullptr, nullptr);
    Exec("delete from tbUParAusw_");  // its sub-event row still names it
    auto r = NewEKG();
    r->ePK->vWert = Variant(key);
    // A sub-event that names a missing row makes the read fail with a box. The next test has no
    // sub-event at all for one child, which counts as never stored and is no error.
    EXPECT_FALSE(r->ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(boxes_.Count(), 1u);
}

TEST_F(Composite, ChildNeverStoredReadsAsNew)
{
    const std::string key = FilledEKG()->InsertIntoDBSur(&Db(), nullptr, nullptr);
    // Without its sub-event row the lookup answers "*" (the row goes along).
    Exec("delete from tbUEreignis_ where vcEreignis_ = 'UREKGSIGN'");
    auto r = NewEKG();
    r->ePK->vWert = Variant(key);
    EXPECT_TRUE(r->ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(VarToStr(r->bdSignal->ePK->vWert), "NEWSUR");
    EXPECT_TRUE(r->bdSignal->bNeu);
    EXPECT_EQ(r->uparAusw->EsName("BefundetDurch")->vWert.AsString(), "Dr. Weiß");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(Composite, ReadOfAMissingExaminationFails)
{
    auto r = NewEKG();
    r->ePK->vWert = Variant("QSNICHTDA");
    EXPECT_FALSE(r->ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(boxes_.Count(), 1u);
}

TEST_F(Composite, ProgressSequences)
{
    struct Case {
        const char* what;
        std::function<void(TTestEKG&, TIBDatabase*)> run;
        const char* action;
        std::vector<int> percents;
    };
    // Stored before the loop for the read and delete cases; the delete case comes last, because
    // the two reads need the rows.
    const std::string stored = FilledEKG()->InsertIntoDBSur(&Db(), nullptr, nullptr);
    TIBTransaction& tr = *Db().DefaultTransaction();
    // Compared with a caller's transaction, the insert with its own adds the reports 7 and 95.
    // Reading the findings only skips the signal and reports 55 in place of 35 and 65. Without a
    // database a single 100 is sent, so the sequence still reaches its end.
    const std::vector<Case> cases = {
        {"insert, own transaction",
         [](TTestEKG& u, TIBDatabase* db) { u.InsertIntoDBSur(db, nullptr, nullptr); },
         "Speichere",
         {0, 5, 7, 15, 35, 55, 75, 95, 100}},
        {"insert, caller's transaction",
         [&](TTestEKG& u, TIBDatabase* db) {
             tr.StartTransaction();
             u.InsertIntoDBSur(db, nullptr, &tr);
             tr.Commit();
         },
         "Speichere",
         {0, 5, 15, 35, 55, 75, 100}},
        {"insert without database",
         [](TTestEKG& u, TIBDatabase*) {
             EXPECT_EQ(u.InsertIntoDBSur(nullptr, nullptr, nullptr), "");
             EXPECT_EQ(VarToStr(u.ePK->vWert), "NEWSUR");
         },
         "Speichere",
         {100}},
        {"read",
         [&](TTestEKG& u, TIBDatabase* db) {
             u.ePK->vWert = Variant(stored);
             u.ReadFromDB(db, nullptr);
         },
         "Lade",
         {0, 5, 15, 35, 65, 95, 100}},
        {"read findings only",
         [&](TTestEKG& u, TIBDatabase* db) {
             u.ePK->vWert = Variant(stored);
             u.bNurBefund = true;
             u.ReadFromDB(db, nullptr);
             EXPECT_EQ(VarToStr(u.bdSignal->ePK->vWert), "NEWSUR");  // left untouched
             EXPECT_EQ(Content(*u.bdSignal->EsName("Inhalt")), "");
         },
         "Lade",
         {0, 5, 15, 55, 95, 100}},
        {"delete",
         [&](TTestEKG& u, TIBDatabase* db) {
             u.ePK->vWert = Variant(stored);
             u.DeleteFromDB(db, nullptr, nullptr);
         },
         "Loesche",
         {30, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto u = NewEKG();
        facade_.progress.clear();
        c.run(*u, &Db());
        EXPECT_EQ(Percents(facade_, c.action), c.percents);
    }
    EXPECT_EQ(boxes_.Count(), 0u);
}

// Each report lets the window messages run: an event posted before the
// insert is handled while it runs, not after it.
TEST_F(Composite, ProgressRunsTheMessagePump)
{
    std::size_t reportsWhenRun = 0;
    bool ran = false;
    // A queued call runs only when the event queue is worked off, so ran stays false unless the
    // insert does that. The report is recorded before the messages run, hence a count of 1 at the
    // first report; an event handled only at a later one would see more.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            ran = true;
            reportsWhenRun = facade_.progress.size();
        },
        Qt::QueuedConnection);
    ASSERT_FALSE(FilledEKG()->InsertIntoDBSur(&Db(), nullptr, nullptr).empty());
    ASSERT_TRUE(ran);
    EXPECT_EQ(reportsWhenRun, 1u);
}

TEST_F(Composite, UpdateProgressAndNoDatabase)
{
    const std::string key = FilledEKG()->InsertIntoDBSur(&Db(), nullptr, nullptr);
    auto u = NewEKG();
    u->ePK->vWert = Variant(key);
    ASSERT_TRUE(u->ReadFromDB(&Db(), nullptr));
    // The read left Lade reports behind, which Percents would reject when asked for Speichere.
    facade_.progress.clear();
    ASSERT_TRUE(u->UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(Percents(facade_, "Speichere"), (std::vector<int>{0, 45, 70, 95, 100}));
    facade_.progress.clear();
    EXPECT_FALSE(u->UpdateInDB(nullptr, nullptr, nullptr));
    EXPECT_FALSE(u->UpdateStatus(nullptr, nullptr));
    EXPECT_EQ(Percents(facade_, "Speichere"), (std::vector<int>{100}));
    facade_.progress.clear();
    EXPECT_FALSE(u->ReadFromDB(nullptr, nullptr));
    EXPECT_EQ(Percents(facade_, "Lade"), (std::vector<int>{100}));
}

TEST_F(Composite, UpdateStatusWritesTheStatusAndGivesUpOnALastingLock)
{
    auto u = FilledEKG();
    const std::string key = u->InsertIntoDBSur(&Db(), nullptr, nullptr);
    // The status travels as a value: a quote in it is stored, not run.
    u->VFName("Status")->vWert = Variant("I' x");
    ASSERT_TRUE(u->UpdateStatus(&Db(), nullptr));
    EXPECT_EQ(Seen("select vcStatus_ from tbPatEreignis_"), "I' x");
    u->VFName("Status")->vWert = Variant("A");
    ASSERT_TRUE(u->UpdateStatus(&Db(), nullptr));
    EXPECT_EQ(Seen("select vcStatus_ from tbPatEreignis_"), "A");

    TIBDatabase& other = OtherConnection();
    // An uncommitted update from a second connection keeps the row locked. It touches another
    // column, vcArchiv_, since the lock holds for the whole row and not for a field.
    auto holder = MakeComponent<TIBTransaction>();
    holder->SetDefaultDatabase(&other);
    holder->Params().SetCommaText("read_committed,rec_version,nowait");
    holder->StartTransaction();
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&other);
    q->SetTransaction(holder.get());
    q->SQL().SetText("update tbPatEreignis_ set vcArchiv_ = 'x' where vcSurrogat_ = '" + key + "'");
    q->ExecQuery();
    // Small values, so that the retries are soon used up while the holder keeps its lock
    // throughout. All attempts together show one box.
    u->nLockConflictRetries = 2;
    u->nLockConflictRetrySleep = 1;
    u->VFName("Status")->vWert = Variant("L");
    EXPECT_FALSE(u->UpdateStatus(&Db(), nullptr));
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    holder->Rollback();
    EXPECT_EQ(Seen("select vcStatus_ from tbPatEreignis_"), "A");
}

// The facade's copy: MakeNew, insert into the destination, creator change.
TEST_F(Composite, CopyIntoAnotherDatabaseDrawsKeysThereAndKeepsTheCreator)
{
    const std::string key = FilledEKG()->InsertIntoDBSur(&Db(), nullptr, nullptr);
    auto u = NewEKG();
    u->ePK->vWert = Variant(key);
    ASSERT_TRUE(u->ReadFromDB(&Db(), nullptr));

    testdb::QuillstoreDatabase dest;
    ExecSql(dest.Database(), "insert into tbPatient_ (vcSurrogat_) values ('QSPATIENT1')");
    // Makes the copy's key tell where it was drawn: the first draw after 5000 gives 5001.
    ExecSql(dest.Database(), "set generator GENSURROGAT_ to 5000");
    // The key procedure is shared through the data module. Were it left bound to the destination
    // after the copy, the next insert into the source would draw its keys there.
    TIBDatabase* boundBefore = Dm().ibspGetSurMul->Database();
    u->MakeNew();
    EXPECT_EQ(VarToStr(u->uparAusw->ePK->vWert), "NEWSUR");
    EXPECT_TRUE(u->bdSignal->bNeu);
    for (TDBObject* r :
         {static_cast<TDBObject*>(u.get()), u->lDBObjects[0], u->lDBObjects[1], u->lDBObjects[2]}) {
        // Set on all four records before the insert but written to the rows by
        // ChangeCreateUserDate after it, so the insert must leave these values in the objects.
        r->VFName("CreateUser")->vWert = Variant("QUELLE");
        r->VFName("CreateDatum")->vWert = Variant(TDateTime(EncodeDate(2010, 1, 2)));
    }
    const std::string copy = u->InsertIntoDBSur(&dest.Database(), nullptr, nullptr);
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy, "QS0000000000000005001");
    EXPECT_EQ(Dm().ibspGetSurMul->Database(), boundBefore);
    ASSERT_TRUE(u->ChangeCreateUserDate(&dest.Database(), nullptr));
    for (const char* t : {"tbPatEreignis_", "tbUParAufn_", "tbUParAusw_", "tbBlobs_"}) {
        SCOPED_TRACE(t);
        auto q = MakeComponent<TIBSQL>();
        auto tr = MakeComponent<TIBTransaction>();
        tr->SetDefaultDatabase(&dest.Database());
        tr->StartTransaction();
        q->SetDatabase(&dest.Database());
        q->SetTransaction(tr.get());
        q->SQL().SetText(std::string("select vcCreateUser_, dtCreateDatum_ from ") + t);
        q->ExecQuery();
        ASSERT_FALSE(q->Eof());
        EXPECT_EQ(q->Fields(0)->AsString(), "QUELLE");
        EXPECT_EQ(FormatDateTime("yyyy-mm-dd", q->Fields(1)->AsVariant().AsDateTime()),
                  "2010-01-02");
        // q was declared before tr and would be destroyed after it, so it is released here, before
        // the transaction it points to is committed and goes.
        q.reset();
        tr->Commit();
    }
    EXPECT_EQ(RowCounts(), "1 3 1 1 1");  // the source stays
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(Composite, CreatorChangeStopsAtTheFirstFailure)
{
    auto u = FilledEKG();
    const std::string key = u->InsertIntoDBSur(&Db(), nullptr, nullptr);
    auto r = NewEKG();
    r->ePK->vWert = Variant(key);
    ASSERT_TRUE(r->ReadFromDB(&Db(), nullptr));
    // The objects were read before, so the evaluation still counts as stored, but its update finds
    // no row. The change goes event, recording, evaluation, signal: the first two carry QUELLE,
    // the evaluation fails, and the signal keeps SYSDBA. What was written before the failure
    // stays.
    Exec("delete from tbUParAusw_");
    for (TDBObject* x :
         {static_cast<TDBObject*>(r.get()), r->lDBObjects[0], r->lDBObjects[1], r->lDBObjects[2]})
        x->VFName("CreateUser")->vWert = Variant("QUELLE");
    EXPECT_FALSE(r->ChangeCreateUserDate(&Db(), nullptr));
    EXPECT_EQ(Seen("select vcCreateUser_ from tbPatEreignis_"), "QUELLE");
    EXPECT_EQ(Seen("select vcCreateUser_ from tbUParAufn_"), "QUELLE");
    EXPECT_EQ(Seen("select vcCreateUser_ from tbBlobs_"), "SYSDBA");  // after the failure
}

}  // namespace
