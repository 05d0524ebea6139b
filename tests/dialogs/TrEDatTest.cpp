// The training findings dialog with the training-results record: the Borg
// rating on its scale, signing, text modules, printing and undo.
#include <gtest/gtest.h>

#include <QAction>
#include <QTextCursor>

#include <functional>
#include <string>

#include "db/FakeZuzOV.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfmTrEDat.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcUntersuchung.h"
#include "support/SettingsFixture.h"
#include "training/edcUTrEDat.h"

namespace {

// The record reaches training_ and, through it, facade_ by plain pointers. Members are destroyed
// in reverse order, so both stay declared before ergebnis_ and outlive it.
class TrainingFindings : public SettingsFixture {
protected:
    TrainingFindings()
    {
        RegisterRecordDialogs();
        ergebnis_.usUntersuchung = &training_;
        training_.edbAkt = &facade_;
    }

    // Returns a reference into the record, so the tests seed a field and read the result back
    // through the same call.
    Variant& V(const char* name) { return ergebnis_.EsName(name)->vWert; }
    int Borg() { return V("Borg").AsInteger(); }
    // Queues each action for one showing of the dialog, in order, then runs it modally. An action
    // has to end with a click on OK or Cancel, and the button's modal result is what comes back.
    int Edit(std::initializer_list<std::function<void(TfmTrEDat&)>> actions)
    {
        for (const auto& action : actions)
            dialogs_.On<TfmTrEDat>(action);
        return ergebnis_.Edit();
    }
    // Has to run before Edit, because the dialog picks its scale from this flag when the stored
    // rating does not settle it.
    static void SetModifiziert(bool value)
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey("\\Software\\Kestrel\\Brisant\\Einstellungen", true);
        reg.WriteBool("BorgSkalaModifiziert", value);
    }

    FakeZuzOV facade_;
    TUntersuchung training_{"QSPATIENT1", nullptr};
    TUTrEDat ergebnis_;
    TModalRunner dialogs_;
    TMessageBoxRecorder boxes_;
};

TEST_F(TrainingFindings, BorgRatingsOnTheirScales)
{
    struct Case {
        int stored;
        bool registryModified;
        bool modShown;
        std::string text;
        int chosen;  // item chosen before OK; -2 none
        int back;
    };
    // A stored rating that fits a scale wins over the registry: 13 shows the original scale though
    // the flag is set, 105 the modified one though it is not. For 0, -1 and 112 the flag decides.
    // Item 0 of the original scale stands for 6, hence 112 comes back as 6 once that item is
    // chosen.
    const Case cases[] = {
        {13, true, false, "13 - mittlere Belastung", -2, 13},
        {105, false, true, "4 - etwas schwer", -2, 105},  // item 105 - 100
        {0, false, false, "", -2, 0},                     // left as shown: as stored
        {-1, true, true, "", -2, -1},
        {112, false, false, "", 0, 6},
        {111, false, true, "10 - maximal", 12, -1},  // the empty thirteenth item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SetModifiziert(c.registryModified);
        V("Borg") = Variant(int32_t(c.stored));
        EXPECT_EQ(Edit({[&](TfmTrEDat& f) {
                      EXPECT_EQ(!f.cbxBorgMod->isHidden(), c.modShown);
                      EXPECT_EQ(!f.cbxBorgOrg->isHidden(), !c.modShown);
                      TComboBox* shown = c.modShown ? f.cbxBorgMod : f.cbxBorgOrg;
                      EXPECT_EQ(shown->Text(), c.text);
                      if (c.chosen != -2)
                          shown->SetItemIndex(c.chosen);
                      f.bbtnOK->click();
                  }}),
                  mrOk);
        // An untouched box must not rewrite the rating: 0 stays 0 and -1 stays -1, though both
        // show the same empty text.
        EXPECT_EQ(Borg(), c.back);
    }
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(TrainingFindings, SigningFillsAnEmptyDateAndKeepsAStoredOne)
{
    // Seconds are zero because the text compared below ends at the minute.
    const TDateTime stored = EncodeDate(2016, 3, 12) + EncodeTime(14, 5, 0, 0);
    std::string am;
    Edit({[&](TfmTrEDat& f) {
        EXPECT_FALSE(f.edBefundetAm->isEnabled());
        f.cbxBefundet->SetChecked(true);
        EXPECT_TRUE(f.edBefundetAm->isEnabled());
        // Copied out, since the dialog's controls are not read after it closes.
        am = f.edBefundetAm->Text();
        EXPECT_TRUE(f.bGeaendert);
        f.bbtnCancel->click();
    }});
    EXPECT_FALSE(am.empty());
    // Cancel drops the tick and the filled date together; the record stays unsigned.
    EXPECT_FALSE(V("Befundet").AsBool());

    V("BefundetAm") = Variant(stored);
    EXPECT_EQ(Edit({[&](TfmTrEDat& f) {
                  f.cbxBefundet->SetChecked(true);
                  EXPECT_EQ(f.edBefundetAm->Text(), "12.03.2016 14:05");
                  f.bbtnOK->click();
              }}),
              mrOk);
    EXPECT_TRUE(V("Befundet").AsBool());
    EXPECT_EQ(V("BefundetAm").AsDateTime(), stored);
    // The record lets go of its dialog once it has closed.
    EXPECT_EQ(ergebnis_.fmEdit, nullptr);
}

TEST_F(TrainingFindings, TextModulesReplaceTheSelectionButACancelledPickerKeepsIt)
{
    Edit({[&](TfmTrEDat& f) {
        f.redBefund->setPlainText("alt");
        f.miTextBausteine->trigger();  // no box active yet
        EXPECT_EQ(facade_.textBausteinRequests, 0);
        // The popup handler makes this box the target of the menu; the trigger before it had none
        // and asked nothing.
        f.redContextPopup(f.redBefund);
        // The picked text goes in place of the selection, so with everything selected "neu" leaves
        // nothing of "alt".
        f.redBefund->selectAll();
        facade_.textBausteine = "";
        f.miTextBausteine->trigger();
        EXPECT_EQ(f.redBefund->toPlainText().toStdString(), "alt");
        facade_.textBausteine = "neu";
        f.miTextBausteine->trigger();
        EXPECT_EQ(f.redBefund->toPlainText().toStdString(), "neu");
        f.bbtnCancel->click();
    }});
    // The cancelled picker counts as a request, the trigger without an active box does not: two in
    // all.
    EXPECT_EQ(facade_.textBausteinRequests, 2);
}

TEST_F(TrainingFindings, PrintReadsBackAndAsksTheFacadeUndoRefillsAStoredRecord)
{
    // Undo refills the controls only for a record that counts as stored, so the new flag is
    // cleared first.
    ergebnis_.bNeu = false;
    V("BefundetDurch") = Variant("Dr. Alt");
    Edit({[&](TfmTrEDat& f) {
        f.edBefundetDurch->SetText("Dr. Neu");
        f.bbtnPrint->click();
        // Print takes the controls into the record before it asks the facade, without waiting for
        // OK.
        EXPECT_EQ(VarToStr(V("BefundetDurch")), "Dr. Neu");
        ASSERT_EQ(facade_.prints.size(), 1u);
        EXPECT_EQ(facade_.prints[0].patientKey, "QSPATIENT1");
        EXPECT_EQ(facade_.prints[0].examination, &training_);
        // The box still shows "Dr. Neu" here, so finding "Dr. Alt" after Undo proves it was filled
        // from the record.
        V("BefundetDurch") = Variant("Dr. Alt");
        f.bbtnUndo->click();
        EXPECT_EQ(f.edBefundetDurch->Text(), "Dr. Alt");
        f.bbtnCancel->click();
    }});
}

}  // namespace
