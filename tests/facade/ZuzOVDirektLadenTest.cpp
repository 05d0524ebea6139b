// Examinations of a list row loaded, printed, exported and commented through
// the facade; xDT requests and the exported flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcLBDM.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/RecordProbes.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfmParAusw.h"
#include "facade/zuzov.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcPatient.h"
#include "records/edcRuheEKG.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"
#include "rehab/edcRTAuswertung.h"
#include "training/edcRehaTraining.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// Drives a facade against a test database: an examination is stored through its own insert, then
// loaded, printed, exported, commented or flagged through the facade by its row key and event
// code. The setup has to activate the facade before a patient is inserted and before any record is
// built, because records take the facade's data module. Loaded records are held by the test, while
// column values are read straight from the evaluation table, so that what is in memory can be told
// from what was saved. The request tests extend this fixture with a replaced selection hook; the
// report printing test uses a facade subclass and no database.
class ZuzOVUntersuchung : public FacadeDatabaseTest {
protected:
    void SetUp() override
    {
        FacadeDatabaseTest::SetUp();
        facade = NewFacade();
        facade->awTyp = awEKG;
        // Counts progress reports from activation on, so a test interested in one load sets the
        // counter back to 0 first.
        facade->OnDBProgress = [this](TObject*, const std::string&, const std::string&,
                                      const std::string&, int) { ++reports; };
        facade->SetbAktiv(true);
        ASSERT_TRUE(facade->bAktiv());
        // Static, so the number keeps rising over the tests of one process and no two share a
        // patient: the first gets QSPAT62_1, EXT62_1 and INT62_1, the second the same names ending
        // in 2.
        static std::atomic<int> next{0};
        const std::string n = std::to_string(++next);
        patient = "QSPAT62_" + n;
        extID = "EXT62_" + n;
        Exec(
            "insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, vcExtID_, vcIntID_) values ('" +
            patient + "', 'Muster', 'Erika', '" + extID + "', 'INT62_" + n + "')");
    }

    TIBDatabase* Db() { return facade->GetAktibdbQuillstore(); }

    // Stores a new examination of kind T through its own insert; answers the key.
    template <class T, class... Args>
    std::string Store(Args&&... args)
    {
        // The patient key and the data module always lead; further arguments, such as
        // pcpSpirometrie for a spirometry, follow them to the constructor.
        T u(patient, facade->dmPat(), std::forward<Args>(args)...);
        return Store(u);
    }
    // Fills the software name and version in each child record, then inserts the whole
    // examination. An empty key marks a failed insert, and the last message box then explains it.
    // The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a
    // value.
    std::string Store(TUntersuchung& u)
    {
        for (TDBObject* child : u.lDBObjects) {
            child->EsName("SWName")->vWert = Variant("Test");
            child->EsName("SWVersion")->vWert = Variant("1.00.000");
        }
        const std::string key = u.InsertIntoDBSur(Db(), nullptr, nullptr);
        EXPECT_FALSE(key.empty()) << (boxes.Count() ? boxes.Last().Text : "");
        return key;
    }
    // Gives the tests two recognisable values: a signal of 2000 bytes, which a load without blobs
    // must lack, and the finding "Dr. Alt", which must survive both that load and the export flag.
    std::string StoreRuheEKG()
    {
        TRuheEKG u(patient, facade->dmPat());
        Fill(*u.bdSignal->EsName("Inhalt"), std::string(2000, '\x55'));
        u.uparAusw->EsName("BefundetDurch")->vWert = Variant("Dr. Alt");
        return Store(u);
    }
    // Takes ownership of the record the facade returns; the pointer is null when the load was
    // refused or the row is gone.
    std::unique_ptr<TUntersuchung> Load(const std::string& key, const std::string& code,
                                        bool ohneBlobs = false)
    {
        return std::unique_ptr<TUntersuchung>(
            facade->UntersuchungDirektLaden(key, code, ohneBlobs));
    }
    // Reads the evaluation row directly, past any loaded record. The column goes into the
    // statement as text, so callers pass its database name with the trailing underscore, as in
    // bXDTExp_.
    std::string Stored(const std::string& column, const std::string& key)
    {
        return Value("select " + column + " from tbUParAusw_ where vcPatEreignisSur_ = '" + key +
                     "'");
    }

    std::unique_ptr<TZuzOV> facade;
    std::string patient, extID;
    int reports = 0;
};

TEST_F(ZuzOVUntersuchung, RefusedLoadReadsNothingAndThePrintEventStillFires)
{
    const std::string key = StoreRuheEKG();
    std::string asked;
    // The handler is asked before the read and refuses it through the last argument. Keeping the
    // key shows which row the question was about.
    facade->OnDBUntersuchungLaden = [&](TObject*, const std::string& pk, bool& can) {
        asked = pk;
        can = false;
    };
    // Activation and storing may already have reported, so the counter starts again here and a 0
    // afterwards means the refused load read nothing.
    reports = 0;
    EXPECT_EQ(Load(key, "UREKG"), nullptr);
    EXPECT_EQ(asked, key);
    EXPECT_EQ(reports, 0);

    int printed = 0;
    facade->OnUntersuchungDrucken = [&](TObject* sender, TUntersuchung* u, bool&) {
        EXPECT_EQ(sender, facade.get());
        EXPECT_EQ(u, nullptr);
        ++printed;
    };
    // The refusal still holds for printing, so the handler gets a null examination, yet it is
    // called exactly once.
    facade->UntersuchungDrucken(key, "UREKG");
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(reports, 0);
}

TEST_F(ZuzOVUntersuchung, LoadsCompleteOrWithoutItsBlobChildren)
{
    const std::string key = StoreRuheEKG();
    facade->nSleepTime = 0;
    reports = 0;
    auto full = Load(key, "UREKG");
    ASSERT_NE(full, nullptr);
    // A cast to a reference throws on the wrong class, so the lines below can rely on a resting
    // ECG.
    auto& ekg = dynamic_cast<TRuheEKG&>(*full);
    EXPECT_EQ(VarToStr(ekg.ePK->vWert), key);
    EXPECT_EQ(VarToStr(ekg.FKName("FKPatient")->vWert), patient);
    EXPECT_EQ(Content(*ekg.bdSignal->EsName("Inhalt")).size(), 2000u);
    EXPECT_EQ(VarToStr(ekg.uparAusw->EsName("BefundetDurch")->vWert), "Dr. Alt");
    EXPECT_EQ(ekg.edbAkt, facade.get());
    EXPECT_GT(reports, 0);  // the read reports through the facade

    // The third argument leaves the blobs out: the signal child exists but its content is empty,
    // while the findings are still read.
    auto ohne = Load(key, "UREKG", true);
    ASSERT_NE(ohne, nullptr);
    auto& befund = dynamic_cast<TRuheEKG&>(*ohne);
    EXPECT_TRUE(befund.bNurBefund);
    EXPECT_EQ(Content(*befund.bdSignal->EsName("Inhalt")), "");
    EXPECT_EQ(VarToStr(befund.uparAusw->EsName("BefundetDurch")->vWert), "Dr. Alt");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVUntersuchung, DeletedExaminationGivesNullAndLactateStressEcgLoads)
{
    const std::string key = StoreRuheEKG();
    Exec("delete from tbPatEreignis_ where vcSurrogat_ = '" + key + "'");
    EXPECT_EQ(Load(key, "UREKG"), nullptr);
    int fired = 0;
    // A non-null marker that is never dereferenced. Only a handler call that really passes null
    // can turn it into nullptr, so the check below cannot succeed by accident.
    TUntersuchung* exported = reinterpret_cast<TUntersuchung*>(1);
    facade->OnUntersuchungXDTExportieren = [&](TObject*, TUntersuchung* u, bool&) {
        exported = u;
        ++fired;
    };
    facade->UntersuchungXDTExportieren(key, "UREKG");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(exported, nullptr);

    const std::string stress = Store<TBelastungsEKG>();
    // The record is stored under its own code first and the row is changed afterwards, since the
    // insert offers no way here to choose the lactate variant.
    Exec("update tbPatEreignis_ set vcEreignis_ = 'UBEKG_LAKTAT' where vcSurrogat_ = '" + stress +
         "'");
    facade->UntersuchungXDTExportieren(stress, "UBEKG_LAKTAT");
    ASSERT_NE(exported, nullptr);
    // The facade does not delete an exported examination; the handler receives it for keeping, so
    // the test has to free it.
    const std::unique_ptr<TUntersuchung> owned(exported);  // the handler's
    EXPECT_NE(dynamic_cast<TBelastungsEKG*>(owned.get()), nullptr);
    EXPECT_EQ(VarToStr(owned->EsName("Ereignis")->vWert), "UBEKG_LAKTAT");
    // The row says UBEKG_LAKTAT but another code is passed: the class follows the argument, not
    // the stored event.
    EXPECT_EQ(Load(stress, "UBEKG_SPIRO_LAKTAT")->ClassName(), "TBelastungsEKG");
}

TEST_F(ZuzOVUntersuchung, FindingsEditedInTheEvaluationRecordOfTheirKind)
{
    // Keys and codes are parallel arrays: entry i of one belongs to entry i of the other.
    const std::string keys[] = {StoreRuheEKG(), Store<TLangzeitBlutdruckMessung>(),
                                Store<TIPNTest>()};
    const char* codes[] = {"UREKG", "ULBDM", "UIPN"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(codes[i]);
        auto u = Load(keys[i], codes[i]);
        ASSERT_NE(u, nullptr);
        // Created anew for each kind, so the count of shown dialogs starts at 0 and must be 2
        // after one cancelled and one confirmed edit.
        TModalRunner dialogs;
        dialogs.On<TfmParAusw>([](TfmParAusw& f) {
            f.edBefundetDurch->SetText("Dr. Abbruch");
            f.bbtnCancel->click();
        });
        // Cancelling answers false, even though the text in the dialog was changed.
        EXPECT_FALSE(facade->UntersuchungKommentieren(u.get(), nullptr, false));
        // Registering the same dialog class again replaces the cancelling script for the next
        // call.
        dialogs.On<TfmParAusw>([](TfmParAusw& f) {
            f.edBefundetDurch->SetText("Dr. Neu");
            f.bbtnOK->click();
        });
        EXPECT_TRUE(facade->UntersuchungKommentieren(u.get(), nullptr, true));
        EXPECT_EQ(dialogs.Shown().size(), 2u);
        // Loading afresh proves that the text reached the database and not just the record in
        // memory; blobs are not needed for that.
        auto again = Load(keys[i], codes[i], true);
        ASSERT_NE(again, nullptr);
        // In all three kinds the evaluation record is the second child, so one index serves them
        // without a cast.
        TDBObject* ausw = again->lDBObjects.at(1);
        EXPECT_EQ(VarToStr(ausw->EsName("BefundetDurch")->vWert), "Dr. Neu");
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVUntersuchung, KindsWithoutFindingsRecordOpenNoDialog)
{
    TModalRunner dialogs;
    TSpirometrie spiro(patient, facade->dmPat(), pcpSpirometrie);
    TLaktatTest laktat(patient, facade->dmPat());
    TArchivUntersuchung archiv(patient, facade->dmPat(), "");
    TUntersuchung basis("0", nullptr);
    // Spirometry alone answers true here, although no dialog opens; the other kinds, the base
    // record and null answer false.
    EXPECT_TRUE(facade->UntersuchungKommentieren(&spiro, nullptr, false));
    EXPECT_FALSE(facade->UntersuchungKommentieren(&laktat, nullptr, false));
    EXPECT_FALSE(facade->UntersuchungKommentieren(&archiv, nullptr, false));
    EXPECT_FALSE(facade->UntersuchungKommentieren(&basis, nullptr, false));
    EXPECT_FALSE(facade->UntersuchungKommentieren(nullptr, nullptr, false));
    EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(ZuzOVUntersuchung, TrainingFindingsInTheEditedResultsOrTheEvaluationFindings)
{
    TRehaTraining training(patient, facade->dmPat());
    TRTAuswertung auswertung("", patient, facade->dmPat());
    TModalRunner dialogs;  // closed without OK: nothing saved
    EXPECT_FALSE(facade->UntersuchungKommentieren(&training, nullptr, false));
    EXPECT_FALSE(facade->UntersuchungKommentieren(&auswertung, nullptr, false));
    // An ASSERT, because the two accesses by index below need both entries. They follow the order
    // of the calls: training first, evaluation second.
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown().at(0).ClassName, "TfmTrEDat");
    EXPECT_EQ(dialogs.Shown().at(1).ClassName, "TfmParAusw");
}

// A facade that counts the patients it loads.
class ZaehlendeFassade : public TZuzOV {
public:
    using TZuzOV::TZuzOV;
    // Notes the key and builds a patient without touching a database. The caller gets the raw
    // pointer and with it the ownership.
    TPatient* LadePatient(const std::string& key) override
    {
        asked.push_back(key);
        auto p = std::make_unique<TPatient>(awEKG, nullptr, false);
        p->ePK->vWert = Variant(key);
        return p.release();
    }
    std::vector<std::string> asked;
};

class ZuzOVBefundDrucken : public SettingsFixture {};

TEST_F(ZuzOVBefundDrucken, PatientLoadedOnlyForAHandler)
{
    auto facade = MakeComponent<ZaehlendeFassade>();
    TRuheEKG ekg("P1", nullptr);
    // No handler is set yet, so loading a patient would serve nobody and the list of keys has to
    // stay empty.
    facade->BefundDrucken("P1", &ekg);
    EXPECT_TRUE(facade->asked.empty());

    std::string patientKey;
    TUntersuchung* printed = nullptr;
    facade->OnBefundDrucken = [&](TObject* sender, TPatient* p, TUntersuchung* u) {
        EXPECT_EQ(sender, facade.get());
        // The key is copied inside the handler, so the test does not depend on how long the
        // patient lives after the event. A null patient would show as "-".
        patientKey = p ? VarToStr(p->ePK->vWert) : "-";
        printed = u;
    };
    facade->BefundDrucken("P1", &ekg);
    EXPECT_EQ(facade->asked, std::vector<std::string>{"P1"});
    EXPECT_EQ(patientKey, "P1");
    EXPECT_EQ(printed, &ekg);
}

// --- practice-system requests ------------------------------------------------

class ZuzOVXDT : public ZuzOVUntersuchung {
protected:
    void SetUp() override
    {
        ZuzOVUntersuchung::SetUp();
        saved = XDTUntersuchungsAuswahl();
        // The hook is shared by the whole process and this lambda captures the fixture, so the
        // saved one must be put back before the fixture goes. In place of a dialog it notes the
        // event code of each row offered and returns no choice.
        XDTUntersuchungsAuswahl() = [this](TdmPat& dm,
                                           const std::string&) -> std::optional<TUAuswahl> {
            for (dm.ibquXDTPatUs->First(); !dm.ibquXDTPatUs->Eof(); dm.ibquXDTPatUs->Next())
                listed.push_back(dm.ibquXDTPatUs->FieldByName("VCEREIGNIS_")->AsString());
            return std::nullopt;
        };
    }
    void TearDown() override { XDTUntersuchungsAuswahl() = saved; }

    TXDTAuswahl saved;
    // Stays empty when a request is settled without asking for a selection.
    std::vector<std::string> listed;
};

TEST_F(ZuzOVXDT, PatientKeyByExternalOrInternalID)
{
    EXPECT_EQ(facade->XDTGetPKPatient(extID, false), patient);
    const std::string intID =
        Value("select vcIntID_ from tbPatient_ where vcSurrogat_ = '" + patient + "'");
    EXPECT_EQ(facade->XDTGetPKPatient(intID, true), patient);
    // An external ID looked up as an internal one finds nothing and gives an empty key.
    EXPECT_EQ(facade->XDTGetPKPatient(extID, true), "");
}

TEST_F(ZuzOVXDT, RequestsTranslateTheTestAndRestrictToTheDay)
{
    const std::string ruhe = StoreRuheEKG();
    const std::string spiro = Store<TSpirometrie>(pcpSpirometrie);
    // Moves the spirometry to a fixed day with a time of 10:00, so that a request for 2016-03-12
    // must match the day and not the exact timestamp.
    Exec("update tbPatEreignis_ set dtCreateDatum_ = '2016-03-12 10:00:00' where vcSurrogat_ = '" +
         spiro + "'");
    std::string pat, us, code;

    // EKG00 stands for UREKG, of which the patient has a single row, so it is taken directly.
    facade->XDTGetPKUntersuchung(extID, "EKG00", "", pat, us, code, false);
    EXPECT_EQ(pat, patient);
    EXPECT_EQ(us, ruhe);
    EXPECT_EQ(code, "UREKG");
    EXPECT_TRUE(listed.empty());

    // An identifier no row holds asks for every examination.
    facade->XDTGetPKUntersuchung(extID, "ekg01", "", pat, us, code, false);
    // The order in which the query offers its rows is not part of the check.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"UREKG", "USPIROMETRIE"}));

    listed.clear();
    pat = us = code = "";
    // The unknown identifier allows every kind, but the day leaves just the spirometry, so no
    // selection is needed.
    facade->XDTGetPKUntersuchung(extID, "unbekannt", "2016-03-12", pat, us, code, false);
    EXPECT_TRUE(listed.empty());
    EXPECT_EQ(us, spiro);
    EXPECT_EQ(code, "USPIROMETRIE");

    // The kind matches but the day is one too late. The key from the request before is still in
    // us, so the call itself must empty it.
    facade->XDTGetPKUntersuchung(extID, "LUFU01", "2016-03-13", pat, us, code, false);
    EXPECT_EQ(pat, "");
    EXPECT_EQ(us, "");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVXDT, ExportFlagWritesOnlyTheFlag)
{
    const std::string key = StoreRuheEKG();
    auto u = Load(key, "UREKG");
    ASSERT_NE(u, nullptr);
    auto& ekg = dynamic_cast<TRuheEKG&>(*u);
    // Changed in memory and never saved: if setting the flag wrote the whole record, this name
    // would replace "Dr. Alt" in the row.
    ekg.uparAusw->EsName("BefundetDurch")->vWert = Variant("Dr. Ungespeichert");
    TIBTransaction* ta = facade->DefaultTransaction();
    ASSERT_FALSE(ta->Active());

    facade->SetzeExportFlag(u.get(), true);
    EXPECT_EQ(Stored("bXDTExp_", key), "1");
    EXPECT_EQ(Stored("vcBefundetDurch_", key), "Dr. Alt");
    // The transaction was idle before the call and must be idle after it.
    EXPECT_FALSE(ta->Active());

    facade->SetzeExportFlag(u.get(), false);
    EXPECT_EQ(Stored("bXDTExp_", key), "0");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVXDT, ExportFlagOfAKindWithoutEvaluationWritesNothing)
{
    const std::string key = Store<TSpirometrie>(pcpSpirometrie);
    auto u = Load(key, "USPIROMETRIE");
    ASSERT_NE(u, nullptr);
    // Counted beforehand, so the test makes no assumption about how many evaluation rows a
    // spirometry has.
    const std::string before =
        Value("select count(*) from tbUParAusw_ where vcPatEreignisSur_ = '" + key + "'");
    TIBTransaction* ta = facade->DefaultTransaction();
    ta->StartTransaction();
    facade->SetzeExportFlag(u.get(), true);
    EXPECT_TRUE(ta->Active());  // running again, as before
    // Ends the test's own transaction; otherwise the last check could not show that a null
    // examination starts none.
    ta->Commit();
    EXPECT_EQ(Value("select count(*) from tbUParAusw_ where vcPatEreignisSur_ = '" + key +
                    "' and bXDTExp_ = 1"),
              "0");
    EXPECT_EQ(Value("select count(*) from tbUParAusw_ where vcPatEreignisSur_ = '" + key + "'"),
              before);
    facade->SetzeExportFlag(nullptr, true);
    EXPECT_FALSE(ta->Active());
}

}  // namespace
