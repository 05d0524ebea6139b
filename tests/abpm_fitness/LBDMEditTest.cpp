// The blood-pressure evaluation's findings in the findings dialog.
#include <gtest/gtest.h>

#include <functional>

#include "abpm_fitness/edcLBDM.h"
#include "abpm_fitness/edclbdmParAusw.h"
#include "db/FakeZuzOV.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfmParAusw.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "support/SettingsFixture.h"

namespace {

// Runs the findings dialog of a blood-pressure evaluation with scripted input and checks what
// reaches the record. The evaluation hangs below the examination u_, whose edbAkt is set to the
// fake facade in the constructor. Edit queues one action for each expected appearance of the
// dialog and then opens it through the evaluation; an action fills the fields and clicks a button.
// Tests compare the record's values, read through V, with those set before.
class LBDMFindings : public SettingsFixture {
protected:
    LBDMFindings()
    {
        RegisterRecordDialogs();
        u_.edbAkt = &facade_;
    }
    Variant& V(const char* name) { return ausw().EsName(name)->vWert; }
    TLBDMParAusw& ausw() { return *u_.lbdmParAusw; }
    int Edit(std::initializer_list<std::function<void(TfmParAusw&)>> actions)
    {
        // Actions are used up in order. If an error brings the dialog up again, the next one
        // serves the new appearance, so their number must match the number of appearances.
        for (const auto& action : actions)
            dialogs_.On<TfmParAusw>(action);
        return ausw().Edit();
    }

    // Declared before u_, which keeps a pointer to it: members are destroyed in reverse order, so
    // the facade outlives the examination.
    FakeZuzOV facade_;
    TLangzeitBlutdruckMessung u_{"QSPATIENT1", nullptr};
    TModalRunner dialogs_;
    TMessageBoxRecorder boxes_;
};

TDateTime March12()
{
    // A TDateTime counts days, with the time of day as the fraction, so date and time are simply
    // added.
    return EncodeDate(2016, 3, 12) + EncodeTime(14, 5, 0, 0);
}

TEST_F(LBDMFindings, CancelChangesNothing)
{
    V("BefundetDurch") = Variant("Dr. Alt");
    V("BefundetAm") = Variant(March12());
    V("Befundet") = Variant(true);
    TUntersuchung* examination = nullptr;
    std::string am;
    EXPECT_EQ(Edit({[&](TfmParAusw& f) {
                  examination = f.GetUntersuchung();
                  am = f.edBefundetAm->Text();
                  f.edBefundetDurch->SetText("Dr. Neu");
                  // On OK an empty date would be stored as 0. The date unchanged after Cancel
                  // shows that nothing was taken over.
                  f.edBefundetAm->SetText("");
                  f.bbtnCancel->click();
              }}),
              mrCancel);
    EXPECT_EQ(examination, &u_);  // found through the evaluation's examination
    EXPECT_EQ(am, "12.03.2016 14:05");
    EXPECT_EQ(VarToStr(V("BefundetDurch")), "Dr. Alt");
    EXPECT_EQ(V("BefundetAm").AsDateTime(), March12());
    EXPECT_EQ(ausw().fmParAusw, nullptr);
}

TEST_F(LBDMFindings, EmptyDateStoresZeroAndShowsEmpty)
{
    V("BefundetAm") = Variant(March12());
    EXPECT_EQ(Edit({[](TfmParAusw& f) {
                  f.edBefundetAm->SetText("");
                  f.edBefundetDurch->SetText("Dr. Weiß");
                  f.bbtnOK->click();
              }}),
              mrOk);
    EXPECT_EQ(V("BefundetAm").AsDateTime(), 0.0);
    EXPECT_EQ(VarToStr(V("BefundetDurch")), "Dr. Weiß");
    // Starts with a text the field should not show, so the empty result must really come from the
    // dialog.
    std::string am = "?";
    Edit({[&](TfmParAusw& f) {
        am = f.edBefundetAm->Text();
        f.bbtnCancel->click();
    }});
    EXPECT_EQ(am, "");
}

TEST_F(LBDMFindings, UnreadableDateShowsTheErrorAndTheDialogAgain)
{
    V("Befundet") = Variant(true);
    V("BefundetAm") = Variant(March12());
    EXPECT_EQ(Edit({[](TfmParAusw& f) {
                        // OK with an unreadable date must not end Edit: it shows one error box and
                        // lets the user correct the input.
                        f.edBefundetAm->SetText("morgen");
                        f.bbtnOK->click();
                    },
                    [](TfmParAusw& f) {
                        // The rejected text has to be still in the field when the dialog returns,
                        // so the user can mend it and need not start over.
                        EXPECT_EQ(f.edBefundetAm->Text(), "morgen");
                        f.edBefundetAm->SetText("13.03.2016 09:30");
                        f.bbtnOK->click();
                    }}),
              mrOk);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    EXPECT_EQ(V("BefundetAm").AsDateTime(), EncodeDate(2016, 3, 13) + EncodeTime(9, 30, 0, 0));
}

}  // namespace
