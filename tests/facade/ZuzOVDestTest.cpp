// The destination database of the copy function: its connection, the merge
// target of a patient and the check whether an examination may be copied.
#include <gtest/gtest.h>

#include "FacadeFixture.h"

#include <memory>
#include <string>

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/RecordProbes.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfmMergePatWarnung.h"
#include "dialogs/edfmMiniMergeUsWarnung.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "facade/zuzovMergeTag.h"
#include "platform/ib/IBDatabase.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"
#include "records/edcRuheEKG.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// --- without a database ------------------------------------------------------

using ZuzOVDestNaming = SettingsFixture;

// Reads the name afresh for each protocol, so it must be derived from server, file and protocol at
// the time of the call. With TCP, "srv" and "/daten/ziel.cdb" give "srv:/daten/ziel.cdb". Local
// ignores the server, and a value outside the named protocols, here 7, falls back to the bare path
// as well.
TEST_F(ZuzOVDestNaming, DestinationConnectionStringByProtocol)
{
    auto facade = MakeComponent<TZuzOV>();
    facade->asDestServerName = "srv";
    facade->asDestDBFile = "/daten/ziel.cdb";
    const std::pair<TProtocol, std::string> cases[] = {
        {TCP, "srv:/daten/ziel.cdb"},
        {SPX, "srv@/daten/ziel.cdb"},
        {NamedPipe, "\\\\srv\\/daten/ziel.cdb"},
        {Local, "/daten/ziel.cdb"},
        {static_cast<TProtocol>(7), "/daten/ziel.cdb"},
    };
    for (const auto& [protocol, expected] : cases) {
        facade->ibpDestProtocol = protocol;
        EXPECT_EQ(facade->GetasDestDBName(), expected) << protocol;
    }
    // The getter ignores a name passed to the setter. The protocol is still 7 from the last pass
    // of the loop, so the bare path is expected again.
    facade->SetasDestDBName("anders:/x.cdb");
    EXPECT_EQ(facade->GetasDestDBName(), "/daten/ziel.cdb");
}

// The key is the text from the first opening tag to the first closing tag. A missing tag, or a
// closing tag ahead of the opening one, gives an empty string, the same result as an empty key, so
// callers cannot tell these cases apart.
TEST(ZuzOVMergeTag, KeyBetweenTheFirstTags)
{
    const std::pair<const char*, const char*> cases[] = {
        {"x<PZPK>K1</PZPK>y", "K1"},
        {"<PZPK>K1</PZPK><PZPK>K2</PZPK>", "K1"},
        {"<PZPK></PZPK>", ""},
        {"K1</PZPK>", ""},
        {"<PZPK>K1", ""},
        {"</PZPK>K1<PZPK>", ""},
        {"", ""},
    };
    for (const auto& [archiv, key] : cases)
        EXPECT_EQ(MergeTagKey(archiv), key) << archiv;
}

// --- main and destination database -------------------------------------------------

class ZuzOVDest : public FacadeDatabaseTest {
protected:
    // The base suite comes first because Exec needs the main database. These rows are shared by
    // the whole suite, so a test that changes one has to put it back.
    static void SetUpTestSuite()
    {
        FacadeDatabaseTest::SetUpTestSuite();
        dest_ = new testdb::QuillstoreDatabase;
        Exec(
            "insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, vcExtID_) values "
            "('ALT', 'Alt', 'Anna', 'X-1')");
        Exec(
            "insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, vcExtID_) values "
            "('NEU', 'Neu', 'Anna', 'X-1')");
        Exec(
            "update tbPatient_ set vcArchiv_ = 'zusammengeführt <PZPK>NEU</PZPK>' where vcSurrogat_ = 'ALT'");
        // ZIEL has another key and another name than ALT. The external number X-1 is the one value
        // the two rows share, and so the link by which ALT can be found in the destination.
        ExecSql(dest_->Database(),
                "insert into tbPatient_ (vcSurrogat_, vcName_, vcExtID_) values "
                "('ZIEL', 'Ziel', 'X-1')");
        ExecSql(dest_->Database(),
                "insert into tbPatEreignis_ (vcSurrogat_, vcPatSur_, vcEreignis_) "
                "values ('ZIELU', 'ZIEL', 'UREKG')");
        // Fixes the moment that the conflict tests compare against, down to the second.
        ExecSql(dest_->Database(),
                "update tbPatEreignis_ set dtCreateDatum_ = '2025-03-04 10:20:30' "
                "where vcSurrogat_ = 'ZIELU'");
    }
    static void TearDownTestSuite()
    {
        delete dest_;
        dest_ = nullptr;
        FacadeDatabaseTest::TearDownTestSuite();
    }
    // A new facade for each test, pointed at the suite's destination file. Without bMiniMerge the
    // destination would stay closed, and with Local the plain path serves as the database name.
    void SetUp() override
    {
        FacadeDatabaseTest::SetUp();
        facade = NewFacade();
        facade->bMiniMerge = true;
        facade->ibpDestProtocol = Local;
        facade->asDestDBFile = dest_->Path();
    }
    // A patient of the main database, read.
    std::unique_ptr<TPatient> Patient(const std::string& key)
    {
        // LadePatient hands over ownership, hence the unique_ptr. The check is EXPECT because
        // ASSERT cannot be used in a function that returns a value, so a failed read still returns
        // null to the test.
        std::unique_ptr<TPatient> p(facade->LadePatient(key));
        EXPECT_NE(p, nullptr);
        return p;
    }
    // An examination of the event code created at that time, status "status".
    std::unique_ptr<TUntersuchung> Examination(const std::string& created,
                                               const std::string& status = "")
    {
        // The examination exists only in memory and belongs to patient ALT. Its date is written
        // day first: "04.03.2025 10:20:30" is the same moment as '2025-03-04 10:20:30' in the
        // destination row.
        auto u = std::make_unique<TRuheEKG>("ALT", facade->dmPat());
        u->VFName("CreateDatum")->vWert = Variant(StrToDateTime(created));
        u->VFName("Status")->vWert = Variant(status);
        return u;
    }
    TIBDatabase& DestDb() { return *facade->dmPat()->ibdbDestQuillstore; }

    static testdb::QuillstoreDatabase* dest_;
    std::unique_ptr<TZuzOV> facade;
    TModalRunner dialogs;
};

testdb::QuillstoreDatabase* ZuzOVDest::dest_ = nullptr;

TEST_F(ZuzOVDest, OpeningAndClosingTheDestination)
{
    // While the component is loading, a request to open has no immediate effect.
    facade->BeginLoading();
    facade->SetbDestAktiv(true);
    EXPECT_FALSE(facade->bDestAktiv());
    facade->Loaded();
    facade->bMiniMerge = true;
    facade->ibpDestProtocol = Local;
    facade->asDestDBFile = dest_->Path();

    facade->SetbDestAktiv(true);
    ASSERT_TRUE(facade->bDestAktiv());
    // The server gives each attachment its own number. The same number after the second call shows
    // that opening twice keeps the existing connection instead of reconnecting.
    const std::string attachment =
        FirstValue(DestDb(), "select current_connection from rdb$database");
    facade->SetbDestAktiv(true);
    EXPECT_EQ(FirstValue(DestDb(), "select current_connection from rdb$database"), attachment);
    EXPECT_FALSE(facade->bAktiv());  // the main connection is not touched

    facade->SetbDestAktiv(false);
    EXPECT_FALSE(facade->bDestAktiv());
    EXPECT_FALSE(DestDb().Connected());
    // A destination opened behind the facade's back is closed all the same.
    DestDb().Open();
    // The previous request was also "false", so a setter that returned early on an unchanged value
    // would leave this connection open.
    facade->SetbDestAktiv(false);
    EXPECT_FALSE(DestDb().Connected());
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVDest, DestinationThatCannotBeOpened)
{
    // With bMiniMerge off the request is dropped silently. A missing file, below, is reported in
    // one box, and in both cases the state stays inactive.
    facade->bMiniMerge = false;
    facade->SetbDestAktiv(true);
    EXPECT_FALSE(facade->bDestAktiv());
    EXPECT_EQ(boxes.Count(), 0u);

    facade->bMiniMerge = true;
    facade->asDestDBFile = Db().Folder().File("fehlt.fdb");
    facade->SetbDestAktiv(true);
    EXPECT_FALSE(facade->bDestAktiv());
    EXPECT_EQ(boxes.Count(), 1u);
}

TEST_F(ZuzOVDest, MergeTargetFromTheArchiveTag)
{
    facade->SetbAktiv(true);
    auto alt = Patient("ALT");
    // The tag in ALT's archive text names NEU, a row that exists only in the main database. The
    // caller owns the returned patient.
    std::unique_ptr<TPatient> target(facade->GetMergePatientDest(alt.get()));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(VarToStr(target->ePK->vWert), "NEU");
    EXPECT_EQ(facade->GetMergePatientDest(nullptr), nullptr);

    auto neu = Patient("NEU");
    EXPECT_EQ(facade->GetMergePatientDest(neu.get()), nullptr);  // no tag
    // A tag naming a key without a patient row gives no target.
    Exec("update tbPatient_ set vcArchiv_ = '<PZPK>WEG</PZPK>' where vcSurrogat_ = 'NEU'");
    EXPECT_EQ(facade->GetMergePatientDest(neu.get()), nullptr);
    EXPECT_EQ(facade->CheckAndChangeMergePatient(neu.get()), nullptr);
    // Restores the shared row for the tests that follow.
    Exec("update tbPatient_ set vcArchiv_ = null where vcSurrogat_ = 'NEU'");
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVDest, MergeDialogDecides)
{
    facade->SetbAktiv(true);
    auto alt = Patient("ALT");
    // The merge target is preset, so a plain OK returns it.
    dialogs.On<TfmMergePatWarnung>([](TfmMergePatWarnung& f) {
        EXPECT_TRUE(f.rbtnDestPat->isChecked());
        f.bbtnOK->click();
    });
    std::unique_ptr<TPatient> chosen(facade->CheckAndChangeMergePatient(alt.get()));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(VarToStr(chosen->ePK->vWert), "NEU");

    // Null means that the given patient stays in use. Closing the dialog and choosing the source
    // patient both lead there.
    dialogs.On<TfmMergePatWarnung>([](TfmMergePatWarnung& f) { f.close(); });
    EXPECT_EQ(facade->CheckAndChangeMergePatient(alt.get()), nullptr);
    dialogs.On<TfmMergePatWarnung>([](TfmMergePatWarnung& f) {
        f.rbtnSrcPat->setChecked(true);
        f.bbtnOK->click();
    });
    EXPECT_EQ(facade->CheckAndChangeMergePatient(alt.get()), nullptr);
    EXPECT_EQ(facade->CheckAndChangeMergePatient(nullptr), nullptr);
    // One dialog for each of the three calls with ALT; the call with null asks nothing.
    EXPECT_EQ(dialogs.Shown().size(), 3u);

    std::string key, name;
    // Without a handler assigned, the notification has to pass without effect.
    facade->PatMerged("NEU", "Neu, Anna");
    facade->OnPatMerged = [&](TObject* sender, const std::string& k, const std::string& n) {
        EXPECT_EQ(sender, facade.get());
        key = k;
        name = n;
    };
    facade->PatMerged("NEU", "Neu, Anna");
    EXPECT_EQ(key, "NEU");
    EXPECT_EQ(name, "Neu, Anna");
}

TEST_F(ZuzOVDest, ConflictCheckByMode)
{
    facade->SetbAktiv(true);
    facade->SetbDestAktiv(true);
    ASSERT_TRUE(facade->bDestAktiv());
    auto patient = Patient("ALT");
    // Matches the destination row ZIELU to the second, while the next one is a second later and
    // has no counterpart there.
    auto gleich = Examination("04.03.2025 10:20:30", "A");
    auto spaeter = Examination("04.03.2025 10:20:31", "a");

    EXPECT_FALSE(facade->CheckMiniMergeStatus(nullptr, patient.get(), 0));
    EXPECT_FALSE(facade->CheckMiniMergeStatus(gleich.get(), nullptr, 0));
    // Mode 0 permits the copy without asking, even though this examination conflicts. A null
    // examination or patient is refused even in this mode.
    EXPECT_TRUE(facade->CheckMiniMergeStatus(gleich.get(), patient.get(), 0));
    EXPECT_TRUE(facade->CheckMiniMergeStatus(spaeter.get(), patient.get(), 1));
    EXPECT_TRUE(facade->CheckMiniMergeStatus(spaeter.get(), patient.get(), 2));
    EXPECT_TRUE(facade->CheckMiniMergeStatus(spaeter.get(), patient.get(), -1));
    EXPECT_TRUE(dialogs.Shown().empty());

    // A conflict asks; OK with the preset choice does not copy.
    for (int mode : {1, 2, 5, -3}) {
        // Registering again replaces the handler, so the two calls of a pass get different
        // answers. Modes 5 and -3 ask just as 1 and 2 do.
        dialogs.On<TfmMiniMergeUsWarnung>([](TfmMiniMergeUsWarnung& f) {
            EXPECT_TRUE(f.rbtnNoExport->isChecked());
            f.bbtnOK->click();
        });
        EXPECT_FALSE(facade->CheckMiniMergeStatus(gleich.get(), patient.get(), mode)) << mode;
        dialogs.On<TfmMiniMergeUsWarnung>([](TfmMiniMergeUsWarnung& f) {
            f.rbtnExport->setChecked(true);
            f.bbtnOK->click();
        });
        EXPECT_TRUE(facade->CheckMiniMergeStatus(gleich.get(), patient.get(), mode)) << mode;
    }
    // Four modes with two dialogs each.
    EXPECT_EQ(dialogs.Shown().size(), 8u);
    EXPECT_EQ(boxes.Count(), 0u);
}

// Failures never open the way: the examination is not copied, one box.
TEST_F(ZuzOVDest, ConflictCheckFailsClosed)
{
    facade->SetbAktiv(true);
    facade->SetbDestAktiv(true);
    auto patient = Patient("ALT");
    auto gleich = Examination("04.03.2025 10:20:30", "A");
    auto anders = Examination("05.03.2025 10:20:30");

    // The exception leaves the modal dialog and is caught inside the check, which shows its text
    // in a box and answers false.
    dialogs.On<TfmMiniMergeUsWarnung>(
        [](TfmMiniMergeUsWarnung&) { throw EZuzOVError("Der Dialog ist gescheitert"); });
    EXPECT_FALSE(facade->CheckMiniMergeStatus(gleich.get(), patient.get(), 1));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Der Dialog ist gescheitert");

    // The destination connection lost: the query fails.
    facade->dmPat()->DisconnectDest();
    // This examination has no counterpart in the destination, so with a working connection mode 2
    // would allow it. The refusal therefore comes from the failed query alone.
    EXPECT_FALSE(facade->CheckMiniMergeStatus(anders.get(), patient.get(), 2));
    EXPECT_EQ(boxes.Count(), 2u);
}

}  // namespace
