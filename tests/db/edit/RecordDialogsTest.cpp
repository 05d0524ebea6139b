// The registry of record dialogs and the checks of a record's bindings.
#include <gtest/gtest.h>

#include <memory>

#include "../TestRecords.h"
#include "db/edit/RecordDialogs.h"
#include "db/edit/edfDBObject.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "support/SettingsFixture.h"

namespace {

// Builds the form that the binding tests use. Lookups go by the object name "lbName", so the
// caption "x" serves only as a value to recognise the label by.
std::unique_ptr<TForm> FormWithALabel()
{
    auto form = std::make_unique<TfmDBOObject>();
    (new TLabel("x", form->ScrollBox1->Content()))->setObjectName("lbName");
    return form;
}

class RecordDialogs : public SettingsFixture {
protected:
    RecordDialogs()
    {
        RegisterRecordDialog("TfmMitLabel", FormWithALabel);
        // Registered, but a plain TForm and no TfmDBOObject: creation gets past the name lookup
        // and must still raise.
        RegisterRecordDialog("TfmOhneDatensatz", [] { return std::make_unique<TForm>(); });
    }
    TSmallRecord record_;
    TForm* dialog_ = nullptr;
    TMessageBoxRecorder boxes_;
    TModalRunner dialogs_;
};

TEST_F(RecordDialogs, CreatingAnUnknownOrUnfitDialogRaises)
{
    EXPECT_FALSE(RecordDialogRegistered("TfmGibtEsNicht"));
    EXPECT_THROW(CreateRecordDialog("TfmGibtEsNicht", &record_), ERecordDialogError);
    EXPECT_THROW(CreateRecordDialog("TfmOhneDatensatz", &record_), ERecordDialogError);
    // An unknown dialog name raises through the edit call too, and the caller's form pointer stays
    // null.
    EXPECT_THROW(EditInRecordDialog(record_, {"TfmGibtEsNicht", {}}, dialog_), ERecordDialogError);
    EXPECT_EQ(dialog_, nullptr);

    std::unique_ptr<TForm> form = CreateRecordDialog("TfmMitLabel", &record_);
    EXPECT_EQ(dynamic_cast<TfmDBOObject&>(*form).dbObjekt, &record_);
}

TEST_F(RecordDialogs, ControlsAreFoundByNameAndClass)
{
    std::unique_ptr<TForm> form = CreateRecordDialog("TfmMitLabel", &record_);
    EXPECT_EQ(DialogControl<TLabel>(*form, "lbName").Caption(), "x");
    // Caught by hand because the text counts too: it must name the control, the form's class and
    // the class asked for.
    try {
        DialogControl<TEdit>(*form, "lbName");
        FAIL();
    } catch (const ERecordDialogError& e) {
        EXPECT_EQ(e.Message(), "Das Steuerelement lbName von TfmDBOObject ist kein TEdit");
    }
    EXPECT_THROW(FindDialogControl(*form, "edFehlt"), ERecordDialogError);
}

TEST_F(RecordDialogs, AMissingControlIsShownAndTheEditEndsClean)
{
    // "Name" finds its label, "Wert" finds nothing. Unlike an unknown dialog, this raises nothing
    // to the caller: one message box, mrNone, no form shown, and the property that had a control
    // is left without a ctrlEdit.
    const int result = EditInRecordDialog(
        record_, {"TfmMitLabel", {{"Name", "lbName"}, {"Wert", "edFehlt"}}}, dialog_);
    EXPECT_EQ(result, mrNone);
    EXPECT_TRUE(dialogs_.Shown().empty());
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text, "Der Dialog TfmDBOObject hat kein Steuerelement edFehlt");
    EXPECT_EQ(record_.EsName("Name")->ctrlEdit, nullptr);
    EXPECT_EQ(dialog_, nullptr);
}

TEST_F(RecordDialogs, ShownOnceWithoutReadingBack)
{
    record_.EsName("Name")->vWert = Variant("bleibt");
    // Stands in for the user: changes the bound label, then presses OK. Reading back would
    // therefore turn "bleibt" into "anders".
    dialogs_.On<TfmDBOObject>([](TfmDBOObject& f) {
        f.findChild<TLabel*>("lbName")->SetCaption("anders");
        f.bbtnOK->click();
    });
    TRecordDialogEdit once{"TfmMitLabel", {{"Name", "lbName"}}};
    // With this off, mrOk still comes back but the record keeps its value.
    once.readBack = false;
    bool prepared = false;
    once.prepare = [&](TForm&) { prepared = true; };
    EXPECT_EQ(EditInRecordDialog(record_, once, dialog_), mrOk);
    EXPECT_TRUE(prepared);
    EXPECT_EQ(VarToStr(record_.EsName("Name")->vWert), "bleibt");
}

}  // namespace
