// The edit-and-save loop with a record in the generic record dialog, on a
// real database, answered through the modal runner.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "../RecordDBSupport.h"
#include "db/LostInsertCases.h"
#include "db/edit/RecordDialogs.h"
#include "db/edit/edfDBObject.h"
#include "db/record/statement/RecordTransaction.h"
#include "facade/VerlorenerCommit.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"

namespace {

// A record on the test table with a required name and a number, edited in
// a dialog on the generic pattern.
class TEditRecord : public TDBObject {
public:
    TEditRecord() : TDBObject(nullptr)
    {
        asTabellenname = "tbRwTest_";
        AddForeignKey(Plain("FKPatient", "vcPatSur_"));
        TEigenschaft* name = Plain("Name", "vcName_");
        name->bMussfeld = true;
        name->vWert = Variant("");
        AddEigenschaft(name);
        TEigenschaft* zahl = Plain("Zahl", "nZahl_");
        zahl->vWert = Variant(int32_t(0));
        AddEigenschaft(zahl);
        BuildQuerySQL();
    }

    int Edit() override
    {
        ++edits;
        if (answer != mrNone)
            return answer;
        return EditInRecordDialog(*this, {"TfmEditTest", {{"Name", "edName"}, {"Zahl", "edZahl"}}},
                                  dialog);
    }

    std::string Name() { return VarToStr(EsName("Name")->vWert); }
    // The next saves refused, as a database refuses a value.
    bool BeforeWrite(TIBDatabase*, TIBTransaction*) override
    {
        if (refusals > 0) {
            --refusals;
            throw Exception("Der Wert wird nicht angenommen.");
        }
        return true;
    }

    TForm* dialog = nullptr;
    int refusals = 0;
    int answer = mrNone;
    int edits = 0;
};

std::unique_ptr<TForm> MakeEditForm()
{
    auto form = std::make_unique<TfmDBOObject>();
    for (const char* name : {"edName", "edZahl"})
        (new TEdit(form->ScrollBox1->Content()))->setObjectName(name);
    return form;
}

TEdit& Field(TForm& form, const char* name)
{
    return *form.findChild<TEdit*>(name);
}

class EditAndSave : public RecordDBTest {
protected:
    EditAndSave() { RegisterRecordDialog("TfmEditTest", MakeEditForm); }

    // Queues a dialog answer: the name and number typed, then OK.
    void AnswerOk(const std::string& name, const std::string& zahl = "0")
    {
        dialogs_.On<TfmDBOObject>([=](TfmDBOObject& f) {
            Field(f, "edName").SetText(name);
            Field(f, "edZahl").SetText(zahl);
            f.bbtnOK->click();
        });
    }

    bool Run(bool readFirst = false)
    {
        return record_.EditAndSaveToDB(&Db(), nullptr, nullptr, readFirst);
    }

    std::string Stored(const char* column)
    {
        return Seen(std::string("select ") + column + " from tbRwTest_ where vcSurrogat_ = '" +
                    VarToStr(record_.ePK->vWert) + "'");
    }

    TModalRunner dialogs_;
    TEditRecord record_;
};

TEST_F(EditAndSave, OkStoresAndTheLinksGoWithTheDialog)
{
    AnswerOk("Muster", "42");
    EXPECT_TRUE(Run());
    EXPECT_FALSE(record_.bNeu);
    EXPECT_EQ(Stored("vcName_"), "Muster");
    EXPECT_EQ(Stored("nZahl_"), "42");
    EXPECT_EQ(record_.dialog, nullptr);
    EXPECT_EQ(record_.EsName("Name")->ctrlEdit, nullptr);
    EXPECT_EQ(record_.EsName("Zahl")->ctrlEdit, nullptr);
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(EditAndSave, FailingSaveShowsTheDialogAgain)
{
    record_.refusals = 1;
    AnswerOk("Abgelehnt");
    AnswerOk("Kurz");
    EXPECT_TRUE(Run());
    EXPECT_EQ(dialogs_.Shown().size(), 2u);
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(Stored("vcName_"), "Kurz");
    EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "1");
}

// The connection breaks as the save's savepoint in the caller's transaction
// is released, after the row went through: one box saying that the change
// is not stored, nothing stored, the record new again under its key from
// before; the dialog comes again with what was typed, and its OK stores the
// record once in a transaction of its own. The caller's transaction, gone
// with the connection, is not started again behind the caller's back.
TEST_F(EditAndSave, ReleaseOfTheSavepointLosingTheConnectionShowsTheDialogAgain)
{
    auto tr = NewRecordTransaction(Db());
    tr->StartTransaction();
    const std::string keyVorher = VarToStr(record_.ePK->vWert);
    auto bricht = std::make_unique<TVerbindungBricht>("release savepoint");
    AnswerOk("Freigabe", "7");
    dialogs_.On<TfmDBOObject>([&](TfmDBOObject& f) {
        bricht.reset();
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_NE(boxes_.Last().Text.find("nicht gespeichert"), std::string::npos)
            << boxes_.Last().Text;
        EXPECT_TRUE(record_.bNeu);
        EXPECT_EQ(VarToStr(record_.ePK->vWert), keyVorher);
        EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "0");
        EXPECT_EQ(Field(f, "edName").Text(), "Freigabe");
        EXPECT_EQ(Field(f, "edZahl").Text(), "7");
        f.bbtnOK->click();
    });
    EXPECT_TRUE(record_.EditAndSaveToDB(&Db(), nullptr, tr.get(), false));
    EXPECT_EQ(dialogs_.Pending(), 0u);
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_FALSE(tr->InTransaction());
    EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "1");
    EXPECT_EQ(Stored("vcName_ || '|' || nZahl_"), "Freigabe|7");
}

// The connection lost while the dialog is open takes the caller's
// transaction along: OK tells it in one box and shows the dialog again
// with every typed value; OK then stores them once, in a transaction of the
// record's own on the connection made again, and Cancel leaves without
// storing. A new record and a stored one alike.
TEST_F(EditAndSave, CallersTransactionGoneUnderTheOpenDialog)
{
    for (const bool neu : {true, false}) {
        for (const bool speichern : {true, false}) {
            SCOPED_TRACE(std::string(neu ? "new, " : "stored, ") + (speichern ? "OK" : "Cancel"));
            boxes_.Clear();
            Exec("delete from tbRwTest_");
            TEditRecord record;
            if (!neu) {
                record.EsName("Name")->vWert = Variant("Vorher");
                ASSERT_TRUE(record.SaveToDB(&Db(), nullptr, nullptr));
            }
            auto tr = NewRecordTransaction(Db());
            tr->StartTransaction();
            dialogs_.On<TfmDBOObject>([&](TfmDBOObject& f) {
                Field(f, "edName").SetText("Getippt");
                Field(f, "edZahl").SetText("42");
                TVerbindungBricht bricht("select");
                EXPECT_THROW(FirstValue(Db(), "select 1 from rdb$database"), EIBError);
                f.bbtnOK->click();
            });
            dialogs_.On<TfmDBOObject>([&](TfmDBOObject& f) {
                ASSERT_EQ(boxes_.Count(), 1u);
                EXPECT_NE(boxes_.Last().Text.find("unterbrochen"), std::string::npos);
                EXPECT_NE(boxes_.Last().Text.find("nicht gespeichert"), std::string::npos);
                EXPECT_NE(boxes_.Last().Text.find("erneut"), std::string::npos);
                EXPECT_EQ(Field(f, "edName").Text(), "Getippt");
                EXPECT_EQ(Field(f, "edZahl").Text(), "42");
                (speichern ? f.bbtnOK : f.bbtnCancel)->click();
            });
            EXPECT_EQ(record.EditAndSaveToDB(&Db(), nullptr, tr.get(), false), speichern);
            EXPECT_EQ(dialogs_.Pending(), 0u);
            EXPECT_EQ(boxes_.Count(), 1u) << boxes_.Last().Text;
            EXPECT_FALSE(tr->InTransaction());
            const std::string zeilen = Seen("select count(*) from tbRwTest_");
            const std::string zeile = Seen("select vcName_ || '|' || nZahl_ from tbRwTest_");
            if (speichern) {
                EXPECT_EQ(zeilen, "1");
                EXPECT_EQ(zeile, "Getippt|42");
            } else {
                EXPECT_EQ(zeilen, neu ? "0" : "1");
                EXPECT_EQ(zeile, neu ? "" : "Vorher|0");
            }
        }
    }
}

TEST_F(EditAndSave, CancelReadsTheStoredValuesBack)
{
    record_.EsName("Name")->vWert = Variant("Gespeichert");
    ASSERT_TRUE(record_.SaveToDB(&Db(), nullptr, nullptr));
    record_.EsName("Name")->vWert = Variant("Nur im Speicher");
    dialogs_.On<TfmDBOObject>([](TfmDBOObject& f) {
        Field(f, "edName").SetText("Getippt");
        f.bbtnCancel->click();
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(record_.Name(), "Gespeichert");
    EXPECT_EQ(Stored("vcName_"), "Gespeichert");
}

TEST_F(EditAndSave, ReadFirstShowsWhatOthersStored)
{
    record_.EsName("Name")->vWert = Variant("Alt");
    ASSERT_TRUE(record_.SaveToDB(&Db(), nullptr, nullptr));
    Exec("update tbRwTest_ set vcName_ = 'Von anderen'");
    std::string shown;
    dialogs_.On<TfmDBOObject>([&](TfmDBOObject& f) {
        shown = Field(f, "edName").Text();
        f.bbtnOK->click();
    });
    EXPECT_TRUE(Run(true));
    EXPECT_EQ(shown, "Von anderen");
}

// Read first before the first showing only: a refused save shows the
// dialog again with every typed value, also the fields the refusal was not
// about, and its OK stores them.
TEST_F(EditAndSave, ReadFirstReadsOnceAndARefusalKeepsWhatWasTyped)
{
    record_.EsName("Name")->vWert = Variant("Alt");
    ASSERT_TRUE(record_.SaveToDB(&Db(), nullptr, nullptr));
    Exec("update tbRwTest_ set vcName_ = 'Von anderen'");
    record_.refusals = 1;
    std::string shown;
    dialogs_.On<TfmDBOObject>([&](TfmDBOObject& f) {
        shown = Field(f, "edName").Text();
        Field(f, "edName").SetText("Getippt");
        Field(f, "edZahl").SetText("5");
        f.bbtnOK->click();
    });
    dialogs_.On<TfmDBOObject>([&](TfmDBOObject& f) {
        EXPECT_EQ(Field(f, "edName").Text(), "Getippt");
        EXPECT_EQ(Field(f, "edZahl").Text(), "5");
        f.bbtnOK->click();
    });
    EXPECT_TRUE(Run(true));
    EXPECT_EQ(shown, "Von anderen");
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(Stored("vcName_ || '|' || nZahl_"), "Getippt|5");
}

TEST_F(EditAndSave, YesAcceptsWithoutWriting)
{
    record_.answer = mrYes;
    EXPECT_TRUE(Run());
    EXPECT_EQ(record_.edits, 1);
    EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "0");
}

TEST_F(EditAndSave, CloseCheckKeepsTheDialogOpenWhileTheRequiredNameIsEmpty)
{
    bool stayedOpen = false;
    std::string message;
    dialogs_.On<TfmDBOObject>([&](TfmDBOObject& f) {
        f.bbtnOK->click();
        stayedOpen = f.isVisible() && f.ModalResult() == mrNone;
        message = boxes_.Count() ? boxes_.Last().Text : "";
        Field(f, "edName").SetText("Jetzt");
        f.bbtnOK->click();
    });
    EXPECT_TRUE(Run());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(message, "Das Feld [Name] darf nicht leer sein!");
    EXPECT_EQ(Stored("vcName_"), "Jetzt");
}

TEST_F(EditAndSave, UndoEmptiesANewRecordAndRefillsAStoredOne)
{
    // The name shown after typing and pressing Undo.
    const auto afterUndo = [this] {
        std::string shown;
        dialogs_.On<TfmDBOObject>([&](TfmDBOObject& f) {
            Field(f, "edName").SetText("Getippt");
            f.bbtnUndo->click();
            shown = Field(f, "edName").Text();
            f.bbtnCancel->click();
        });
        EXPECT_EQ(record_.Edit(), mrCancel);
        return shown;
    };
    EXPECT_EQ(afterUndo(), "");
    record_.EsName("Name")->vWert = Variant("Gespeichert");
    ASSERT_TRUE(record_.SaveToDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(afterUndo(), "Gespeichert");
}

// A new record whose commit answer in its own transaction is lost, on each
// path that inserts it: one box tells whether it was stored; saved again
// (the dialog's OK, or a save) it is stored once, with the number changed
// since.
TEST_F(EditAndSave, NewRecordWhoseCommitAnswerIsLostIsStoredOnceOnEachPath)
{
    std::optional<TVerlorenerCommit> verloren;
    const TLostInsertCase* fall = nullptr;
    const auto arm = [&] {
        verloren.emplace(TVerlorenerCommit::EigeneTransaktion(), fall->fehler,
                         fall->weg ? TDatenbank::KommtSpaeter : TDatenbank::Da, Db().Params());
    };
    // Each path's first save, the lost answer armed as it stores; true
    // when it was stored at once (saved again, in the dialog, when not).
    const std::pair<const char*, std::function<bool(TEditRecord&)>> pfade[] = {
        {"dialog",
         [&](TEditRecord& r) {
             dialogs_.On<TfmDBOObject>([&](TfmDBOObject& f) {
                 arm();
                 if (fall->box)
                     dialogs_.On<TfmDBOObject>([&](TfmDBOObject& wieder) {
                         EXPECT_EQ(boxes_.Count(), 1u);
                         EXPECT_EQ(Field(wieder, "edName").Text(), r.Name());
                         Field(wieder, "edZahl").SetText("7");
                         wieder.bbtnOK->click();
                     });
                 // Its row missing, told; OK once more stores it.
                 if (fall->fehlt)
                     dialogs_.On<TfmDBOObject>([&](TfmDBOObject& wieder) {
                         ASSERT_EQ(boxes_.Count(), 2u);
                         EXPECT_EQ(boxes_.Last().Text, MissingRowBox("Der Datensatz", "er", "ihn"));
                         EXPECT_EQ(Field(wieder, "edZahl").Text(), "7");
                         wieder.bbtnOK->click();
                     });
                 f.bbtnOK->click();
             });
             EXPECT_TRUE(r.EditAndSaveToDB(&Db(), nullptr, nullptr, false));
             EXPECT_EQ(dialogs_.Pending(), 0u);
             return !fall->box;
         }},
        {"SaveToDB",
         [&](TEditRecord& r) {
             arm();
             return r.SaveToDB(&Db(), nullptr, nullptr);
         }},
        {"InsertIntoDBSur",
         [&](TEditRecord& r) {
             arm();
             return !r.InsertIntoDBSur(&Db(), nullptr, nullptr).empty();
         }},
    };
    int n = 0;
    for (const auto& [was, speichern] : pfade)
        for (const TLostInsertCase& c : kLostInsertCases) {
            SCOPED_TRACE(std::string(was) + ", " + c.was);
            fall = &c;
            TEditRecord r;
            const std::string name = "Neu" + std::to_string(++n);
            r.EsName("Name")->vWert = Variant(name);
            boxes_.Clear();
            const bool sofort = speichern(r);
            verloren.reset();
            const bool dialog = std::string(was) == "dialog";
            ASSERT_EQ(boxes_.Count(), (c.box ? 1u : 0u) + (dialog && c.fehlt ? 1u : 0u))
                << boxes_.Last().Text;
            if (c.box) {
                EXPECT_EQ(boxes_.Boxes().front().Text,
                          LostInsertBox(c, Db().DatabaseName(), "Der Datensatz", "ihn"));
            }
            EXPECT_EQ(sofort, !c.box);
            if (sofort || !dialog) {
                r.EsName("Zahl")->vWert = Variant(int32_t(7));
                boxes_.Clear();
                if (c.fehlt && !dialog) {
                    EXPECT_FALSE(r.SaveToDB(&Db(), nullptr, nullptr));
                    ASSERT_EQ(boxes_.Count(), 1u);
                    EXPECT_EQ(boxes_.Last().Text, MissingRowBox("Der Datensatz", "er", "ihn"));
                    EXPECT_EQ(Seen("select count(*) from tbRwTest_ where vcName_ = '" + name + "'"),
                              "0");
                }
                EXPECT_TRUE(r.SaveToDB(&Db(), nullptr, nullptr)) << boxes_.Last().Text;
            }
            EXPECT_FALSE(r.bNeu);
            EXPECT_EQ(
                Seen("select count(*) || ' ' || max(nZahl_) from tbRwTest_ where vcName_ = '" +
                     name + "'"),
                "1 7");
            EXPECT_EQ(VarToStr(r.ePK->vWert),
                      Seen("select vcSurrogat_ from tbRwTest_ where vcName_ = '" + name + "'"));
        }
}

// A new record whose commit answer in its own transaction is lost while
// the database stays away (it is stored), then changed or deleted at
// another workstation: saved again here with a new name, it keeps the
// other's number; deleted, it is told missing and nothing is stored, and
// the save after that stores it once.
TEST_F(EditAndSave, SavedAgainAfterALostAnswerKeepsWhatAnotherWorkstationChanged)
{
    TIBDatabase& dort = OtherConnection();
    for (const bool geloescht : {false, true}) {
        SCOPED_TRACE(geloescht ? "deleted there" : "changed there");
        TEditRecord r;
        const std::string name = geloescht ? "Geloescht" : "Geaendert";
        r.EsName("Name")->vWert = Variant(name);
        r.EsName("Zahl")->vWert = Variant(int32_t(1));
        boxes_.Clear();
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::EigeneTransaktion(),
                                       TCommitFault::LostAfterCommit, TDatenbank::KommtSpaeter,
                                       Db().Params());
            EXPECT_FALSE(r.SaveToDB(&Db(), nullptr, nullptr));
        }
        ASSERT_EQ(boxes_.Count(), 1u);
        const std::string key = VarToStr(r.ePK->vWert);
        const auto zeile = [&] {
            return Seen(
                "select count(*) || ' ' || coalesce(max(vcName_), '') || ' ' || "
                "coalesce(max(nZahl_), 0) from tbRwTest_ where vcSurrogat_ = '" +
                key + "'");
        };
        ASSERT_EQ(zeile(), "1 " + name + " 1");
        ExecSql(dort, (geloescht ? "delete from tbRwTest_" : "update tbRwTest_ set nZahl_ = 9") +
                          std::string(" where vcSurrogat_ = '") + key + "'");
        r.EsName("Name")->vWert = Variant(name + "2");
        boxes_.Clear();
        if (geloescht) {
            EXPECT_FALSE(r.SaveToDB(&Db(), nullptr, nullptr));
            ASSERT_EQ(boxes_.Count(), 1u);
            EXPECT_EQ(boxes_.Last().Text, MissingRowBox("Der Datensatz", "er", "ihn"));
            EXPECT_EQ(zeile(), "0  0");
            boxes_.Clear();
        }
        EXPECT_TRUE(r.SaveToDB(&Db(), nullptr, nullptr)) << boxes_.Last().Text;
        EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
        EXPECT_EQ(zeile(), "1 " + name + "2 " + (geloescht ? "1" : "9"));
        EXPECT_EQ(VarToStr(r.ePK->vWert), key);
    }
}

}  // namespace
