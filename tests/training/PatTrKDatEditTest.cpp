// Editing a training prescription: the test-choice pad, the full editor and
// the storing modes.
#include <memory>
#include <string>

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>

#include "BlobHelpers.h"
#include "controls/DecimalSeparatorGuard.h"
#include "controls/MLButton.h"
#include "controls/extdbgrid.h"
#include "db/FakeZuzOV.h"
#include "db/setup/PassWord.h"
#include "platform/sys/Registry.h"
#include "platform/ui/CategoryButtons.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"
#include "support/SettingsFixture.h"
#include "training/edcLastprofil.h"
#include "training/edcpattrkdat.h"
#include "training/edfPatTrKDatNeu.h"
#include "training/edfmPTKSimple.h"
#include "training/edfrLP.h"

namespace {

// Drives Edit() of a training prescription through its dialogs, answered by handlers queued
// beforehand, and checks the returned result and the values left in the record. SimpleDlgKonf
// switches Edit() from the full editor to the small pad of test buttons. The editor fills its
// controls from the record; OK or Save reads them back, while Cancel leaves the record as it was.
// Flags on the record decide whether storing is refused with a notice, whether Save asks for a
// word and which pages are offered, so they are set before Edit() is called.
class PatTrKDatEditTest : public SettingsFixture {
protected:
    Variant& Wert(const char* name) { return r_.EsName(name)->vWert; }
    // Edits with the editor answered by f.
    template <class F>
    int Bearbeiten(F f)
    {
        dialogs_.On<TfmPatTrKDatNeu>(f);
        return r_.Edit();
    }
    // Saves in the editor and answers the password dialog.
    int Speichern(const std::string& wort, TModalResult result = mrOk)
    {
        // Save leads on to the password dialog, so both answers have to wait in the queue, in this
        // order, before Edit() starts.
        dialogs_.On<TfmPatTrKDatNeu>([](TfmPatTrKDatNeu& e) { e.bbtnSave->click(); });
        dialogs_.On<TfmPasswordDlg>([=](TfmPasswordDlg& d) {
            d.edPassword->setText(QString::fromStdString(wort));
            d.SetModalResult(result);
        });
        return r_.Edit();
    }

    FakeZuzOV facade_;
    TPatTrKDat r_{nullptr};
    TModalRunner dialogs_;
    TMessageBoxRecorder boxes_;
};

TEST_F(PatTrKDatEditTest, PadEnablesTheTestsOfItsSetAndTurnsTheButtonIntoTheKind)
{
    TfmPatTrKDatSimple pad;
    // The designed width, wider where a caption would wrap.
    EXPECT_GE(pad.width(), 322);
    // The pad takes over its set of buttons here, so a changed set needs another FormShow(); an
    // empty set still leaves Cancel enabled.
    pad.FormShow();
    EXPECT_FALSE(pad.mlbtnPSSFR->isEnabled());
    EXPECT_FALSE(pad.mlbtnIPN->isEnabled());
    EXPECT_TRUE(pad.mlbtnCancel->isEnabled());
    pad.Buttons << ptksPSSFahrrad << ptksIPN;
    pad.FormShow();
    EXPECT_TRUE(pad.mlbtnPSSFR->isEnabled());
    EXPECT_TRUE(pad.mlbtnIPN->isEnabled());
    EXPECT_FALSE(pad.mlbtnLTLB->isEnabled());

    struct Fall {
        TMultiLineBtn* TfmPatTrKDatSimple::*button;
        const char* art;
        int result;
    } faelle[] = {
        {&TfmPatTrKDatSimple::mlbtnIPN, "TRBFIPN", 1},
        {&TfmPatTrKDatSimple::mlbtnLTFR, "TRBFFRERGOMETRIE", 1},
        {&TfmPatTrKDatSimple::mlbtnLTLB, "TRBFLBERGOMETRIE", 1},
        {&TfmPatTrKDatSimple::mlbtnPSSFR, "TRBFPSS", 1},
        {&TfmPatTrKDatSimple::mlbtnPSSLB, "TRBFLBPSS", 1},
        {&TfmPatTrKDatSimple::mlbtnCancel, "TRBFKL", 2},
    };
    TPTKSButtons alle;
    for (int b = ptksPSSFahrrad; b <= ptksIPN; ++b)
        alle << b;
    // Top comes before left: 40 and 30 put the pad at the point (30, 40).
    r_.SimpleDlgKonf(true, 40, 30, alle);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.art);
        // Set anew for each button, so Cancel is seen to keep the old kind and does not inherit
        // the one chosen before.
        Wert("Trainingsart") = Variant("TRBFKL");
        dialogs_.On<TfmPatTrKDatSimple>([&](TfmPatTrKDatSimple& p) {
            EXPECT_EQ(p.pos(), QPoint(30, 40));
            (p.*f.button)->click();
        });
        EXPECT_EQ(r_.Edit(), f.result);
        EXPECT_EQ(VarToStr(Wert("Trainingsart")), f.art);
    }
}

TEST_F(PatTrKDatEditTest, BloodPressureIntervalAtTheEndOfEachStep)
{
    // The sign carries the checkbox. -3 is shown as 3 with the box checked; -999 means checked
    // without an interval and is shown as 0. On the way back, 0 with the box checked becomes -999,
    // since 0 has no sign to carry it, and 4 with the box cleared stays 4.
    struct Fall {
        int stored, shown;
        bool checked;
        bool checkNow;
        int back;
    } faelle[] = {
        {-3, 3, true, true, -3},
        {-999, 0, true, true, -999},
        {0, 0, false, true, -999},
        {4, 4, false, false, 4},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.stored);
        Wert("BDMIntervall") = Variant(int32_t(f.stored));
        Bearbeiten([&](TfmPatTrKDatNeu& e) {
            EXPECT_EQ(int(e.csePSSBD->Value()), f.shown);
            EXPECT_EQ(e.cbxBDMLastStufe->Checked(), f.checked);
            EXPECT_EQ(Wert("BDMIntervall").AsInteger(), f.stored);
            e.cbxBDMLastStufe->SetChecked(f.checkNow);
            e.bbtnOK->click();
        });
        EXPECT_EQ(Wert("BDMIntervall").AsInteger(), f.back);
    }
}

// Left as shown, the editor gives back the values as stored: not made
// whole, not rounded to their decimal, a null not turned into 0, "" or
// false.
TEST_F(PatTrKDatEditTest, EditorLeftAsShownKeepsTheStoredValues)
{
    // Some numbers carry more than the editor shows: 2.04 appears as 2.0, and double(2.04f) is not
    // the double 2.04 either, so a value rebuilt from the display would fail the comparison.
    const std::vector<std::pair<const char*, Variant>> gespeichert = {
        {"AKIDE", Variant(2.6)},
        {"Trainingsdauer", Variant::Null()},
        {"IDEWirktest", Variant::Null()},
        {"BDMIntervall", Variant::Null()},
        {"Trainingsart", Variant::Null()},
        {"LBTPV", Variant(double(2.04f))},
        {"LBTPVkmh", Variant(7.55)},
        {"LBA1Vkmh", Variant::Null()},
        {"StairTrainingsGang", Variant(double(1.25f))},
    };
    for (const auto& [name, wert] : gespeichert)
        Wert(name) = wert;
    Bearbeiten([](TfmPatTrKDatNeu& e) { e.bbtnOK->click(); });
    for (const auto& [name, wert] : gespeichert)
        EXPECT_TRUE(Wert(name) == wert) << name << ": " << VarToStr(Wert(name));
}

TEST_F(PatTrKDatEditTest, EditorShowsTheRecordAndReadsItBack)
{
    TPatient patient(awReha, nullptr, false);
    patient.EsName("Name")->vWert = Variant("Muster");
    patient.EsName("Vorname")->vWert = Variant("Eva");
    TPatTrKDat& r = *PatTrKDatVon(patient);
    r.EsName("AKIDE")->vWert = Variant(2.6f);
    r.EsName("Trainingsart")->vWert = Variant("TRBFLB");
    // 2.04 m/s would be 7.344 km/h; the 7.5 beside it does not match, so the display gives away a
    // conversion done while loading.
    r.EsName("LBTPV")->vWert = Variant(2.04f);
    r.EsName("LBTPVkmh")->vWert = Variant(7.5f);
    r.EsName("HFBestimmung")->vWert = Variant(int32_t(1));
    r.bOKAnzeigen = true;
    dialogs_.On<TfmPatTrKDatNeu>([&](TfmPatTrKDatNeu& e) {
        EXPECT_EQ(e.Caption(), "Trainingskenndaten - Muster, Eva");
        EXPECT_EQ(e.awTyp, awReha);
        EXPECT_EQ(e.PatTrKDat, &r);
        EXPECT_EQ(r.fmEdit, &e);
        EXPECT_TRUE(e.bSynchron);
        EXPECT_TRUE(e.bUmrechnen);
        EXPECT_FALSE(e.bbtnSave->isVisibleTo(&e));
        EXPECT_TRUE(e.bbtnOK->isVisibleTo(&e));
        EXPECT_EQ(e.pcProgramme->ActivePage(), e.tsLaufband);
        EXPECT_EQ(e.fsePSSIDE->Value(), 2.6);  // as stored, to its decimal
        EXPECT_DOUBLE_EQ(e.fseTPVms->Value(), 2.0);
        // Shown as stored, not recomputed from m/s.
        EXPECT_DOUBLE_EQ(e.fseTPVkmh->Value(), 7.5);
        EXPECT_EQ(e.cbxHFBest->ItemIndex(), 1);
        e.fseTPVkmh->SetValue(9.0);
        // The kind is read from the page open at OK: with the stair page in front, TRBFLB turns
        // into TRBFSTKG.
        e.pcProgramme->SetActivePage(e.tsStairKonstant);
        e.bbtnOK->click();
    });
    EXPECT_EQ(r.Edit(), mrOk);
    // The record points at the form and its controls while the editor is open; pointers kept
    // beyond that could dangle, so they have to be null again.
    EXPECT_EQ(r.fmEdit, nullptr);
    // Left as shown: as stored.
    EXPECT_EQ(r.EsName("AKIDE")->vWert.AsDouble(), double(2.6f));
    EXPECT_EQ(VarToStr(r.EsName("Trainingsart")->vWert), "TRBFSTKG");
    EXPECT_DOUBLE_EQ(r.EsName("LBTPVkmh")->vWert.AsDouble(), 9.0);
    EXPECT_EQ(r.EsName("HFBestimmung")->ctrlEdit, nullptr);
    EXPECT_EQ(r.lpErgometrie->frLastprofil, nullptr);
    EXPECT_EQ(VarToStr(r.EsName("SpeicherArt")->vWert), "###");
}

// Four kinds share one page, and what is visible on it differs: the load-profile frame for two of
// them, the panel for TRBFOEBHLT, neither for TRBFIPN. The kind read back can therefore not come
// from the page alone.
TEST_F(PatTrKDatEditTest, ErgometryKindsChooseThePageAndAreReadBackFromIt)
{
    struct Fall {
        const char* art;
        bool frame, panel;
    } faelle[] = {
        {"TRBFFRERGOMETRIE", true, false},
        {"TRBFLBERGOMETRIE", true, false},
        {"TRBFIPN", false, false},
        {"TRBFOEBHLT", false, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.art);
        Wert("Trainingsart") = Variant(f.art);
        r_.OeBHLTDaten = {TOeBHLTDaten::Magic, 60, 25, 2, 400, 1, {}, 170};
        Bearbeiten([&](TfmPatTrKDatNeu& e) {
            EXPECT_EQ(e.pcProgramme->ActivePage(), e.tsErgometrie);
            EXPECT_EQ(e.frLastprofil->isVisibleTo(&e), f.frame);
            EXPECT_EQ(e.pnOEBH->isVisibleTo(&e), f.panel);
            EXPECT_FALSE(e.frLastprofil->tsAllgemein->TabVisible());
            if (f.panel) {
                EXPECT_TRUE(e.frLastprofil->rbFahrradErgo->Checked());
                EXPECT_EQ(e.csedAGHF->Value(), 170);
                e.csedMaxLast->SetValue(350);
            }
            e.bbtnOK->click();
        });
        EXPECT_EQ(VarToStr(Wert("Trainingsart")), f.art);
    }
    // Typed in the last case, the one that shows the panel; 170 was left as shown and comes back
    // as stored.
    EXPECT_EQ(r_.OeBHLTDaten.nMaxLast, 350);
    EXPECT_EQ(r_.OeBHLTDaten.nAGHF, 170);
}

TEST_F(PatTrKDatEditTest, CancelReadsNothingBack)
{
    Wert("HFMax") = Variant(int32_t(110));
    EXPECT_EQ(Bearbeiten([](TfmPatTrKDatNeu& e) {
                  e.csePSSTPHF->SetValue(130);
                  e.bbtnCancel->click();
              }),
              mrCancel);
    EXPECT_EQ(Wert("HFMax").AsInteger(), 110);
    EXPECT_TRUE(Wert("SpeicherArt").IsEmpty());
}

// With a facade set, Save writes the software name it supplies as SpeicherArt; the editor test
// above, which sets none and closes with OK, ends with "###".
TEST_F(PatTrKDatEditTest, StoringSetsTheSoftwareNameOfTheFacade)
{
    r_.SetedbAkt(&facade_);
    EXPECT_EQ(Bearbeiten([](TfmPatTrKDatNeu& e) { e.bbtnSave->click(); }), mrOk);
    EXPECT_EQ(VarToStr(Wert("SpeicherArt")), "Test");
}

TEST_F(PatTrKDatEditTest, ChangedMeanwhileWarnsAndStoresNothing)
{
    // The flag makes OK and Save close alike: one notice, mrYes in place of mrOk, and no
    // SpeicherArt written. Cancel keeps its own result.
    r_.bZwischenzeitlichGeaendert = true;
    for (TBitBtn* TfmPatTrKDatNeu::*button :
         {&TfmPatTrKDatNeu::bbtnOK, &TfmPatTrKDatNeu::bbtnSave}) {
        boxes_.Clear();
        EXPECT_EQ(Bearbeiten([&](TfmPatTrKDatNeu& e) { (e.*button)->click(); }), mrYes);
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(boxes_.Last().Caption, "Hinweis");
        EXPECT_NE(boxes_.Last().Text.find("zwischenzeitlich"), std::string::npos);
    }
    EXPECT_EQ(Bearbeiten([](TfmPatTrKDatNeu& e) { e.bbtnCancel->click(); }), mrCancel);
    EXPECT_TRUE(Wert("SpeicherArt").IsEmpty());
}

TEST_F(PatTrKDatEditTest, ConditionalStoringAsksForTheAccessWord)
{
    r_.SetedbAkt(&facade_);
    // With this flag OK no longer stores and answers mrYes, while Save asks for the access word. A
    // wrong word and a cancelled dialog both end Edit() with mrCancel and leave "HL7" standing.
    r_.bBedingtesSpeichern = true;
    Wert("SpeicherArt") = Variant("HL7");

    EXPECT_EQ(Bearbeiten([](TfmPatTrKDatNeu& e) { e.bbtnOK->click(); }), mrYes);
    EXPECT_EQ(Speichern("keepno"), mrCancel);
    EXPECT_EQ(Speichern("KeepNo", mrCancel), mrCancel);
    EXPECT_EQ(VarToStr(Wert("SpeicherArt")), "HL7");
    EXPECT_EQ(Speichern("KeepNo"), mrOk);
    EXPECT_EQ(VarToStr(Wert("SpeicherArt")), "Test");

    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kTrainingskenndatenKey, true);
    // The word accepted so far is built in and has not been written to the registry. Once an entry
    // exists, that entry counts and the built-in word is refused.
    EXPECT_FALSE(reg.ValueExists("Zugangswort"));
    reg.WriteString("Zugangswort", "Neu!");
    EXPECT_EQ(Speichern("KeepNo"), mrCancel);
    EXPECT_EQ(Speichern("Neu!"), mrOk);
    // No answer is left over: the password dialog came up at each Save, also when the word was
    // refused.
    EXPECT_EQ(dialogs_.Pending(), 0u);
}

TEST_F(PatTrKDatEditTest, EditorIsCentredUnlessPlaced)
{
    // One coordinate at -999999 is enough to leave the editor unplaced: the left of 100 is ignored
    // and the editor centred on the available screen.
    r_.nDlgLeft = 100;
    r_.nDlgTop = -999999;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Bearbeiten([&](TfmPatTrKDatNeu& e) {
        EXPECT_EQ(e.pos(), screen.center() - e.rect().center());
        e.bbtnCancel->click();
    });
    r_.nDlgTop = 50;
    Bearbeiten([&](TfmPatTrKDatNeu& e) {
        EXPECT_EQ(e.pos(), QPoint(100, 50));
        e.bbtnCancel->click();
    });
}

TEST_F(PatTrKDatEditTest, FreeEcgModeShowsOnlyItsPageAndFreeProfileTravelsWithItsDuration)
{
    r_.bNurFreiesEKG = true;
    // A count, five numbers for a step and a four-byte trailer. Two steps are shown, but the
    // first, 2 0 0 0 1, is not written back, so the stored count drops to 1. The trailer's third
    // byte is the duration: 0x14 is the 20 shown, and the 25 set in the editor returns as 0x19.
    SetBlob(r_, "FreiesProfil",
            Int32s({2, 2, 0, 0, 0, 1, 1, 10, 50, 60, 1}) + std::string("\xF0\x0F\x14\x00", 4));
    Bearbeiten([](TfmPatTrKDatNeu& e) {
        EXPECT_FALSE(e.CategoryButtons1->isVisibleTo(&e));
        EXPECT_EQ(e.pcProgramme->ActivePage(), e.tsFreiEKG);
        EXPECT_EQ(e.rxmdFreiLast->RecordCount(), 2);
        EXPECT_EQ(int(e.cseFreiEKGTPDauer->Value()), 20);
        e.cseFreiEKGTPDauer->SetValue(25);
        e.bbtnOK->click();
    });
    EXPECT_EQ(BlobBytes(r_, "FreiesProfil"),
              Int32s({1, 1, 10, 50, 60, 1}) + std::string("\xF0\x0F\x19\x00", 4));
    EXPECT_EQ(r_.nFreiEKGDauerProfil, 25);
}

// A free load step's cell typed into reads either decimal mark; one that is
// no whole watt or no number keeps its editor as typed and "Übernehmen"
// tells it by the column's title, the editor shown again.
TEST_F(PatTrKDatEditTest, FreeLoadCellsReadTheOneWayAndTellAtUebernehmen)
{
    // With a point as the decimal mark, "80,5" with a comma must still be read as a number: the
    // notice says that it is not whole, not that it is no number.
    DecimalSeparatorGuard punkt('.');
    SetBlob(r_, "FreiesProfil", Int32s({1, 1, 10, 50, 60, 1}) + std::string("\xF0\x0F\x0F\x00", 4));
    const auto last = [](TfmPatTrKDatNeu& e) {
        e.pcProgramme->SetActivePage(e.tsLastFrei);
        return e.dbgLPFrei->Columns().ColumnOfField(e.rxmdFreiLastLast->Index());
    };
    // The cell's open editor; a text typed over it and taken with Return.
    const auto editor = [](TfmPatTrKDatNeu& e) -> QLineEdit* {
        for (QLineEdit* edit : e.dbgLPFrei->viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    };
    const auto ueberschreiben = [&](TfmPatTrKDatNeu& e, const char* text) {
        QLineEdit* edit = editor(e);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        TypeText(edit, text);
        PressKey(edit, Qt::Key_Return);
        // Delivers the queued calls that Return may leave behind, so the next lines see the grid
        // after them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    };
    // Three handlers serve one Edit(), as a refused OK shows the editor again. The boxes add up:
    // "80,5" is told at Return and at OK, "90 W" likewise, which makes 4, and "90" is then stored.
    dialogs_.On<TfmPatTrKDatNeu>([&](TfmPatTrKDatNeu& e) {
        e.dbgLPFrei->show();
        ASSERT_TRUE(TypeIntoCell(e.dbgLPFrei, 0, last(e), "80,5"));
        ASSERT_EQ(boxes_.Count(), 1u);  // told at Return
        EXPECT_EQ(boxes_.Last().Text, "Last (W): „80,5“ ist keine ganze Zahl.");
        e.bbtnOK->click();
    });
    dialogs_.On<TfmPatTrKDatNeu>([&](TfmPatTrKDatNeu& e) {
        ASSERT_EQ(boxes_.Count(), 2u);
        EXPECT_EQ(boxes_.Last().Text, "Last (W): „80,5“ ist keine ganze Zahl.");
        ASSERT_NE(editor(e), nullptr);
        EXPECT_EQ(editor(e)->text(), "80,5");
        // The typed text lives in the cell's editor alone; the field keeps 50 until a valid number
        // is taken.
        EXPECT_EQ(e.rxmdFreiLastLast->AsInteger(), 50);
        ueberschreiben(e, "90 W");
        EXPECT_EQ(boxes_.Count(), 3u);  // told at Return
        e.bbtnOK->click();
    });
    dialogs_.On<TfmPatTrKDatNeu>([&](TfmPatTrKDatNeu& e) {
        ASSERT_EQ(boxes_.Count(), 4u);
        EXPECT_EQ(boxes_.Last().Text, "Last (W): „90 W“ ist keine Zahl.");
        ueberschreiben(e, "90");
        e.bbtnOK->click();
    });
    EXPECT_EQ(r_.Edit(), mrOk);
    EXPECT_EQ(BlobBytes(r_, "FreiesProfil"),
              Int32s({1, 1, 10, 90, 60, 1}) + std::string("\xF0\x0F\x0F\x00", 4));
}

TEST_F(PatTrKDatEditTest, FreeProfileWithoutTrailerShowsTheRecordsDefault)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kTrainingskenndatenKey, true);
    // Written before the local record is built; the fixture's r_ already exists by now and is not
    // used here.
    reg.WriteInteger("FreiEKGDauer", 30);
    TPatTrKDat r(nullptr);
    // 13 numbers of 4 bytes and 4 closing bytes make 56. A step has four numbers here, 16 bytes in
    // place of 20, and so brings no kind of its own.
    SetBlob(r, "FreiesProfil",
            Int32s({3, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}) + std::string("\0\0\0\0", 4));
    dialogs_.On<TfmPatTrKDatNeu>([](TfmPatTrKDatNeu& e) {
        // (56 - 8) / 3 = 16: the older steps, each a normal load step.
        EXPECT_EQ(e.rxmdFreiLast->RecordCount(), 3);
        e.rxmdFreiLast->Last();
        EXPECT_EQ(e.rxmdFreiLastStufenArt->AsInteger(), 1);
        EXPECT_EQ(int(e.cseFreiEKGTPDauer->Value()), 30);
        e.bbtnCancel->click();
    });
    r.Edit();
    // An editor without a record, given an empty stream, has no record's default to show and falls
    // back to 15, not to the 30 in the registry.
    TfmPatTrKDatNeu ohneRecord;
    TMemoryStream leer;
    ohneRecord.FreiesProfilAusStream(&leer);
    EXPECT_EQ(int(ohneRecord.cseFreiEKGTPDauer->Value()), 15);
}

}  // namespace
