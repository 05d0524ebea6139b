// The training editor's programme bar with its IDE advice, undo, settings
// and distance, and the heart-rate calculator.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <array>

#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "BlobHelpers.h"
#include "platform/ui/DecimalSeparator.h"
#include "db/FakeZuzOV.h"
#include "controls/ZuzOVNavigator.h"
#include "controls/extdbgrid.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/ui/CategoryButtons.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"
#include "training/FreiTabellen.h"
#include "training/edcpattrkdat.h"
#include "training/edfPatTrKDatNeu.h"
#include "training/edfmHFCalc.h"
#include "training/edfrLP.h"

namespace {

// Fills the controls of a heart-rate calculator and a training programme editor from code, fires
// their handlers and compares the resulting fields, pages, settings and message boxes. The
// calculator is driven alone first and later through the editor's button. In the editor, values
// pass from a record and its patient into the controls, from one page's control to its
// counterparts on other pages, and back into the record when it reads the form. The settings are
// shared state: one form saves them and the next one loads them, so choices carry over between
// forms within a test.
constexpr const char* kRechner = "\\SOFTWARE\\Kestrel\\ZuzOV\\HFCalculator";

// Typed numbers depend on the global decimal separator, so the fixture fixes it to a comma for the
// test and restores it afterwards. Message boxes go to the recorder, which lets a test count them.
class HFCalcTest : public SettingsFixture {
protected:
    // The member initialiser of vorher_ runs before this body, so the old separator is saved
    // before it is overwritten. Moving the save behind this call would make the destructor restore
    // the comma.
    HFCalcTest() { SetDecimalSeparator(','); }
    ~HFCalcTest() override { SetDecimalSeparator(vorher_); }
    // Inputs, then the results (THF, alarm).
    std::pair<int, int> Rechnen(TfmHFCalc& c, int hfmax, int rp, const char* steigung = "",
                                int offset = 0)
    {
        // The inputs go in as text because the calculator parses its edit fields. The slope stays
        // a string so that a test can pass either decimal mark, or nothing at all.
        c.edHFmax->setText(QString::number(hfmax));
        c.edRP->setText(QString::number(rp));
        c.edSteigung->setText(steigung);
        c.edOff->setText(QString::number(offset));
        // Called directly, so a conversion error would reach the test as an exception instead of
        // ending in a message box.
        c.Berechnen();
        return {c.nTHF, c.nAlarmHF};
    }
    char vorher_ = DecimalSeparator();
    TMessageBoxRecorder boxes_;
};

TEST_F(HFCalcTest, FormulasGiveTheWorkedExamples)
{
    // One row per formula page. The Karvonen rows work on the reserve 180 - 60 = 120: index 1
    // gives 120 * 0.6 + 60 = 132, no choice gives 120 * 0.8 + 60 = 156. The Lagerström rows pass
    // an age and leave HFmax at 0. The ACSM row is 200 * 0.7 = 140.
    struct Fall {
        const char* name;
        int seite;
        // A pointer to member names the list a row sets, so one loop can serve the different
        // pages.
        TComboBox* TfmHFCalc::*liste;
        int index;
        int alter, hfmax, rp, thf;
        bool mann = false;
    } faelle[] = {
        {"Karvonen extensiv", 0, &TfmHFCalc::cbxKarvonen, 1, 0, 180, 60, 132},
        {"Karvonen ohne Wahl", 0, &TfmHFCalc::cbxKarvonen, -1, 0, 180, 60, 156},
        {"Lagerström gesund", 1, &TfmHFCalc::cbxLStrom1, 1, 60, 0, 70, 136},
        {"Lagerström Einsteiger", 1, &TfmHFCalc::cbxLStrom2, 0, 40, 0, 60, 126},
        {"Lagerström ohne Wahl", 1, &TfmHFCalc::cbxLStrom2, -1, 40, 0, 60, 143},
        {"Hottenrott Mann", 2, &TfmHFCalc::cbxLFi, 1, 0, 190, 0, 151, true},
        {"ACSM trainiert", 3, &TfmHFCalc::cbxACSM, 1, 0, 200, 0, 140},
    };
    TPatient mann(awReha, nullptr, false);
    mann.EsName("Geschlecht")->vWert = Variant("M");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A new form loads the choices that the previous row's form saved. That is why rows
        // without a choice set index -1 explicitly instead of relying on a fresh list.
        TfmHFCalc c;
        // Must come before FormShow, which takes the age and the sex from the patient.
        c.Patient = f.mann ? &mann : nullptr;
        c.FormShow();
        // Set after FormShow, because FormShow assigns nAlter itself and would overwrite the row's
        // age.
        c.nAlter = f.alter;
        c.pcFormel->SetActivePage(c.pcFormel->Pages(f.seite));
        (c.*f.liste)->SetItemIndex(f.index);
        // The Hottenrott page takes part of its input from this second list, which the table has
        // no column for.
        if (f.seite == 2)
            c.cbxTZi->SetItemIndex(1);
        EXPECT_EQ(Rechnen(c, f.hfmax, f.rp).first, f.thf);
    }
    TfmHFCalc c;
    c.FormShow();
    // The alarm rate is HFmax times slope plus offset: 180 * 0.85 + 5 = 158.
    EXPECT_EQ(Rechnen(c, 180, 60, "0,85", 5).second, 158);
    EXPECT_EQ(c.lbAlarmHF->text(), "158");
    // The slope reads either decimal mark, as every typed number does.
    EXPECT_EQ(Rechnen(c, 180, 60, "0.85", 5).second, 158);
    // An empty slope counts as 0, so with offset 0 the alarm rate is 0 and no error is raised.
    EXPECT_EQ(Rechnen(c, 180, 60, "", 0).second, 0);
    c.nAlter = 45;
    c.Button2->click();
    EXPECT_EQ(c.edHFmax->text(), "177");
    // This button uses 220 minus age, here 220 - 45 = 175.
    c.Button1->click();
    EXPECT_EQ(c.edHFmax->text(), "175");
    // Rounding adds a half and then cuts towards zero: 176.5 becomes 177, while -2.7 becomes -2.2
    // and then -2, not -3.
    EXPECT_EQ(TfmHFCalc::Runden(0, 176.5f), 177.0f);
    EXPECT_EQ(TfmHFCalc::Runden(0, -2.7f), -2.0f);
    // A slope that is no number raises and keeps the results.
    c.edSteigung->setText("abc");
    // Changing the text already triggers a calculation. Its failure appears as one message box and
    // leaves the previous alarm rate of 0 in place, whereas the direct call below lets the
    // exception through.
    EXPECT_EQ(c.nAlarmHF, 0);
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_THROW(c.Berechnen(), EConvertError);
}

// Covers what FormShow takes from the patient. Without one the age is 0 and the list cbxGFi stays
// available; with one, the sex decides about that list.
TEST_F(HFCalcTest, WithoutPatientAndBySexAndTheLagerstroemListsExcludeEachOther)
{
    TfmHFCalc c;
    c.edHFmax->setText("180");
    c.edRP->setText("60");
    c.FormShow();
    EXPECT_FALSE(c.cbxGFi->isHidden());
    EXPECT_EQ(c.nAlter, 0);
    // HFmax 180 and resting pulse 60 without a Karvonen choice: 120 * 0.8 + 60 = 156.
    EXPECT_EQ(c.nTHF, 156);

    TPatient p(awReha, nullptr, false);
    p.EsName("AktAlter")->vWert = Variant(int32_t(50));
    c.Patient = &p;
    for (const char* sex : {"W", "", "M", "mann"}) {
        SCOPED_TRACE(sex);
        // Chosen anew on each pass, since a male patient resets the list to -1 and the next pass
        // could not tell a reset from a leftover.
        c.cbxGFi->SetItemIndex(2);
        p.EsName("Geschlecht")->vWert = Variant(sex);
        c.FormShow();
        // The first letter decides, in either case. An empty sex is treated like "W", so the list
        // remains visible and keeps its choice.
        const bool mann = sex[0] == 'M' || sex[0] == 'm';
        EXPECT_EQ(c.cbxGFi->isHidden(), mann);
        EXPECT_EQ(c.lbGFi->isHidden(), mann);
        EXPECT_EQ(c.cbxGFi->ItemIndex(), mann ? -1 : 2);
        EXPECT_EQ(c.nAlter, 50);
    }
    c.cbxLStrom1->SetItemIndex(2);
    c.cbxLStrom2->SetItemIndex(1);
    // A choice in one Lagerström list clears the other, so at most one of them feeds the formula.
    // The lines below check the opposite direction.
    EXPECT_EQ(c.cbxLStrom1->ItemIndex(), -1);
    c.cbxLStrom1->SetItemIndex(0);
    EXPECT_EQ(c.cbxLStrom2->ItemIndex(), -1);
}

// Choices are saved by the time a form is destroyed and loaded when the next one is constructed.
// The inner blocks exist to end a form's life at a known point.
TEST_F(HFCalcTest, ChoicesAreKeptInTheSettings)
{
    {
        TfmHFCalc c;
        TRegistry reg(HKEY_LOCAL_MACHINE);
        // Opened without permission to create the key, and while the form is still alive: this
        // proves that constructing the form already stored the defaults.
        ASSERT_TRUE(reg.OpenKey(kRechner, false));
        EXPECT_EQ(reg.ReadInteger("KarvonenIndex"), -1);
        EXPECT_EQ(reg.ReadFloat("Alarmsteigung"), 0.0);
        c.pcFormel->SetActivePage(c.tsHottenrott);
        c.cbxTZi->SetItemIndex(2);
        c.cbxACSM->SetItemIndex(1);
        c.edSteigung->setText("0,85");
        c.edOff->setText("5");
    }
    {
        TfmHFCalc c;
        EXPECT_EQ(c.pcFormel->ActivePage(), c.tsHottenrott);
        EXPECT_EQ(c.cbxTZi->ItemIndex(), 2);
        EXPECT_EQ(c.cbxACSM->ItemIndex(), 1);
        EXPECT_EQ(c.edSteigung->text(), "0,85");
        EXPECT_EQ(c.edOff->text(), "5");
        c.cbxACSM->SetItemIndex(0);
        c.edOff->setText("9");
        // A slope that cannot be read keeps both stored alarm values. The offset remains 5
        // although 9 was typed, while the list choice made before it is still saved.
        c.edSteigung->setText("steil");
    }
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kRechner, false));
    EXPECT_EQ(reg.ReadInteger("ACSMIndex"), 0);
    EXPECT_EQ(reg.ReadInteger("Alarmoffset"), 5);
    EXPECT_DOUBLE_EQ(reg.ReadFloat("Alarmsteigung"), 0.85);
}

// Joins the editor form to a record and the record to a patient. The members are declared in that
// dependency order, so the form is destroyed first, while the record and patient it points to
// still exist.
class PatTrKDatNeuTest : public SettingsFixture {
protected:
    PatTrKDatNeuTest()
    {
        // The form reaches the patient through the record, so both links are needed before a
        // button or FormShow asks for age, weight or sex.
        e_.PatTrKDat = &r_;
        r_.patAkt = &patient_;
    }
    void Patient(int alter, int gewicht, const char* sex)
    {
        patient_.EsName("AktAlter")->vWert = Variant(int32_t(alter));
        patient_.EsName("AktGewicht")->vWert = Variant(double(gewicht));
        patient_.EsName("Geschlecht")->vWert = Variant(sex);
    }
    void Klick(int kategorie, int knopf) { e_.CategoryButtons1->Button(kategorie, knopf)->click(); }

    TPatient patient_{awReha, nullptr, false};
    TPatTrKDat r_{nullptr};
    TfmPatTrKDatNeu e_;
    TModalRunner dialogs_;
    TMessageBoxRecorder boxes_;
};

// Button 0 of category 4 opens the page for Test A and button 1 the one for Test B. Advice appears
// when the chosen button is not the recommended test, yet the chosen page is shown either way.
TEST_F(PatTrKDatNeuTest, IdeAdviceFollowsAgeWeightAndSex)
{
    // At 17 years and exactly 45 kg, a man is advised Test A and a woman Test B. From 18 on, age
    // alone leads to Test B, even at 30 kg.
    struct Fall {
        int alter, gewicht;
        const char* sex;
        int knopf;
        const char* hinweis;  // null: none
    } faelle[] = {
        {17, 45, "M", 1,
         "Die Person ist männlich, jünger als 18 Jahre, und wiegt weniger als 45 kg. Deshalb ist Test A zu "
         "bevorzugen!"},
        {17, 45, "M", 0, nullptr},
        {17, 45, "W", 0,
         "Die Person ist weiblich und wiegt mehr als 45 kg.\nDeshalb ist Test B zu bevorzugen!"},
        {17, 45, "W", 1, nullptr},
        {18, 30, "W", 0, "Die Person ist älter als 18 Jahre\nDeshalb ist Test B zu bevorzugen!"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.alter) + f.sex + std::to_string(f.knopf));
        // Boxes accumulate across rows, so the count has to start from zero here.
        boxes_.Clear();
        Patient(f.alter, f.gewicht, f.sex);
        Klick(4, f.knopf);
        EXPECT_EQ(e_.pcProgramme->ActivePage(), f.knopf == 0 ? e_.tsIDEA : e_.tsIDEB);
        if (f.hinweis) {
            // Stops the test if no box came, because the lines below read the last one.
            ASSERT_EQ(boxes_.Count(), 1u);
            EXPECT_EQ(boxes_.Last().Text, f.hinweis);
            EXPECT_EQ(boxes_.Last().Caption, "Hinweis");
            EXPECT_EQ(boxes_.Last().Icon(), TMsgIcon::Information);
        } else {
            EXPECT_EQ(boxes_.Count(), 0u);
        }
    }
    // Without a patient the page is chosen without advice.
    r_.patAkt = nullptr;
    boxes_.Clear();
    Klick(4, 0);
    EXPECT_EQ(e_.pcProgramme->ActivePage(), e_.tsIDEA);
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(PatTrKDatNeuTest, EveryButtonShowsItsPageAndIsReadBackAsItsKind)
{
    // Indexed by category and button. Shorter rows are padded with null pointers, which the inner
    // loop does not reach because it stops at the category's button count.
    const char* arten[6][4] = {
        {"TRBFPSS", "TRBFRE", "TRBFDR"},
        {"TRBFKL", "TRBFRE2", "TRBFDR2", "TRBFFREI"},
        {"TRBFLB", "TRBFLBPSS"},
        {"TRBFSTKG"},
        {"TRBFIDEPTESTA", "TRBFIDEPTESTB"},
        {"TRBFFRERGOMETRIE", "TRBFLBERGOMETRIE", "TRBFIPN", "TRBFOEBHLT"},
    };
    ASSERT_EQ(e_.CategoryButtons1->CategoryCount(), 6);
    // Without a patient the IDE buttons give no advice, so no box gets between the clicks.
    r_.patAkt = nullptr;
    // The record reads its fields through this pointer, and the fixture does not set it.
    r_.fmEdit = &e_;
    for (int k = 0; k < 6; ++k)
        for (int b = 0; b < e_.CategoryButtons1->ButtonCount(k); ++b) {
            SCOPED_TRACE(arten[k][b]);
            Klick(k, b);
            ASSERT_TRUE(r_.EditFelderLesen());
            EXPECT_EQ(VarToStr(r_.EsName("Trainingsart")->vWert), arten[k][b]);
        }
    // Cleared before the fixture ends, as the form is destroyed before the record and the pointer
    // would be left dangling.
    r_.fmEdit = nullptr;
    // The last click was TRBFOEBHLT. The ergometry page is shared by several kinds, so the right
    // labels and panels on it have to be shown or hidden.
    EXPECT_EQ(e_.pcProgramme->ActivePage(), e_.tsErgometrie);
    // The form itself is not shown, so isVisible would be false throughout. isVisibleTo asks
    // whether the control would appear if the form did.
    EXPECT_TRUE(e_.lbOeBHLT->isVisibleTo(&e_));
    EXPECT_TRUE(e_.pnOEBH->isVisibleTo(&e_));
    EXPECT_FALSE(e_.frLastprofil->isVisibleTo(&e_));
    EXPECT_FALSE(e_.lbFRErgo->isVisibleTo(&e_));
    EXPECT_FALSE(e_.lbIPN->isVisibleTo(&e_));
}

// Undo has two branches, selected by bNeu: a new record has nothing to go back to and is emptied,
// a stored one is read into the controls again.
TEST_F(PatTrKDatNeuTest, UndoEmptiesANewRecordsFieldsAndRefillsAStoredOne)
{
    e_.edLBStrecke->setText("1800");
    e_.cbxHFBest->SetItemIndex(1);
    e_.csePSSTPHF->SetValue(120);
    e_.csedALW->SetValue(50);
    r_.bNeu = true;
    e_.bbtnUndo->click();
    EXPECT_EQ(e_.edLBStrecke->text(), "");
    EXPECT_EQ(e_.memHin->toPlainText(), "");
    EXPECT_EQ(e_.cbxHFBest->ItemIndex(), -1);
    // Spin fields are left as they are in the new-record branch; text fields and lists are
    // cleared.
    EXPECT_EQ(e_.csePSSTPHF->Value(), 120);
    EXPECT_EQ(e_.csedALW->Value(), 50);

    r_.bNeu = false;
    r_.fmEdit = &e_;
    r_.EsName("HFBestimmung")->vWert = Variant(int32_t(0));
    // Refilling goes through the link between property and control. It is made by hand here and
    // removed below, before the form is destroyed.
    r_.EsName("HFBestimmung")->ctrlEdit = e_.cbxHFBest;
    e_.bbtnUndo->click();
    EXPECT_EQ(e_.cbxHFBest->ItemIndex(), 0);
    r_.EsName("HFBestimmung")->ctrlEdit = nullptr;
    r_.fmEdit = nullptr;
}

TEST_F(PatTrKDatNeuTest, SettingsAndDistanceAreShownWhenTheFormOpens)
{
    e_.fseTPVms->SetValue(1.5);
    e_.Spin("cseLBTPDauer")->SetValue(20);
    e_.FormShow();
    EXPECT_FALSE(e_.bLILastReduktionErlaubt);
    EXPECT_TRUE(e_.pnLILG->isHidden());
    // Speed in m/s times minutes times 60: 1.5 * 20 * 60 = 1800 metres.
    EXPECT_EQ(e_.edLBStrecke->text(), "1800");
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kestrel\\Brisant\\Einstellungen", false));
    EXPECT_FALSE(reg.ReadBool("LILastReduktionErlaubt"));
    reg.WriteBool("LILastReduktionErlaubt", true);
    // The setting is read again on each FormShow, so a change made outside the form takes effect
    // the next time it opens.
    e_.FormShow();
    EXPECT_FALSE(e_.pnLILG->isHidden());
}

TEST_F(PatTrKDatNeuTest, CalculatorResultsReachEveryHeartRateField)
{
    const char* alarme[] = {"csePSSAGHF",  "csePIAGHF",  "csePRIAGHF", "cseLKAGHF",
                            "cseLIAGHF",   "cseLRIAGHF", "cseLBAGHF",  "cseLBPSSAGHF",
                            "cseFRLPAGHF", "cseSTKGAGHF"};
    const char* training[] = {"csePSSTPHF",  "csePITPHF", "csePRITPHF", "cseLKLBHF",
                              "cseLKLBHFLB", "cseLILBHF", "cseSTKGGBHF"};
    // Set before the click, because the calculator takes its age from this patient when it opens.
    Patient(40, 70, "M");
    // Runs in place of a user when the calculator is opened modally. With HFmax 200 the results
    // are 200 * 1 + 0 = 200 for the alarm and 200 * 0.7 = 140 for training.
    dialogs_.On<TfmHFCalc>([](TfmHFCalc& c) {
        EXPECT_EQ(c.nAlter, 40);
        c.pcFormel->SetActivePage(c.tsACSM);
        c.cbxACSM->SetItemIndex(1);
        c.edSteigung->setText("1");
        c.edOff->setText("0");
        c.edHFmax->setText("200");
        c.bbtnOK->click();
    });
    e_.bbtnHFCalc->click();
    for (const char* n : alarme)
        EXPECT_EQ(e_.Spin(n)->Value(), 200) << n;
    for (const char* n : training)
        EXPECT_EQ(e_.Spin(n)->Value(), 140) << n;

    // An exception from the dialog must end in an error box, without touching the fields filled by
    // the first run.
    dialogs_.On<TfmHFCalc>([](TfmHFCalc&) { throw std::runtime_error("Rechner kaputt"); });
    e_.bbtnHFCalc->click();
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text, "Rechner kaputt");
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    EXPECT_EQ(e_.Spin("cseSTKGGBHF")->Value(), 140);
}

}  // namespace

namespace {

// Uses the form without a record or patient, so effects seen here come from the form's own
// handlers. Controls are addressed by object name, which lets the tests loop over whole groups.
class PatTrKDatSynchronTest : public SettingsFixture {
protected:
    double Wert(const char* name) { return e_.Spin(name)->Value(); }
    void Setzen(const char* name, double v) { e_.Spin(name)->SetValue(v); }
    // Writes the table as text, rows separated by blanks: step number, colon, then the other
    // columns with slashes. "1:0/51/60/1" is step 1 with load 51, duration 60 and kind 1.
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
    void Laden(std::initializer_list<std::array<int, 5>> zeilen)
    {
        // The guard lives until the function returns and so covers both the emptying and the
        // appending.
        TNeueZeilenPause pause(*e_.rxmdFreiLast);
        TabelleLeeren(*e_.rxmdFreiLast, int(zeilen.size()));
        for (const auto& z : zeilen)
            ZeileAnhaengen(*e_.rxmdFreiLast, {z[0], z[1], z[2], z[3], z[4]});
    }

    TfmPatTrKDatNeu e_;
    TMessageBoxRecorder boxes_;
};

TEST_F(PatTrKDatSynchronTest, SharedQuantitiesStayEqualOnEveryPage)
{
    const char* training[] = {"csePSSTPHF", "csePRITPHF",  "cseLKLBHF",
                              "cseLILBHF",  "cseLKLBHFLB", "cseSTKGGBHF"};
    const char* alarme[] = {"csePSSAGHF",  "csePIAGHF",  "csePRIAGHF", "cseLKAGHF",
                            "cseLIAGHF",   "cseLRIAGHF", "cseLBAGHF",  "cseLBPSSAGHF",
                            "cseFRLPAGHF", "cseSTKGAGHF"};
    const char* bd[] = {"csePSSBD", "csePIBD", "csePRIBD",   "cseLKBD",   "cseLIBD",
                        "cseLRIBD", "cseLBBD", "cseLBPSSBD", "cseFRLPBD", "cseSTKGBD"};
    // One training field is the source and the other six must follow. The alarm fields must not,
    // as they form a group of their own.
    Setzen("csePITPHF", 120);
    for (const char* n : training)
        EXPECT_EQ(Wert(n), 120) << n;
    for (const char* n : alarme)
        EXPECT_EQ(Wert(n), 0) << n;
    for (const char* quelle : {"cseLKAGHF", "cseSTKGAGHF"}) {
        // The fourth letter tells the two sources apart. Their values differ, so the second pass
        // cannot succeed on what the first one left behind.
        Setzen(quelle, quelle[3] == 'L' ? 150 : 160);
        for (const char* n : alarme)
            EXPECT_EQ(Wert(n), Wert(quelle)) << n;
    }
    EXPECT_EQ(Wert("csePITPHF"), 120);
    Setzen("cseLBPSSBD", 3);
    for (const char* n : bd)
        EXPECT_EQ(Wert(n), 3) << n;
    EXPECT_TRUE(e_.bSynchron);

    // The IDE boxes follow each other.
    auto* stair = e_.findChild<TCheckBox*>("cbxSTKGIDE");
    // Clicked from one end and then from the middle of the group, to show that no box has a
    // leading role.
    stair->click();
    for (const char* n : {"cbxPSSIDE", "cbxPIIDE", "cbxLBIDE", "cbxFRLPIDE"})
        EXPECT_TRUE(e_.findChild<TCheckBox*>(n)->Checked()) << n;
    e_.findChild<TCheckBox*>("cbxPIIDE")->click();
    EXPECT_FALSE(stair->Checked());
    EXPECT_FALSE(e_.cbxPSSIDE->Checked());

    // Ranges, and the free profile's interval switched off by its box.
    Setzen("csePSSAGSys", 301);
    EXPECT_EQ(Wert("cseLBAGSys"), 300);
    Setzen("cseFRLPBD", 4);
    e_.cbxBDMLastStufe->click();
    EXPECT_FALSE(e_.Spin("cseFRLPBD")->isEnabled());
    EXPECT_FALSE(e_.findChild<QWidget*>("lbFLPBDMMin")->isEnabled());
    // Switching the interval off disables the field but keeps its number, ready for when the box
    // is clicked again.
    EXPECT_EQ(Wert("cseFRLPBD"), 4);
    e_.cbxBDMLastStufe->click();
    EXPECT_TRUE(e_.Spin("cseFRLPBD")->isEnabled());
}

TEST_F(PatTrKDatSynchronTest, TreadmillSpeedsConvertAndSpinEditsStayAtZeroOrMore)
{
    Setzen("fseTPVms", 2.5);
    EXPECT_DOUBLE_EQ(Wert("fseTPVkmh"), 9.0);
    Setzen("fseA1Vkmh", 10);
    // 10 / 3.6 = 2.78 is rounded to 2.8. The km/h field must still show 10.0 afterwards:
    // converting 2.8 back would give 10.1.
    EXPECT_DOUBLE_EQ(Wert("fseA1Vms"), 2.8);
    EXPECT_DOUBLE_EQ(Wert("fseLBPSSA1Vms"), 2.8);
    EXPECT_DOUBLE_EQ(Wert("fseLBPSSA1Vkmh"), 10.0);
    Setzen("fseLBPSSMaxVms", 3.3);
    EXPECT_DOUBLE_EQ(Wert("fseLBPSSMaxVkmh"), 11.9);
    Setzen("fseA2dVkmh", 5.0);
    EXPECT_DOUBLE_EQ(Wert("fseA2dVms"), 1.4);
    EXPECT_DOUBLE_EQ(Wert("fseLBPSSA2dVms"), 1.4);
    // Stored km/h values are shown as stored while the conversion is off.
    e_.bUmrechnen = false;
    Setzen("fseTPVkmh", 9.3);
    e_.bUmrechnen = true;
    EXPECT_DOUBLE_EQ(Wert("fseTPVms"), 2.5);
    // Distance of the treadmill page.
    Setzen("cseLBTPDauer", 10);
    // The distance uses the m/s value: 2.5 * 10 * 60 = 1500.
    EXPECT_EQ(e_.edLBStrecke->text(), "1500");

    TJvSpinEdit* frei = e_.Spin("cseSTKGTPRelGRed");
    // A negative value is accepted when set from code and is raised to 0 on the next key release,
    // hence the event sent by hand.
    frei->SetValue(-5);
    QKeyEvent los(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier);
    QApplication::sendEvent(frei, &los);
    EXPECT_EQ(frei->Value(), 0);
    frei->SetValue(-2);
    // Stepping applies the limit as well: -2 + 1 = -1 becomes 0.
    frei->stepBy(1);
    EXPECT_EQ(frei->Value(), 0);
    // Adds a half at the wanted decimal place and cuts: 0.25 becomes 0.3, and -0.5 becomes 0.
    EXPECT_EQ(TfmPatTrKDatNeu::Runden(1, 0.25), 0.3);
    EXPECT_EQ(TfmPatTrKDatNeu::Runden(0, -0.5), 0.0);
}

TEST_F(PatTrKDatSynchronTest, FreeProfileStepKindsInsertAndMoves)
{
    Laden({{{1, 0, 50, 60, 2}},
           {{2, 0, 60, 60, 1}},
           {{3, 0, 70, 60, 0}},
           {{4, 0, 80, 60, 1}},
           {{5, 0, 20, 60, 2}}});
    TMemoryTable& t = *e_.rxmdFreiLast;
    // Edits the first, a middle and the last row. Afterwards the first and middle rows have kind
    // 1, whatever they had before, while the last keeps its 2.
    for (int r : {1, 3, 5}) {
        t.SetRecNo(r);
        t.Edit();
        e_.rxmdFreiLastLast->SetAsInteger(e_.rxmdFreiLastLast->AsInteger() + 1);
        t.Post();
    }
    EXPECT_EQ(Zeilen(t), "1:0/51/60/1 2:0/60/60/1 3:0/71/60/1 4:0/80/60/1 5:0/21/60/2");

    t.SetRecNo(2);
    // The new step goes behind the current one, gets kind 1 and pushes the later numbers up by
    // one. The cursor stays on it, in the column ready for input.
    e_.DBNavigator1->BtnClick(TNavigateBtn::Insert);
    EXPECT_EQ(e_.rxmdFreiLastStufenNr->AsInteger(), 3);
    EXPECT_EQ(e_.dbgLPFrei->currentIndex().column(), 1);
    EXPECT_EQ(e_.findChild<QLineEdit*>("dbedLast")->text(), "0");
    EXPECT_EQ(Zeilen(t), "1:0/51/60/1 2:0/60/60/1 3:0/0/0/1 4:0/71/60/1 5:0/80/60/1 6:0/21/60/2");
    t.First();
    // Moving the first step up or the last one down must change nothing, as the row list below
    // confirms.
    e_.sbtnAufwaerts->click();
    t.Last();
    e_.sbtnAbwaerts->click();
    EXPECT_EQ(e_.rxmdFreiLastStufenNr->AsInteger(), 6);
    t.SetRecNo(2);
    // The two rows change places and the numbers are given out again, so they stay consecutive.
    // The cursor travels with the moved step, from 2 to 3.
    e_.sbtnAbwaerts->click();
    EXPECT_EQ(e_.rxmdFreiLastStufenNr->AsInteger(), 3);
    EXPECT_EQ(Zeilen(t), "1:0/51/60/1 2:0/0/0/1 3:0/60/60/1 4:0/71/60/1 5:0/80/60/1 6:0/21/60/2");
    // The first step of an empty table rests.
    Laden({});
    e_.DBNavigator1->BtnClick(TNavigateBtn::Insert);
    EXPECT_EQ(Zeilen(t), "1:0/0/0/0");
}

TEST_F(PatTrKDatSynchronTest, FreeProfileTravelsThroughTrfFiles)
{
    TempDir dir;
    const std::string datei = dir.Path() + "/p.TRF";
    std::string antwort = datei;
    std::vector<TFileDialogRequest> gefragt;
    // The lambda holds antwort and gefragt by reference, so the test can change the next answer
    // and inspect the requests.
    TFileChooserScope chooser([&](const TFileDialogRequest& r) {
        gefragt.push_back(r);
        return antwort;
    });
    Laden({{{1, 10, 50, 60, 0}}, {{2, 0, 0, 0, 1}}, {{3, 20, 80, 120, 2}}});
    e_.acTRBFFreiExport->trigger();
    // The step whose three values are all 0 is left out, and the following one is renumbered from
    // 3 to 2. Lines end in CR LF.
    EXPECT_EQ(ReadFileBytes(datei), "1,10,50,60,0\r\n2,20,80,120,2\r\n");
    ASSERT_EQ(gefragt.size(), 1u);
    EXPECT_TRUE(gefragt[0].Save);
    EXPECT_EQ(gefragt[0].Title, "Freies Trainingsprofil speichern");
    EXPECT_EQ(gefragt[0].Filter, "Freies Trainingsprofil (*.TRF)|*.TRF|Alle Dateien (*.*)|*.*");

    WriteFileAtomic(datei, "3,30,100,120\r\n,,5\r\n\r\n");
    e_.acTRBFFreiImport->trigger();
    EXPECT_EQ(gefragt.back().Title, "Freies Trainingsprofil laden");
    // Importing replaces the table and numbers the steps afresh, so the file's 3 becomes 1. A
    // missing kind becomes 1; the incomplete line and the blank one arrive as steps of -1.
    EXPECT_EQ(Zeilen(*e_.rxmdFreiLast), "1:30/100/120/1 2:-1/-1/-1/1 3:-1/-1/-1/1");

    // An empty file name means the dialog was cancelled, which must leave the table alone.
    antwort.clear();
    e_.acTRBFFreiImport->trigger();
    EXPECT_EQ(e_.rxmdFreiLast->RecordCount(), 3);
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Kestrel\\Zuzov\\LP\\TRBFFrei", false));
    EXPECT_EQ(reg.ReadString("asDir"), dir.Path() + "/");
}

}  // namespace

namespace {

// Takes the whole way through the record's own Edit, with the form opened modally by the record
// instead of by the fixture.
class PatTrKDatEditorRundreiseTest : public SettingsFixture {
protected:
    FakeZuzOV facade_;
    TPatTrKDat r_{nullptr};
    TModalRunner dialogs_;
    TMessageBoxRecorder boxes_;
};

TEST_F(PatTrKDatEditorRundreiseTest, RecordReadsWhatWasEditedOnSeveralPages)
{
    SetBlob(r_, "FreiesProfil", "");
    dialogs_.On<TfmPatTrKDatNeu>([](TfmPatTrKDatNeu& e) {
        e.Spin("cseLILBHF")->SetValue(125);
        e.Spin("cseLBPSSAGSys")->SetValue(190);
        e.Spin("fseA1Vkmh")->SetValue(7.2);
        // Category 1, button 3 selects the free profile, which makes the record store TRBFFREI.
        e.CategoryButtons1->Button(1, 3)->click();
        e.DBNavigator1->BtnClick(TNavigateBtn::Insert);
        e.rxmdFreiLast->Edit();
        e.rxmdFreiLastLast->SetAsInteger(50);
        e.rxmdFreiLastDauer->SetAsInteger(60);
        e.rxmdFreiLast->Post();
        e.cseFreiEKGTPDauer->SetValue(25);
        e.bbtnOK->click();
    });
    r_.Edit();
    // Each value was typed on one page but is read back through the shared property. The speed
    // went in as 7.2 km/h and is also stored as 7.2 / 3.6 = 2.0 m/s.
    EXPECT_EQ(r_.EsName("HFMax")->vWert.AsInteger(), 125);
    EXPECT_EQ(r_.EsName("AGSystole")->vWert.AsInteger(), 190);
    EXPECT_DOUBLE_EQ(r_.EsName("LBA1V")->vWert.AsDouble(), 2.0);
    EXPECT_DOUBLE_EQ(r_.EsName("LBA1Vkmh")->vWert.AsDouble(), 7.2);
    EXPECT_EQ(VarToStr(r_.EsName("Trainingsart")->vWert), "TRBFFREI");
    // One step is stored as its count followed by five numbers; its kind is 0 because it was the
    // first in an empty table. The last two bytes hold the duration of 25 (0x19), low byte first.
    EXPECT_EQ(BlobBytes(r_, "FreiesProfil"),
              Int32s({1, 1, 0, 50, 60, 0}) + std::string("\xF0\x0F\x19\x00", 4));
}

}  // namespace
