// The load-profile frame keeping its controls consistent, its treadmill
// grids, the free tables' new-row and move rules and their text files.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QTableWidget>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <thread>
#include <cstring>

#include <memory>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/ui/DecimalSeparator.h"
#include "controls/ZuzOVNavigator.h"
#include "controls/extdbgrid.h"
#include "controls/myspin.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/files/UncopiedSaves.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/sys/System.h"
#include "platform/ui/FileDialog.h"
#include "support/StretchOf.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "support/FileSizeLimit.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/PrivateRamFs.h"
#include "support/SaveSteps.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"
#include "training/FreiDateien.h"
#include "training/FreiTabellen.h"
#include "training/LastProfilBindung.h"
#include "training/edcLastprofil.h"
#include "training/edfrLP.h"

namespace {

class LastProfilFrameTest : public SettingsFixture {
protected:
    LastProfilFrameTest() { LastProfilBinden(p_, *f_, true); }

    bool An(const char* name) { return Widget(name)->isEnabled(); }
    QWidget* Widget(const char* name)
    {
        QWidget* w = f_->findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::string Zelle(QTableWidget* g, int row, int col)
    {
        return g->item(row, col)->text().toStdString();
    }
    // Steps 1..n loaded as from a blob: step i rises for i seconds to 10 * i.
    static void Stufen(TMemoryTable& t, int n)
    {
        TNeueZeilenPause laden(t);
        TabelleLeeren(t, n);
        for (int i = 1; i <= n; ++i)
            ZeileAnhaengen(t, {i, i, 10 * i, 60});
    }
    // The table's rows as "nr:a/b/c" in order.
    static std::string Zeilen(TMemoryTable& t)
    {
        std::string s;
        JedeZeile(t, [&] {
            s += s.empty() ? "" : " ";
            for (int i = 0; i < t.FieldCount(); ++i)
                s += (i == 0 ? "" : i == 1 ? ":" : "/") + std::to_string(t.Fields(i).AsInteger());
        });
        return s;
    }
    static void Schreiben(const std::string& datei, const std::string& text)
    {
        WriteFileAtomic(datei, text);
    }
    // Rows 1:5 and 2:10 imported into the free load-step table from a
    // file in ordner.
    void ZweiZeilenLaden(const std::string& ordner)
    {
        Schreiben(ordner + "/zwei.LBD", "1,5\r\n2,10\r\n");
        f_->FreiLBDImport(ordner + "/zwei.LBD");
    }
    // An export of neu over the file holding alt cut off after its mark,
    // what the file kept from before damaged: this workstation's copy of
    // alt, its path; the file's bytes into abgebrochen.
    static std::string ExportAbgebrochen(const std::string& datei, const std::string& alt,
                                         const std::string& neu, std::string& abgebrochen)
    {
        Schreiben(datei, alt);
        const TKeptCopy gesichert(datei, alt, ContentHash(alt), StretchOf(neu));
        EXPECT_FALSE(gesichert.Path().empty());
        TSaveSteps schritte(alt, neu);
        schritte.TakeMark(gesichert.Mark());
        abgebrochen = schritte.Marked(false);
        abgebrochen[schritte.mark.kept->offset + 10] ^= 1;
        Schreiben(datei, abgebrochen);
        return gesichert.Path();
    }

    std::unique_ptr<TfrLastprofil> f_ = std::make_unique<TfrLastprofil>();
    TLastProfil p_;
    TMessageBoxRecorder boxes_;
};

TEST_F(LastProfilFrameTest, BicycleLoadFormsDecideWhatIsOffered)
{
    struct Fall {
        TRadioButton* TfrLastprofil::*form;
        bool anfang, stufe, rampe, erholung, frei, bdEnde, laktatEnde, laktatMin;
    } faelle[] = {
        {&TfrLastprofil::rbtnStufe, true, true, false, true, false, true, true, false},
        {&TfrLastprofil::rbtnRampe, true, false, true, true, false, false, false, true},
        {&TfrLastprofil::rbtnFRFrei, false, false, false, false, true, true, false, false},
    };
    f_->rbFahrradErgo->click();
    for (const Fall& c : faelle) {
        (f_.get()->*c.form)->click();
        SCOPED_TRACE((f_.get()->*c.form)->text().toStdString());
        EXPECT_EQ(f_->gbAnfangslast->isEnabled(), c.anfang);
        EXPECT_EQ(An("lbAFM"), c.anfang);
        EXPECT_EQ(f_->csedStufenhoehe->isEnabled(), c.stufe);
        EXPECT_EQ(An("lbStufeProzent"), c.stufe);
        EXPECT_EQ(f_->csedRampensteigung->isEnabled(), c.rampe);
        EXPECT_EQ(f_->gbMaxLast->isEnabled(), c.anfang);
        EXPECT_EQ(f_->tsErholung->TabVisible(), c.erholung);
        EXPECT_EQ(f_->tsLaktatMessung->TabVisible(), c.erholung);
        EXPECT_EQ(f_->tsFRFreiBelastung->TabVisible(), c.frei);
        EXPECT_EQ(f_->acImportFRFreiLast->isEnabled(), c.frei);
        EXPECT_EQ(f_->acExportFRFreiLast->isEnabled(), c.frei);
        EXPECT_EQ(f_->rbtnBDLLSEnde->isEnabled(), c.bdEnde);
        EXPECT_EQ(f_->rbtnLEndeLaktat->isEnabled(), c.laktatEnde);
        EXPECT_EQ(f_->rbtnLLaktatMin->isEnabled(), c.laktatMin);
        EXPECT_EQ(An("lbLLakatMin"), c.laktatMin);
        for (QWidget* w :
             {static_cast<QWidget*>(f_->gbBDErholung), static_cast<QWidget*>(f_->rbtnKeineEBD),
              static_cast<QWidget*>(f_->rbtnLKeinLaktat),
              static_cast<QWidget*>(f_->rbtnErholungLaktat),
              static_cast<QWidget*>(f_->rbtnLaktatAuto), static_cast<QWidget*>(f_->cbxLBAutoStop)})
            EXPECT_EQ(w->isEnabled(), !c.frei) << w->objectName().toStdString();
        EXPECT_TRUE(f_->tsProfil->TabVisible());
        EXPECT_FALSE(f_->tsLBProfil->TabVisible());
        EXPECT_FALSE(f_->gbLBAutoStop->isVisibleTo(f_->tsLaktatMessung));
    }
    // A treadmill after the free form offers lactate and recovery again.
    f_->rbLaufbandErgo->click();
    EXPECT_TRUE(f_->rbtnLKeinLaktat->isEnabled());
    EXPECT_TRUE(f_->rbtnEKeinLaktat->isEnabled());
    EXPECT_TRUE(f_->cbxLBAutoStop->isEnabled());
    EXPECT_TRUE(f_->gbBDErholung->isEnabled());
    for (TTabSheet* t :
         {f_->tsLBProfil, f_->tsAlarmgrenzen, f_->tsBlutdruckMessung, f_->tsLaktatMessung})
        EXPECT_TRUE(t->TabVisible());
    for (TTabSheet* t :
         {f_->tsProfil, f_->tsErholung, f_->tsFRFreiBelastung, f_->tsLBFreiBelastung})
        EXPECT_FALSE(t->TabVisible());
    EXPECT_TRUE(f_->gbLBAutoStop->isVisibleTo(f_->tsLaktatMessung));
    f_->rbLBFrei->click();
    EXPECT_TRUE(f_->tsLBFreiBelastung->TabVisible());
    EXPECT_TRUE(f_->tsLBFreiErholung->TabVisible());
    EXPECT_FALSE(f_->sgLBBelastung->isVisibleTo(f_->tsLBProfil));
    EXPECT_TRUE(f_->lbLBFreiErholung->isVisibleTo(f_->tsLBProfil));
    f_->rbLBE1Rel->click();
    EXPECT_FALSE(f_->fsedLBE1VAbs->isEnabled());
    EXPECT_FALSE(An("lbLBE1MAbs"));
    EXPECT_TRUE(f_->sedLBE1MRel->isEnabled());
    // Back to the bicycle's step form: also enabled again.
    f_->rbtnFRFrei->click();
    f_->rbFahrradErgo->click();
    f_->rbtnStufe->click();
    EXPECT_TRUE(f_->rbtnLaktatManuell->isEnabled());
    EXPECT_TRUE(f_->rbtnErholungLaktat->isEnabled());

    // The fitness test leaves at most the general page.
    f_->rbtnLBDFrei->click();
    f_->rbIPNTest->click();
    for (int i = 0; i < f_->pcLP->PageCount(); ++i)
        EXPECT_EQ(f_->pcLP->Pages(i)->TabVisible(), f_->pcLP->Pages(i) == f_->tsAllgemein);
    f_->SetbAllgemeinAnzeigen(false);
    EXPECT_FALSE(f_->tsAllgemein->TabVisible());
}

TEST_F(LastProfilFrameTest, ChoicesSwitchOffWhatTheyExclude)
{
    f_->rbFahrradErgo->click();
    f_->rbtnBDLLSEnde->click();
    f_->rbtnRampe->click();
    EXPECT_TRUE(f_->rbtnKeineLBD->Checked());
    f_->rbtnLLaktatMin->click();
    f_->rbtnErholungLaktat->click();
    EXPECT_TRUE(f_->csedELaktatMin->isEnabled());
    f_->rbtnStufe->click();
    EXPECT_TRUE(f_->rbtnLKeinLaktat->Checked());
    EXPECT_TRUE(f_->rbtnEKeinLaktat->Checked());
    EXPECT_FALSE(f_->csedELaktatMin->isEnabled());

    f_->rbtnEBDMin->click();
    f_->csedEBDMin->SetValue(4);
    f_->rbtnFRFrei->click();
    EXPECT_TRUE(f_->rbtnKeineEBD->Checked());
    EXPECT_EQ(f_->csedEBDMin->Value(), 0);
    EXPECT_TRUE(f_->rbtnLaktatManuell->Checked());

    f_->rbtnLBDMin->click();
    EXPECT_TRUE(f_->csedLBDMin->isEnabled());
    EXPECT_FALSE(f_->tsBDFrei->TabVisible());
    f_->rbtnLBDFrei->click();
    EXPECT_FALSE(f_->csedLBDMin->isEnabled());
    EXPECT_TRUE(f_->tsBDFrei->TabVisible());
    EXPECT_TRUE(f_->acExportLBDFrei->isEnabled());
    EXPECT_FALSE(f_->acImportEBDFrei->isEnabled());
    EXPECT_TRUE(f_->gbEBDFrei->isHidden());

    f_->rbtnE1Relativ->click();
    EXPECT_FALSE(f_->csedE1Watt->isEnabled());
    EXPECT_TRUE(An("lbE1Prozent"));
    f_->rbtnE2Relativ->click();
    EXPECT_FALSE(An("lbE2Watt"));
    f_->cbxAGST->click();
    EXPECT_EQ(f_->csedAGST->isEnabled(), f_->cbxAGST->Checked());
    f_->cbxAGHF->SetChecked(false);
    f_->KontrollenAktualisieren();
    EXPECT_FALSE(An("lbAGHF"));
}

TEST_F(LastProfilFrameTest, ErgospirometryAndWarmUpAreMirrored)
{
    EXPECT_TRUE(f_->csedAWLB->isHidden());
    f_->cbxErgospirometrie->click();
    EXPECT_TRUE(f_->cbxErgospirometrieLB->Checked());
    EXPECT_FALSE(f_->csedAWLB->isHidden());
    EXPECT_FALSE(Widget("lbAWLB")->isHidden());
    EXPECT_TRUE(f_->csedAWLB->isEnabled());
    f_->cbxErgospirometrieLB->click();
    EXPECT_FALSE(f_->cbxErgospirometrie->Checked());
    EXPECT_TRUE(f_->csedAWLB->isHidden());
    EXPECT_FALSE(f_->bImUpdate);

    f_->csedALM->SetValue(4);
    EXPECT_EQ(f_->csedAWLB->Value(), 4);
    f_->csedAWLB->SetValue(6);
    EXPECT_EQ(f_->csedALM->Value(), 6);
    // Filled from a treadmill profile with ergospirometry: the warm-up shows.
    p_.EsName("Typ")->vWert = Variant(int32_t(2));
    p_.EsName("Belastungsform")->vWert = Variant("BFSTUFE_SPIRO");
    p_.EsName("Anfangslastdauer")->vWert = Variant(int32_t(3));
    p_.EditFelderFuellen();
    EXPECT_TRUE(f_->cbxErgospirometrieLB->Checked());
    EXPECT_EQ(f_->csedAWLB->Value(), 3);
    f_->csedAWLB->SetValue(5);
    ASSERT_TRUE(p_.EditFelderLesen());
    EXPECT_EQ(p_.EsName("Anfangslastdauer")->vWert.AsInteger(), 5);
}

TEST_F(LastProfilFrameTest, TreadmillGridsShowTheProtocolAndItsRecoveryOverride)
{
    f_->rbLaufbandErgo->click();
    f_->rbLBBruce->click();
    for (int r = 1; r <= 7; ++r)
        EXPECT_FALSE(Zelle(f_->sgLBBelastung, r, 0).empty()) << r;
    EXPECT_EQ(Zelle(f_->sgLBBelastung, 1, 0), FloatToText(2.7, DecimalSeparator()));
    EXPECT_EQ(Zelle(f_->sgLBBelastung, 1, 1), "10");
    EXPECT_EQ(Zelle(f_->sgLBBelastung, 1, 2), "3");
    EXPECT_EQ(Zelle(f_->sgLBBelastung, 7, 2), "...");
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(Zelle(f_->sgLBBelastung, 8, c), "");
        EXPECT_EQ(Zelle(f_->sgLBBelastung, 9, c), "");
    }
    EXPECT_EQ(Zelle(f_->sgLBBelastung, 0, 0), "km/h");
    EXPECT_EQ(Zelle(f_->sgLBErholung, 0, 2), "min");
    EXPECT_EQ(Zelle(f_->sgLBErholung, 1, 2), "...");

    // "Vorgabe" resets the overrides of all five protocols.
    for (TLBProtokollStruct& p : p_.LBProtokolle)
        p.Stufen[TLBProtokollStruct::StufeErholung] = {9.9, 9, -1};
    f_->sbtnLBEVorgabe->click();
    for (const TLBProtokollStruct& p : p_.LBProtokolle) {
        EXPECT_EQ(p.Stufen[10].Geschwindigkeit, p.Stufen[9].Geschwindigkeit);
        EXPECT_EQ(p.Stufen[10].Steigung, p.Stufen[9].Steigung);
    }
    EXPECT_EQ(Zelle(f_->sgLBErholung, 1, 0), FloatToText(2.7, DecimalSeparator()));

    // Typed recovery values are rounded into the checked protocol's override.
    const char vorher = DecimalSeparator();
    SetDecimalSeparator(',');
    f_->rbLBNaughton->click();
    f_->sgLBErholung->item(1, 0)->setText("3,14");
    f_->sgLBErholung->item(1, 1)->setText("7,6");
    f_->sgLBErholung->item(1, 2)->setText("12");
    f_->sgLBErholungExit();
    EXPECT_EQ(p_.LBProtokolle[2].Stufen[10].Geschwindigkeit, 3.1);
    EXPECT_EQ(p_.LBProtokolle[2].Stufen[10].Steigung, 8.0);
    EXPECT_EQ(Zelle(f_->sgLBErholung, 1, 0), "3,1");
    EXPECT_EQ(Zelle(f_->sgLBErholung, 1, 2), "...");
    // A text that is no number stays as typed and is told by the column's
    // title; nothing of it is stored.
    EXPECT_TRUE(f_->sgLBErholung->CellProblems().empty());
    f_->sgLBErholung->item(1, 0)->setText("schnell");
    f_->sgLBErholungExit();
    EXPECT_EQ(Zelle(f_->sgLBErholung, 1, 0), "schnell");
    EXPECT_EQ(p_.LBProtokolle[2].Stufen[10].Geschwindigkeit, 3.1);
    EXPECT_EQ(p_.LBProtokolle[0].Stufen[10].Geschwindigkeit, 2.7);
    EXPECT_EQ(f_->sgLBErholung->CellProblems(),
              std::vector<std::string>{"Erholung, km/h: „schnell“ ist keine Zahl."});
    SetDecimalSeparator(vorher);
    // Shown again, the typed text stays until "Vorgabe" asks for the
    // protocol's own; the stored override shows where nothing was typed.
    f_->rbLBBruce->click();
    f_->rbLBNaughton->click();
    EXPECT_EQ(Zelle(f_->sgLBErholung, 1, 0), "schnell");
    EXPECT_EQ(Zelle(f_->sgLBErholung, 1, 1), "8");
    f_->sbtnLBEVorgabe->click();
    EXPECT_EQ(Zelle(f_->sgLBErholung, 1, 0),
              FloatToText(p_.LBProtokolle[2].Stufen[9].Geschwindigkeit, DecimalSeparator()));
    // A frame without a record shows nothing.
    TfrLastprofil frei;
    frei.LBProtokollAnzeigen(false);
    EXPECT_EQ(frei.sgLBBelastung->item(1, 0)->text(), "");
    EXPECT_EQ(TfrLastprofil::Runden(1, 2.25), 2.3);
    EXPECT_EQ(TfrLastprofil::Runden(0, -0.5), 0.0);
}

// Any installed font may stand in for the requested one: the grids lie
// beneath their titles however high the font makes them, the button
// beneath its grid.
TEST_F(LastProfilFrameTest, TreadmillGridsLieBeneathTheirTitlesInAnyFontHeight)
{
    for (int punkte : {8, 20}) {
        SCOPED_TRACE(punkte);
        QWidget eltern;
        QFont schrift = eltern.font();
        schrift.setPointSize(punkte);
        eltern.setFont(schrift);
        TfrLastprofil f(&eltern);
        for (auto [titel, gitter, verweis] :
             {std::tuple<TLabel*, QTableWidget*, TLabel*>{f.lbLBBelastung, f.sgLBBelastung,
                                                          f.lbLBFreiBelastung},
              std::tuple<TLabel*, QTableWidget*, TLabel*>{f.lbLBErholung, f.sgLBErholung,
                                                          f.lbLBFreiErholung}}) {
            EXPECT_LT(titel->geometry().bottom(), gitter->y()) << titel->text().toStdString();
            EXPECT_LT(titel->geometry().bottom(), verweis->y()) << titel->text().toStdString();
        }
        EXPECT_GT(f.sbtnLBEVorgabe->y(), f.sgLBErholung->geometry().bottom());
    }
}

// An export the disk takes not is told and leaves the file it was to
// replace as it was.
TEST_F(LastProfilFrameTest, ExportOnAFullDiskLeavesTheEarlierFile)
{
    TMemoryTable& t = *f_->rxmdFRFreiLast;
    Stufen(t, 40);
    TempDir dir;
    const std::string datei = dir.File("stufen.txt");
    WriteFileAtomic(datei, "1,1,10,60\r\n");
    TMessageBoxRecorder boxes;
    {
        const FileSizeLimit voll(100);
        TabelleExportieren(t, datei);
    }
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().Text.find(std::strerror(EFBIG)), std::string::npos) << boxes.Last().Text;
    EXPECT_EQ(ReadFileBytes(datei), "1,1,10,60\r\n");
    TabelleExportieren(t, datei);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(ReadFileBytes(datei).substr(0, 22), "1,1,10,60\r\n2,2,20,60\r\n");
}

// A colleague whose data folder and temporary folder take nothing more (a
// full disk, a used-up quota) exports a table over a file of the practice
// written over where it is (the folder takes no new file): no copy of the
// file before can be kept on the workstation, and the table is exported all
// the same; one box tells so, when the export is done.
TEST_F(LastProfilFrameTest, AnExportWhereNoCopyCanBeKeptIsStoredAndTold)
{
    const FullFolder voll;
    if (const char* fehlt = voll.Missing())
        GTEST_SKIP() << fehlt;
    const PracticeFolder ordner(0755);
    const std::string datei = ordner.Put("stufen.txt", "1,1,10,60\r\n", 0664);
    TMemoryTable& t = *f_->rxmdFRFreiLast;
    Stufen(t, 2);
    const std::string gezeigt = AsOtherUser(praxis::kKollege, [&] {
        UseFoldersIn(voll.Path(), praxis::kKollege.uid);
        boxes_.Clear();
        TabelleExportieren(t, datei);
        return boxes_.Shown();
    });
    EXPECT_EQ(gezeigt.rfind("\nHinweis: " + UncopiedSaveText({datei, ""}), 0), 0u) << gezeigt;
    EXPECT_EQ(gezeigt.find('\n', 1), std::string::npos) << gezeigt;
    EXPECT_EQ(ReadFileBytes(datei), "1,1,10,60\r\n2,2,20,60\r\n");
}

TEST_F(LastProfilFrameTest, InsertedStepsFollowTheCurrentOneAndMovesStayInside)
{
    TMemoryTable& t = *f_->rxmdFRFreiLast;
    Stufen(t, 4);
    t.SetRecNo(2);
    f_->dbnavFRFrei->BtnClick(TNavigateBtn::Insert);
    EXPECT_EQ(f_->rxmdFRFreiLastStufenNr->AsInteger(), 3);
    EXPECT_EQ(t.State(), TMemTableState::Browse);
    EXPECT_EQ(f_->dbgFRLPFrei->currentIndex().column(), 1);
    EXPECT_EQ(Zeilen(t), "1:1/10/60 2:2/20/60 3:0/0/0 4:3/30/60 5:4/40/60");

    t.First();
    f_->sbtnFRFreiAufwaerts->click();
    t.Last();
    f_->sbtnFRFreiAbwaerts->click();
    EXPECT_EQ(Zeilen(t), "1:1/10/60 2:2/20/60 3:0/0/0 4:3/30/60 5:4/40/60");
    t.SetRecNo(4);
    f_->sbtnFRFreiAufwaerts->click();
    EXPECT_EQ(f_->rxmdFRFreiLastStufenNr->AsInteger(), 3);
    EXPECT_EQ(f_->rxmdFRFreiLastAnstiegszeit->AsInteger(), 3);
    f_->sbtnFRFreiAbwaerts->click();
    EXPECT_EQ(f_->rxmdFRFreiLastStufenNr->AsInteger(), 4);
    EXPECT_EQ(f_->rxmdFRFreiLastAnstiegszeit->AsInteger(), 3);
    t.SetRecNo(3);
    f_->sbtnFRFreiAufwaerts->click();
    EXPECT_EQ(Zeilen(t), "1:1/10/60 2:0/0/0 3:2/20/60 4:3/30/60 5:4/40/60");

    // A new blood-pressure time is -1 and vanishes when cleaned unless set.
    TMemoryTable& bd = *f_->rxmdFreiLBD;
    TabelleLeeren(bd, 0);
    f_->dbnavFreiLBD->BtnClick(TNavigateBtn::Insert);
    EXPECT_EQ(Zeilen(bd), "1:-1");
    f_->FreiLBDBereinigen();
    EXPECT_EQ(bd.RecordCount(), 0);
}

TEST_F(LastProfilFrameTest, TablesTravelThroughTextFiles)
{
    TempDir dir;
    const std::string datei = dir.Path() + "/profil.FRF";
    std::vector<TFileDialogRequest> gefragt;
    std::string antwort = datei;
    TFileChooserScope chooser([&](const TFileDialogRequest& r) {
        gefragt.push_back(r);
        return antwort;
    });
    TMemoryTable& t = *f_->rxmdFRFreiLast;
    {
        TNeueZeilenPause laden(t);
        TabelleLeeren(t, 3);
        ZeileAnhaengen(t, {1, 20, 50, 120});
        ZeileAnhaengen(t, {2, 0, 0, 0});
        ZeileAnhaengen(t, {3, 10, 100, 60});
    }
    f_->acExportFRFreiLast->trigger();
    EXPECT_EQ(ReadFileBytes(datei), "1,20,50,120\r\n2,10,100,60\r\n");
    ASSERT_EQ(gefragt.size(), 1u);
    EXPECT_TRUE(gefragt[0].Save);
    EXPECT_EQ(gefragt[0].Title, "Lastprofil speichern");
    EXPECT_EQ(gefragt[0].DefaultExt, "FRF");
    EXPECT_EQ(gefragt[0].Filter, "Freie Fahrradlastprofile (*.FRF)|*.FRF|Alle Dateien (*.*)|*.*");
    // The first use started in "LP" beside the program, created then.
    EXPECT_EQ(gefragt[0].InitialDir, ProgramDir() + "LP");
    EXPECT_TRUE(DirectoryExists(ProgramDir() + "LP"));

    Schreiben(datei, "5,30\r\n,,7,8,9\n");
    f_->acImportFRFreiLastExecute();
    EXPECT_EQ(Zeilen(t), "1:30/-1/-1 2:8/9/-1");
    EXPECT_FALSE(gefragt.back().Save);

    TMemoryTable& bd = *f_->rxmdFreiLBD;
    Schreiben(datei, "1,10\r\n2,5\r\n3,10\r\n4\r\n");
    f_->FreiLBDImport(datei);
    EXPECT_EQ(Zeilen(bd), "1:5 2:10");
    Schreiben(datei, "1,,30");
    f_->FreiEBDImport(datei);
    EXPECT_EQ(Zeilen(*f_->rxmdFreiEBD), "1:30");
    f_->FreiLBDExport(datei);
    EXPECT_EQ(ReadFileBytes(datei), "1,5\r\n2,10\r\n");

    // An empty table writes an empty file; a missing file changes nothing.
    TfrLastprofil leer;
    leer.FreiEBDExport(datei);
    EXPECT_EQ(ReadFileBytes(datei), "");
    antwort = dir.Path() + "/fehlt.LBD";
    f_->acImportLBDFreiExecute();
    EXPECT_EQ(Zeilen(bd), "1:5 2:10");
    EXPECT_EQ(boxes_.Count(), 1u);

    // Cancel: no file work, the folder is still written back.
    antwort.clear();
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Kestrel\\Zuzov\\LP\\EBDFrei", true));
        reg.WriteString("asDir", dir.Path() + "/");
        reg.DeleteValue("asDir");
    }
    f_->acExportEBDFreiExecute();
    EXPECT_EQ(gefragt.back().Title, "Blutdruckmessprofil (Erholung) speichern");
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Kestrel\\Zuzov\\LP\\LBDFrei", false));
    EXPECT_EQ(reg.ReadString("asDir"), dir.Path() + "/");
    ASSERT_TRUE(reg.OpenKey("\\Software\\Kestrel\\Zuzov\\LP\\EBDFrei", false));
    EXPECT_EQ(reg.ReadString("asDir"), ProgramDir() + "LP");
}

// A text file an export of an earlier version cut off while it wrote it
// over where it is: the file bears the export's mark over its first rows
// and keeps nothing from before. The import offers the rows it had before;
// declined, nothing is imported and the offer stays; taken, the old rows
// are back in the file and the table, and the next import asks no more.
// Saved whole since by another who had read it whole (the mark gone), the
// file is imported as it is and names the save cut off: the import offers
// the copy, kept with the file on Cancel; "Nein" lets the copy go and the
// file names the save no more. Saved over by an earlier version, which
// names no save, the file's former rows are offered all the same.
TEST_F(LastProfilFrameTest, ATextFileAnExportCutOffOffersItsFormerRowsBack)
{
    TempDir dir;
    const std::string datei = dir.Path() + "/profil.LBD";
    const std::string alt = "1,5\r\n2,10\r\n3,15\r\n";
    TMemoryTable& bd = *f_->rxmdFreiLBD;
    const auto abbrechen = [&] {
        Schreiben(datei, alt);
        const TKeptCopy gesichert(datei, alt, ContentHash(alt), StretchOf("2,100\r\n3,15\r\n"));
        Schreiben(datei, SaveMarkBytes(gesichert.Mark()) + "2,100\r\n3,15\r\n");
        return gesichert.Path();
    };
    const std::string kopie = abbrechen();
    const std::string halb = ReadFileBytes(datei);
    boxes_.Answer(IDNO);
    f_->FreiLBDImport(datei);
    EXPECT_EQ(Zeilen(bd), "");
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Hinweis");
    EXPECT_NE(boxes_.Last().Text.find("Das Speichern der Datei " + datei), std::string::npos);
    EXPECT_NE(boxes_.Last().Text.find(kopie), std::string::npos);
    EXPECT_EQ(ReadFileBytes(datei), halb);

    boxes_.Answer(IDYES);
    f_->FreiLBDImport(datei);
    EXPECT_EQ(Zeilen(bd), "1:5 2:10 3:15");
    EXPECT_EQ(ReadFileBytes(datei), alt);
    EXPECT_FALSE(FileExists(kopie));
    f_->FreiLBDImport(datei);
    EXPECT_EQ(boxes_.Count(), 2u);

    TReplaceOptions ganzGelesen;
    ganzGelesen.overCutOff = true;
    const std::string spaeter = abbrechen();
    ReplaceFile(datei, "1,7\r\n", ganzGelesen);
    const std::string gespeichert = ReadFileBytes(datei);
    const auto benannt = [&] {
        const TReplacedSaves ersetzt = ReplacedSavesOf(ReadFileBytes(datei));
        return ersetzt.size() == 1 ? ersetzt[0].mark.copy : std::string("-");
    };
    EXPECT_EQ(benannt(), spaeter);
    f_->FreiLBDImport(datei);
    EXPECT_EQ(Zeilen(bd), "1:7");
    ASSERT_EQ(boxes_.Count(), 3u);
    EXPECT_NE(boxes_.Last().Text.find("wurde an ihrer Stelle ein anderer Stand gespeichert. "
                                      "Der Stand davor ist an diesem Arbeitsplatz in der Datei " +
                                      spaeter + " erhalten."),
              std::string::npos)
        << boxes_.Last().Text;
    EXPECT_EQ(ReadFileBytes(datei), gespeichert);
    EXPECT_TRUE(FileExists(spaeter));
    boxes_.Answer(IDNO);
    f_->FreiLBDImport(datei);
    EXPECT_EQ(Zeilen(bd), "1:7");
    EXPECT_EQ(ReadFileBytes(datei), "1,7\r\n");
    EXPECT_FALSE(FileExists(spaeter));

    // Saved whole by another while the question is open: Yes writes
    // nothing back, the other's rows are imported, and the file names the
    // save cut off, whose copy stays.
    const std::string offen = abbrechen();
    {
        const TMessageBoxHandlerScope andererSpeichert([&](const TMessageBoxRequest&) {
            ReplaceFile(datei, "1,8\r\n", ganzGelesen);
            return IDYES;
        });
        f_->FreiLBDImport(datei);
    }
    EXPECT_EQ(Zeilen(bd), "1:8");
    EXPECT_EQ(ReadSavedFile(datei), "1,8\r\n");
    EXPECT_EQ(benannt(), offen);
    EXPECT_TRUE(FileExists(offen));

    // Saved whole since by an earlier version, which names no save: the
    // copy is offered all the same; "Ja" brings its rows back.
    WriteFileAtomic(datei, "1,9\r\n");
    boxes_.Answer(IDYES);
    f_->FreiLBDImport(datei);
    EXPECT_NE(boxes_.Last().Text.find("Die Datei enthält seitdem einen anderen Stand. Der Stand "
                                      "davor ist an diesem Arbeitsplatz in der Datei " +
                                      offen + " erhalten."),
              std::string::npos)
        << boxes_.Last().Text;
    EXPECT_EQ(Zeilen(bd), "1:5 2:10 3:15");
    EXPECT_EQ(ReadFileBytes(datei), alt);
    EXPECT_FALSE(FileExists(offen));
}

// A text file of 50 rows an export cut off, what it kept from before
// damaged, and this workstation's copy of it cut to 300 of its bytes (no
// block left). The import asks, saying the copy is damaged or cut short and
// how long it is beside the rows before, nothing of a restore; Return
// imports nothing and leaves file and copy as they are. Taken all the same
// ("Ja"), its rows are written back and imported as they are.
TEST_F(LastProfilFrameTest, ACopyCutShortIsNeverTakenBackUntold)
{
    TempDir dir;
    const std::string datei = dir.Path() + "/profil.LBD";
    std::string alt;
    for (int i = 1; i <= 50; ++i)
        alt += std::to_string(i) + "," + std::to_string(100 + 7 * i) + "\r\n";
    std::string abgebrochen;
    const std::string kopie = ExportAbgebrochen(datei, alt, "1,5\r\n", abgebrochen);
    const std::string gekuerzt = alt.substr(0, 300);
    WriteFileAtomic(kopie, gekuerzt, 0600);
    TMemoryTable& bd = *f_->rxmdFreiLBD;
    ZweiZeilenLaden(dir.Path());

    boxes_.Answer(TMessageBoxRecorder::kReturn);
    f_->FreiLBDImport(datei);
    ASSERT_EQ(boxes_.Count(), 1u);
    const std::string& frage = boxes_.Last().Text;
    EXPECT_NE(frage.find("Die Sicherungskopie ist beschädigt oder unvollständig"),
              std::string::npos)
        << frage;
    EXPECT_NE(frage.find(Format("Sie umfasst 300 Bytes, der Stand davor %zu.", alt.size())),
              std::string::npos)
        << frage;
    EXPECT_EQ(frage.find("wiederhergestellt"), std::string::npos) << frage;
    EXPECT_EQ(Zeilen(bd), "1:5 2:10");
    EXPECT_EQ(ReadFileBytes(datei), abgebrochen);
    EXPECT_EQ(ReadFileBytes(kopie), gekuerzt);

    boxes_.Answer(IDYES);
    f_->FreiLBDImport(datei);
    EXPECT_EQ(ReadFileBytes(datei), gekuerzt);
    EXPECT_FALSE(FileExists(kopie));
    EXPECT_EQ(bd.RecordCount(), int(ZahlenLesen(gekuerzt, {0, 0}).size()));
}

// A text file of 50 rows an export cut off, what it kept from before
// damaged, and this workstation's copy of it whole at its start but cut
// after it: in its padding, without its block, or in its block (at 1,248
// and 1,280 of its 1,536 bytes). The import offers the copy as the state
// before, nothing said of damage, and Return writes it back: the rows back
// byte for byte, in the file and the table, the copy gone.
TEST_F(LastProfilFrameTest, ACopyWholeAtItsStartBringsItsRowsBackWhateverItLostAfter)
{
    TempDir dir;
    const std::string datei = dir.Path() + "/profil.LBD";
    std::string alt, zeilen;
    for (int i = 1; i <= 50; ++i) {
        alt += Format("%d,%d,60,1\r\n", i, 25 * i);
        zeilen += Format("%s%d:%d", i > 1 ? " " : "", i, 25 * i);
    }
    TMemoryTable& bd = *f_->rxmdFreiLBD;
    for (const std::size_t schnitt :
         {alt.size() + 100, std::size_t(1024), std::size_t(1248), std::size_t(1280)}) {
        SCOPED_TRACE(schnitt);
        std::string abgebrochen;
        const std::string gesichert = ExportAbgebrochen(datei, alt, "1,5\r\n", abgebrochen);
        std::string kopie = ReadFileBytes(gesichert);
        ASSERT_EQ(kopie.size(), 1536u);
        kopie.resize(schnitt);
        WriteFileAtomic(gesichert, kopie, 0600);
        ZweiZeilenLaden(dir.Path());

        boxes_.Clear();
        boxes_.Answer(TMessageBoxRecorder::kReturn);
        f_->FreiLBDImport(datei);
        ASSERT_EQ(boxes_.Count(), 1u);
        const std::string& frage = boxes_.Last().Text;
        EXPECT_NE(frage.find("Soll dieser Stand wiederhergestellt werden?"), std::string::npos)
            << frage;
        EXPECT_EQ(frage.find("beschädigt"), std::string::npos) << frage;
        EXPECT_EQ(ReadFileBytes(datei), alt);
        EXPECT_EQ(Zeilen(bd), zeilen);
        EXPECT_FALSE(FileExists(gesichert));
    }
}

// A text file an export cut off, what it kept from before damaged, with no
// copy left to bring it back: the saving workstation's copy gone, or the
// export made elsewhere. The import asks whether to begin the file anew,
// saying the rows are lost, "Nein" the default, nothing said of a restore;
// Return imports nothing and leaves the file as it is. "Ja" begins the file
// anew, empty, and the table keeps its rows; an export over the file and an
// import of it work again, without a box.
TEST_F(LastProfilFrameTest, AFileNothingCanBringBackIsBegunAnewAtOneAnswer)
{
    TMemoryTable& bd = *f_->rxmdFreiLBD;
    for (const bool hier : {true, false}) {
        SCOPED_TRACE(hier ? "exported here" : "exported elsewhere");
        TempDir dir;
        const std::string datei = dir.Path() + "/profil.LBD";
        TSaveSteps schritte("1,5\r\n2,10\r\n3,15\r\n", "1,7\r\n");
        schritte.mark.copy = dir.Path() + "/kopie-weg";
        if (!hier)
            schritte.mark.workstation = "anderswo";
        std::string abgebrochen = schritte.Marked(false);
        abgebrochen[schritte.mark.kept->offset + 3] ^= 1;
        Schreiben(datei, abgebrochen);
        ZweiZeilenLaden(dir.Path());

        boxes_.Clear();
        boxes_.Answer(TMessageBoxRecorder::kReturn);
        f_->FreiLBDImport(datei);
        ASSERT_EQ(boxes_.Count(), 1u);
        const TMessageBoxRequest frage = boxes_.Last();
        EXPECT_NE(frage.Text.find("Soll die Datei neu begonnen werden? Alle Zeilen der Datei "
                                  "gehen dabei verloren"),
                  std::string::npos)
            << frage.Text;
        EXPECT_EQ(frage.DefaultButton(), IDNO);
        for (const char* versprochen : {"wiederhergestellt,", "wurde wiederhergestellt",
                                        "Soll dieser Stand wiederhergestellt"})
            EXPECT_EQ(frage.Text.find(versprochen), std::string::npos) << frage.Text;
        EXPECT_EQ(frage.Text.find(" wurde an diesem Arbeitsplatz am ") != std::string::npos, hier)
            << frage.Text;
        EXPECT_EQ(Zeilen(bd), "1:5 2:10");
        EXPECT_EQ(ReadFileBytes(datei), abgebrochen);

        boxes_.Clear();
        boxes_.Answer(IDYES);
        f_->FreiLBDImport(datei);
        EXPECT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(Zeilen(bd), "1:5 2:10");
        EXPECT_EQ(ReadSavedFile(datei), "");
        f_->FreiLBDExport(datei);
        EXPECT_EQ(ReadSavedFile(datei), "1,5\r\n2,10\r\n");
        Schreiben(dir.Path() + "/eins.LBD", "1,9\r\n");
        f_->FreiLBDImport(dir.Path() + "/eins.LBD");
        f_->FreiLBDImport(datei);
        EXPECT_EQ(Zeilen(bd), "1:5 2:10");
        EXPECT_EQ(boxes_.Count(), 1u) << boxes_.Shown();
    }
}

// An export written over where it is and still in progress (it holds the
// file's lock, its copy kept, the file marked and half written) is waited
// for: the import reads the new rows and offers nothing back.
TEST_F(LastProfilFrameTest, AnExportInProgressIsWaitedForNotTakenForAKilledOne)
{
    TempDir dir;
    const std::string datei = dir.Path() + "/profil.LBD";
    const std::string alt = "1,5\r\n2,10\r\n";
    const std::string neu = "1,50\r\n2,100\r\n";
    Schreiben(datei, alt);
    std::promise<void> halb;
    std::thread exportieren([&] {
        const TFd fd(::open(datei.c_str(), O_RDWR | O_CLOEXEC));
        ASSERT_EQ(::flock(fd.Get(), LOCK_EX), 0);
        TKeptCopy gesichert(datei, alt, ContentHash(alt), StretchOf(neu));
        ASSERT_TRUE(WriteAllFromStart(fd.Get(), SaveMarkBytes(gesichert.Mark()) + "1,50\r\n"));
        halb.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(WriteAllFromStart(fd.Get(), neu));
        ASSERT_EQ(::ftruncate(fd.Get(), off_t(neu.size())), 0);
        gesichert.Remove();
    });
    halb.get_future().wait();
    f_->FreiLBDImport(datei);
    exportieren.join();
    EXPECT_EQ(boxes_.Count(), 0u);
    EXPECT_EQ(Zeilen(*f_->rxmdFreiLBD), "1:50 2:100");
    EXPECT_EQ(ReadFileBytes(datei), neu);
}

TEST_F(LastProfilFrameTest, ActiveTabIsDrawnBoldInMaroon)
{
    f_->resize(600, 400);
    f_->pcLP->SetActivePage(f_->tsAllgemein);
    QImage bild(f_->size(), QImage::Format_RGB32);
    bild.fill(Qt::white);
    f_->render(&bild);
    const QRect tab = f_->pcLP->TabRect(f_->tsAllgemein->TabIndex());
    const QRect anderer = f_->pcLP->TabRect(f_->tsProfil->TabIndex());
    // Reddish text pixels (maroon, antialiased) and dark grey ones.
    const auto zaehlen = [&](const QRect& r, bool rot) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c(bild.pixel(x, y));
                const bool dunkel = c.red() + c.green() + c.blue() < 450;
                n +=
                    dunkel && (rot ? c.red() > c.green() + 40 : std::abs(c.red() - c.green()) < 10);
            }
        return n;
    };
    EXPECT_GT(zaehlen(tab, true), 10);
    EXPECT_EQ(zaehlen(anderer, true), 0);
    EXPECT_GT(zaehlen(anderer, false), 10);
}

}  // namespace
