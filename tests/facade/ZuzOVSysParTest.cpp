// System parameters, language texts, the referrer list, temporary file
// names and the newest unread blood-pressure measurement through the facade.
#include <gtest/gtest.h>

#include <set>

#include "FacadeFixture.h"
#include "db/datamodule/eddmPatient.h"
#include "db/update/eddmUpdate.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/record/property/edcEigenschaft.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfPatient.h"
#include "facade/zuzov.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/ComboEdit.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/ModalRunner.h"
#include "records/edcPatient.h"
#include "records/edcZuweiserAdr.h"
#include "records/edfmZuweiser.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// Gives each test a facade of its own on the fixture's database, together with a count of
// parameter rows that reads the table directly instead of asking the facade.
class ZuzOVSysPar : public FacadeDatabaseTest {
protected:
    int Rows(const std::string& key1)
    {
        // Counts by the first key part only, so each test uses a first key of its own and is not
        // disturbed by the others.
        return std::stoi(Value("select count(*) from tbSystem_ where vcKey1_ = '" + key1 + "'"));
    }
    void SetUp() override
    {
        FacadeDatabaseTest::SetUp();
        // Made after the base class has finished, since the facade needs the database and settings
        // prepared there.
        facade = NewFacade();
    }
    std::unique_ptr<TZuzOV> facade;
};

TEST_F(ZuzOVSysPar, ParametersLeaveTheConnectionAsTheyFoundIt)
{
    facade->SetbAktiv(true);
    facade->SetbAktiv(false);  // the data module keeps the database's name
    TIBDatabase& db = *facade->GetAktibdbQuillstore();

    // A parameter that does not exist gives the caller's default, and reading it does not create a
    // row.
    EXPECT_EQ(facade->GetSysParInt("FASSADE", "A", "*", "*", "*", 5), 5);
    EXPECT_EQ(Rows("FASSADE"), 0);
    // The number and the text under the same five keys share one row. Writing 8 over 7 leaves the
    // text alone, so the count stays at 1.
    facade->SetSysParInt("FASSADE", "A", "*", "*", "*", 7);
    facade->SetSysParString("FASSADE", "A", "*", "*", "*", "Text");
    facade->SetSysParInt("FASSADE", "A", "*", "*", "*", 8);
    EXPECT_EQ(Rows("FASSADE"), 1);
    EXPECT_EQ(facade->GetSysParInt("FASSADE", "A", "*", "*", "*", 5), 8);
    EXPECT_EQ(facade->GetSysParString("FASSADE", "A", "*", "*", "*", ""), "Text");
    // The facade is inactive, so every call had to connect for itself and close the connection
    // again.
    EXPECT_FALSE(db.Connected());

    facade->SetbAktiv(true);
    facade->SetSysParDouble("FASSADE", "A", "*", "*", "*", 1.5);
    EXPECT_DOUBLE_EQ(facade->GetSysParDouble("FASSADE", "A", "*", "*", "*", 0), 1.5);
    // Here the connection was open before the calls, so they must not close it.
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVSysPar, BlobReaderGivesANewStreamAtItsStart)
{
    facade->SetbAktiv(true);
    TMemoryStream def(std::string("Vorgabe"));
    // The default comes back as a stream of its own, set to its start, so the caller can read it
    // at once and free it without touching def.
    auto copy = facade->GetSysParBlobStream("BLOBTEST", "B", "*", "*", "*", &def);
    EXPECT_EQ(copy->Bytes(), "Vorgabe");
    EXPECT_EQ(copy->Position(), 0);
    // Without a default the result is an empty stream and not a null pointer, which is why Size()
    // can be called directly.
    EXPECT_EQ(facade->GetSysParBlobStream("BLOBTEST", "B", "*", "*", "*", nullptr)->Size(), 0);
    EXPECT_EQ(Rows("BLOBTEST"), 0);

    TMemoryStream stored(std::string("gespeichert"));
    facade->SetSysParBlob("BLOBTEST", "B", "*", "*", "*", &stored);
    facade->SetSysParBlob("BLOBTEST", "B", "*", "*", "*", nullptr);  // keeps the blob
    auto read = facade->GetSysParBlobStream("BLOBTEST", "B", "*", "*", "*", &def);
    EXPECT_EQ(read->Bytes(), "gespeichert");
    EXPECT_EQ(read->Position(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVSysPar, ActivationWithTheSchemaUpdateReadsItsMarksThroughTheFacade)
{
    // Puts the real schema update in place of the steps the tests normally use, so that activating
    // the facade really runs it.
    ConnectSteps() = TConnectSteps{nullptr, SchemaUpdateStep()};
    facade->bShowConnectProgress = true;
    // The number of system rows before and after must agree: on an up-to-date database the update
    // only reads its marks and adds none.
    const std::string marks = Value("select count(*) from tbSystem_");
    facade->SetbAktiv(true);
    EXPECT_TRUE(facade->bAktiv());
    EXPECT_EQ(Value("select count(*) from tbSystem_"), marks);
    EXPECT_EQ(boxes.Count(), 0u);
}

// --- language texts, referrer list, temporary names, blood pressure ------------

class ZuzOVTexte : public ZuzOVSysPar {
protected:
    // Hides the base class's function of the same name, so that one has to be called first. The
    // texts are inserted once for all tests of the class, which only read them.
    static void SetUpTestSuite()
    {
        ZuzOVSysPar::SetUpTestSuite();
        for (const char* row :
             {"('TX1', 'D', 'FASSTEXT', 'kurz', 'lang')",
              "('TX2', 'E', 'FASSTEXT', 'short', 'long')",
              "('TX3', 'F', 'FASSTEXT', 'court', 'long f')", "('TX4', 'D', 'FASSSTERN', '*', '*')"})
            Exec(std::string("insert into tbStringsInt_ (vcSurrogat_, vcSprache_, vcKuerzel_, "
                             "vcTextKurz_, vcTextLang_) values ") +
                 row);
    }
};

TEST_F(ZuzOVTexte, TextsByAbbreviationAndLanguage)
{
    // An empty abbreviation is answered before any connection is made.
    EXPECT_EQ(facade->GetText("", true, "E"), "");
    EXPECT_FALSE(facade->GetAktibdbQuillstore()->Connected());

    facade->SetbAktiv(true);
    // With no language in the call and none set in the facade, the German text is taken.
    EXPECT_EQ(facade->GetText("FASSTEXT", false, ""), "kurz");
    EXPECT_EQ(facade->GetText("FASSTEXT", true, "E"), "long");
    // The facade's own language replaces the default, but a language given in the call still wins,
    // as the E two lines below shows.
    facade->asTxtSprache = "F";
    EXPECT_EQ(facade->GetText("FASSTEXT", false, ""), "court");
    EXPECT_EQ(facade->GetText("FASSTEXT", false, "E"), "short");
    facade->asTxtSprache = "";
    // A text stored as a single star counts as no text, the same as an abbreviation that is
    // missing altogether.
    EXPECT_EQ(facade->GetText("FASSSTERN", true, ""), "");
    EXPECT_EQ(facade->GetText("FEHLT", false, ""), "");
    TIBTransaction& sys = *facade->dmPat()->ibtaSys;
    EXPECT_FALSE(sys.Active());

    // An abbreviation longer than the procedure takes fails; the system
    // transaction is rolled back and the error reaches the caller.
    EXPECT_ANY_THROW(facade->GetText(std::string(40, 'X'), false, ""));
    EXPECT_FALSE(sys.Active());
    EXPECT_EQ(boxes.Count(), 0u);
}

std::unique_ptr<TZuweiserAdresse> Zuweiser(const std::string& key, const std::string& matchCode)
{
    auto a = std::make_unique<TZuweiserAdresse>();
    a->Surrogat = key;
    a->MatchCode = matchCode;
    a->Ort = "Köln";
    a->Aktiv = true;
    return a;
}

TEST_F(ZuzOVTexte, ReferrerBookSavedAndLoadedAgain)
{
    facade->SetbAktiv(true);
    {
        // The loaded book belongs to the caller and has to be freed. Nothing stored yet gives an
        // empty book, whereas a failed read gives null, so the two can be told apart.
        std::unique_ptr<TZuweiserAdressen> leer(facade->LoadZuweiserAdressen());
        ASSERT_NE(leer, nullptr);
        EXPECT_EQ(leer->Count(), 0);
    }
    TZuweiserAdressen book(nullptr);
    book.AddZuweiserAdresse(Zuweiser("Z1", "Cramer"));
    book.AddZuweiserAdresse(Zuweiser("Z2", "Bauer"));
    facade->SaveZuweiserAdressen(&book, true);
    // A null book is ignored: the book saved one line above is loaded unchanged below.
    facade->SaveZuweiserAdressen(nullptr, true);
    std::unique_ptr<TZuweiserAdressen> again(facade->LoadZuweiserAdressen());
    ASSERT_EQ(again->Count(), 2);
    // Positions start at 1 and follow the order of adding, not the match code; otherwise Bauer
    // would come before Cramer.
    EXPECT_EQ(again->GetZuweiserAdressen(1)->Surrogat, "Z1");
    EXPECT_EQ(again->GetZuweiserAdressen(2)->MatchCode, "Bauer");
    EXPECT_EQ(again->GetZuweiserAdressen(2)->Ort, "Köln");
    EXPECT_EQ(Rows("ZUWEISER"), 1);
    EXPECT_EQ(boxes.Count(), 0u);

    // A book whose read failed refuses to be written and does not replace
    // the stored one.
    TZuweiserAdressen broken(nullptr);
    // The length is given because the bytes contain zeros, which would otherwise end the text.
    TMemoryStream bad(std::string("\x63\x00\x00\x00", 4));
    EXPECT_FALSE(broken.Read(&bad, false));
    // Taken after the failed read, so a box from the read itself is not counted as the refusal.
    const std::size_t shown = boxes.Count();
    facade->SaveZuweiserAdressen(&broken, true);
    EXPECT_EQ(boxes.Count(), shown + 1);  // the refusal
    std::unique_ptr<TZuweiserAdressen> kept(facade->LoadZuweiserAdressen());
    EXPECT_EQ(kept->Count(), 2);
}

// Reads of the facade's database fail while it lives: its closed
// connection names a file that does not exist.
class TLesefehler {
public:
    // The connection is closed before the name is changed; left open, it would go on answering
    // reads from the real file.
    explicit TLesefehler(TIBDatabase& db) : db_(db), name_(db.DatabaseName())
    {
        db_.Close();
        db_.SetDatabaseName(name_ + ".fehlt");
    }
    // Puts the right name back but leaves the connection closed; the next access has to connect
    // again.
    ~TLesefehler() { db_.SetDatabaseName(name_); }
    // A copy would change the name a second time and restore it at the wrong moment.
    TLesefehler(const TLesefehler&) = delete;
    TLesefehler& operator=(const TLesefehler&) = delete;

private:
    TIBDatabase& db_;
    std::string name_;
};

TEST_F(ZuzOVTexte, ReferrerBookWhoseReadFailedIsNoBookAndNeverSavedOverTheStoredOne)
{
    facade->SetbAktiv(true);
    facade->SetbAktiv(false);  // the data module keeps the database's name
    TZuweiserAdressen book(nullptr);
    book.AddZuweiserAdresse(Zuweiser("Z1", "Cramer"));
    book.AddZuweiserAdresse(Zuweiser("Z2", "Bauer"));
    facade->SaveZuweiserAdressen(&book, true);
    TIBDatabase& db = *facade->GetAktibdbQuillstore();
    {
        TLesefehler fehler(db);
        // The unique pointer frees a book that should not have come back, so a failing test does
        // not leak it.
        EXPECT_EQ(std::unique_ptr<TZuweiserAdressen>(facade->LoadZuweiserAdressen()), nullptr);
        EXPECT_EQ(boxes.Count(), 1u);
    }

    // The patient dialog is filled while the book cannot be read; the
    // database answers again before the referrer is chosen: the choice
    // works on the stored book, which keeps both referrers.
    RegisterRecordDialogs();
    TPatient patient(awEKG, facade->dmPat(), false);
    // Held by pointer so that the dialog's handler can end the failure in the middle of the edit.
    auto fehler = std::make_unique<TLesefehler>(db);
    TModalRunner dialogs;
    std::size_t shown = 0;
    // Runs while patient.Edit() waits for the dialog. By then the dialog has been filled with the
    // book unreadable, and only the button click below happens with the database back.
    dialogs.On<TfmPatient>([&](TfmPatient& f) {
        shown = boxes.Count();  // the fill's failed reads
        fehler.reset();
        // Opens the referrer dialog inside this one; its handler below picks Z2, so on return the
        // field has to show that referrer's match code.
        f.cedZuweiser->OnButtonClick();
        EXPECT_EQ(f.cedZuweiser->Text(), "Bauer");
        f.bbtnCancel->click();
    });
    dialogs.On<TfmZuweiser>([](TfmZuweiser& f) {
        f.zalAdressen->rxmdZwAdr->Locate("Surrogat", Variant("Z2"));
        f.BitBtn2->click();
    });
    patient.Edit();
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    // One box was already there from the failed load above, so more than one means that filling
    // the dialog reported its failure too.
    EXPECT_GT(shown, 1u);
    std::unique_ptr<TZuweiserAdressen> stored(facade->LoadZuweiserAdressen());
    ASSERT_NE(stored, nullptr);
    // If the dialog had kept the empty book from its failed fill and saved it, the two referrers
    // would be gone.
    EXPECT_EQ(stored->Count(), 2);
    EXPECT_EQ(boxes.Count(), shown);
}

TEST_F(ZuzOVTexte, TemporaryFileNamesDiffer)
{
    const std::string folder = TEigenschaft().NewTempFileName("");
    // Keeps everything up to and including the last slash, so the folder is taken from a real name
    // and not assumed.
    const std::string dir = folder.substr(0, folder.find_last_of('/') + 1);
    std::set<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        const std::string name = facade->GetNewTempFileName("EDB");
        // rfind with position 0 looks only at the start, so this checks the beginning of the name
        // without searching the rest.
        ASSERT_EQ(name.rfind(dir + "EDB", 0), 0u) << name;
        ASSERT_EQ(name.substr(name.size() - 4), ".TMP") << name;
        names.insert(name);
    }
    // The set drops duplicates, so 1000 entries mean that no name came twice.
    EXPECT_EQ(names.size(), 1000u);
}

TEST_F(ZuzOVTexte, NewestUnreadBloodPressureMeasurement)
{
    Exec("insert into tbPatient_ (vcSurrogat_, vcName_) values ('LBDMPAT', 'Druck')");
    // The newest row, C, is marked as read and must be passed over. Of the remaining two, B has no
    // value and is newer than A, so B is the answer and a missing value counts as unread.
    const char* rows[][3] = {{"LBDM_A", "2024-01-01 08:00:00", "0"},
                             {"LBDM_B", "2024-02-01 08:00:00", "null"},
                             {"LBDM_C", "2024-03-01 08:00:00", "1"}};
    for (const auto& r : rows) {
        Exec(std::string(
                 "insert into tbPatEreignis_ (vcSurrogat_, vcPatSur_, vcEreignis_) values ('") +
             r[0] + "', 'LBDMPAT', 'ULBDM')");
        Exec(std::string("update tbPatEreignis_ set dtCreateDatum_ = '") + r[1] +
             "' where vcSurrogat_ = '" + r[0] + "'");
        Exec(std::string(
                 "insert into tbLBDMParAusw_ (vcSurrogat_, vcUEreignisSur_, "
                 "vcPatEreignisSur_, vcPatSur_, vcEreignis_, bAusgelesen_) values ('NEWSUR', "
                 "'U") +
             r[0] + "', '" + r[0] + "', 'LBDMPAT', 'ULBDMPARAUSW', " + r[2] + ")");
    }
    facade->SetbAktiv(true);
    // Starts with a value of its own, which shows that the call overwrites the key when it finds
    // one and empties it when it does not.
    std::string key = "alt";
    EXPECT_TRUE(facade->NeueLBDMVorhanden("LBDMPAT", key));
    EXPECT_EQ(key, "LBDM_B");
    EXPECT_FALSE(facade->NeueLBDMVorhanden("NIEMAND", key));
    EXPECT_EQ(key, "");
}

}  // namespace
