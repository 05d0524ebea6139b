// The training editor's programme bar with its IDE advice, undo, settings
// and distance, and the heart-rate calculator.
#include <QToolButton>

#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "controls/DecimalSeparator.h"
#include "platform/sys/Registry.h"
#include "platform/ui/CategoryButtons.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"
#include "support/SettingsFixture.h"
#include "training/edcpattrkdat.h"
#include "training/edfPatTrKDatNeu.h"
#include "training/edfmHFCalc.h"
#include "training/edfrLP.h"

namespace {

constexpr const char* kRechner = "\\SOFTWARE\\Kestrel\\ZuzOV\\HFCalculator";

class HFCalcTest : public SettingsFixture {
protected:
    HFCalcTest() { SetDecimalSeparator(','); }
    ~HFCalcTest() override { SetDecimalSeparator(vorher_); }
    // Inputs, then the results (THF, alarm).
    std::pair<int, int> Rechnen(TfmHFCalc& c, int hfmax, int rp, const char* steigung = "", int offset = 0)
    {
        c.edHFmax->setText(QString::number(hfmax));
        c.edRP->setText(QString::number(rp));
        c.edSteigung->setText(steigung);
        c.edOff->setText(QString::number(offset));
        c.Berechnen();
        return {c.nTHF, c.nAlarmHF};
    }
    char vorher_ = DecimalSeparator();
    TMessageBoxRecorder boxes_;
};

TEST_F(HFCalcTest, FormulasGiveTheWorkedExamples)
{
    struct Fall {
        const char* name;
        int seite;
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
        TfmHFCalc c;
        c.Patient = f.mann ? &mann : nullptr;
        c.FormShow();
        c.nAlter = f.alter;
        c.pcFormel->SetActivePage(c.pcFormel->Pages(f.seite));
        (c.*f.liste)->SetItemIndex(f.index);
        if (f.seite == 2)
            c.cbxTZi->SetItemIndex(1);
        EXPECT_EQ(Rechnen(c, f.hfmax, f.rp).first, f.thf);
    }
    TfmHFCalc c;
    c.FormShow();
    EXPECT_EQ(Rechnen(c, 180, 60, "0,85", 5).second, 158);
    EXPECT_EQ(c.lbAlarmHF->text(), "158");
    EXPECT_EQ(Rechnen(c, 180, 60, "", 0).second, 0);
    c.nAlter = 45;
    c.Button2->click();
    EXPECT_EQ(c.edHFmax->text(), "177");
    c.Button1->click();
    EXPECT_EQ(c.edHFmax->text(), "175");
    EXPECT_EQ(TfmHFCalc::Runden(0, 176.5f), 177.0f);
    EXPECT_EQ(TfmHFCalc::Runden(0, -2.7f), -2.0f);
    // A slope that is no number raises and keeps the results.
    c.edSteigung->setText("abc");
    EXPECT_EQ(c.nAlarmHF, 0);
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_THROW(c.Berechnen(), EConvertError);
}

TEST_F(HFCalcTest, WithoutPatientAndBySexAndTheLagerstroemListsExcludeEachOther)
{
    TfmHFCalc c;
    c.edHFmax->setText("180");
    c.edRP->setText("60");
    c.FormShow();
    EXPECT_FALSE(c.cbxGFi->isHidden());
    EXPECT_EQ(c.nAlter, 0);
    EXPECT_EQ(c.nTHF, 156);

    TPatient p(awReha, nullptr, false);
    p.EsName("AktAlter")->vWert = Variant(int32_t(50));
    c.Patient = &p;
    for (const char* sex : {"W", "", "M", "mann"}) {
        SCOPED_TRACE(sex);
        c.cbxGFi->SetItemIndex(2);
        p.EsName("Geschlecht")->vWert = Variant(sex);
        c.FormShow();
        const bool mann = sex[0] == 'M' || sex[0] == 'm';
        EXPECT_EQ(c.cbxGFi->isHidden(), mann);
        EXPECT_EQ(c.lbGFi->isHidden(), mann);
        EXPECT_EQ(c.cbxGFi->ItemIndex(), mann ? -1 : 2);
        EXPECT_EQ(c.nAlter, 50);
    }
    c.cbxLStrom1->SetItemIndex(2);
    c.cbxLStrom2->SetItemIndex(1);
    EXPECT_EQ(c.cbxLStrom1->ItemIndex(), -1);
    c.cbxLStrom1->SetItemIndex(0);
    EXPECT_EQ(c.cbxLStrom2->ItemIndex(), -1);
}

TEST_F(HFCalcTest, ChoicesAreKeptInTheSettings)
{
    {
        TfmHFCalc c;
        TRegistry reg(HKEY_LOCAL_MACHINE);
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
        c.edSteigung->setText("steil");
    }
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kRechner, false));
    EXPECT_EQ(reg.ReadInteger("ACSMIndex"), 0);
    EXPECT_EQ(reg.ReadInteger("Alarmoffset"), 5);
    EXPECT_DOUBLE_EQ(reg.ReadFloat("Alarmsteigung"), 0.85);
}

class PatTrKDatNeuTest : public SettingsFixture {
protected:
    PatTrKDatNeuTest()
    {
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

TEST_F(PatTrKDatNeuTest, IdeAdviceFollowsAgeWeightAndSex)
{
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
        {17, 45, "W", 0, "Die Person ist weiblich und wiegt mehr als 45 kg.\nDeshalb ist Test B zu bevorzugen!"},
        {17, 45, "W", 1, nullptr},
        {18, 30, "W", 0, "Die Person ist älter als 18 Jahre\nDeshalb ist Test B zu bevorzugen!"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.alter) + f.sex + std::to_string(f.knopf));
        boxes_.Clear();
        Patient(f.alter, f.gewicht, f.sex);
        Klick(4, f.knopf);
        EXPECT_EQ(e_.pcProgramme->ActivePage(), f.knopf == 0 ? e_.tsIDEA : e_.tsIDEB);
        if (f.hinweis) {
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
    const char* arten[6][4] = {
        {"TRBFPSS", "TRBFRE", "TRBFDR"},
        {"TRBFKL", "TRBFRE2", "TRBFDR2", "TRBFFREI"},
        {"TRBFLB", "TRBFLBPSS"},
        {"TRBFSTKG"},
        {"TRBFIDEPTESTA", "TRBFIDEPTESTB"},
        {"TRBFFRERGOMETRIE", "TRBFLBERGOMETRIE", "TRBFIPN", "TRBFOEBHLT"},
    };
    ASSERT_EQ(e_.CategoryButtons1->CategoryCount(), 6);
    r_.patAkt = nullptr;
    r_.fmEdit = &e_;
    for (int k = 0; k < 6; ++k)
        for (int b = 0; b < e_.CategoryButtons1->ButtonCount(k); ++b) {
            SCOPED_TRACE(arten[k][b]);
            Klick(k, b);
            ASSERT_TRUE(r_.EditFelderLesen());
            EXPECT_EQ(VarToStr(r_.EsName("Trainingsart")->vWert), arten[k][b]);
        }
    r_.fmEdit = nullptr;
    EXPECT_EQ(e_.pcProgramme->ActivePage(), e_.tsErgometrie);
    EXPECT_TRUE(e_.lbOeBHLT->isVisibleTo(&e_));
    EXPECT_TRUE(e_.pnOEBH->isVisibleTo(&e_));
    EXPECT_FALSE(e_.frLastprofil->isVisibleTo(&e_));
    EXPECT_FALSE(e_.lbFRErgo->isVisibleTo(&e_));
    EXPECT_FALSE(e_.lbIPN->isVisibleTo(&e_));
}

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
    EXPECT_EQ(e_.csePSSTPHF->Value(), 120);
    EXPECT_EQ(e_.csedALW->Value(), 50);

    r_.bNeu = false;
    r_.fmEdit = &e_;
    r_.EsName("HFBestimmung")->vWert = Variant(int32_t(0));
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
    EXPECT_EQ(e_.edLBStrecke->text(), "1800");
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kestrel\\Brisant\\Einstellungen", false));
    EXPECT_FALSE(reg.ReadBool("LILastReduktionErlaubt"));
    reg.WriteBool("LILastReduktionErlaubt", true);
    e_.FormShow();
    EXPECT_FALSE(e_.pnLILG->isHidden());
}

TEST_F(PatTrKDatNeuTest, CalculatorResultsReachEveryHeartRateField)
{
    const char* alarme[] = {"csePSSAGHF", "csePIAGHF", "csePRIAGHF", "cseLKAGHF", "cseLIAGHF",
                            "cseLRIAGHF", "cseLBAGHF", "cseLBPSSAGHF", "cseFRLPAGHF", "cseSTKGAGHF"};
    const char* training[] = {"csePSSTPHF", "csePITPHF", "csePRITPHF", "cseLKLBHF",
                              "cseLKLBHFLB", "cseLILBHF", "cseSTKGGBHF"};
    Patient(40, 70, "M");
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

    dialogs_.On<TfmHFCalc>([](TfmHFCalc&) { throw std::runtime_error("Rechner kaputt"); });
    e_.bbtnHFCalc->click();
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text, "Rechner kaputt");
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    EXPECT_EQ(e_.Spin("cseSTKGGBHF")->Value(), 140);
}

}  // namespace
