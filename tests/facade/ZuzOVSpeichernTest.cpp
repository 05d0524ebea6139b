// Storing examinations through the facade: every kind through the
// dispatcher, the members' frames, rollback after a failed insert, kept
// creation data, the lactate test's load profile and the emergency ECG.
#include <gtest/gtest.h>

#include "UntersuchungFixture.h"
#include "Meldungen.h"
#include "VerlorenerCommit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcLBDM.h"
#include "db/LostInsertCases.h"
#include "db/RecordProbes.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "facade/zuzov.h"
#include "facade/zuzovUArten.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ModalRunner.h"
#include "dialogs/edfmMergePatWarnung.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcPatient.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKG.h"
#include "records/edcRuheEKGNK.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"
#include "holter/edcLZEKG.h"
#include "rehab/edcRTAuswertung.h"
#include "training/edcRehaTraining.h"
#include "training/edcUTrEDat.h"
#include "training/edcUTrKDat.h"
#include "training/edcUTrTrDat.h"
#include "support/db/QuillstoreDatabase.h"
#include "training/edcLastprofil.h"
#include "training/edcpattrkdat.h"

namespace {

using namespace uartfaelle;

// Stores all its rows, then fails.
template <class Kind>
class TKaputt : public Kind {
public:
    using Kind::Kind;
    // Runs the kind's real insert with the caller's own transaction, so the rows have been written
    // by the time the exception leaves. Whatever the tables show afterwards is therefore the work
    // of the facade's rollback, not of an insert that never happened.
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override
    {
        // Throws only if the real insert gave a key. An empty key falls through without an
        // exception, so the tests that expect one fail instead of mistaking a broken insert for a
        // rollback.
        if (!Kind::InsertIntoDBSur(db, datasets, tr).empty())
            throw Exception("Kindsatz nicht geschrieben");
        return "";
    }
};

using ZuzOVSpeichern = FacadeExaminationTest;

// --- every kind through the dispatcher -----------------------------------------------

class ZuzOVSpeichernArt : public ZuzOVSpeichern, public ::testing::WithParamInterface<KindCase> {};

// Runs once for each entry of kKinds. The entry builds the examination, the dispatcher alone has
// to find the right member from the object's class, and the entry's codes are then compared with
// the stored rows.
TEST_P(ZuzOVSpeichernArt, StoresEveryRowUnderThePatientWithCodesAndVersion)
{
    const KindCase& k = GetParam();
    // The test keeps the examination; the facade gets only a bare pointer. The object has to live
    // past the store because ExpectStored reads it again.
    auto u = k.make(Dm());
    // Codes a constructor gave are replaced by the table's.
    for (TDBObject* child : u->lDBObjects)
        child->EsName("Ereignis")->vWert = Variant("FALSCH");
    // The load profile goes along for every kind so that one call serves the whole table. Kinds
    // without a profile are stored with nullptr in other tests here.
    const std::string key = facade->SpeichereUntersuchung(u.get(), patient.get(), &profil);
    // The last box is read only when there is one, so a failed store without a box still gives a
    // readable test message.
    ASSERT_FALSE(key.empty()) << (boxes.Count() ? boxes.Last().Text : "");
    ExpectStored(*u, key, k.code, k.childCodes);
    EXPECT_EQ(boxes.Count(), 0u);
    ExpectIdle();
}

// The label becomes the end of the test's name, so labels in kKinds have to be unique and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Arten, ZuzOVSpeichernArt, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ZuzOVSpeichern, SoftwareVersionText)
{
    facade->nMajorVersion = 2;
    facade->nMinorVersion = 5;
    facade->nBuild = 17;
    // The major number stands as it is, the minor is padded to two digits and the build to three:
    // 2, 5 and 17 give 2.05.017.
    EXPECT_EQ(facade->GetasSoftwareVersion(), "2.05.017");
}

TEST_F(ZuzOVSpeichern, StressEcgCarriesTheLoadProfile)
{
    TBelastungsEKG u("", Dm());
    // After the store the examination's own ulpLastProfil holds the key of its row, and the query
    // below finds the profile through it. This shows that the profile handed over was written as
    // part of the examination.
    ASSERT_FALSE(facade->SpeichereBelastungsEKG(&u, patient.get(), &profil).empty());
    EXPECT_EQ(Value("select vcKuerzel_ from tbULastProfil_ where vcSurrogat_ = " +
                    Quoted(VarToStr(u.ulpLastProfil->ePK->vWert))),
              "PROFIL1");
}

TEST_F(ZuzOVSpeichern, UnknownClassWritesDiversOverItsStartAndStoresNothing)
{
    const std::string before = Events();
    TFremdeUntersuchung u("", Dm());
    // Sixteen known bytes make visible how far the store writes: the first twelve are replaced and
    // the last four are still x.
    Fill(*u.EsName("Divers"), std::string(16, 'x'));
    EXPECT_EQ(facade->SpeichereUntersuchung(&u, patient.get(), nullptr), "");
    // The length is given because the text contains zero bytes; without it the string would end
    // after the first byte.
    EXPECT_EQ(Content(*u.EsName("Divers")), std::string("\1\0\0\0\x51\0\0\0\xb2\0\0\0xxxx", 16));
    EXPECT_EQ(Events(), before);
    // A missing patient or a missing examination also gives an empty key through the dispatcher,
    // with no exception, and the facade is inactive afterwards.
    EXPECT_EQ(facade->SpeichereUntersuchung(&u, nullptr, nullptr), "");
    EXPECT_EQ(facade->SpeichereUntersuchung(nullptr, patient.get(), nullptr), "");
    EXPECT_FALSE(facade->bAktiv());
}

// --- the frames -------------------------------------------------------------------------

// What a store with a missing argument gives the host.
struct FrameCase {
    // Ends the test's name, so it must be unique in the table and made of letters, digits and
    // underscores.
    const char* label;
    // The last argument says whether an examination is built at all; false hands the member a null
    // examination.
    std::function<std::string(TZuzOV&, TPatient*, TLastProfil*, bool exam)> store;
    // These choose which arguments are null. More than one may be set, and then the expected text
    // shows which of them the member complains about.
    bool nullPatient, nullExam, nullProfile;
    std::string box;     // the error box's text, "" for none
    std::string thrown;  // the exception's text, "" for none
};

// Googletest finds this function by the argument's type and prints the label for a failed case
// instead of the bytes of the struct.
void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.label;
}

// Builds an empty examination of any kind in the table. The constructors take different arguments,
// so the choice is made at compile time and only the call that fits T is compiled. A new kind with
// yet another constructor needs its own branch here.
template <class T>
std::unique_ptr<T> Neu(TdmPat* dm)
{
    if constexpr (std::is_same_v<T, TLangzeitEKG>)
        return std::make_unique<T>("", dm, nullptr, false);
    else if constexpr (std::is_same_v<T, TRTAuswertung>)
        return std::make_unique<T>("", "", dm);
    else
        return std::make_unique<T>("", dm);
}

// Wraps a store member so that members with and without a load profile fit the same table column.
// T has to be named by the caller, while Member is deduced, which works only as long as the member
// is not overloaded.
template <class T, class Member>
std::function<std::string(TZuzOV&, TPatient*, TLastProfil*, bool)> Store(Member member)
{
    return [member](TZuzOV& f, TPatient* p, TLastProfil* lp, bool exam) {
        // The examination is built on the data module of the facade under test and is freed when
        // the call ends, also when the member throws.
        std::unique_ptr<T> u = exam ? Neu<T>(f.dmPat()) : nullptr;
        // Asks whether the member accepts a load profile as its last argument. If it does not, the
        // profile is dropped, so nullProfile has no effect in such a row.
        if constexpr (std::is_invocable_v<Member, TZuzOV&, T*, TPatient*, TLastProfil*>)
            return std::invoke(member, f, u.get(), p, lp);
        else
            return std::invoke(member, f, u.get(), p);
    };
}

// Each row expects one of three answers: a box, an exception, or a silent empty key with both
// texts empty. No row has both texts. The answers differ between the members and are fixed here as
// they are, so a change to one member's checks touches only its own rows. In the rows where
// patient and examination are both null, the text names the examination, so that is the argument
// reported.
const FrameCase kFrames[] = {
    {"RuheOhnePatient", Store<TRuheEKG>(&TZuzOV::SpeichereRuheEKG), true, false, false, "", ""},
    {"RuheOhneUntersuchung", Store<TRuheEKG>(&TZuzOV::SpeichereRuheEKG), false, true, false, "",
     "SpeichereRuheEKG(): Parameter bekgDaten darf nicht NULL sein"},
    {"LaktatOhneUntersuchung", Store<TLaktatTest>(&TZuzOV::SpeichereLaktatTest), false, true, false,
     "", "SpeichereLaktatTest(): Parameter lktDaten darf nicht NULL sein"},
    {"IPNOhneUntersuchung", Store<TIPNTest>(&TZuzOV::SpeichereIPNTest), false, true, false,
     "SpeichereIPNTest(): Parameter ipntDaten darf nicht NULL sein", ""},
    {"IPNOhnePatient", Store<TIPNTest>(&TZuzOV::SpeichereIPNTest), true, false, false, "", ""},
    {"BelastungOhnePatient", Store<TBelastungsEKG>(&TZuzOV::SpeichereBelastungsEKG), true, false,
     false, "SpeichereBelastungsEKG(): Parameter patAkt darf nicht NULL sein", ""},
    {"BelastungOhneProfil", Store<TBelastungsEKG>(&TZuzOV::SpeichereBelastungsEKG), false, false,
     true, "SpeichereBelastungsEKG(): Parameter lpAkt darf nicht NULL sein", ""},
    {"RhythmusOhneUntersuchung", Store<TRhythmusEKG>(&TZuzOV::SpeichereRhythmusEKG), true, true,
     false, "SpeichereRhythmusEKG(): Parameter ryekgDaten darf nicht NULL sein", ""},
    {"LBDMOhnePatient",
     Store<TLangzeitBlutdruckMessung>(&TZuzOV::SpeichereLangzeitBlutdruckMessung), true, false,
     false, "SpeichereLangzeitBlutdruckMessung(): Parameter patAkt darf nicht NULL sein", ""},
    {"TrainingOhneUntersuchung", Store<TRehaTraining>(&TZuzOV::SpeichereRehaTraining), true, true,
     false, "SpeichereRehaTraining(): Parameter rtrDaten darf nicht NULL sein", ""},
    {"LangzeitEKGOhnePatient", Store<TLangzeitEKG>(&TZuzOV::SpeichereLangzeitEKG), true, false,
     false, "SpeichereLangzeitEKG(): Parameter patAkt darf nicht NULL sein", ""},
    {"AuswertungOhneUntersuchung", Store<TRTAuswertung>(&TZuzOV::SpeichereRehaTrainingsAuswertung),
     false, true, false, "",
     "SpeichereRehaTrainingsAuswertung(): Parameter rtaDaten darf nicht NULL sein"},
};

class ZuzOVSpeichernRahmen : public ZuzOVSpeichern,
                             public ::testing::WithParamInterface<FrameCase> {};

// Calls the row's member once and compares everything the host can notice: exception text, key,
// box, number of events and the idle state afterwards.
TEST_P(ZuzOVSpeichernRahmen, MissingArgumentsReachTheHostAsTabled)
{
    const FrameCase& c = GetParam();
    const std::string before = Events();
    std::string thrown;
    // A start value no store returns. Only a call that really came back with an empty key can pass
    // the check below; after an exception the value stays and is not checked.
    std::string key = "unberührt";
    // Only the platform's Exception is caught. Anything else thrown leaves the test body and fails
    // the case.
    try {
        key = c.store(*facade, c.nullPatient ? nullptr : patient.get(),
                      c.nullProfile ? nullptr : &profil, !c.nullExam);
    } catch (const Exception& e) {
        thrown = e.Message();
    }
    EXPECT_EQ(thrown, c.thrown);
    // An exception leaves no return value, so the key is checked only where none was caught.
    if (c.thrown.empty())
        EXPECT_EQ(key, "");
    if (c.box.empty()) {
        EXPECT_EQ(boxes.Count(), 0u);
    } else {
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Text, c.box);
        EXPECT_EQ(boxes.Last().Caption, "Fehler");
    }
    // Whichever way the member refused, it must not have left an event behind.
    EXPECT_EQ(Events(), before);
    ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(Rahmen, ZuzOVSpeichernRahmen, ::testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ZuzOVSpeichern, UnreachableDatabase)
{
    // The path is set before the new facade is made, and the examinations below are built only
    // after that, on the new facade's data module.
    SetAltDB("/nirgends/da/keine.fdb");
    facade = NewFacade();
    TRhythmusEKG rhythmus("", Dm());
    EXPECT_EQ(facade->SpeichereRhythmusEKG(&rhythmus, patient.get()), "");
    // At least one box is asked for rather than exactly one, since the failed connection may be
    // reported more than once. The last one has to carry the known text.
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, kKeineVerbindungText);
    // The cursor must be back to normal although the store ended early; otherwise the host would
    // be left with a waiting cursor.
    EXPECT_EQ(Screen->Cursor(), crDefault);
    // The kinds whose connection failure gives an empty key without a box.
    const std::size_t shown = boxes.Count();
    TLangzeitBlutdruckMessung lbdm("", Dm());
    EXPECT_EQ(facade->SpeichereLangzeitBlutdruckMessung(&lbdm, patient.get()), "");
    TLangzeitEKG holter("", Dm(), nullptr, false);
    EXPECT_EQ(facade->SpeichereLangzeitEKG(&holter, patient.get()), "");
    TRehaTraining training("", Dm());
    EXPECT_EQ(facade->SpeichereRehaTraining(&training, patient.get()), "");
    for (std::size_t i = shown; i < boxes.Count(); ++i)
        EXPECT_NE(boxes.Boxes()[i].Text, kKeineVerbindungText);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_FALSE(facade->bAktiv());
}

// --- transaction, activation and lists -------------------------------------------------------

TEST_F(ZuzOVSpeichern, FailedInsertIsRolledBackAndTheFormerStateRestored)
{
    // Puts the patient's event, recording parameter and blob counts into one text, so a single
    // comparison shows whether rows were left in any of the three tables.
    const auto counts = [] {
        const std::string p = std::string("vcPatSur_ = ") + Quoted(kPatient);
        return Rows("tbPatEreignis_", p) + " " + Rows("tbUParAufn_", p) + " " + Rows("tbBlobs_", p);
    };
    // The patient's last examination: the last stored wins, a failed store
    // leaves it as it was.
    const auto letzteU = [] {
        // The parts of the date are joined without padding, so the first of January 2030 reads
        // 2030-1-1.
        return Value(
            "select extract(year from dtLetzteUntersuchung_) || '-' || extract(month from "
            "dtLetzteUntersuchung_) || '-' || extract(day from dtLetzteUntersuchung_) from tbPatient_ "
            "where vcSurrogat_ = " +
            Quoted(kPatient));
    };
    // A date that none of the stores below uses. If it is still there after the two failures,
    // neither of them has touched the patient's row for good.
    Exec(std::string(
             "update tbPatient_ set dtLetzteUntersuchung_ = '9999-12-31' where vcSurrogat_ = ") +
         Quoted(kPatient));
    // Each store gets a start year of its own, 2031 and 2032 for the failing ones and 2030 for the
    // good one, so a wrong date tells which store left it. The cast is to a reference and throws
    // if the examination is no resting ECG.
    const auto beginn = [](TUntersuchung& u, int year) {
        dynamic_cast<TRuheEKG&>(u).uparAufn->EsName("UBeginn")->vWert =
            Variant(EncodeDate(year, 1, 1));
    };
    const std::string before = counts();
    TKaputt<TRuheEKG> ruhe("", Dm());
    beginn(ruhe, 2031);
    // The resting ECG hands the exception on to the host, while the rhythm ECG further down
    // catches it, shows its text in a box and returns an empty key. The rollback has to happen on
    // both ways out.
    EXPECT_THROW(facade->SpeichereRuheEKG(&ruhe, patient.get()), Exception);
    ExpectIdle();
    TKaputt<TRhythmusEKG> rhythmus("", Dm());
    rhythmus.uparAufn->EsName("UBeginn")->vWert = Variant(EncodeDate(2032, 1, 1));
    EXPECT_EQ(facade->SpeichereRhythmusEKG(&rhythmus, patient.get()), "");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Kindsatz nicht geschrieben");
    ExpectIdle();
    // Compared only after both failures: rows left by either of them would change the counts.
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(letzteU(), "9999-12-31");

    TRuheEKG gut("", Dm());
    beginn(gut, 2030);
    const std::string key = facade->SpeichereRuheEKG(&gut, patient.get());
    // The good store replaces 9999 with the earlier 2030, which shows that the date is simply
    // overwritten and not kept as a maximum.
    EXPECT_EQ(letzteU(), "2030-1-1");
    ASSERT_FALSE(key.empty());
    const std::string ofKey = "vcPatEreignisSur_ = " + Quoted(key);
    // One recording parameter row and one blob row carry the new event's key, so the children hang
    // under this event and not merely under the patient.
    EXPECT_EQ(Rows("tbUParAufn_", ofKey) + " " + Rows("tbBlobs_", ofKey), "1 1");
    const std::string after = counts();
    EXPECT_NE(after, before);
    ExpectIdle();
}

// A resting ECG whose commit answer is lost while the database stays away
// longer than the lookup waits: the host gets "" and one box telling that
// this cannot be told, no exception. The same object stored again once the
// database is back is there once, whether the first commit went through or
// not (where not, the first store again finds its rows missing, which is
// told, and the next stores them), and a later save of it changes those
// rows.
TEST_F(ZuzOVSpeichern, ExaminationWhoseCommitAnswerIsLostIsStoredOnceWhenStoredAgain)
{
    // The facade stays active for the whole test, so that all stores run over one connection and
    // the default transaction taken below is the one they use.
    facade->SetbAktiv(true);
    for (const TCommitFault fehler :
         {TCommitFault::LostAfterCommit, TCommitFault::LostBeforeCommit}) {
        SCOPED_TRACE(fehler == TCommitFault::LostAfterCommit ? "committed" : "not committed");
        TIBTransaction* tr = facade->DefaultTransaction();
        // Work still open is ended before the fault is set up, so it cannot be mixed up with the
        // commit that gets lost.
        if (tr->Active())
            tr->Commit();
        const int vorher = std::stoi(Events());
        TRuheEKG u("", Dm());
        std::string key = "unberührt";
        boxes.Clear();
        TraceCapture trace;
        {
            // The fault object lives only for this block. The counts and the later stores run
            // after it is gone.
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), fehler, TDatenbank::KommtSpaeter,
                                       Dm()->ibdbQuillstore->Params());
            EXPECT_NO_THROW(key = facade->SpeichereRuheEKG(&u, patient.get()));
        }
        EXPECT_EQ(key, "");
        ErwarteEineMeldung(boxes, trace, "lässt sich nicht feststellen");
        // The comparison adds 1 when true: with 4 events before, the committed case now has 5 and
        // the other still 4, although the host got an empty key both times.
        EXPECT_EQ(std::stoi(Events()), vorher + (fehler == TCommitFault::LostAfterCommit));

        // Corrected and stored again as invited. Where the first went
        // through, the rows take the correction: an update, whose commit
        // answer lost before the server committed is told not stored.
        TDBObject& korrigiert = *u.lDBObjects[1];
        korrigiert.EsName("BefundetDurch")->vWert = Variant("Dr. Korrektur");
        // The two cases need different second stores. With the rows there, the store acts as an
        // update and can lose its own commit; without them it can only find out that they are
        // missing.
        if (fehler == TCommitFault::LostAfterCommit) {
            SchreibenVerloren(*tr, Dm()->ibdbQuillstore->Params(), TCommitFault::LostBeforeCommit,
                              TDatenbank::Da, "nicht gespeichert", boxes,
                              [&] { return !facade->SpeichereRuheEKG(&u, patient.get()).empty(); });
        } else {
            boxes.Clear();
            // This store settles the open question and writes nothing: it returns an empty key,
            // shows one box about the missing rows and leaves the event count alone.
            EXPECT_EQ(facade->SpeichereRuheEKG(&u, patient.get()), "");
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().Text, MissingRowBox("Die Untersuchung", "sie", "sie"));
            EXPECT_EQ(std::stoi(Events()), vorher);
        }
        boxes.Clear();
        // Both cases end in the same state from here on. Starting from 4 events, the counts run 5,
        // 5 in the committed case and 4, 4, 5 in the other, so there is one new event either way.
        key = facade->SpeichereRuheEKG(&u, patient.get());
        ASSERT_FALSE(key.empty());
        // The streamed text is evaluated only when the check fails, which means a box exists;
        // Last() is not called on an empty list.
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        EXPECT_EQ(std::stoi(Events()), vorher + 1);
        ExpectStored(u, key, "UREKG", {"UREKGPARAUFN", "UREKGPARAUSW", "UREKGSIGN"});
        // The correction was made before the stores that failed or were refused, so finding it
        // here shows that the object's edited values were not lost on the way.
        EXPECT_EQ(Value("select vcBefundetDurch_ from " + korrigiert.asTabellenname +
                        " where vcSurrogat_ = " + Quoted(VarToStr(korrigiert.ePK->vWert))),
                  "Dr. Korrektur");

        // The host's next save, after the findings were edited, reaches the stored rows.
        TDBObject& befund = *u.lDBObjects[1];
        befund.EsName("BefundetDurch")->vWert = Variant("Dr. Nachtrag");
        // Saves through the general save instead of the examination's own store. It has to find
        // the rows by the keys the object holds, and the event count stays the same.
        EXPECT_TRUE(facade->SaveToDB(&u));
        EXPECT_EQ(Value("select vcBefundetDurch_ from " + befund.asTabellenname +
                        " where vcSurrogat_ = " + Quoted(VarToStr(befund.ePK->vWert))),
                  "Dr. Nachtrag");
        EXPECT_EQ(std::stoi(Events()), vorher + 1);
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
    }
}

// An examination whose store is known not stored (its commit answer lost
// before the server committed) is new again under its keys from before: a
// host whose save picks store or update by bNeu stores it, once, with the
// findings entered since.
TEST_F(ZuzOVSpeichern, ExaminationKnownNotStoredIsNewAgain)
{
    facade->SetbAktiv(true);
    for (const KindCase& k : kKinds) {
        // The labels are compared as text, since comparing two char pointers would compare
        // addresses. Both chosen kinds have a second child with the field BefundetDurch, which the
        // test edits later.
        if (k.label != std::string("Ruhe") && k.label != std::string("Belastung"))
            continue;
        SCOPED_TRACE(k.label);
        auto u = k.make(Dm());
        // Writes the key of every record of the examination, with a mark for those still new, into
        // one text. Equal texts before and after mean that keys and flags of all records were put
        // back, not just those of the examination itself.
        const auto schluessel = [](TUntersuchung& e) {
            std::string s;
            for (TDBObject* r : Datensaetze(e))
                s += VarToStr(r->ePK->vWert) + (r->bNeu ? " neu|" : "|");
            return s;
        };
        const std::string vorher = schluessel(*u);
        const int events = std::stoi(Events());
        TIBTransaction* tr = facade->DefaultTransaction();
        if (tr->Active())
            tr->Commit();
        boxes.Clear();
        std::string key = "unberührt";
        TraceCapture trace;
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), TCommitFault::LostBeforeCommit,
                                       TDatenbank::Da, Dm()->ibdbQuillstore->Params());
            // The assignment stands inside the check so that the key can be examined afterwards;
            // after an exception it would keep its start value.
            EXPECT_NO_THROW(key = facade->SpeichereUntersuchung(u.get(), patient.get(), &profil));
        }
        EXPECT_EQ(key, "");
        ErwarteEineMeldung(boxes, trace, "nicht gespeichert");
        EXPECT_EQ(std::stoi(Events()), events);
        // The flag alone would not be enough: a record that came back without its old key, or a
        // child no longer marked as new, also shows up here.
        EXPECT_EQ(schluessel(*u), vorher);

        // The host's save button, after the findings were entered.
        TDBObject& befund = *u->lDBObjects[1];
        befund.EsName("BefundetDurch")->vWert = Variant("Dr. Nachtrag");
        boxes.Clear();
        // The same choice a host makes. If bNeu had stayed false, the update would run against
        // rows that were never written.
        if (u->bNeu)
            key = facade->SpeichereUntersuchung(u.get(), patient.get(), &profil);
        else
            key = facade->UpdateUntersuchung(u.get()) ? VarToStr(u->ePK->vWert) : "";
        ASSERT_FALSE(key.empty()) << (boxes.Count() ? boxes.Last().Text : "");
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        EXPECT_EQ(std::stoi(Events()), events + 1);
        ExpectStored(*u, key, k.code, k.childCodes);
        // Reads the examination back from the database into a new object, so the check does not
        // rest on values still held by the one just stored.
        std::unique_ptr<TUntersuchung> geladen(k.load(*facade, key, nullptr));
        ASSERT_TRUE(geladen);
        EXPECT_EQ(VarToStr(geladen->lDBObjects[1]->EsName("BefundetDurch")->vWert), "Dr. Nachtrag");
    }
}

// A resting ECG whose commit answer is lost while the database stays away
// keeps its key, marked with the database the key came from. Stored into a
// second database with the same generator, where another examination drew
// the same keys, it is stored there once under keys of that database and
// the other examination stays as it was. Stored into the first database
// again, it settles by its row there: stored once.
TEST_F(ZuzOVSpeichern, UnsettledExaminationSettlesOnlyInTheDatabaseItsKeyCameFrom)
{
    // Uses two databases whose generators stand at the same value, so the same key names two
    // different examinations and only the database can tell them apart.
    facade->SetbAktiv(true);
    testdb::QuillstoreDatabase zweite;
    TIBDatabase& db2 = zweite.Database();
    const auto zeilen = [&](const std::string& table, const std::string& where) {
        return FirstValue(db2, "select count(*) from " + table + " where " + where);
    };
    // The second database gets a patient with the same key, so that rows for this patient can be
    // stored there too.
    RunStatement(db2,
                 std::string("insert into tbPatient_ (vcSurrogat_, vcName_) values (") +
                     Quoted(kPatient) + ", 'Muster')",
                 [](TIBSQL&) {});
    // gen_id with a step of 0 reads the generator without moving it. Setting the other one to this
    // value makes both databases hand out the same next keys.
    RunStatement(db2,
                 "set generator GENSURROGAT_ to " +
                     Value("select gen_id(GENSURROGAT_, 0) from rdb$database"),
                 [](TIBSQL&) {});
    TRuheEKG u("", Dm());
    // The two examinations get different findings, since their keys alone cannot show whose rows
    // were written.
    Fill(*u.uparAusw->EsName("Befund"), "Erster Befund");
    const int events = std::stoi(Events());
    {
        TIBTransaction* tr = facade->DefaultTransaction();
        if (tr->Active())
            tr->Commit();
        TVerlorenerCommit verloren(TVerlorenerCommit::Von(tr), TCommitFault::LostAfterCommit,
                                   TDatenbank::KommtSpaeter, Dm()->ibdbQuillstore->Params());
        EXPECT_EQ(facade->SpeichereRuheEKG(&u, patient.get()), "");
    }
    // The host was given an empty key, but the server did commit: the event is there, and the
    // object still holds its key.
    ASSERT_EQ(std::stoi(Events()), events + 1);
    const std::string key = VarToStr(u.ePK->vWert);
    TRuheEKG andere("", Dm());
    // The insert is called directly and not through the facade, so the patient has to be entered
    // by hand.
    andere.FKName("FKPatient")->vWert = Variant(kPatient);
    Fill(*andere.uparAusw->EsName("Befund"), "Anderer Befund");
    // Makes sure the situation under test exists: the other examination really drew the same key.
    // Without that, the rest would prove nothing.
    ASSERT_EQ(andere.InsertIntoDBSur(&db2, nullptr, nullptr), key);

    boxes.Clear();
    // The object still carries its key from the first database. Looking that key up here would
    // find the other examination's event, so it must not be taken as proof of its own store.
    const std::string key2 = u.InsertIntoDBSur(&db2, nullptr, nullptr);
    EXPECT_FALSE(key2.empty()) << (boxes.Count() ? boxes.Last().Text : "");
    EXPECT_NE(key2, key);
    EXPECT_FALSE(u.bNeu);
    EXPECT_EQ(zeilen("tbPatEreignis_", "vcPatSur_ = " + Quoted(kPatient)), "2");
    // Goes through both events of the second database. Each must have its three child rows and its
    // own findings; a mix-up or an overwritten row would show in the text.
    for (const auto& [event, befund] :
         {std::pair{key, "Anderer Befund"}, {key2, "Erster Befund"}}) {
        EXPECT_EQ(zeilen("tbUEreignis_", "vcPatEreignisSur_ = " + Quoted(event)), "3") << event;
        EXPECT_EQ(FirstValue(db2, "select blBefund_ from " + u.uparAusw->asTabellenname +
                                      " where vcPatEreignisSur_ = " + Quoted(event)),
                  befund);
    }
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;

    // Returns the key of the first database again and not key2, and the event count stays at one
    // more than before, so no second copy is stored.
    EXPECT_EQ(facade->SpeichereRuheEKG(&u, patient.get()), key);
    EXPECT_EQ(std::stoi(Events()), events + 1);
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
}

// Every commit of a resting ECG's store through the dispatcher, its answer
// lost before or after the server committed: the host gets the key of the
// stored examination without a box, or "" with one box in German, and
// never an exception.
TEST_F(ZuzOVSpeichern, EveryLostCommitOfAStoreAnswersAsTheHeaderSays)
{
    // The helper calls the function below with the fault, the database's state and the commit to
    // lose. Each round stores an examination of its own and counts from its own start value.
    facade->SetbAktiv(true);
    JederCommitVerloren(
        [&](TCommitFault fehler, TDatenbank datenbank, TVerlorenerCommit::TZiel ziel) {
            const int vorher = std::stoi(Events());
            TRuheEKG u("", Dm());
            std::string key = "unberührt";
            boxes.Clear();
            TraceCapture trace;
            {
                TVerlorenerCommit verloren(std::move(ziel), fehler, datenbank,
                                           Dm()->ibdbQuillstore->Params());
                // A throw is noted as a failure without ending the test, so the remaining commits
                // are still tried.
                try {
                    key = facade->SpeichereUntersuchung(&u, patient.get(), nullptr);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "thrown to the host: " << e.what();
                }
            }
            // Stored but not known to be, where the database is away.
            if (!key.empty() || datenbank == TDatenbank::Da)
                EXPECT_EQ(std::stoi(Events()), vorher + !key.empty());
            if (key.empty())
                ErwarteEineMeldung(boxes, trace, "");
            else
                EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
            // The lost connection may have left the facade inactive. It is activated again so that
            // the next round starts under the same conditions.
            if (!facade->bAktiv())
                facade->SetbAktiv(true);
        });
}

TEST_F(ZuzOVSpeichern, OpenExaminationListShowsTheNewExaminationClosedPatientListStaysClosed)
{
    facade->SetbAktiv(true);
    ASSERT_TRUE(facade->bAktiv());
    TIBQuery& ulist = *Dm()->ibquUList;
    // The list is opened for the patient before the store, because the test is about a list the
    // host already has on screen.
    ulist.ParamByName("vcSelPatSur_")->SetAsString(kPatient);
    ulist.Open();
    const int before = ulist.RecordCount();
    TRuheEKG u("", Dm());
    ASSERT_FALSE(facade->SpeichereRuheEKG(&u, patient.get()).empty());
    EXPECT_TRUE(ulist.Active());
    // The new examination appears without the host reopening the list, so the store itself has to
    // refresh it.
    EXPECT_EQ(ulist.RecordCount(), before + 1);
    // The patient list was never opened here, and the store must not open it just to refresh it.
    EXPECT_FALSE(Dm()->ibquPatList->Active());
    EXPECT_TRUE(facade->bAktiv());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    facade->SetbAktiv(false);
}

TEST_F(ZuzOVSpeichern, StoreCommitsWhatTheDefaultTransactionHeld)
{
    facade->SetbAktiv(true);
    TIBTransaction& tr = *facade->DefaultTransaction();
    // Plays a host that has begun its own work in the facade's default transaction. The store has
    // to cope with a transaction that is already active.
    tr.StartTransaction();
    {
        // The statement is freed at the end of this block, before the store commits the
        // transaction it ran in.
        auto q = MakeComponent<TIBSQL>();
        q->SetDatabase(facade->GetAktibdbQuillstore());
        q->SetTransaction(&tr);
        q->SQL().SetText(
            "insert into tbPatient_ (vcSurrogat_, vcName_) values ('QSHOSTZEILE', 'Host')");
        q->ExecQuery();
    }
    TSpirometrie u("", Dm(), pcpSpirometrie);
    ASSERT_FALSE(facade->SpeichereSpirometrie(&u, patient.get()).empty());
    // The host's row was never committed by the test itself, so finding it shows that the store's
    // commit took it along. A host cannot roll back such work once it has stored an examination.
    EXPECT_EQ(Rows("tbPatient_", "vcSurrogat_ = 'QSHOSTZEILE'"), "1");
    // The argument is true because the facade was activated first and has to stay so; the stores
    // from an inactive facade are checked without it.
    ExpectIdle(true);
    facade->SetbAktiv(false);
}

TEST_F(ZuzOVSpeichern, Hl7HostStoresUnderTheAcceptedMergeTarget)
{
    Exec(
        "insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_) values ('QSZIEL', 'Ziel', 'Anna')");
    // The patient merged away names its target in the archive text, as the key between the PZPK
    // marks.
    Exec(
        "insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, vcArchiv_) values "
        "('QSALT', 'Alt', 'Anna', 'zusammengeführt <PZPK>QSZIEL</PZPK>')");
    facade->awTyp = awEKGHL7;
    facade->SetbAktiv(true);
    std::vector<std::string> merged;
    // Collects the key and name of each report in one text, so that both the number of reports and
    // the target can be checked afterwards.
    facade->OnPatMerged = [&](TObject*, const std::string& key, const std::string& name) {
        merged.push_back(key + " " + name);
    };
    TModalRunner dialogs;
    // Answers the merge warning with its OK button as soon as it is shown; the store waits for
    // this answer before it chooses the patient.
    dialogs.On<TfmMergePatWarnung>([](TfmMergePatWarnung& f) { f.bbtnOK->click(); });
    TPatient alt(awKeine, nullptr, false);
    // Only the key is set. The host still believes in the old patient, and the store has to find
    // the merge through this key.
    alt.ePK->vWert = Variant("QSALT");
    TRuheEKG u("", Dm());
    const std::string key = facade->SpeichereUntersuchung(&u, &alt, nullptr);
    ASSERT_FALSE(key.empty());
    // The event belongs to the target although the old patient was handed over.
    EXPECT_EQ(Value("select vcPatSur_ from tbPatEreignis_ where vcSurrogat_ = " + Quoted(key)),
              "QSZIEL");
    ASSERT_EQ(merged.size(), 1u);
    // Seven characters are the six of the key and the blank after it; the name that follows is
    // left open.
    EXPECT_EQ(merged[0].substr(0, 7), "QSZIEL ");
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    ExpectIdle(true);
    facade->SetbAktiv(false);
}

// --- creation data, load profile, emergency ECG -----------------------------------------------

TEST_F(ZuzOVSpeichern, FitnessTestKeepsItsCreationDataOnlyWhenAsked)
{
    // Stores two new tests with the same old creation data, which must survive in the first and be
    // replaced in the second.
    for (bool keep : {true, false}) {
        TIPNTest u("", Dm());
        u.bSaveAsItIs = keep;
        AlteErstellung(u);
        ASSERT_FALSE(facade->SpeichereIPNTest(&u, patient.get()).empty()) << keep;
        ExpectAlteErstellung(u, keep);
        ExpectIdle();
    }
}

// The parameters come from the prescription and the edited results and
// trends from the recorded ones, unless the training is stored as it is.
TEST_F(ZuzOVSpeichern, TrainingTakesThePrescriptionAndResetsItsEditedData)
{
    // The patient holds the prescription under a more general type, so the cast is checked before
    // its fields are used.
    auto* verordnung = dynamic_cast<TPatTrKDat*>(patient->ptkdAkt.get());
    ASSERT_NE(verordnung, nullptr);
    // Every pair of values differs, 150 and 120 here, 70 and 75 or 3 and 4 below, so the stored
    // number tells which side it came from.
    verordnung->EsName("HFMax")->vWert = Variant(int32_t(150));
    const auto spalte = [](TDBObject& r, const std::string& column) {
        return Value("select " + column + " from " + r.asTabellenname +
                     " where vcSurrogat_ = " + Quoted(VarToStr(r.ePK->vWert)));
    };
    for (bool asItIs : {false, true}) {
        TRehaTraining t("", Dm());
        t.SetbSaveAsItIs(asItIs);
        t.TrKDaten->EsName("HFMax")->vWert = Variant(int32_t(120));
        t.ErgebnisDaten->EsName("RuhePuls")->vWert = Variant(int32_t(70));
        t.EditErgebnisDaten->EsName("RuhePuls")->vWert = Variant(int32_t(75));
        t.TrendDaten->EsName("AnzahlPuls")->vWert = Variant(int32_t(3));
        t.EditTrendDaten->EsName("AnzahlPuls")->vWert = Variant(int32_t(4));
        AlteErstellung(t);
        ASSERT_FALSE(facade->SpeichereUntersuchung(&t, patient.get(), nullptr).empty()) << asItIs;
        // Stored normally, the training's own 120 gives way to the prescribed 150, and the edited
        // 75 and 4 fall back to the recorded 70 and 3. Stored as it is, 120, 75 and 4 are kept.
        EXPECT_EQ(spalte(*t.TrKDaten, "nHFMax_"), asItIs ? "120" : "150");
        EXPECT_EQ(spalte(*t.EditErgebnisDaten, "nRuhePuls_"), asItIs ? "75" : "70");
        EXPECT_EQ(spalte(*t.EditTrendDaten, "nAnzahlPuls_"), asItIs ? "4" : "3");
        ExpectAlteErstellung(t, asItIs);
        ExpectIdle();
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVSpeichern, HolterStoredUnderThePatientItRefersTo)
{
    TLangzeitEKG u("", Dm(), nullptr, false);
    const std::string key = facade->SpeichereUntersuchung(&u, patient.get(), nullptr);
    ASSERT_FALSE(key.empty());
    ExpectStored(u, key, "ULZEKG",
                 {"ULZEKGPARAUFN", "ULZEKGPARAUSW", "ULZEKGSIGNAL", "ULZEKGANAL", "ULZEKGHES"});
    // The store sets both patient pointers of the recording to the caller's object. They are the
    // same address and not a copy, so the patient has to outlive any use of them.
    EXPECT_EQ(u.patAkt, patient.get());
    EXPECT_EQ(u.patLZEKGAkt, patient.get());
    EXPECT_EQ(boxes.Count(), 0u);
    ExpectIdle();
}

TEST_F(ZuzOVSpeichern, LactateTestTakesThePrescriptionsProfileOrRaises)
{
    auto* verordnung = dynamic_cast<TPatTrKDat*>(patient->ptkdAkt.get());
    ASSERT_NE(verordnung, nullptr);
    verordnung->lpErgometrie->EsName("Kuerzel")->vWert = Variant("VERORDNET");
    TLaktatTest u("", Dm());
    // No profile is handed over, so the store has to fall back on the one in the patient's
    // prescription.
    ASSERT_FALSE(facade->SpeichereUntersuchung(&u, patient.get(), nullptr).empty());
    EXPECT_EQ(ChildRow(*u.ulpLastProfil),
              std::string("ULAKTATLP|Speicherprogramm|1.00.005|") + kPatient);
    EXPECT_EQ(Value("select vcKuerzel_ from tbULastProfil_ where vcSurrogat_ = " +
                    Quoted(VarToStr(u.ulpLastProfil->ePK->vWert))),
              "VERORDNET");

    // Without the prescription there is no second source for the profile, and the same missing
    // argument now becomes an exception.
    patient->ptkdAkt.reset();
    const std::string before = Events();
    TLaktatTest ohne("", Dm());
    // A try block is used because the message is checked as well as the type. An exception of
    // another type is not caught and fails the test.
    try {
        facade->SpeichereLaktatTest(&ohne, patient.get(), nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const EKeinLastProfilObjekt& e) {
        EXPECT_EQ(e.Message(), "SpeichereLaktatTest(): Parameter lpAkt darf nicht NULL sein");
    }
    EXPECT_EQ(Events(), before);
    ExpectIdle();
}

TEST_F(ZuzOVSpeichern, EmergencyEcgFromAnInactiveFacade)
{
    for (bool nk : {false, true}) {
        // Both kinds are held through the resting ECG's pointer, which works because TRuheEKGNK
        // derives from it. The facade therefore has to tell them apart by the object's real class,
        // as the two event codes below show.
        std::unique_ptr<TRuheEKG> u =
            nk ? std::make_unique<TRuheEKGNK>("", Dm()) : std::make_unique<TRuheEKG>("", Dm());
        // No patient is handed over and the facade was not activated. The store has to connect by
        // itself and file the event under the emergency patient.
        const std::string key = facade->SpeichereNotfallEKG(u.get());
        ASSERT_FALSE(key.empty()) << nk;
        EXPECT_EQ(
            Value(
                "select vcEreignis_ || '|' || vcPatSur_ from tbPatEreignis_ where vcSurrogat_ = " +
                Quoted(key)),
            std::string(nk ? "UREKGNK" : "UREKG") + "|" + Notfall());
        EXPECT_EQ(Value("select flArt_ from tbUParAufn_ where vcSurrogat_ = " +
                        Quoted(VarToStr(u->uparAufn->ePK->vWert))),
                  "2");
        ExpectIdle();
    }
    // A missing examination is answered with an empty key alone, without a box.
    EXPECT_EQ(facade->SpeichereNotfallEKG(nullptr), "");
    EXPECT_EQ(boxes.Count(), 0u);
}

// Stands outside the fixture because it needs a database with only the base schema, and so it sets
// up the settings, the boxes and the facade itself.
TEST(ZuzOVSpeichernBaseOnly, EmergencyEcgWithoutEmergencyProcedureStoresNothing)
{
    ScopedSettingsFolder settings;
    ScopedConnectSteps steps;
    // Without this step, connecting does not run the schema update, so the database keeps the base
    // schema for the whole test.
    ConnectSteps().SchemaUpdate = nullptr;
    testdb::QuillstoreDatabase db(testdb::Schema::BaseOnly);
    SetAltDB(db.Path());
    TMessageBoxRecorder boxes;
    auto facade = MakeComponent<TZuzOV>();
    // Makes the facade use the path given to SetAltDB above.
    facade->bUseAltDB = true;
    TRuheEKG u("", facade->dmPat());
    EXPECT_EQ(facade->SpeichereNotfallEKG(&u), "");
    // Counted over the test's own connection to the same file: no event may exist, whatever its
    // patient.
    EXPECT_EQ(FirstValue(db.Database(), "select count(*) from tbPatEreignis_"), "0");
    EXPECT_FALSE(facade->bAktiv());
}

}  // namespace
