// The edit-and-save loop with a record in the generic record dialog, on a
// real database, answered through the modal runner.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../RecordDBSupport.h"
#include "db/edit/RecordDialogs.h"
#include "db/edit/edfDBObject.h"
#include "db/record/RecordTransaction.h"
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
// is released, after the row went through: false with one box saying that
// the change is not stored, the record new again under its key from
// before; the transaction gone, the loop does not show the dialog again.
TEST_F(EditAndSave, ReleaseOfTheSavepointLosingTheConnectionIsTheSavesFailure)
{
    auto tr = NewRecordTransaction(Db());
    tr->StartTransaction();
    record_.answer = mrOk;
    record_.EsName("Name")->vWert = Variant("Freigabe");
    const std::string keyVorher = VarToStr(record_.ePK->vWert);
    {
        TVerbindungBricht bricht("release savepoint");
        EXPECT_FALSE(record_.EditAndSaveToDB(&Db(), nullptr, tr.get(), false));
    }
    EXPECT_EQ(record_.edits, 1);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_NE(boxes_.Last().Text.find("nicht gespeichert"), std::string::npos)
        << boxes_.Last().Text;
    EXPECT_TRUE(record_.bNeu);
    EXPECT_EQ(VarToStr(record_.ePK->vWert), keyVorher);
    EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "0");

    tr->StartTransaction();
    EXPECT_TRUE(record_.EditAndSaveToDB(&Db(), nullptr, tr.get(), false));
    tr->Commit();
    EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "1");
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

}  // namespace
