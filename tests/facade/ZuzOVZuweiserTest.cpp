// The referrer book on two workstations: workstation A chooses a referrer
// in its patient dialog while workstation B stores the book, each through
// its own facade on one database.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FacadeFixture.h"
#include "Meldungen.h"
#include "VerlorenerCommit.h"
#include "dialogs/DialogRegistry.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/statement/RecordTransaction.h"
#include "dialogs/edfPatient.h"
#include "facade/zuzov.h"
#include "platform/ui/Button.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/ComboEdit.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"
#include "records/edcZuweiserAdr.h"
#include "records/edfmZuweiser.h"

namespace {

using TBuchAenderung = std::function<void(TZuweiserAdressen&)>;

TZuweiserAdresse* Zuweiser(TZuweiserAdressen& book, const std::string& matchCode)
{
    return book.GetZuweiserAdressenByMatchCode(matchCode);
}

void Hinzu(TZuweiserAdressen& book, const std::string& matchCode, const std::string& ort)
{
    auto a = std::make_unique<TZuweiserAdresse>();
    a->MatchCode = matchCode;
    a->Ort = ort;
    a->Aktiv = true;
    book.AddZuweiserAdresse(std::move(a));
}

void Entferne(TZuweiserAdressen& book, const std::string& matchCode)
{
    for (int i = 1; i <= book.Count(); ++i)
        if (book.GetZuweiserAdressen(i)->MatchCode == matchCode)
            book.DeleteZuweiserAdresse(i);
}

// A's hand in the referrer dialog's table, then the button it presses.
void AendereOrt(TMemoryTable& t, const std::string& matchCode, const std::string& ort)
{
    ASSERT_TRUE(t.Locate("MatchCode", Variant(matchCode)));
    t.Edit();
    t.FieldByName("Ort").SetAsString(ort);
}

class ZuzOVZuweiser : public FacadeDatabaseTest {
protected:
    void SetUp() override
    {
        FacadeDatabaseTest::SetUp();
        RegisterRecordDialogs();
        a_ = NewFacade();
        b_ = NewFacade();
        a_->SetbAktiv(true);
        b_->SetbAktiv(true);
        ErstesBuch();
    }

    // The book B stores first: Cramer in Köln.
    void ErstesBuch()
    {
        Exec("delete from tbSystem_ where vcKey1_ = 'ZUWEISER'");
        BSpeichert([](TZuweiserAdressen& book) { Hinzu(book, "Cramer", "Köln"); });
        cramer_ = Stored(*b_, "Cramer")->Surrogat;
        boxes.Clear();
    }

    // B loads the book, changes it and stores it.
    void BSpeichert(const TBuchAenderung& aendern)
    {
        std::unique_ptr<TZuweiserAdressen> book(b_->LoadZuweiserAdressen());
        ASSERT_NE(book, nullptr);
        aendern(*book);
        ASSERT_TRUE(b_->SaveZuweiserAdressen(book.get(), true));
    }

    // A referrer of the stored book as a fresh load finds it.
    std::unique_ptr<TZuweiserAdresse> Stored(TZuzOV& facade, const std::string& matchCode)
    {
        std::unique_ptr<TZuweiserAdressen> book(facade.LoadZuweiserAdressen());
        const TZuweiserAdresse* a = book ? Zuweiser(*book, matchCode) : nullptr;
        return a ? std::make_unique<TZuweiserAdresse>(*a) : nullptr;
    }

    // Match code and town of every stored referrer, by match code.
    std::string Gespeichert()
    {
        std::unique_ptr<TZuweiserAdressen> book(a_->LoadZuweiserAdressen());
        std::vector<std::string> rows;
        for (int i = 1; i <= book->Count(); ++i)
            rows.push_back(book->GetZuweiserAdressen(i)->MatchCode + "/" +
                           book->GetZuweiserAdressen(i)->Ort);
        std::sort(rows.begin(), rows.end());
        std::string text;
        for (const std::string& r : rows)
            text += r + ";";
        return text;
    }

    // The stored row's version: it changes with every write.
    static std::string Version()
    {
        return Value("select rdb$record_version from tbSystem_ where vcKey1_ = 'ZUWEISER'");
    }

    // A's patient dialog with the referrer key; the referrer button opens
    // the referrer dialog, where `imDialog` acts. Answers the patient's
    // referrer key and match code after the button.
    std::pair<std::string, std::string> APatientDialog(
        const std::string& key, const std::function<void(TfmZuweiser&)>& imDialog,
        const std::function<void()>& vorDemKnopf = {})
    {
        TPatient patient(awEKG, a_->dmPat(), false);
        patient.EsName("Zuweiser")->vWert = Variant(key);
        std::pair<std::string, std::string> result;
        TModalRunner dialogs;
        dialogs.On<TfmPatient>([&](TfmPatient& f) {
            if (vorDemKnopf)
                vorDemKnopf();
            f.cedZuweiser->OnButtonClick();
            result = {f.edZwSur->Text(), f.cedZuweiser->Text()};
            f.bbtnCancel->click();
        });
        dialogs.On<TfmZuweiser>(imDialog);
        patient.Edit();
        EXPECT_EQ(dialogs.Pending(), 0u);
        return result;
    }

    std::unique_ptr<TZuzOV> a_, b_;
    std::string cramer_;
};

// B stores the book while A's referrer dialog is open; then A acts.
TEST_F(ZuzOVZuweiser, ReferrersOfAnotherWorkstationSurviveTheDialog)
{
    const struct {
        const char* fall;
        TBuchAenderung b;
        std::function<void(TfmZuweiser&)> a;
        std::string gespeichert;
        std::string patient;  // the match code the patient shows afterwards
        bool aSchreibt;
        bool aErfaehrt;          // A is told that its change gave way
        bool geloescht = false;  // A is told its choice is gone; the patient keeps Cramer
    } faelle[] = {
        {"A ändert nichts", [](TZuweiserAdressen& z) { Hinzu(z, "Bauer", "Berlin"); },
         [](TfmZuweiser& f) { f.BitBtn1->click(); }, "Bauer/Berlin;Cramer/Köln;", "", false, false},
        {"A wählt, ohne zu ändern", [](TZuweiserAdressen& z) { Hinzu(z, "Bauer", "Berlin"); },
         [](TfmZuweiser& f) {
             ASSERT_TRUE(f.zalAdressen->rxmdZwAdr->Locate("MatchCode", Variant("Cramer")));
             f.BitBtn2->click();
         },
         "Bauer/Berlin;Cramer/Köln;", "Cramer", false, false},
        {"A fügt hinzu", [](TZuweiserAdressen& z) { Hinzu(z, "Bauer", "Berlin"); },
         [](TfmZuweiser& f) {
             TMemoryTable& t = *f.zalAdressen->rxmdZwAdr;
             t.Append();
             t.FieldByName("MatchCode").SetAsString("Neumann");
             t.FieldByName("Ort").SetAsString("Bonn");
             f.BitBtn2->click();
         },
         "Bauer/Berlin;Cramer/Köln;Neumann/Bonn;", "Neumann", true, false},
        {"A ändert einen anderen", [](TZuweiserAdressen& z) { Hinzu(z, "Bauer", "Berlin"); },
         [](TfmZuweiser& f) {
             AendereOrt(*f.zalAdressen->rxmdZwAdr, "Cramer", "Aachen");
             f.BitBtn2->click();
         },
         "Bauer/Berlin;Cramer/Aachen;", "Cramer", true, false},
        {"A löscht einen anderen", [](TZuweiserAdressen& z) { Hinzu(z, "Bauer", "Berlin"); },
         [](TfmZuweiser& f) {
             ASSERT_TRUE(f.zalAdressen->rxmdZwAdr->Locate("MatchCode", Variant("Cramer")));
             f.zalAdressen->rxmdZwAdr->Delete();
             f.BitBtn1->click();
         },
         "Bauer/Berlin;", "", true, false},
        {"beide ändern denselben",
         [](TZuweiserAdressen& z) { Zuweiser(z, "Cramer")->Ort = "Bonn"; },
         [](TfmZuweiser& f) {
             AendereOrt(*f.zalAdressen->rxmdZwAdr, "Cramer", "Aachen");
             f.BitBtn2->click();
         },
         "Cramer/Bonn;", "Cramer", false, true},
        {"A ändert, B löscht", [](TZuweiserAdressen& z) { Entferne(z, "Cramer"); },
         [](TfmZuweiser& f) {
             AendereOrt(*f.zalAdressen->rxmdZwAdr, "Cramer", "Aachen");
             f.BitBtn2->click();
         },
         "", "Cramer", false, true, true},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        ErstesBuch();
        std::string version;
        const auto [key, matchCode] = APatientDialog(cramer_, [&](TfmZuweiser& f) {
            BSpeichert(fall.b);
            version = Version();
            fall.a(f);
        });
        EXPECT_EQ(Gespeichert(), fall.gespeichert);
        EXPECT_EQ(matchCode, fall.patient);
        const std::unique_ptr<TZuweiserAdresse> gewaehlt = Stored(*a_, fall.patient);
        EXPECT_EQ(key, fall.geloescht ? cramer_ : gewaehlt ? gewaehlt->Surrogat : "");
        EXPECT_EQ(Version() != version, fall.aSchreibt);
        ASSERT_EQ(boxes.Count(), std::size_t(fall.aErfaehrt) + fall.geloescht);
        for (std::size_t i = 0; i < boxes.Count(); ++i) {
            EXPECT_NE(boxes.Boxes()[i].Text.find("anderen Arbeitsplatz"), std::string::npos)
                << boxes.Boxes()[i].Text;
            EXPECT_NE(boxes.Boxes()[i].Text.find("Cramer"), std::string::npos)
                << boxes.Boxes()[i].Text;
        }
    }
}

// B deletes the referrer A chooses for its patient while A's dialog is
// open: A is told, and the patient keeps the referrer it had.
TEST_F(ZuzOVZuweiser, ChosenReferrerDeletedMeanwhileLeavesThePatientsReferrer)
{
    const struct {
        const char* fall;
        bool aFuegtHinzu;
        std::string gespeichert;
    } faelle[] = {
        {"A ändert nichts", false, "Cramer/Köln;"},
        {"A fügt hinzu", true, "Cramer/Köln;Neumann/Bonn;"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        ErstesBuch();
        BSpeichert([](TZuweiserAdressen& z) { Hinzu(z, "Bauer", "Berlin"); });
        const auto [key, matchCode] = APatientDialog(cramer_, [&](TfmZuweiser& f) {
            BSpeichert([](TZuweiserAdressen& z) { Entferne(z, "Bauer"); });
            TMemoryTable& t = *f.zalAdressen->rxmdZwAdr;
            if (fall.aFuegtHinzu) {
                t.Append();
                t.FieldByName("MatchCode").SetAsString("Neumann");
                t.FieldByName("Ort").SetAsString("Bonn");
                t.Post();
            }
            ASSERT_TRUE(t.Locate("MatchCode", Variant("Bauer")));
            f.BitBtn2->click();
        });
        EXPECT_EQ(key, cramer_);
        EXPECT_EQ(matchCode, "Cramer");
        EXPECT_EQ(Gespeichert(), fall.gespeichert);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().Text.find(
                      "\"Bauer\" wurde inzwischen an einem anderen Arbeitsplatz gelöscht"),
                  std::string::npos)
            << boxes.Last().Text;
    }
}

// Another workstation holds the book's row while A stores: A is asked for
// another try, and its entries stay until it gives them up.
TEST_F(ZuzOVZuweiser, HeldBookKeepsTheEntriesForAnotherTry)
{
    for (const int antwort : {IDYES, IDNO}) {
        SCOPED_TRACE(antwort == IDYES ? "noch einmal" : "aufgeben");
        ErstesBuch();
        // B's open transaction holds the row.
        TIBTransaction& halter = *b_->dmPat()->ibtaDefault;
        halter.StartTransaction();
        const auto sperre = MakeComponent<TIBSQL>();
        sperre->SetDatabase(b_->dmPat()->ibdbQuillstore);
        sperre->SetTransaction(&halter);
        sperre->SQL().SetText("update tbSystem_ set vcInhalt_ = 'B' where vcKey1_ = 'ZUWEISER'");
        sperre->ExecQuery();
        std::vector<std::string> texte;
        TMessageBoxHandlerScope antworten([&](const TMessageBoxRequest& r) {
            texte.push_back(r.Text);
            if (r.ButtonSet() != MB_YESNO)
                return IDOK;
            halter.Rollback();
            return antwort;
        });
        const auto [key, matchCode] = APatientDialog(cramer_, [](TfmZuweiser& f) {
            TMemoryTable& t = *f.zalAdressen->rxmdZwAdr;
            t.Append();
            t.FieldByName("MatchCode").SetAsString("Neumann");
            t.FieldByName("Ort").SetAsString("Bonn");
            f.BitBtn2->click();
        });
        EXPECT_FALSE(halter.InTransaction());
        ASSERT_EQ(texte.size(), 2u);
        EXPECT_NE(texte[0].find("an einem anderen Arbeitsplatz gespeichert"), std::string::npos)
            << texte[0];
        EXPECT_NE(texte[1].find("noch einmal versuchen"), std::string::npos) << texte[1];
        if (antwort == IDYES) {
            EXPECT_EQ(Gespeichert(), "Cramer/Köln;Neumann/Bonn;");
            EXPECT_EQ(matchCode, "Neumann");
            const std::unique_ptr<TZuweiserAdresse> neumann = Stored(*a_, "Neumann");
            ASSERT_NE(neumann, nullptr);
            EXPECT_EQ(key, neumann->Surrogat);
        } else {
            EXPECT_EQ(Gespeichert(), "Cramer/Köln;");
            EXPECT_EQ(matchCode, "Cramer");
            EXPECT_EQ(key, cramer_);
        }
    }
}

// B's commit whose answer is lost: the store stands when the book's stored
// form is there once connected again, and says what is known otherwise; a
// further store of the same book adds nothing twice.
TEST_F(ZuzOVZuweiser, CommitWhoseAnswerIsLostIsSettledByTheStoredBook)
{
    TStringList& verbindung = b_->dmPat()->ibdbQuillstore->Params();
    for (const TVerlorenerCommitFall& f : VerlorenerCommitFaelle("lässt sich nicht feststellen")) {
        SCOPED_TRACE(f.was);
        ErstesBuch();
        std::unique_ptr<TZuweiserAdressen> book(b_->LoadZuweiserAdressen());
        ASSERT_NE(book, nullptr);
        Hinzu(*book, "Bauer", "Berlin");
        bool ok = false;
        TraceCapture trace;
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(b_->dmPat()->ibtaSys), f, verbindung);
            ok = b_->SaveZuweiserAdressen(book.get(), true);
        }

        EXPECT_EQ(Gespeichert(), f.gespeichert ? "Bauer/Berlin;Cramer/Köln;" : "Cramer/Köln;");
        ErwarteAntwort(ok, f, boxes, trace);
        boxes.Clear();
        EXPECT_TRUE(b_->SaveZuweiserAdressen(book.get(), true));
        EXPECT_EQ(Gespeichert(), "Bauer/Berlin;Cramer/Köln;");
        EXPECT_EQ(boxes.Count(), 0u);
    }
}

// A receptionist's new referrer, loaded, added and saved with each commit
// on the way lost in turn, then with the database gone while a typed one
// takes its key, then a stored book this program cannot read: the load
// answers the book without a box or null with one box, the save true with
// the referrer stored or false with one box; never an exception, never a
// failure without a message. (Only adding a referrer while the database is
// away tells its caller by an exception that no key could be drawn.)
TEST_F(ZuzOVZuweiser, LoadAndSaveTellEveryFailureInOneBoxAndNeverThrow)
{
    TStringList& verbindung = b_->dmPat()->ibdbQuillstore->Params();
    JederCommitVerloren(
        [&](TCommitFault fehler, TDatenbank datenbank, TVerlorenerCommit::TZiel ziel) {
            ErstesBuch();
            std::unique_ptr<TZuweiserAdressen> book;
            bool ok = false;
            bool keinSchluessel = false;
            TraceCapture trace;
            {
                TVerlorenerCommit verloren(std::move(ziel), fehler, datenbank, verbindung);
                try {
                    book.reset(b_->LoadZuweiserAdressen());
                    if (book) {
                        try {
                            Hinzu(*book, "Bauer", "Berlin");
                        } catch (const EIBError&) {
                            // A load whose commit lost its answer has read the
                            // book; with the database away the new referrer's
                            // key cannot be drawn, which reaches the book's
                            // caller.
                            EXPECT_NE(datenbank, TDatenbank::Da);
                            keinSchluessel = true;
                        }
                        if (!keinSchluessel)
                            ok = b_->SaveZuweiserAdressen(book.get(), true);
                    }
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "thrown to the host: " << e.what();
                }
            }
            // Stored but not known to be, where the database is away.
            if (ok || datenbank == TDatenbank::Da || keinSchluessel)
                EXPECT_EQ(Gespeichert(), ok ? "Bauer/Berlin;Cramer/Köln;" : "Cramer/Köln;");
            if (ok || keinSchluessel)
                EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
            else
                ErwarteEineMeldung(boxes, trace, "");
            if (!b_->bAktiv())
                b_->SetbAktiv(true);
        });

    // A referrer still being typed takes its key while the book is saved:
    // with the database gone that fails with one box, and the entry stays
    // for the next save.
    ErstesBuch();
    std::unique_ptr<TZuweiserAdressen> offen(b_->LoadZuweiserAdressen());
    ASSERT_NE(offen, nullptr);
    TMemoryTable& t = *offen->rxmdZwAdr;
    t.Append();
    t.FieldByName("MatchCode").SetAsString("Bauer");
    t.FieldByName("Ort").SetAsString("Berlin");
    {
        const auto andere = NewRecordTransaction(*b_->dmPat()->ibdbQuillstore);
        TVerlorenerCommit weg(TVerlorenerCommit::Von(andere.get()), TCommitFault::LostAfterCommit,
                              TDatenbank::Weg, verbindung);
        andere->StartTransaction();
        EXPECT_THROW(andere->Commit(), EIBCommitUnknown);
        bool ok = true;
        EXPECT_NO_THROW(ok = b_->SaveZuweiserAdressen(offen.get(), false));
        EXPECT_FALSE(ok);
        EXPECT_EQ(boxes.Count(), 1u);
    }
    boxes.Clear();
    EXPECT_TRUE(b_->SaveZuweiserAdressen(offen.get(), false));
    EXPECT_EQ(Gespeichert(), "Bauer/Berlin;Cramer/Köln;");
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;

    // A stored book this program cannot read whole: one box and no book.
    TMemoryStream neuere;
    neuere.WriteInt32(2);
    neuere.WriteInt32(0);
    b_->SetSysParBlob("ZUWEISER", "*", "*", "*", "*", &neuere);
    boxes.Clear();
    const std::unique_ptr<TZuweiserAdressen> book(b_->LoadZuweiserAdressen());
    EXPECT_EQ(book, nullptr);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().Text.find("nicht verarbeitet"), std::string::npos) << boxes.Last().Text;
}

// A host stores a telephone number longer than the dialog's field: it
// stays whole when a workstation stores a change from its dialog, and when
// another store is merged onto a book holding it.
TEST_F(ZuzOVZuweiser, HostTextLongerThanTheDialogsFieldStaysWhole)
{
    const std::string telefon = "+49 (0)228 1234567-8901";
    BSpeichert([&](TZuweiserAdressen& book) { Zuweiser(book, "Cramer")->Telefon = telefon; });
    EXPECT_EQ(Stored(*a_, "Cramer")->Telefon, telefon);

    // B holds the book while A adds a referrer in its dialog; then B adds one.
    std::unique_ptr<TZuweiserAdressen> bBook(b_->LoadZuweiserAdressen());
    ASSERT_NE(bBook, nullptr);
    APatientDialog(cramer_, [](TfmZuweiser& f) {
        TMemoryTable& t = *f.zalAdressen->rxmdZwAdr;
        t.Append();
        t.FieldByName("MatchCode").SetAsString("Neumann");
        t.FieldByName("Ort").SetAsString("Bonn");
        f.BitBtn2->click();
    });
    EXPECT_EQ(Gespeichert(), "Cramer/Köln;Neumann/Bonn;");
    EXPECT_EQ(Stored(*a_, "Cramer")->Telefon, telefon);

    Hinzu(*bBook, "Bauer", "Berlin");
    ASSERT_TRUE(b_->SaveZuweiserAdressen(bBook.get(), true));
    EXPECT_EQ(Gespeichert(), "Bauer/Berlin;Cramer/Köln;Neumann/Bonn;");
    EXPECT_EQ(Stored(*a_, "Cramer")->Telefon, telefon);
    EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
}

// A host stores a practice name of 70 characters and a telephone number of
// 25 (answered 1): the referrer dialog shows both whole. One character of
// the name changed is refused at the post with both fields named by their
// labels, and the dialog stays open with the row as typed. Given up, the
// book keeps the host's texts whole; shortened, it stores what was shown.
TEST_F(ZuzOVZuweiser, HostTextLongerThanTheDialogTakesIsShownWholeAndToldAtThePost)
{
    const std::string praxis =
        "Gemeinschaftspraxis für Innere Medizin und Kardiologie Dr. med. Schulz";
    const std::string telefon = "+49 (0)228 1234567-890123";
    ASSERT_EQ(Utf8Length(praxis), 70u);
    BSpeichert([&](TZuweiserAdressen& book) {
        Zuweiser(book, "Cramer")->Praxis1 = praxis;
        Zuweiser(book, "Cramer")->Telefon = telefon;
    });
    const auto edit = [](TfmZuweiser& f, const char* feld) -> TDBEdit& {
        for (TDBEdit* e : f.FormularEdits)
            if (e->DataField() == feld)
                return *e;
        throw std::logic_error(feld);
    };
    const std::string geaendert = "g" + praxis.substr(1);
    for (const bool kuerzen : {false, true}) {
        SCOPED_TRACE(kuerzen ? "shortened" : "given up");
        boxes.Clear();
        APatientDialog(cramer_, [&](TfmZuweiser& f) {
            f.pcZuweiser->setCurrentWidget(f.tsFormular);
            TDBEdit& name = edit(f, "Praxis1");
            TDBEdit& nummer = edit(f, "Telefon");
            EXPECT_EQ(name.text().toStdString(), praxis);
            EXPECT_EQ(nummer.text().toStdString(), telefon);
            name.setSelection(0, 1);
            TypeText(&name, "g");
            f.BitBtn2->click();
            EXPECT_EQ(f.ModalResult(), mrNone);
            EXPECT_EQ(boxes.Count(), 1u);
            // The telephone, left as it came, is not held to the field's limit.
            EXPECT_EQ(boxes.Last().Text,
                      "Der Text im Feld „Praxisname 1“ ist zu lang: höchstens 60 Zeichen.");
            TMemoryTable& t = *f.zalAdressen->rxmdZwAdr;
            EXPECT_EQ(t.State(), TMemTableState::Edit);
            EXPECT_EQ(name.text().toStdString(), geaendert);
            if (kuerzen) {
                name.selectAll();
                TypeText(&name, QString::fromStdString(Utf8Left(geaendert, 60)));
                nummer.selectAll();
                TypeText(&nummer, QString::fromStdString(telefon.substr(0, 20)));
            } else {
                t.Cancel();
            }
            f.BitBtn2->click();
            EXPECT_EQ(f.ModalResult(), mrOk);
        });
        const std::unique_ptr<TZuweiserAdresse> cramer = Stored(*a_, "Cramer");
        EXPECT_EQ(cramer->Praxis1, kuerzen ? Utf8Left(geaendert, 60) : praxis);
        EXPECT_EQ(cramer->Telefon, kuerzen ? telefon.substr(0, 20) : telefon);
        EXPECT_EQ(boxes.Count(), 1u) << boxes.Last().Text;
    }
}

// A host entry with texts longer than the dialog takes: changing only its
// town is stored, by "Zuweiser auswählen" as by "Kein Zuweiser" (Escape),
// and the texts left as shown stay whole.
TEST_F(ZuzOVZuweiser, EntryWithLongerHostTextsTakesAChangeOfAnotherField)
{
    const std::string praxis =
        "Gemeinschaftspraxis für Innere Medizin und Kardiologie Dr. med. Schulz";
    const std::string telefon = "+49 (0)228 1234567-890123";
    BSpeichert([&](TZuweiserAdressen& book) {
        Zuweiser(book, "Cramer")->Praxis1 = praxis;
        Zuweiser(book, "Cramer")->Telefon = telefon;
    });
    for (const char* knopf : {"BitBtn2", "BitBtn1"}) {
        SCOPED_TRACE(knopf);
        const std::string ort = std::string("Bonn ") + knopf;
        boxes.Clear();
        APatientDialog(cramer_, [&](TfmZuweiser& f) {
            f.pcZuweiser->setCurrentWidget(f.tsFormular);
            TDBEdit* stadt = nullptr;
            for (TDBEdit* e : f.FormularEdits)
                if (e->DataField() == "Ort")
                    stadt = e;
            ASSERT_NE(stadt, nullptr);
            stadt->selectAll();
            TypeText(stadt, QString::fromStdString(ort));
            if (std::string(knopf) == "BitBtn2")
                f.BitBtn2->click();
            else
                PressKey(&f, Qt::Key_Escape);
            EXPECT_NE(f.ModalResult(), mrNone);
        });
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        const std::unique_ptr<TZuweiserAdresse> cramer = Stored(*a_, "Cramer");
        EXPECT_EQ(cramer->Ort, ort);
        EXPECT_EQ(cramer->Praxis1, praxis);
        EXPECT_EQ(cramer->Telefon, telefon);
    }
}

// B stores after A's patient dialog was filled: A's referrer dialog shows
// the book as stored when it opens.
TEST_F(ZuzOVZuweiser, ReferrerDialogShowsTheBookAsStoredWhenItOpens)
{
    std::string version;
    const auto [key, matchCode] = APatientDialog(
        cramer_,
        [](TfmZuweiser& f) {
            ASSERT_TRUE(f.zalAdressen->rxmdZwAdr->Locate("MatchCode", Variant("Bauer")));
            f.BitBtn2->click();
        },
        [&] {
            BSpeichert([](TZuweiserAdressen& z) { Hinzu(z, "Bauer", "Berlin"); });
            version = Version();
        });
    EXPECT_EQ(matchCode, "Bauer");
    EXPECT_EQ(key, Stored(*a_, "Bauer")->Surrogat);
    EXPECT_EQ(Gespeichert(), "Bauer/Berlin;Cramer/Köln;");
    EXPECT_EQ(Version(), version);
    EXPECT_EQ(boxes.Count(), 0u);
}

// A town outside Windows-1252 is refused where it is typed: the dialog
// stays open with it, and neither the patient nor the stored book changes.
TEST_F(ZuzOVZuweiser, ReferrerTheBookCannotHoldKeepsTheDialogOpenAndChangesNothing)
{
    const std::string version = Version();
    const auto [key, matchCode] = APatientDialog(cramer_, [&](TfmZuweiser& f) {
        TMemoryTable& t = *f.zalAdressen->rxmdZwAdr;
        t.Append();
        t.FieldByName("MatchCode").SetAsString("Nowak");
        t.FieldByName("Ort").SetAsString("Łódź");
        f.BitBtn2->click();
        EXPECT_EQ(f.ModalResult(), mrNone);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().Text.find("\"Ł\""), std::string::npos) << boxes.Last().Text;
        EXPECT_NE(boxes.Last().Text.find("Ort"), std::string::npos) << boxes.Last().Text;
        EXPECT_EQ(t.State(), TMemTableState::Insert);
        EXPECT_EQ(t.FieldByName("Ort").AsString(), "Łódź");
        // The user gives up the entry and keeps the patient's referrer.
        t.Cancel();
        ASSERT_TRUE(t.Locate("Surrogat", Variant(cramer_)));
        f.BitBtn2->click();
    });
    EXPECT_EQ(key, cramer_);
    EXPECT_EQ(matchCode, "Cramer");
    EXPECT_EQ(Gespeichert(), "Cramer/Köln;");
    EXPECT_EQ(Version(), version);
    EXPECT_EQ(boxes.Count(), 1u);
}

}  // namespace
