// Loading stored examinations by key and writing changed ones back.
#include <gtest/gtest.h>

#include "Meldungen.h"
#include "UntersuchungFixture.h"
#include "VerlorenerCommit.h"

#include <functional>
#include <memory>
#include <string>

#include "db/RecordProbes.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "facade/zuzov.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Cursor.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

using namespace uartfaelle;

// Tells when it is deleted.
class TBeobachtetesEKG : public TRuheEKG {
public:
    // The object keeps a reference to the caller's flag, not a copy, so the flag has to be
    // declared before whatever owns the object. The destructor still writes to it when a
    // unique_ptr or the stack frame ends.
    TBeobachtetesEKG(TdmPat* dm, bool& deleted) : TRuheEKG("", dm), deleted_(deleted) {}
    ~TBeobachtetesEKG() override { deleted_ = true; }

private:
    bool& deleted_;
};

// A Holter examination with 600 beats of ten minutes and their heart-rate
// variability, so that its analysis reads back complete.
std::unique_ptr<TLangzeitEKG> AnalysiertesLangzeitEKG(TdmPat* dm)
{
    // The caller owns the examination. Storing it is left to the test, so it has no key of its own
    // in the database yet.
    auto l = std::make_unique<TLangzeitEKG>("", dm, nullptr, false);
    // TDateTime counts in days, so 700 / 86400.0 is 700 seconds. The decimal point matters: an
    // integer division would give 0 and a recording without length.
    const TDateTime beginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);
    l->SetzeAufnahmeParameter("Rekorder", beginn, beginn + 700 / 86400.0, 1, 2, 200, 0.0);
    l->lzrhHeader.nBytesProPunkt = 2;
    l->lzrhHeader.nKanalAnzahl = 1;
    l->lzrhHeader.nAbtastRate = 200;
    l->SetnAnalyseKanal(1);
    // The intervals run from 190 to 214 samples. Since 7 and 25 share no factor, every 25 beats
    // take each of the 25 values once, with a mean of 202. The 600 beats are 24 such rounds,
    // 121200 samples or 606 seconds at 200 per second, and the last beat at sample 121092 stays
    // inside the 700 seconds. The varying intervals give the variability analysis something to
    // measure.
    for (int i = 0, r = 100; i < 600; ++i) {
        const int rr = 190 + (i * 7) % 25;
        l->ekgklKomplexe->Add(new TEKGKomplex(r, 1, 'N', 0, 0, rr, 20, 40, 8, 8, {}, false));
        r += rr;
    }
    // The analysis works on the beats added above, so it has to come after the loop.
    l->HRVAnalyse(0, 300);
    return l;
}

// A load call with the examination it loads: the kinds the filter takes
// and the analysed Holter examination.
struct TAufruf {
    // The order of the fields counts: the entries are filled by position in Aufrufe. make and load
    // of one entry belong together, because load may cast the passed object to the class that make
    // builds.
    const char* was;
    Factory make;
    Loader load;
};
// The filter decides over the entries of kKinds alone. The Holter examination is appended last
// whatever the filter says, so a filter that takes nothing still yields one call.
std::vector<TAufruf> Aufrufe(const std::function<bool(const KindCase&)>& nimmt)
{
    std::vector<TAufruf> aufrufe;
    for (const KindCase& k : kKinds)
        if (nimmt(k))
            aufrufe.push_back({k.label, k.make, k.load});
    aufrufe.push_back(
        {"LangzeitEKG",
         [](TdmPat* dm) -> std::unique_ptr<TUntersuchung> { return AnalysiertesLangzeitEKG(dm); },
         [](TZuzOV& f, const std::string& key, TUntersuchung* u) -> TUntersuchung* {
             // The cast is unchecked and holds because the object comes from this entry's own
             // make. A null pointer stays null and asks the facade for a new object.
             return f.LadeLangzeitEKG(key, static_cast<TLangzeitEKG*>(u));
         }});
    return aufrufe;
}

// Tests get an open facade and helpers that store an examination, list its keys and check its
// rows. Most tests follow the same path: store, load by the returned key, change or disturb
// something, then compare with what the database holds.
class ZuzOVLaden : public FacadeExaminationTest {
protected:
    void SetUp() override
    {
        // The base class comes first, since the facade is used right after it. A facade that does
        // not open fails fatally here, and the test body is then skipped.
        FacadeExaminationTest::SetUp();
        facade->SetbAktiv(true);
        ASSERT_TRUE(facade->bAktiv());
    }
    // A test may already have closed the facade itself, as the last one does; closing it again
    // here is expected to do no harm.
    void TearDown() override { facade->SetbAktiv(false); }
    std::string Stored(TUntersuchung& u)
    {
        const std::string key = facade->SpeichereUntersuchung(&u, patient.get(), &profil);
        // The failure is not fatal, so a caller that cannot go on with an empty key asserts on it
        // as well. The box text is evaluated on failure, and the count guards against a failure
        // that showed no box.
        EXPECT_FALSE(key.empty()) << (boxes.Count() ? boxes.Last().Text : "");
        return key;
    }
    // A host's row in the running default transaction.
    void HostRow(const std::string& key)
    {
        // The row stays uncommitted on purpose. Whether it survives shows what a later facade call
        // did to the host's transaction: a rollback would take it away.
        TIBTransaction& tr = *facade->DefaultTransaction();
        if (!tr.Active())
            tr.StartTransaction();
        auto q = MakeComponent<TIBSQL>();
        q->SetDatabase(facade->GetAktibdbQuillstore());
        q->SetTransaction(&tr);
        q->SQL().SetText("insert into tbPatient_ (vcSurrogat_, vcName_) values ('" + key +
                         "', 'Host')");
        q->ExecQuery();
    }
    static std::vector<std::string> Keys(TUntersuchung& u)
    {
        // Index 0 is the examination's key, index 1 the patient's, and from index 2 on there is
        // one entry per child with its key and its event. Two lists are equal only if the children
        // also come in the same order.
        std::vector<std::string> keys{VarToStr(u.ePK->vWert),
                                      VarToStr(u.FKName("FKPatient")->vWert)};
        for (TDBObject* child : u.lDBObjects)
            keys.push_back(VarToStr(child->ePK->vWert) + " " +
                           VarToStr(child->EsName("Ereignis")->vWert));
        return keys;
    }
    // Each child row carries the storing program, the updated ones the
    // updating program.
    static void ExpectStamps(TUntersuchung& u, const std::vector<std::string>& childCodes,
                             const std::vector<std::string>& updated)
    {
        // The loop indexes both lists together, so their lengths have to agree first. childCodes
        // must follow the order of lDBObjects. A failure here leaves this helper, not the calling
        // test.
        ASSERT_EQ(u.lDBObjects.size(), childCodes.size());
        for (std::size_t i = 0; i < childCodes.size(); ++i) {
            // A code in updated must carry the second stamp, the others keep the first. ULZEKGHES,
            // for example, is stored with the Holter examination but not updated, so its row is
            // expected as ULZEKGHES|Speicherprogramm|1.00.005| followed by the patient.
            const bool neu =
                std::find(updated.begin(), updated.end(), childCodes[i]) != updated.end();
            EXPECT_EQ(ChildRow(*u.lDBObjects[i]),
                      childCodes[i] +
                          (neu ? "|Auswerteprogramm|1.00.006|" : "|Speicherprogramm|1.00.005|") +
                          kPatient);
        }
    }
    // How an update whose commit answer is lost ends: stored or not, and
    // the words of its one box ("" for none: the update succeeds).
    struct TVerlorenesUpdate {
        const char* was;
        TCommitFault fehler;
        TDatenbank datenbank;
        // This is the state of the rows, not the answer of the update. The two differ when the
        // database is away after the commit: the rows are stored, yet the update fails because it
        // cannot find that out.
        bool gespeichert;
        const char* grund;
    };
    static constexpr TVerlorenesUpdate kVerloreneUpdates[] = {
        {"committed", TCommitFault::LostAfterCommit, TDatenbank::Da, true, ""},
        {"not committed", TCommitFault::LostBeforeCommit, TDatenbank::Da, false,
         "nicht gespeichert"},
        {"committed, database away", TCommitFault::LostAfterCommit, TDatenbank::Weg, true,
         "nicht feststellen"},
    };
    // The host's update of u, its commit answer lost as f says: the answer
    // and the box f wants, no exception.
    void UpdateVerloren(TUntersuchung& u, const TVerlorenesUpdate& f)
    {
        // Answer and box are judged inside the helper from f.grund. f.gespeichert is not handed
        // on, so the calling test has to compare the rows itself.
        SchreibenVerloren(*facade->DefaultTransaction(), facade->dmPat()->ibdbQuillstore->Params(),
                          f.fehler, f.datenbank, f.grund, boxes,
                          [&] { return facade->UpdateUntersuchung(&u); });
    }
    // Call this after storing, or the stored rows would carry the new stamp too and the update
    // could not be told from them. The build number 6 becomes the last part of the version,
    // 1.00.006.
    void NeuesProgramm()
    {
        facade->asSoftwareName = "Auswerteprogramm";
        facade->nBuild = 6;
    }
};

// Runs one test body for every entry of kKinds, with the fixture's helpers at hand.
class ZuzOVLadenArt : public ZuzOVLaden, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ZuzOVLadenArt, LoadsIntoANewAndAPassedObjectAndUpdatesWithTheNewStamp)
{
    const KindCase& k = GetParam();
    auto stored = k.make(Dm());
    const std::string key = Stored(*stored);
    ASSERT_FALSE(key.empty());

    // Null asks the facade to create the object, and the test then owns what comes back.
    std::unique_ptr<TUntersuchung> fresh(k.load(*facade, key, nullptr));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(Keys(*fresh), Keys(*stored));
    EXPECT_EQ(VarToStr(fresh->EsName("Ereignis")->vWert), k.code);
    // A load leaves the default transaction running for the host, while a successful update
    // further down leaves it ended.
    EXPECT_TRUE(facade->DefaultTransaction()->Active());
    // Ownership goes to the load call with release() and comes back with its result. The pointer
    // kept in passed serves to check that the same object was filled instead of a replacement.
    TUntersuchung* passed = k.make(Dm()).release();
    std::unique_ptr<TUntersuchung> loaded(k.load(*facade, key, passed));
    ASSERT_EQ(loaded.get(), passed);
    EXPECT_EQ(Keys(*loaded), Keys(*stored));
    EXPECT_TRUE(facade->DefaultTransaction()->Active());

    NeuesProgramm();
    ASSERT_TRUE(facade->UpdateUntersuchung(loaded.get()));
    EXPECT_FALSE(facade->DefaultTransaction()->Active());
    ExpectStamps(*loaded, k.childCodes, k.updated);
    // Listing the boxes instead of counting them puts the text of an unexpected message into the
    // test report.
    for (const auto& b : boxes.Boxes())
        ADD_FAILURE() << b.Caption << ": " << b.Text;
}

// The labels become part of the test names, so gtest needs them to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Arten, ZuzOVLadenArt, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.label); });

// The facade's statistics flags reach the object before its analysis is
// read, a new one and a passed one (read for its findings only).
TEST_F(ZuzOVLaden, HolterLoadedWithTheFacadesStatisticsFlagsAndUpdated)
{
    auto stored = AnalysiertesLangzeitEKG(Dm());
    const std::string key = Stored(*stored);
    ASSERT_FALSE(key.empty());
    // Set after storing, so that what the loaded object holds can be traced to the load and not to
    // the stored examination.
    facade->bLZEKGStatOrgSave = true;
    facade->bLZEKGEStatOrgSave = true;
    std::unique_ptr<TLangzeitEKG> fresh(facade->LadeLangzeitEKG(key, nullptr));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(Keys(*fresh), Keys(*stored));
    EXPECT_TRUE(fresh->bStatOrgSave);
    EXPECT_TRUE(fresh->bEStatOrgSave);
    EXPECT_EQ(fresh->ekgklKomplexe->Count(), 600);
    EXPECT_TRUE(facade->DefaultTransaction()->Active());

    // The two flags now differ, and the passed object starts with the opposite value in
    // bEStatOrgSave. The load must overwrite true with false, which shows that the facade's
    // setting wins over the object's own.
    facade->bLZEKGEStatOrgSave = false;
    auto* passed = new TLangzeitEKG("", Dm(), nullptr, false);
    passed->bNurBefund = true;
    passed->bEStatOrgSave = true;
    std::unique_ptr<TLangzeitEKG> loaded(facade->LadeLangzeitEKG(key, passed));
    ASSERT_EQ(loaded.get(), passed);
    // Index 2 is the first child. The whole lists are not compared because an object read for its
    // findings need not hold the other children.
    EXPECT_EQ(Keys(*loaded)[2], Keys(*stored)[2]);
    EXPECT_TRUE(loaded->bStatOrgSave);
    EXPECT_FALSE(loaded->bEStatOrgSave);

    NeuesProgramm();
    // The fully loaded object is updated, not the one read for its findings, so that all five
    // children can be checked. Three of them get the new stamp; ULZEKGSIGNAL and ULZEKGHES keep
    // the one from storing.
    ASSERT_TRUE(facade->UpdateUntersuchung(fresh.get()));
    ExpectStamps(*fresh,
                 {"ULZEKGPARAUFN", "ULZEKGPARAUSW", "ULZEKGSIGNAL", "ULZEKGANAL", "ULZEKGHES"},
                 {"ULZEKGPARAUFN", "ULZEKGPARAUSW", "ULZEKGANAL"});
    for (const auto& b : boxes.Boxes())
        ADD_FAILURE() << b.Caption << ": " << b.Text;
}

TEST_F(ZuzOVLaden, ChangedFindingsTextReadsBack)
{
    TRuheEKG u("", Dm());
    const std::string key = Stored(u);
    std::unique_ptr<TRuheEKG> r(facade->LadeRuheEKG(key, nullptr));
    ASSERT_TRUE(r);
    Fill(*r->uparAusw->EsName("Befund"), "Sinusrhythmus");
    ASSERT_TRUE(facade->UpdateRuheEKG(r.get()));
    // The text is read through a second, new object. Looking at r again would show what was put
    // into memory, not what reached the database.
    std::unique_ptr<TRuheEKG> again(facade->LadeRuheEKG(key, nullptr));
    ASSERT_TRUE(again);
    EXPECT_EQ(Content(*again->uparAusw->EsName("Befund")), "Sinusrhythmus");
}

TEST_F(ZuzOVLaden, RestingEcgOfAnImportedRecordingComesBackAsOne)
{
    TRuheEKGNK nk("", Dm());
    const std::string nkKey = Stored(nk);
    bool deleted = false;
    // The passed object is a plain resting ECG and cannot represent the imported recording. The
    // facade therefore deletes it and returns an object of the other class, so a host must go on
    // with the returned pointer and drop its own.
    std::unique_ptr<TRuheEKG> r(facade->LadeRuheEKG(nkKey, new TBeobachtetesEKG(Dm(), deleted)));
    EXPECT_TRUE(deleted);
    ASSERT_NE(dynamic_cast<TRuheEKGNK*>(r.get()), nullptr);
    EXPECT_EQ(Keys(*r), Keys(nk));

    TRuheEKG ruhe("", Dm());
    const std::string key = Stored(ruhe);
    // The flag is still true from the first half and has to be reset before the second object is
    // bound to it.
    deleted = false;
    auto* passed = new TBeobachtetesEKG(Dm(), deleted);
    // The counterpart: for a plain resting ECG the class fits, so the passed object itself is
    // filled and returned. Resetting r deletes the imported one, which does not touch the flag.
    r.reset(facade->LadeRuheEKG(key, passed));
    EXPECT_EQ(r.get(), passed);
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(facade->DefaultTransaction()->Active());
}

TEST_F(ZuzOVLaden, EmptyOrMissingKey)
{
    bool deleted = false;
    // This object lives on the stack, so the facade must not delete it. With an empty key the call
    // returns null and the passed object stays the caller's.
    TBeobachtetesEKG own(Dm(), deleted);
    EXPECT_EQ(facade->LadeRuheEKG("", &own), nullptr);
    EXPECT_FALSE(deleted);
    TIPNTest ipn("", Dm());
    EXPECT_EQ(facade->LadeIPNTest("", &ipn), nullptr);
    EXPECT_EQ(boxes.Count(), 0u);

    // With a key that finds nothing, the facade has already taken over the passed object and
    // deletes it before answering null. This is the opposite of the empty key above, and the
    // reason a heap object is passed here.
    EXPECT_EQ(facade->LadeRuheEKG("QSKEINSOLCHER", new TBeobachtetesEKG(Dm(), deleted)), nullptr);
    EXPECT_TRUE(deleted);
    EXPECT_LE(boxes.Count(), 1u);
    EXPECT_TRUE(facade->DefaultTransaction()->Active());
    EXPECT_EQ(Screen->Cursor(), crDefault);

    TRhythmusEKG rhythmus("", Dm());
    const std::string key = Stored(rhythmus);
    // The examination's event row is removed behind the facade's back, so a key that was valid
    // when it was returned now leads nowhere.
    Exec("delete from tbPatEreignis_ where vcSurrogat_ = '" + key + "'");
    // The boxes are not cleared between the steps, so the limit is set against the count so far.
    const std::size_t shown = boxes.Count();
    EXPECT_EQ(facade->LadeRhythmusEKG(key, new TRhythmusEKG("", Dm())), nullptr);
    EXPECT_LE(boxes.Count(), shown + 1);
}

// A commit of the default transaction whose answer is lost, before the read
// or after it, with the database there or away: every load call answers
// null with one box and throws nothing to the host; once the database
// answers, the default transaction runs again and the next load works.
TEST_F(ZuzOVLaden, LoadWhoseCommitAnswerIsLostAnswersNullWithOneBox)
{
    // All kinds take part, plus the Holter examination. Each is loaded ten times under a fault:
    // five places, with a new and with a passed object.
    const std::vector<TAufruf> aufrufe = Aufrufe([](const KindCase&) { return true; });
    const struct {
        const char* was;
        int commit;  // of the default transaction: 1 before the read, 2 after it
        TCommitFault fehler;
        TDatenbank datenbank;
    } stellen[] = {
        {"before the read, committed", 1, TCommitFault::LostAfterCommit, TDatenbank::Da},
        {"before the read, not committed", 1, TCommitFault::LostBeforeCommit, TDatenbank::Da},
        {"after the read, committed", 2, TCommitFault::LostAfterCommit, TDatenbank::Da},
        {"after the read, not committed", 2, TCommitFault::LostBeforeCommit, TDatenbank::Da},
        {"after the read, database away", 2, TCommitFault::LostAfterCommit, TDatenbank::Weg},
    };
    TIBTransaction* tr = facade->DefaultTransaction();
    for (const TAufruf& a : aufrufe) {
        auto stored = a.make(Dm());
        const std::string key = Stored(*stored);
        ASSERT_FALSE(key.empty()) << a.was;
        for (const auto& s : stellen) {
            for (const bool gegeben : {false, true}) {
                SCOPED_TRACE(std::string(a.was) + ", " + s.was + (gegeben ? ", passed" : ", new"));
                // The commit numbers assume a running transaction that the load commits before it
                // reads. The case with the database away leaves the transaction stopped, so the
                // next round has to start it again.
                if (!tr->Active())
                    tr->StartTransaction();
                boxes.Clear();
                std::unique_ptr<TUntersuchung> u;
                TraceCapture trace;
                {
                    // The fault lasts as long as this object. The block ends it before the boxes
                    // are examined, and the next round finds the database answering again.
                    TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr, s.commit), s.fehler,
                                               s.datenbank,
                                               facade->dmPat()->ibdbQuillstore->Params());
                    try {
                        // A passed object is released to the facade before the call. When null
                        // comes back, the test holds no pointer to it any more, so the facade has
                        // to see to its deletion.
                        u.reset(a.load(*facade, key, gegeben ? a.make(Dm()).release() : nullptr));
                    } catch (const std::exception& e) {
                        ADD_FAILURE() << "thrown to the host: " << e.what();
                    }
                    // Checked inside the block, while the fault still holds: with the database
                    // there the transaction already runs again, with it away it cannot.
                    EXPECT_EQ(tr->Active(), s.datenbank == TDatenbank::Da);
                }
                EXPECT_EQ(u, nullptr);
                ErwarteEineMeldung(boxes, trace, "Verbindung");
            }
        }
        boxes.Clear();
        // The last round before this was the one with the database away, which left the
        // transaction stopped. This load therefore also shows that the facade starts it again
        // without help from the host.
        std::unique_ptr<TUntersuchung> u(a.load(*facade, key, nullptr));
        ASSERT_TRUE(u) << a.was;
        EXPECT_EQ(Keys(*u), Keys(*stored));
        EXPECT_TRUE(tr->Active());
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
    }
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

// An update whose commit answer is lost tells what is true, read from the
// columns it changed (a findings text, the children's new stamp): stored,
// it succeeds without a box; not stored, or where the database cannot be
// asked, it fails with one box in German.
TEST_F(ZuzOVLaden, UpdateWhoseCommitAnswerIsLostIsToldAsItIs)
{
    // The labels are C strings; wrapping one side in std::string compares their text and not their
    // addresses.
    const std::vector<TAufruf> aufrufe = Aufrufe([](const KindCase& k) {
        return k.label == std::string("Ruhe") || k.label == std::string("IPN") ||
               k.label == std::string("LBDM");
    });
    // The child with the findings text: its text and program version.
    const auto befundKind = [](TUntersuchung& u) {
        // Both name and type are checked, so a property called Befund that is not a blob does not
        // count. The first matching child is returned, or null if there is none, which the test
        // asserts on.
        for (TDBObject* child : u.lDBObjects)
            for (int i = 0; i < child->elEigenschaften->Count(); ++i)
                if (const TEigenschaft* e = child->elEigenschaften->EigenschaftAt(i);
                    e->bBlob && e->asName == "Befund")
                    return child;
        return static_cast<TDBObject*>(nullptr);
    };
    // Reads straight from the table by the child's key, so the object in memory has no influence
    // on the result.
    const auto stand = [](TDBObject& child) {
        const std::string zeile = " from " + child.asTabellenname +
                                  " where vcSurrogat_ = " + Quoted(VarToStr(child.ePK->vWert));
        return Value("select vcSoftwareVersion_" + zeile) + "|" + Value("select blBefund_" + zeile);
    };
    int n = 0;
    for (const TAufruf& a : aufrufe) {
        auto stored = a.make(Dm());
        const std::string key = Stored(*stored);
        ASSERT_FALSE(key.empty()) << a.was;
        for (const TVerlorenesUpdate& f : kVerloreneUpdates) {
            SCOPED_TRACE(std::string(a.was) + ", " + f.was);
            std::unique_ptr<TUntersuchung> u(a.load(*facade, key, nullptr));
            ASSERT_TRUE(u);
            TDBObject* kind = befundKind(*u);
            ASSERT_NE(kind, nullptr);
            // Taken anew in each round, because earlier rounds may have stored something. For the
            // first kind, round 1 leaves 1.00.011|Befund 1, round 2 is not committed and must
            // still show exactly that, and round 3 leaves 1.00.013|Befund 3.
            const std::string vorher = stand(*kind);
            // A new build and a new text in every round make each write visible. Three kinds, the
            // Holter examination and three faults bring n to 12, so the build stays at two digits,
            // which the expected text with its fixed 1.00.0 relies on.
            facade->nBuild = 10 + ++n;
            const std::string befund = "Befund " + std::to_string(n);
            Fill(*kind->EsName("Befund"), befund);
            UpdateVerloren(*u, f);
            EXPECT_EQ(stand(*kind),
                      f.gespeichert ? "1.00.0" + std::to_string(10 + n) + "|" + befund : vorher);
        }
    }
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

// The imported resting ECG's update writes its recording parameters and its
// evaluation twice in one transaction. A commit answer lost is told by what
// their rows held before the first write: a findings text or a recording
// value that did not reach the database is never reported stored.
TEST_F(ZuzOVLaden, ImportedRestingEcgUpdateWhoseCommitAnswerIsLostIsToldAsItIs)
{
    TRuheEKGNK nk("", Dm());
    const std::string key = Stored(nk);
    ASSERT_FALSE(key.empty());
    // Joins one column from each of the two records that are written twice, so a loss in either
    // shows up as a difference.
    const auto stand = [](TRuheEKGNK& u) {
        const auto zeile = [](TDBObject& r) {
            return " from " + r.asTabellenname +
                   " where vcSurrogat_ = " + Quoted(VarToStr(r.ePK->vWert));
        };
        return Value("select blBefund_" + zeile(*u.uparAusw)) + "|" +
               Value("select dpAbtastrate_" + zeile(*u.uparAufn));
    };
    int n = 0;
    // Each pass changes one of the two columns and leaves the other alone, so a change that was
    // lost cannot hide behind one that was stored.
    for (const bool befund : {true, false}) {
        for (const TVerlorenesUpdate& f : kVerloreneUpdates) {
            SCOPED_TRACE(std::string(befund ? "findings, " : "sampling rate, ") + f.was);
            std::unique_ptr<TRuheEKGNK> u(facade->LadeRuheEKGNK(key, nullptr));
            ASSERT_TRUE(u);
            const std::string vorher = stand(*u);
            // n runs on through both passes: the texts are Befund 1 to 3, the sampling rates 254,
            // 255 and 256. No value repeats, so a stored update is bound to change the row.
            ++n;
            if (befund)
                Fill(*u->uparAusw->EsName("Befund"), "Befund " + std::to_string(n));
            else
                u->uparAufn->EsName("Abtastrate")->vWert = Variant(250.0 + n);
            UpdateVerloren(*u, f);
            // Stored must mean changed and not stored unchanged. Comparing with the earlier state
            // avoids depending on how the database writes a number as text.
            EXPECT_EQ(stand(*u) != vorher, f.gespeichert) << vorher;
        }
    }
}

// An update whose commit answer is lost before the server committed, and
// whose examination another workstation deletes before the rows are read
// back: not stored, said once.
TEST_F(ZuzOVLaden, UpdateWhoseRowsAreGoneAtTheReadBackIsNotStored)
{
    TRuheEKG ruhe("", Dm());
    const std::string key = Stored(ruhe);
    std::unique_ptr<TRuheEKG> u(facade->LadeRuheEKG(key, nullptr));
    ASSERT_TRUE(u);
    Fill(*u->uparAusw->EsName("Befund"), "Befund vor dem Löschen");
    TIBTransaction* tr = facade->DefaultTransaction();
    // The load left its transaction running. Ending it here keeps that commit apart from the one
    // that is to lose its answer, which belongs to the update.
    if (tr->Active())
        tr->Commit();
    boxes.Clear();
    // Starts as true, so the false expected below can only come from the update's answer and not
    // from a call that threw.
    bool ok = true;
    {
        TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), TCommitFault::LostBeforeCommit,
                                   TDatenbank::Da, facade->dmPat()->ibdbQuillstore->Params());
        // The deletion is run between the lost commit and the facade's look at the rows. The
        // facade then finds no row at all, which it must report as not stored and not as an
        // unknown outcome.
        VorDemNachsehen(
            [&key] { Exec("delete from tbPatEreignis_ where vcSurrogat_ = " + Quoted(key)); });
        EXPECT_NO_THROW(ok = facade->UpdateRuheEKG(u.get()));
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(Rows("tbPatEreignis_", "vcSurrogat_ = " + Quoted(key)), "0");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().Text.find("nicht gespeichert"), std::string::npos) << boxes.Last().Text;
}

// An update whose later statement the database refuses (a trigger on a child
// table) stores nothing of what went before: false, the refusal's box, the
// rows as they were, also once the facade's next operation has committed.
TEST_F(ZuzOVLaden, UpdateRefusedHalfWayStoresNothing)
{
    Exec("create exception QSVERWEIGERT 'Änderung verweigert'");
    // Drops the database exception when the test ends, also when an assertion leaves it early. The
    // trigger that uses it has to be gone by then, because the database refuses to drop an
    // exception still in use.
    struct TVerweigert {
        ~TVerweigert() { Exec("drop exception QSVERWEIGERT"); }
    } verweigert;
    struct Fall {
        const char* was;
        Factory make;
        Loader load;
        // The record written first, what it holds, and the record refused after it.
        std::function<TDBObject&(TUntersuchung&)> zuerst;
        // A column of the record written first; its value before and after tells whether that
        // earlier write was undone.
        const char* spalte;
        std::function<void(TDBObject&)> aendern;
        std::function<TDBObject&(TUntersuchung&)> verweigert;
    };
    // Both cases rest on the order in which the update writes its records. If that order changes,
    // the refused record may come first, and the test would no longer show that an earlier write
    // is taken back.
    const Fall faelle[] = {
        {"resting ECG: the recording parameters, then the evaluation", Make<TRuheEKG>(),
         Load(&TZuzOV::LadeRuheEKG),
         [](TUntersuchung& u) -> TDBObject& { return *static_cast<TRuheEKG&>(u).uparAufn; },
         "dpAbtastrate_", [](TDBObject& r) { r.EsName("Abtastrate")->vWert = Variant(999.0); },
         [](TUntersuchung& u) -> TDBObject& { return *static_cast<TRuheEKG&>(u).uparAusw; }},
        {"stress ECG: the findings, then the trend", Make<TBelastungsEKG>(),
         Load(&TZuzOV::LadeBelastungsEKG),
         [](TUntersuchung& u) -> TDBObject& { return *static_cast<TBelastungsEKG&>(u).uparAusw; },
         "blBefund_", [](TDBObject& r) { Fill(*r.EsName("Befund"), "Verworfener Befund"); },
         [](TUntersuchung& u) -> TDBObject& { return *static_cast<TBelastungsEKG&>(u).utrTrend; }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        auto stored = f.make(Dm());
        const std::string key = Stored(*stored);
        ASSERT_FALSE(key.empty());
        std::unique_ptr<TUntersuchung> u(f.load(*facade, key, nullptr));
        ASSERT_TRUE(u);
        TDBObject& zuerst = f.zuerst(*u);
        const std::string zeile = " from " + zuerst.asTabellenname +
                                  " where vcSurrogat_ = " + Quoted(VarToStr(zuerst.ePK->vWert));
        const std::string vorher = Value(std::string("select ") + f.spalte + zeile);
        TDBObject& verweigert = f.verweigert(*u);
        // The condition on the key limits the refusal to this one row, so other rows of the same
        // table can still be updated.
        Exec("create trigger QSVERWEIGERT for " + verweigert.asTabellenname +
             " before update as begin if (old.vcSurrogat_ = " +
             Quoted(VarToStr(verweigert.ePK->vWert)) + ") then exception QSVERWEIGERT; end");
        f.aendern(zuerst);
        boxes.Clear();
        EXPECT_FALSE(facade->UpdateUntersuchung(u.get()));
        // Dropped before the first assertion that could leave the loop. The next case creates a
        // trigger of the same name, and the exception can be dropped only without it.
        Exec("drop trigger QSVERWEIGERT");
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().Text.find("verweigert"), std::string::npos) << boxes.Last().Text;
        EXPECT_EQ(Value(std::string("select ") + f.spalte + zeile), vorher);
        // A write that was left pending would not show in the check above. This load and the
        // commit after it would make it permanent, so the column is compared once more afterwards.
        std::unique_ptr<TUntersuchung> danach(f.load(*facade, key, nullptr));
        ASSERT_TRUE(danach);
        facade->DefaultTransaction()->Commit();
        EXPECT_EQ(Value(std::string("select ") + f.spalte + zeile), vorher);
    }
}

// A read that fails shows its box; when the commit after it loses its
// answer as well, that is no second message.
TEST_F(ZuzOVLaden, FailedReadWhoseCommitIsLostTooShowsOneBox)
{
    TRhythmusEKG rhythmus("", Dm());
    const std::string key = Stored(rhythmus);
    Exec("delete from tbPatEreignis_ where vcSurrogat_ = '" + key + "'");
    TIBTransaction* tr = facade->DefaultTransaction();
    for (const TCommitFault fehler :
         {TCommitFault::LostAfterCommit, TCommitFault::LostBeforeCommit}) {
        SCOPED_TRACE(fehler == TCommitFault::LostAfterCommit ? "committed" : "not committed");
        // As with the other loads under a fault, commit 2 is the one after the read only if a
        // transaction is running at the start.
        if (!tr->Active())
            tr->StartTransaction();
        boxes.Clear();
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr, 2), fehler, TDatenbank::Da,
                                       facade->dmPat()->ibdbQuillstore->Params());
            EXPECT_EQ(facade->LadeRhythmusEKG(key, nullptr), nullptr);
        }
        ASSERT_EQ(boxes.Count(), 1u) << boxes.Last().Text;
        // The words belong to the failed read. A box about the lost connection would also make a
        // count of one, so the text has to be checked as well.
        EXPECT_NE(boxes.Last().Text.find("nicht vorhanden"), std::string::npos)
            << boxes.Last().Text;
    }
}

TEST_F(ZuzOVLaden, UpdateWithoutExaminationLeavesTheHostsTransaction)
{
    // Four typed update calls and the dispatcher, all given null.
    struct Case {
        const char* label;
        std::function<bool(TZuzOV&)> update;
    } cases[] = {
        {"Ruhe", [](TZuzOV& f) { return f.UpdateRuheEKG(nullptr); }},
        {"Spirometrie", [](TZuzOV& f) { return f.UpdateSpirometrie(nullptr); }},
        {"LBDM", [](TZuzOV& f) { return f.UpdateLangzeitBlutdruckMessung(nullptr); }},
        {"LangzeitEKG", [](TZuzOV& f) { return f.UpdateLangzeitEKG(nullptr); }},
        {"Dispatcher", [](TZuzOV& f) { return f.UpdateUntersuchung(nullptr); }},
    };
    for (const Case& c : cases) {
        // A key of its own for every case, such as QSHOSTRuhe, keeps the count at the end from
        // finding a row of an earlier case.
        const std::string row = std::string("QSHOST") + c.label;
        HostRow(row);
        EXPECT_FALSE(c.update(*facade)) << c.label;
        EXPECT_TRUE(facade->DefaultTransaction()->Active()) << c.label;
        // The host commits itself, and its row must then be there. Had the update rolled back the
        // transaction, the count would be 0.
        facade->DefaultTransaction()->Commit();
        EXPECT_EQ(Rows("tbPatient_", "vcSurrogat_ = '" + row + "'"), "1") << c.label;
    }
    // An examination of a kind that the dispatcher does not take is refused like null: false and
    // no box. The box count below covers the five calls above too.
    TFremdeUntersuchung fremd("", Dm());
    EXPECT_FALSE(facade->UpdateUntersuchung(&fremd));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(ZuzOVLaden, FailedRecordUpdateRollsBackWithTheRecordsBox)
{
    TRhythmusEKG u("", Dm());
    const std::string key = Stored(u);
    std::unique_ptr<TRhythmusEKG> r(facade->LadeRhythmusEKG(key, nullptr));
    ASSERT_TRUE(r);
    // Ends the transaction left by the load, so that the update does not go on working in it after
    // the row is deleted.
    facade->DefaultTransaction()->Commit();
    Exec("delete from tbPatEreignis_ where vcSurrogat_ = '" + key + "'");
    EXPECT_FALSE(facade->UpdateRhythmusEKG(r.get()));
    EXPECT_EQ(boxes.Count(), 1u);
    // Unlike an update given null, this one had begun to work, so the transaction is ended. The
    // facade itself stays open for the next call.
    EXPECT_FALSE(facade->DefaultTransaction()->Active());
    EXPECT_TRUE(facade->bAktiv());
}

TEST_F(ZuzOVLaden, UpdateOnAClosedFacadeOpensAndClosesIt)
{
    TArchivUntersuchung u("", Dm(), "");
    const std::string key = Stored(u);
    std::unique_ptr<TArchivUntersuchung> r(facade->LadeArchivUntersuchung(key, nullptr));
    ASSERT_TRUE(r);
    // The loaded object outlives the closing and can still be written. The update opens the facade
    // for its own work and restores the closed state afterwards, so the host finds it as it left
    // it.
    facade->SetbAktiv(false);
    EXPECT_TRUE(facade->UpdateArchivUntersuchung(r.get()));
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
