// The training-parameter buttons of the patient dialog and the patient frame.
#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

#include "dialogs/DialogRegistry.h"
#include "dialogs/edfPatient.h"
#include "dialogs/edfrPatient.h"
#include "platform/sys/Registry.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "records/PatientFixture.h"
#include "training/edcpattrkdat.h"
#include "training/edfPatTrKDatNeu.h"

namespace {

// Clicks the parameter button in a modal patient dialog and in an embedded frame, and checks what
// becomes of the prescription. In the dialog tests, handlers queued in dialogs_ answer each dialog
// by its type, so they must be queued before Edit() runs. The frame tests put lambdas into the
// facade instead and read the order of saves and edits from its events.
class PatientParameter : public PatientDBTest {
protected:
    PatientParameter() { RegisterRecordDialogs(); }
    // The parameter button of the frame on a patient bound in frame mode.
    void FrameParameter(TPatient& p)
    {
        IPatientFrame* frame = nullptr;
        // A failed assertion here leaves only this helper; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(p.EditFrameAnzeigen(frame, &host_, 0, 0));
        p.FrameEditAndSaveToDB(&Db(), static_cast<TIBCustomDataSet*>(nullptr), nullptr, false);
        dynamic_cast<TfrPatient&>(frame->Widget()).bbtnParameter->click();
    }

    QWidget host_;
    TModalRunner dialogs_;
};

TEST_F(PatientParameter, DialogShowsANewPatientsPrescriptionWithoutStoringIt)
{
    auto p = NewPatient(awReha);
    p->nDlgLeft = 100;
    p->nDlgTop = 50;
    // Runs inside Edit() below; its click on the parameter button opens the prescription dialog,
    // which the second handler answers before the cancel click follows.
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        f.edName->SetText("Neu");
        f.bbtnParameter->click();
        f.bbtnCancel->click();
    });
    dialogs_.On<TfmPatTrKDatNeu>([](TfmPatTrKDatNeu& e) {
        EXPECT_TRUE(e.bbtnOK->isVisibleTo(&e));
        // The prescription dialog opens where the patient's nDlgLeft and nDlgTop put it.
        EXPECT_EQ(e.pos(), QPoint(100, 50));
        e.csePSSTPHF->SetValue(123);
        e.bbtnOK->click();
    });
    p->Edit();
    // The typed name reaches the record although the patient dialog was cancelled.
    EXPECT_EQ(VarToStr(p->EsName("Name")->vWert), "Neu");
    EXPECT_EQ(PatTrKDatVon(*p)->EsName("HFMax")->vWert.AsInteger(), 123);
    EXPECT_EQ(Seen("select count(*) from tbPatTrKDat_"), "0");
}

TEST_F(PatientParameter, DialogSavesAStoredPatientsPrescription)
{
    auto p = Read(Stored(awReha), awReha);
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        f.bbtnParameter->click();
        f.bbtnCancel->click();
    });
    dialogs_.On<TfmPatTrKDatNeu>([](TfmPatTrKDatNeu& e) {
        e.csePSSTPHF->SetValue(125);
        e.bbtnOK->click();
    });
    p->Edit();
    // The prescription's own OK has written the row, and cancelling the patient dialog afterwards
    // does not take it back.
    EXPECT_EQ(Seen("select nHFMax_ from tbPatTrKDat_"), "125");
    EXPECT_EQ(Seen("select vcSpeicherArt_ from tbPatTrKDat_"), "Test");
}

TEST_F(PatientParameter, FrameStoresThePatientThenEditsAndStoresThePrescription)
{
    auto p = NewPatient(awReha);
    TPatTrKDat* r = PatTrKDatVon(*p);
    p->nDlgLeft = 30;
    facade_->edit = [&](TDBObject* record) {
        EXPECT_EQ(record, r);
        EXPECT_EQ(r->nDlgLeft, 30);
        return 1;
    };
    FrameParameter(*p);
    EXPECT_EQ(facade_->events, (std::vector<std::string>{"SaveToDB TPatient", "Edit TPatTrKDat",
                                                         "SaveToDB TPatTrKDat"}));

    // Emptied so that the second click's events stand alone: an edit answering 2 instead of 1
    // still follows the patient's save, but no prescription save comes after it.
    facade_->events.clear();
    facade_->edit = [](TDBObject*) { return 2; };
    FrameParameter(*p);
    EXPECT_EQ(facade_->events, (std::vector<std::string>{"SaveToDB TPatient", "Edit TPatTrKDat"}));
}

TEST_F(PatientParameter, FrameInConditionalStoringModeHidesTheSaveButtonAndStoresNothing)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kTrainingskenndatenKey, true);
    reg.WriteBool("TKBedingtesSpeichernAktiv", true);
    auto p = NewPatient(awReha);
    TPatTrKDat* r = PatTrKDatVon(*p);
    r->EsName("SpeicherArt")->vWert = Variant("HL7");
    facade_->edit = [&](TDBObject*) {
        EXPECT_TRUE(r->bBedingtesSpeichern);
        EXPECT_FALSE(r->bSpeichernAnzeigen);
        return 1;
    };
    FrameParameter(*p);
    // The edit answers 1, as in the storing case above, yet no save of the prescription follows.
    EXPECT_EQ(facade_->events, (std::vector<std::string>{"SaveToDB TPatient", "Edit TPatTrKDat"}));
    // Hidden only for the edit: the flag is true again once the click returns.
    EXPECT_TRUE(r->bSpeichernAnzeigen);
}

TEST_F(PatientParameter, FrameStopsWhenThePatientCannotBeReadBackOrStored)
{
    auto p = NewPatient(awReha);
    IPatientFrame* frame = nullptr;
    ASSERT_TRUE(p->EditFrameAnzeigen(frame, &host_, 0, 0));
    p->FrameEditAndSaveToDB(&Db(), static_cast<TIBCustomDataSet*>(nullptr), nullptr, false);
    auto& f = dynamic_cast<TfrPatient&>(frame->Widget());
    // With index 0 the fields are rejected with one box, before anything reaches the facade.
    f.cbxGeschlecht->SetItemIndex(0);
    f.bbtnParameter->click();
    EXPECT_TRUE(facade_->events.empty());
    EXPECT_EQ(boxes_.Count(), 1u);

    f.cbxGeschlecht->SetItemIndex(2);
    // The attempted save is still noted in the events, but its false result keeps the edit from
    // opening.
    facade_->saveToDB = [](TDBObject*) { return false; };
    f.bbtnParameter->click();
    EXPECT_EQ(facade_->events, std::vector<std::string>{"SaveToDB TPatient"});
}

}  // namespace
