// The installation's twenty load profiles on a database, and their dialog.
#include <QTableWidget>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../records/PatientFixture.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "training/edcLastprofil.h"
#include "training/edcLastprofile.h"
#include "training/edflastprofil.h"
#include "training/edfrLP.h"

namespace {

// Reads, edits and saves the list of load profiles against a database and drives its dialog by
// queued handlers. The fixture opens the default transaction at construction, so a test can hand
// Tr() to reads and saves and make its work final with Commit(). A handler given to dialogs_
// answers one showing of the dialog, in the order queued; a second handler therefore means that
// the dialog is expected again. Slots and frames count from 0, stored numbers from 1: Profil(4)
// and lFrames[4] belong to nNummer_ 5.
class LastProfileTest : public PatientDBTest {
protected:
    LastProfileTest() { Db().DefaultTransaction()->StartTransaction(); }
    ~LastProfileTest() override
    {
        if (Db().DefaultTransaction()->InTransaction())
            Db().DefaultTransaction()->Commit();
    }
    TIBTransaction* Tr() { return Db().DefaultTransaction(); }
    // Starts the next transaction at once, so Tr() stays usable for the calls that follow a commit
    // in the same test.
    void Commit()
    {
        Tr()->Commit();
        Tr()->StartTransaction();
    }
    std::string Kuerzel(int nummer)
    {
        return Seen("select vcKuerzel_ from tbLastprofil_ where nNummer_ = " +
                    std::to_string(nummer));
    }
    std::string Zeilen() { return Seen("select count(*) from tbLastprofil_"); }

    TModalRunner dialogs_;
};

// Three extra rows probe the read: numbers 0 and 21 have no slot and are passed over, and of the
// two rows numbered 5 the one inserted later fills slot 4.
TEST_F(LastProfileTest, ReadTakesTheRowsNumberedOneToTwentyAndTheLaterOfTwo)
{
    Exec("update tbLastprofil_ set vcKuerzel_ = 'erste fünf' where nNummer_ = 5");
    Exec("insert into tbLastprofil_ (vcSurrogat_, nNummer_, vcKuerzel_) values ('N0', 0, 'null')");
    Exec("insert into tbLastprofil_ (vcSurrogat_, nNummer_, vcKuerzel_) values ('N21', 21, 'x')");
    Exec(
        "insert into tbLastprofil_ (vcSurrogat_, nNummer_, vcKuerzel_) values ('N5', 5, 'zweite fünf')");
    Commit();
    TLastProfile liste(&Dm());
    ASSERT_EQ(liste.lLastProfile.size(), 20u);
    EXPECT_EQ(VarToStr(liste.Profil(0).EsName("Kuerzel")->vWert), "Programm 1");
    EXPECT_EQ(VarToStr(liste.Profil(4).EsName("Kuerzel")->vWert), "zweite fünf");
    EXPECT_EQ(VarToStr(liste.Profil(4).ePK->vWert), "N5");
    EXPECT_FALSE(liste.Profil(19).bNeu);
    EXPECT_FALSE(liste.bNeu);
    // The casts pick the overload, since a bare nullptr would fit both pointer types.
    EXPECT_FALSE(liste.DeleteFromDB(&Db(), static_cast<TDataSetList*>(nullptr), Tr()));
    EXPECT_FALSE(liste.DeleteFromDB(&Db(), static_cast<TIBCustomDataSet*>(nullptr), Tr()));
    EXPECT_EQ(Zeilen(), "23");
    EXPECT_EQ(boxes_.Count(), 0u);
}

// Deleting numbers 19 and 20 leaves slots 18 and 19 without a row. The first save inserts them; a
// second list, read after the commit, finds all twenty and must add none.
TEST_F(LastProfileTest, SlotsWithoutARowAreSavedUnderTheirNumberOnce)
{
    Exec("delete from tbLastprofil_ where nNummer_ > 18");
    Commit();
    TLastProfile liste(&Dm());
    EXPECT_TRUE(liste.Profil(19).bNeu);
    EXPECT_EQ(liste.Profil(19).EsName("Nummer")->vWert.AsInteger(), 20);
    ASSERT_TRUE(liste.SaveToDB(&Db(), nullptr, Tr()));
    Commit();
    EXPECT_EQ(Zeilen(), "20");
    TLastProfile wieder(&Dm());
    ASSERT_TRUE(wieder.SaveToDB(&Db(), nullptr, Tr()));
    Commit();
    EXPECT_EQ(Zeilen(), "20");
    EXPECT_EQ(Seen("select count(distinct nNummer_) from tbLastprofil_"), "20");
}

// Profiles 1 and 2 new, profile 3's row held by another workstation at the
// first OK: nothing of the list stays, and no profile takes itself for
// stored; the next OK stores all twenty once, as typed.
TEST_F(LastProfileTest, AListRefusedHalfWayIsStoredWholeByTheNextOk)
{
    // Slots 0 and 1 have to be inserted, ahead of the update of slot 2 that will be refused, so
    // the refusal comes when part of the list is already written.
    Exec("delete from tbLastprofil_ where nNummer_ <= 2");
    Commit();
    TLastProfile liste(&Dm());
    const std::string dritter = VarToStr(liste.Profil(2).ePK->vWert);
    Holder andere(OtherConnection());
    andere.Run("update tbLastprofil_ set vcKuerzel_ = 'andere' where nNummer_ = 3");
    dialogs_.On<TfmLastProfile>([](TfmLastProfile& d) {
        for (int i : {0, 1, 2})
            d.lFrames[i]->edBezeichnung->SetText("neu " + std::to_string(i + 1));
        d.bbtnOK->click();
    });
    // Answers the same EditAndSaveToDB call: the refused save shows the dialog again, with the
    // typed names still in the frames.
    dialogs_.On<TfmLastProfile>([&](TfmLastProfile& d) {
        EXPECT_EQ(d.lFrames[0]->edBezeichnung->Text(), "neu 1");
        // The inserts of these two went back with the refused save, so they have to be inserts
        // again at the next OK.
        for (int i : {0, 1})
            EXPECT_TRUE(liste.Profil(i).bNeu) << i;
        EXPECT_EQ(VarToStr(liste.Profil(2).ePK->vWert), dritter);
        // The other's hold on row 3 has to go before the click, or the second save would meet it
        // as well.
        andere.Rollback();
        d.bbtnOK->click();
    });
    EXPECT_TRUE(liste.EditAndSaveToDB(&Db(), nullptr, Tr(), 20, 1));
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_NE(boxes_.Last().Text.find("an einem anderen Arbeitsplatz"), std::string::npos)
        << boxes_.Last().Text;
    Commit();
    EXPECT_EQ(Zeilen(), "20");
    for (int nummer : {1, 2, 3})
        EXPECT_EQ(Kuerzel(nummer), "neu " + std::to_string(nummer));
    EXPECT_EQ(Seen("select count(distinct nNummer_) from tbLastprofil_"), "20");
}

// Each profile of the list keeps its image of its row, as one read alone
// does: what another workstation stored meanwhile stays at an OK without a
// change, and a profile both changed is told.
TEST_F(LastProfileTest, AnotherWorkstationsChangesStayOrAreTold)
{
    TLastProfile liste(&Dm());
    // Ends the transaction in which the list was read, so the other workstation's change falls
    // after the list's image of its rows.
    Commit();
    Holder andere(OtherConnection());
    andere.Run(
        "update tbLastprofil_ set vcKuerzel_ = 'andere ' || nNummer_ where nNummer_ in (5, 6)");
    andere.Commit();
    dialogs_.On<TfmLastProfile>([](TfmLastProfile& d) { d.bbtnOK->click(); });
    EXPECT_TRUE(liste.EditAndSaveToDB(&Db(), nullptr, Tr(), 20, 1));
    Commit();
    EXPECT_EQ(boxes_.Count(), 0u);
    // The list was read before this name was stored, so an OK that wrote unchanged fields too
    // would have put the old name back.
    EXPECT_EQ(Kuerzel(5), "andere 5");

    Holder noch(OtherConnection());
    noch.Run("update tbLastprofil_ set vcKuerzel_ = 'wieder andere' where nNummer_ = 6");
    noch.Commit();
    // Frame 5 is number 6, the row just changed by the other; typing here makes it a conflict
    // between two changes.
    dialogs_.On<TfmLastProfile>([](TfmLastProfile& d) {
        d.lFrames[5]->edBezeichnung->SetText("meins");
        d.bbtnOK->click();
    });
    // The conflict brings the dialog back instead of storing, and Cancel then makes the call
    // return false.
    dialogs_.On<TfmLastProfile>([](TfmLastProfile& d) { d.bbtnCancel->click(); });
    EXPECT_FALSE(liste.EditAndSaveToDB(&Db(), nullptr, Tr(), 20, 1));
    Commit();
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_NE(boxes_.Last().Text.find("„wieder andere“"), std::string::npos) << boxes_.Last().Text;
    EXPECT_EQ(Kuerzel(6), "wieder andere");
    EXPECT_EQ(Kuerzel(5), "andere 5");
}

// The preselection counts from 1, the selected index from 0. Counts of 0, -2 and 25 lie outside 1
// to 20 and give all twenty entries. With a count of 5, a preselection of 7 has no entry and falls
// back to index 0, while 5 is the last valid one and gives index 4.
TEST_F(LastProfileTest, DialogOffersTheCountWithItsPreselectionAndNamesTheEntries)
{
    TLastProfile liste(&Dm());
    struct Fall {
        int count, preselected, entries, selected;
    } faelle[] = {{0, 1, 20, 0}, {-2, 3, 20, 2}, {25, 20, 20, 19}, {5, 7, 5, 0}, {5, 5, 5, 4}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.count);
        dialogs_.On<TfmLastProfile>([&](TfmLastProfile& d) {
            EXPECT_EQ(d.cbxLP->count(), f.entries);
            EXPECT_EQ(d.cbxLP->ItemIndex(), f.selected);
            EXPECT_EQ(d.pcLastProfil->ActivePageIndex(), f.selected);
            EXPECT_TRUE(d.pcLastProfil->ActivePage()->Highlighted());
            EXPECT_FALSE(d.tsLP[0]->TabVisible());
            d.bbtnCancel->click();
        });
        EXPECT_FALSE(liste.EditAndSaveToDB(&Db(), nullptr, Tr(), f.count, f.preselected));
    }
    EXPECT_EQ(TfmLastProfile::Eintrag(1, "Programm 1"), "P 01: Programm 1");
    EXPECT_EQ(TfmLastProfile::Eintrag(12, ""), "P 12: ");
}

TEST_F(LastProfileTest, CancelReadsTheProfilesAgain)
{
    TLastProfile liste(&Dm());
    dialogs_.On<TfmLastProfile>([](TfmLastProfile& d) {
        d.lFrames[1]->edBezeichnung->SetText("geändert");
        d.bbtnCancel->click();
    });
    EXPECT_FALSE(liste.EditAndSaveToDB(&Db(), nullptr, Tr(), 20, 2));
    EXPECT_EQ(VarToStr(liste.Profil(1).EsName("Kuerzel")->vWert), "Programm 2");
    EXPECT_EQ(Kuerzel(2), "Programm 2");
}

TEST_F(LastProfileTest, RefusedReadBackKeepsTheDialogOpenUntilCorrected)
{
    TLastProfile liste(&Dm());
    liste.Profil(2).EsName("Kuerzel")->bMussfeld = true;
    dialogs_.On<TfmLastProfile>([](TfmLastProfile& d) {
        d.lFrames[2]->edBezeichnung->SetText("");
        d.lFrames[0]->edBezeichnung->SetText("Stufe 10 W");
        d.bbtnOK->click();
    });
    // Corrects frame 2 alone; frame 0 keeps the text typed before the refused OK, which the check
    // of number 1 below relies on.
    dialogs_.On<TfmLastProfile>([](TfmLastProfile& d) {
        d.lFrames[2]->edBezeichnung->SetText("Rampe");
        d.bbtnOK->click();
    });
    EXPECT_TRUE(liste.EditAndSaveToDB(&Db(), nullptr, Tr(), 20, 1));
    EXPECT_EQ(boxes_.Count(), 1u);
    Commit();
    EXPECT_EQ(Kuerzel(1), "Stufe 10 W");
    EXPECT_EQ(Kuerzel(3), "Rampe");
}

// "Übernehmen" stores while the dialog stays open. Without a transaction in ibtaLP the click
// leaves the table as it was; with one the change is saved and committed, and a transaction is
// running again afterwards.
TEST_F(LastProfileTest, ApplySavesAndCommitsOnlyWithATransaction)
{
    TLastProfile liste(&Dm());
    dialogs_.On<TfmLastProfile>([&](TfmLastProfile& d) {
        d.lFrames[3]->edBezeichnung->SetText("neu vier");
        d.ibtaLP = nullptr;
        d.bbtnUebernehmen->click();
        EXPECT_EQ(Kuerzel(4), "Programm 4");
        d.ibtaLP = Tr();
        d.bbtnUebernehmen->click();
        EXPECT_EQ(Kuerzel(4), "neu vier");
        EXPECT_TRUE(Tr()->InTransaction());
        EXPECT_EQ(d.cbxLP->itemText(3).toStdString(), "P 04: neu vier");
        d.bbtnCancel->click();
    });
    // False in spite of the stored change: the result tells how the dialog was closed, not whether
    // "Übernehmen" had saved.
    EXPECT_FALSE(liste.EditAndSaveToDB(&Db(), nullptr, Tr(), 20, 4));
}

TEST_F(LastProfileTest, TwentyFramesAreEditedWithTheirRulesAndStored)
{
    TLastProfile liste(&Dm());
    dialogs_.On<TfmLastProfile>([](TfmLastProfile& d) {
        ASSERT_EQ(d.lFrames.size(), 20u);
        TfrLastprofil& lb = *d.lFrames[4];
        lb.rbLaufbandErgo->click();
        lb.rbLBEllestad->click();
        EXPECT_TRUE(lb.tsLBProfil->TabVisible());
        EXPECT_FALSE(lb.tsProfil->TabVisible());
        EXPECT_FALSE(lb.sgLBBelastung->item(6, 0)->text().isEmpty());
        EXPECT_TRUE(lb.sgLBBelastung->item(7, 0)->text().isEmpty());
        TfrLastprofil& rampe = *d.lFrames[1];
        rampe.rbFahrradErgo->click();
        // Has to come before the ramp to show the rule: choosing the ramp takes this choice back
        // and checks rbtnKeineLBD, which is stored as the interval 0 below.
        rampe.rbtnBDLLSEnde->click();
        rampe.rbtnRampe->click();
        EXPECT_TRUE(rampe.rbtnKeineLBD->Checked());
        rampe.rbtnLLaktatMin->click();
        rampe.csedLLaktatMin->SetValue(3);
        EXPECT_FALSE(d.lFrames[0]->rbtnRampe->Checked());
        d.bbtnOK->click();
    });
    EXPECT_TRUE(liste.EditAndSaveToDB(&Db(), nullptr, Tr(), 20, 1));
    Commit();
    EXPECT_EQ(Seen("select nTyp_ || ' ' || nLBProtokoll_ from tbLastprofil_ where nNummer_ = 5"),
              "2 4");
    EXPECT_EQ(
        Seen("select vcBelastungsform_ || ' ' || nBDIntervallLast_ || ' ' || nLaktatRampeMinute_ "
             "from tbLastprofil_ where nNummer_ = 2"),
        "BFRAMPE 0 3");
}

// Undo drops text that has not been read back into the profiles yet; the profile still holds
// "Programm 1", which returns to the frame.
TEST_F(LastProfileTest, UndoRestoresTheFramesFromTheProfiles)
{
    TLastProfile liste(&Dm());
    dialogs_.On<TfmLastProfile>([](TfmLastProfile& d) {
        d.lFrames[0]->edBezeichnung->SetText("weg");
        d.bbtnUndo->click();
        EXPECT_EQ(d.lFrames[0]->edBezeichnung->Text(), "Programm 1");
        d.bbtnCancel->click();
    });
    liste.Edit();
}

}  // namespace
