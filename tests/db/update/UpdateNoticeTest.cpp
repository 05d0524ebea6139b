/*
 * Checks the notice that appears when a structural step is due while another connection is open.
 * The setup makes one step due and keeps a second connection attached; the dialog runner then
 * answers the notice through a handler or, without one, closes it by its frame. Each test compares
 * the return value, the result state and the done-mark of the step.
 */
#include <memory>

#include "UpdateFixture.h"
#include "controls/MLCBRB.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/update/edfmDBAkt.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ui/ModalRunner.h"
#include "support/db/TempDatabase.h"

namespace {

constexpr const char* kStep = "Version 1.8 Reha2";  // a step without probe

class UpdateNoticeTest : public UpdateFixture {
protected:
    void SetUp() override
    {
        UseDatabase(TStart::NewDatabase);
        // The new database has every mark, so this leaves exactly one step to do.
        Unmark(kStep);
        other = testdb::NewEmbeddedConnection(owner.get(), path);
        other->Open();
    }
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
    // Freed through its owner; the tests only close it, at the moment they want the other program
    // to be gone.
    TIBDatabase* other = nullptr;
    TModalRunner dialogs;
};

TEST_F(UpdateNoticeTest, YesAfterTheOthersEndedRunsTheStep)
{
    dialogs.On<TfmDBAkt>([&](TfmDBAkt& f) {
        // The update is already selected when the notice opens, so the handler only has to
        // confirm.
        EXPECT_TRUE(f.mrbAkt->isChecked());
        // Closed inside the dialog, before the confirmation, because the step can run only once
        // the others have ended.
        other->Close();
        f.Panel1Click();
    });
    auto update = NewUpdate();
    EXPECT_TRUE(update->UpdateDurchfuehren(nullptr));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Caption, "Datenbankaktualisierung");
    EXPECT_EQ(dialogs.Shown()[0].Result, mrYes);
    EXPECT_EQ(update->Ergebnis(), TUpdateErgebnis::Fertig);
    EXPECT_TRUE(Marked(kStep));
}

struct TChoice {
    const char* name;
    // A pointer to a member, so one test body can select a different button for each case.
    TMultiRadioButton* TfmDBAkt::*button;  // null: closed by the window frame
    TUpdateErgebnis ergebnis;
};

class UpdateNoticeChoiceTest : public UpdateNoticeTest,
                               public ::testing::WithParamInterface<TChoice> {};

TEST_P(UpdateNoticeChoiceTest, EndsTheRunWithoutTheStep)
{
    const TChoice choice = GetParam();
    // Without a handler the runner closes the dialog by its frame, which must have the same result
    // as choosing to end.
    if (choice.button)
        dialogs.On<TfmDBAkt>([&](TfmDBAkt& f) {
            (f.*choice.button)->setChecked(true);
            f.Panel1Click();
        });
    auto update = NewUpdate();
    EXPECT_FALSE(update->UpdateDurchfuehren(nullptr));
    EXPECT_EQ(update->Ergebnis(), choice.ergebnis);
    // All three choices give exit code 0, so only the result state tells going on without the
    // update from ending.
    EXPECT_EQ(update->ExitCode(), 0);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    other->Close();
    EXPECT_FALSE(Marked(kStep));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, UpdateNoticeChoiceTest,
    ::testing::Values(TChoice{"No", &TfmDBAkt::mrbKeineAkt, TUpdateErgebnis::OhneUpdate},
                      TChoice{"End", &TfmDBAkt::mrbEnde, TUpdateErgebnis::Abbruch},
                      TChoice{"Frame", nullptr, TUpdateErgebnis::Abbruch}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateNoticeTest, PrivilegedConnectionThatFailsShowsNoNoticeAndStopsBeforeTheStep)
{
    auto update = NewUpdate();
    // No database exists under this name, so the module's own connection fails. The other
    // connection is still open, which shows that the failure comes before the check for attached
    // programs.
    update->ibdbMDUpdate->SetDatabaseName(path + ".missing");
    EXPECT_FALSE(update->UpdateDurchfuehren(nullptr));
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(update->Ergebnis(), TUpdateErgebnis::Fehler);
}

}  // namespace
