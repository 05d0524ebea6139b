// A load profile in its editor frame, and the frame's free tables.
#include <memory>

#include <gtest/gtest.h>

#include "BlobHelpers.h"
#include "controls/myspin.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "support/SettingsFixture.h"
#include "training/LastProfilBindung.h"
#include "training/edcLastprofil.h"
#include "training/edfrLP.h"

namespace {

// Drives the exchange between a load profile's stored values and the controls of its editor frame,
// without showing a window. Each test starts with the profile bound to a fresh frame, puts values
// or table blobs into the profile, fills the frame, works the controls and reads them back. The
// recurring rule is that reading alters a stored plan or form only when the user's choice differs
// from what was shown, so values the frame cannot display survive. Reading therefore depends on
// the fill before it. The last tests cover loading damaged tables and the switch for the general
// page.
class LastProfilEditTest : public SettingsFixture {
protected:
    // The members below are built before this body runs, so both sides exist when they are linked.
    // With true the treadmill auto-stop checkbox is linked as well; with false that value gets no
    // control.
    LastProfilEditTest() { LastProfilBinden(p_, *frame_, true); }
    // Fills the frame, lets change run, reads it back.
    void Fuellen() { p_.EditFelderFuellen(); }
    bool Lesen() { return p_.EditFelderLesen(); }
    Variant& Wert(const char* name) { return p_.EsName(name)->vWert; }

    // Held by pointer so that a test can destroy the frame while the profile lives on. Otherwise
    // p_, declared later, is destroyed first, so both orders of teardown occur.
    std::unique_ptr<TfrLastprofil> frame_ = std::make_unique<TfrLastprofil>();
    TLastProfil p_;
    TMessageBoxRecorder boxes_;
};

TEST_F(LastProfilEditTest, BindingMakesEachTheOthersAndGoesWithEither)
{
    EXPECT_EQ(frame_->LastProfil, &p_);
    EXPECT_EQ(p_.frLastprofil, frame_.get());
    EXPECT_EQ(p_.EsName("Kuerzel")->ctrlEdit, frame_->edBezeichnung);
    EXPECT_EQ(p_.EsName("LaktatLBAutoStop")->ctrlEdit, frame_->cbxLBAutoStop);
    {
        TLastProfil other;
        // A second profile takes over the same frame. When it dies at the end of the block the
        // frame must point to no profile at all: p_ is not put back in its place.
        LastProfilBinden(other, *frame_, false);
        EXPECT_EQ(other.EsName("LaktatLBAutoStop")->ctrlEdit, nullptr);
    }
    EXPECT_EQ(frame_->LastProfil, nullptr);
    // With the frame gone, p_ may keep neither the frame nor one of its controls, since those
    // pointers would dangle.
    frame_.reset();
    EXPECT_EQ(p_.frLastprofil, nullptr);
    EXPECT_EQ(p_.EsName("Kuerzel")->ctrlEdit, nullptr);
}

TEST_F(LastProfilEditTest, UnboundProfileChangesNothingAndReadsFalse)
{
    TLastProfil frei;
    // A form no button stands for: filling a bound profile would replace it by BFSTUFE, so finding
    // it unchanged shows that the fill did nothing.
    frei.EsName("Belastungsform")->vWert = Variant("XYZ");
    frei.EditFelderFuellen();
    EXPECT_EQ(frei.EsName("Belastungsform")->vWert, Variant("XYZ"));
    EXPECT_FALSE(frei.EditFelderLesen());
}

TEST_F(LastProfilEditTest, PlainValuesTravelThroughTheLinkedControls)
{
    Wert("Kuerzel") = Variant("Stufe 25");
    Wert("MaxLast") = Variant(int32_t(300));
    Wert("AGHFAktiv") = Variant(true);
    Wert("LBStufeGeschwindigkeit") = Variant(2.5);
    Fuellen();
    EXPECT_EQ(frame_->edBezeichnung->Text(), "Stufe 25");
    EXPECT_EQ(frame_->csedMaxLast->Value(), 300);
    EXPECT_TRUE(frame_->cbxAGHF->Checked());
    frame_->csedMaxLast->SetValue(350);
    frame_->fsedLBStufeV->SetFloatValue(3.1);
    EXPECT_TRUE(Lesen());
    EXPECT_EQ(Wert("MaxLast").AsInteger(), 350);
    EXPECT_DOUBLE_EQ(Wert("LBStufeGeschwindigkeit").AsDouble(), 3.1);
}

TEST_F(LastProfilEditTest, LoadFormsAndErgospirometry)
{
    struct Fall {
        const char* form;
        TRadioButton* TfrLastprofil::*button;
        bool spiro, enabled;
        // The value in the profile after filling, before reading. For "unbekannt" the fill puts
        // BFSTUFE there, and an unchanged read puts "unbekannt" back.
        const char* back;
        const char* gelesen;  // read back left as shown: as stored
    } faelle[] = {
        {"BFRAMPE", &TfrLastprofil::rbtnRampe, false, true, "BFRAMPE", "BFRAMPE"},
        {"BFSTUFE_SPIRO", &TfrLastprofil::rbtnStufe, true, true, "BFSTUFE_SPIRO", "BFSTUFE_SPIRO"},
        {"BFRAMPE_SPIRO", &TfrLastprofil::rbtnRampe, true, true, "BFRAMPE_SPIRO", "BFRAMPE_SPIRO"},
        {"BFFREI", &TfrLastprofil::rbtnFRFrei, false, false, "BFFREI", "BFFREI"},
        {"unbekannt", &TfrLastprofil::rbtnStufe, false, true, "BFSTUFE", "unbekannt"},
    };
    // The unknown form has to stay the last case, because the steps after the loop start from its
    // frame state and its stored value.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.form);
        Wert("Belastungsform") = Variant(f.form);
        // Set against the expected result for the plain forms, so that a false afterwards can only
        // come from the fill.
        p_.bErgospirometrie = true;
        Fuellen();
        EXPECT_TRUE((frame_.get()->*f.button)->Checked());
        EXPECT_EQ(frame_->cbxErgospirometrie->Checked(), f.spiro);
        EXPECT_EQ(frame_->cbxErgospirometrie->isEnabled(), f.enabled);
        if (std::string(f.form) != "BFFREI") {
            EXPECT_EQ(p_.bErgospirometrie, f.spiro);
        }
        EXPECT_EQ(VarToStr(Wert("Belastungsform")), f.back);
        Lesen();
        EXPECT_EQ(VarToStr(Wert("Belastungsform")), f.gelesen);
    }
    // Changed and changed back, the choice is as shown and the stored form
    // stays; another form chosen is read.
    frame_->rbtnRampe->SetChecked(true);
    frame_->rbtnStufe->SetChecked(true);
    frame_->cbxErgospirometrie->SetChecked(true);
    frame_->cbxErgospirometrie->SetChecked(false);
    Lesen();
    EXPECT_EQ(VarToStr(Wert("Belastungsform")), "unbekannt");
    frame_->cbxErgospirometrie->SetChecked(true);
    frame_->cbxErgospirometrie->SetChecked(false);
    frame_->rbtnRampe->SetChecked(true);
    Lesen();
    EXPECT_EQ(VarToStr(Wert("Belastungsform")), "BFRAMPE");
    // Ergospirometry with the free form chosen reads as the ramp form.
    frame_->rbtnFRFrei->SetChecked(true);
    frame_->cbxErgospirometrie->SetChecked(true);
    Lesen();
    EXPECT_EQ(VarToStr(Wert("Belastungsform")), "BFRAMPE_SPIRO");
    EXPECT_TRUE(p_.bErgospirometrie);
}

TEST_F(LastProfilEditTest, BloodPressurePlans)
{
    Wert("BDIntervallLast") = Variant(int32_t(-1));
    Wert("BDIntervallErholung") = Variant(int32_t(-1));
    Fuellen();
    EXPECT_TRUE(frame_->rbtnBDLLSEnde->Checked());
    EXPECT_TRUE(frame_->rbtnEBDMin->Checked());
    Lesen();
    EXPECT_EQ(Wert("BDIntervallLast").AsInteger(), -1);

    // A positive value is an interval in minutes and goes into the spin control, here 5.
    Wert("BDIntervallLast") = Variant(int32_t(5));
    Wert("BDIntervallErholung") = Variant(int32_t(-2));
    Fuellen();
    EXPECT_TRUE(frame_->rbtnLBDMin->Checked());
    EXPECT_EQ(frame_->csedLBDMin->Value(), 5);
    // Free times in recovery are withdrawn: the frame shows none instead;
    // left as shown, the stored value stays, chosen again it reads as none.
    EXPECT_TRUE(frame_->rbtnKeineEBD->Checked());
    EXPECT_TRUE(frame_->rbtnEBDFrei->isHidden());
    Lesen();
    EXPECT_EQ(Wert("BDIntervallLast").AsInteger(), 5);
    EXPECT_EQ(Wert("BDIntervallErholung").AsInteger(), -2);
    // One more than the present value is a change whatever the control holds. It makes the
    // recovery plan count as edited, so -2 gives way to the "none" shown, stored as 0.
    frame_->csedEBDMin->SetValue(frame_->csedEBDMin->Value() + 1);
    Lesen();
    EXPECT_EQ(Wert("BDIntervallErholung").AsInteger(), 0);
}

TEST_F(LastProfilEditTest, LactatePlans)
{
    // Both load plans are set at once: the step-end choice wins and the stored 4 minutes are not
    // shown.
    Wert("LaktatLaststufe") = Variant(true);
    Wert("LaktatLastRampe") = Variant(true);
    Wert("LaktatRampeMinute") = Variant(int32_t(4));
    Fuellen();
    EXPECT_TRUE(frame_->rbtnLEndeLaktat->Checked());
    EXPECT_EQ(frame_->csedLLaktatMin->Value(), 0);
    // Left as shown, the plan stays as stored; changed, it is read as shown.
    Lesen();
    EXPECT_TRUE(Wert("LaktatLastRampe").AsBool());
    EXPECT_EQ(Wert("LaktatRampeMinute").AsInteger(), 4);
    // The edit makes the whole plan be read as shown: step end stays, the ramp flag is cleared and
    // the minutes become 0, not the 2 typed, as the minute choice is not the checked one.
    frame_->csedLLaktatMin->SetValue(2);
    Lesen();
    EXPECT_TRUE(Wert("LaktatLaststufe").AsBool());
    EXPECT_FALSE(Wert("LaktatLastRampe").AsBool());
    EXPECT_EQ(Wert("LaktatRampeMinute").AsInteger(), 0);

    // No lactate under load: the recovery choice is left alone, and reading
    // gives none in recovery.
    frame_->rbtnErholungLaktat->SetChecked(true);
    // Differs from the 3 stored below, so a 7 still there after the fill proves the control was
    // not written.
    frame_->csedELaktatMin->SetValue(7);
    Wert("LaktatLaststufe") = Variant(false);
    Wert("LaktatLastRampe") = Variant(false);
    Wert("LaktatErholung") = Variant(true);
    Wert("LaktatErholungMinute") = Variant(int32_t(3));
    Fuellen();
    EXPECT_TRUE(frame_->rbtnLKeinLaktat->Checked());
    EXPECT_TRUE(frame_->rbtnEKeinLaktat->Checked());
    EXPECT_EQ(frame_->csedELaktatMin->Value(), 7);
    Lesen();
    EXPECT_TRUE(Wert("LaktatErholung").AsBool());
    EXPECT_EQ(Wert("LaktatErholungMinute").AsInteger(), 3);
    frame_->csedELaktatMin->SetValue(5);
    Lesen();
    EXPECT_FALSE(Wert("LaktatErholung").AsBool());
    EXPECT_EQ(Wert("LaktatErholungMinute").AsInteger(), 0);

    Wert("Belastungsform") = Variant("BFRAMPE");
    Wert("LaktatLastRampe") = Variant(true);
    // Text that is no number shows as 0 minutes, yet the minute choice is still checked. With
    // lactate under load, the recovery plan is now filled too.
    Wert("LaktatRampeMinute") = Variant("x");
    Wert("LaktatErholung") = Variant(true);
    Wert("LaktatErholungMinute") = Variant(int32_t(3));
    Fuellen();
    EXPECT_TRUE(frame_->rbtnLLaktatMin->Checked());
    EXPECT_EQ(frame_->csedLLaktatMin->Value(), 0);
    EXPECT_TRUE(frame_->rbtnErholungLaktat->Checked());
    EXPECT_EQ(frame_->csedELaktatMin->Value(), 3);
}

TEST_F(LastProfilEditTest, ErgometerKindTreadmillProtocolAndRecoveryKinds)
{
    // A kind that is no number falls back to the bicycle.
    Wert("Typ") = Variant("kein");
    Wert("LBProtokoll") = Variant(int32_t(4));
    Wert("LBE2Typ") = Variant(true);
    Wert("E1Typ") = Variant(true);
    Fuellen();
    EXPECT_TRUE(frame_->rbFahrradErgo->Checked());
    EXPECT_TRUE(frame_->rbLBEllestad->Checked());
    EXPECT_TRUE(frame_->rbLBE2Rel->Checked());
    EXPECT_TRUE(frame_->rbtnE1Relativ->Checked());
    EXPECT_EQ(frame_->pcLP->ActivePage(), frame_->tsAllgemein);
    frame_->rbLaufbandErgo->SetChecked(true);
    frame_->rbLBBalke->SetChecked(true);
    Lesen();
    EXPECT_EQ(Wert("Typ").AsInteger(), 2);
    EXPECT_EQ(Wert("LBProtokoll").AsInteger(), 5);
    EXPECT_TRUE(Wert("LBE2Typ").AsBool());

    // No button stands for protocol 9, so the fill must also uncheck Balke, left from before; with
    // none checked, reading keeps the 9.
    Wert("LBProtokoll") = Variant(int32_t(9));
    Fuellen();
    EXPECT_FALSE(frame_->rbLBBalke->Checked());
    Lesen();
    EXPECT_EQ(Wert("LBProtokoll").AsInteger(), 9);
}

TEST_F(LastProfilEditTest, FreeTablesAreCleanedWhenWritten)
{
    // A blob is a row count followed by the rows, here four integers each with the step number
    // first. The all-zero step 1 is dropped on writing and step 2 becomes step 1.
    SetBlob(p_, "FRLastFrei", Int32s({2, 1, 0, 0, 0, 2, 10, 50, 120}));
    // Rows of number and time: 5, -1, 5, 3. Loading keeps all four; writing drops the unset -1 and
    // the second 5, sorts and renumbers, leaving 1:3 and 2:5.
    SetBlob(p_, "BDLFrei", Int32s({4, 1, 5, 2, -1, 3, 5, 4, 3}));
    SetBlob(p_, "BDEFrei", "");
    Fuellen();
    EXPECT_EQ(frame_->rxmdFRFreiLast->RecordCount(), 2);
    EXPECT_EQ(frame_->rxmdFreiLBD->RecordCount(), 4);
    EXPECT_EQ(frame_->rxmdFreiEBD->RecordCount(), 0);
    Lesen();
    EXPECT_EQ(BlobBytes(p_, "FRLastFrei"), Int32s({1, 1, 10, 50, 120}));
    EXPECT_EQ(BlobBytes(p_, "BDLFrei"), Int32s({2, 1, 3, 2, 5}));
    // An empty table is written as a count of 0, not as the empty blob it was loaded from.
    EXPECT_EQ(BlobBytes(p_, "BDEFrei"), Int32s({0}));
}

TEST_F(LastProfilEditTest, LoadingRunsNoNewRowRuleAndDamagedCountsLoadNothing)
{
    int regeln = 0;
    // Counts calls of the new-row rule. Loading must suspend it, or it would act on stored rows,
    // and must put it back afterwards.
    frame_->rxmdFRFreiLast->AfterInsert = [&](TMemoryTable&) { ++regeln; };
    SetBlob(p_, "FRLastFrei", Int32s({2, 7, 1, 2, 3, 4, 5, 6, 7}));
    frame_->FRFreiLastAusStream(&Blob(p_, "FRLastFrei"));
    EXPECT_EQ(regeln, 0);
    EXPECT_TRUE(frame_->rxmdFRFreiLast->AfterInsert);
    frame_->rxmdFRFreiLast->First();
    // The rows are stored as 7 and then 4; the table orders them by step number and keeps the
    // numbers as loaded.
    EXPECT_EQ(frame_->rxmdFRFreiLastStufenNr->AsInteger(), 4);

    // Three rows announced with data for one, a negative count, and two bytes, too short for a
    // count.
    for (const std::string& blob :
         {Int32s({3, 1, 2}), Int32s({-1, 1, 2}), std::string("\1\2", 2)}) {
        SetBlob(p_, "BDLFrei", blob);
        frame_->FreiLBDAusStream(&Blob(p_, "BDLFrei"));
        EXPECT_EQ(frame_->rxmdFreiLBD->RecordCount(), 0);
    }
    // Without a stream the table keeps the two rows loaded above.
    frame_->FRFreiLastAusStream(nullptr);
    EXPECT_EQ(frame_->rxmdFRFreiLast->RecordCount(), 2);
}

TEST_F(LastProfilEditTest, GeneralPageFollowsItsSwitch)
{
    EXPECT_TRUE(frame_->tsAllgemein->TabVisible());
    frame_->SetbAllgemeinAnzeigen(false);
    EXPECT_FALSE(frame_->tsAllgemein->TabVisible());
    frame_->pcLP->SetActivePage(frame_->tsProfil);
    // With the general page hidden the fill leaves the active page alone; with it visible, filling
    // brings that page to the front.
    Fuellen();
    EXPECT_EQ(frame_->pcLP->ActivePage(), frame_->tsProfil);
}

}  // namespace
