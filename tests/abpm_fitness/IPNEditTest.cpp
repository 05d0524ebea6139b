// The fitness-test results' findings in the findings dialog.
#include <gtest/gtest.h>

#include <functional>

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "db/FakeZuzOV.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfmParAusw.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "support/SettingsFixture.h"

namespace {

// Runs the findings dialog of a fitness test's results with no user present. Edit queues a lambda
// for the next TfmParAusw and then calls the record's own Edit; the lambda types into the fields
// and clicks a button, whose modal result comes back. The tests set record values through V
// beforehand and look at them again once the dialog has closed.
class IPNFindings : public SettingsFixture {
protected:
    IPNFindings() { RegisterRecordDialogs(); }
    Variant& V(const char* name) { return t_.ipnParAusw->EsName(name)->vWert; }
    int Edit(std::function<void(TfmParAusw&)> action)
    {
        dialogs_.On<TfmParAusw>(action);
        return t_.ipnParAusw->Edit();
    }

    TIPNTest t_{"QSPATIENT1", nullptr};
    TModalRunner dialogs_;
    TMessageBoxRecorder boxes_;
};

TEST_F(IPNFindings, CancelReadsNothingBack)
{
    V("BefundetDurch") = Variant("Dr. Alt");
    TUntersuchung* examination = nullptr;
    EXPECT_EQ(Edit([&](TfmParAusw& f) {
                  examination = f.GetUntersuchung();
                  f.edBefundetDurch->SetText("Dr. Neu");
                  // This text can't be read as a date, so taking it over would bring an error box.
                  // The box count of 0 below shows that Cancel doesn't even parse it.
                  f.edBefundetAm->SetText("kein Datum");
                  f.bbtnCancel->click();
              }),
              mrCancel);
    EXPECT_EQ(examination, &t_);
    EXPECT_EQ(VarToStr(V("BefundetDurch")), "Dr. Alt");
    EXPECT_EQ(boxes_.Count(), 0u);
    EXPECT_EQ(t_.ipnParAusw->fmParAusw, nullptr);
}

TEST_F(IPNFindings, EmptyDateStoresZeroAndShowsEmpty)
{
    V("BefundetAm") = Variant(EncodeDate(2016, 3, 12) + EncodeTime(14, 5, 0, 0));
    std::string am;
    EXPECT_EQ(Edit([&](TfmParAusw& f) {
                  am = f.edBefundetAm->Text();
                  f.edBefundetAm->SetText("");
                  f.bbtnOK->click();
              }),
              mrOk);
    EXPECT_EQ(am, "12.03.2016 14:05");
    EXPECT_EQ(V("BefundetAm").AsDateTime(), 0.0);
    // The second opening reads the stored 0.0 back: it has to appear as an empty field, not as a
    // date.
    Edit([&](TfmParAusw& f) {
        am = f.edBefundetAm->Text();
        f.bbtnCancel->click();
    });
    EXPECT_EQ(am, "");
}

}  // namespace
