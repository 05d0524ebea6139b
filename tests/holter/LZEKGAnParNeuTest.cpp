// The Holter analysis-settings dialog, answered through the modal runner.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HolterTestSupport.h"
#include "platform/ui/DecimalSeparator.h"
#include "controls/MLCBRB.h"
#include "controls/myspin.h"
#include "holter/LZEKGSettings.h"
#include "holter/edfmLZEKGAnParNeu.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"
#include "platform/sys/System.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/StdCtrls.h"

namespace {

using TForm46 = TfmLZEKGAnParNeu;

// Turns plain numbers into an event set, so that the cases can be written as {13, 19}. The cast
// takes the numbers as they come, without a range check.
TEKGEreignisArten Arten(std::initializer_list<int> arten)
{
    TEKGEreignisArten a;
    for (int art : arten)
        a << _TEKGEreignisArt(art);
    return a;
}

// Probes the numbers 1 to 255 in rising order. The result is therefore sorted and free of
// duplicates whatever order the kinds were added in, and expected lists have to be written in
// rising order. Kind 0 would not show up.
std::vector<int> Liste(const TEKGEreignisArten& a)
{
    std::vector<int> l;
    for (int art = 1; art <= 255; ++art)
        if (a.Contains(_TEKGEreignisArt(art)))
            l.push_back(art);
    return l;
}

// Everything LeseAnalyseParameter gives back.
struct Gelesen {
    // No test expects -9, so a value that LeseAnalyseParameter fails to write shows up as a
    // mismatch instead of passing for a real 0.
    int kanaele = -9, an = -9, ref = -9, tachyS = -9, bradyS = -9, tachyHF = -9, bradyHF = -9,
        vTach = -9, sTach = -9;
    double p1 = -9, p2 = -9, p3 = -9, vVorz = -9, sVorz = -9;
    bool keineS = false, beginnZeigen = false, hes = false;
    // A begin that is not read back must still be 12345.0 afterwards; the tests of the hidden and
    // of the unreadable begin rely on it.
    TDateTime beginn = 12345.0;
};

// Each test fills a form with Fuellen, runs it with Zeigen or calls its slots directly, and reads
// it back with Lesen. Message boxes land in boxes_, so a test can count them and compare their
// text.
class LZEKGAnParNeu : public SuiteSettings {
protected:
    // The expected texts, such as "3,3", are written with a comma. separator_ is initialised
    // before this body runs and so still holds the separator that was in force earlier.
    LZEKGAnParNeu() { SetDecimalSeparator(','); }
    // The separator is state outside the object and would outlive the test; one test here ends
    // with a point set.
    ~LZEKGAnParNeu() override { SetDecimalSeparator(separator_); }

    // Fills the form as the facade does; the begin shown when given.
    static void Fuellen(TForm46& f, bool hes, bool hesVerfuegbar, bool zeigen = false,
                        TDateTime beginn = 0.0, int anKanal = 3)
    {
        // The third pause (3.26) and the SVES prematurity (25.6) have more decimals than their
        // fields show, which lets ValuesInAndOut see the rounding to "3,3" and "26".
        f.SetzeAnalyseParameter(3, anKanal, 2, 4, 5, 120, 40, 130, 140, 2.0, 2.5, 3.26, false, 20.0,
                                25.6, zeigen, beginn, hes, hesVerfuegbar);
    }
    static Gelesen Lesen(TForm46& f, bool hesVorher = false)
    {
        Gelesen g;
        // The flag goes in as well as out: the form writes it only when the library analysis is
        // available. Starting it with a chosen value tells "left alone" from "written".
        g.hes = hesVorher;
        f.LeseAnalyseParameter(g.kanaele, g.an, g.ref, g.tachyS, g.bradyS, g.tachyHF, g.bradyHF,
                               g.vTach, g.sTach, g.p1, g.p2, g.p3, g.keineS, g.vVorz, g.sVorz,
                               g.beginnZeigen, g.beginn, g.hes);
        return g;
    }
    // Shows the form, runs the action in it and answers with the form's result.
    TModalResult Zeigen(TForm46& f, std::function<void(TForm46&)> aktion)
    {
        // The action has to be registered before ShowModal, which does not return until the dialog
        // closes. Every action given here therefore ends by clicking OK or Cancel.
        dialoge_.On<TForm46>(std::move(aktion));
        return f.ShowModal();
    }
    // Walks the box table, so the names come out in table order and the expected lists have to
    // follow it. A table name without a check box of that object name would make findChild return
    // null and crash here.
    static std::vector<std::string> Gesetzt(TForm46& f)
    {
        std::vector<std::string> namen;
        for (const TLZEKGEreignisBox& b : kLZEKGEreignisBoxen)
            if (f.findChild<QCheckBox*>(b.name)->isChecked())
                namen.push_back(b.name);
        return namen;
    }

    char separator_ = DecimalSeparator();
    TMessageBoxRecorder boxes_;
    TModalRunner dialoge_;
};

}  // namespace

TEST_F(LZEKGAnParNeu, TheBoxTableWithoutAWindow)
{
    // The two boxes are picked by fixed index. The name assertions below stop the test if the
    // table has been reordered, before the wrong boxes are judged.
    const TLZEKGEreignisBox& pause = kLZEKGEreignisBoxen[6];
    const TLZEKGEreignisBox& vff = kLZEKGEreignisBoxen[21];
    ASSERT_EQ(std::string(pause.name), "cbxPause");
    ASSERT_EQ(std::string(vff.name), "mcbxVFF");
    // The pause box stands for kinds 7, 8 and 9, and one of them is enough to set it; its
    // neighbours 6 and 10 are not.
    EXPECT_TRUE(EreignisBoxGesetzt(pause, Arten({9}), false));
    EXPECT_FALSE(EreignisBoxGesetzt(pause, Arten({6, 10}), false));
    // Kind 24 counts only under the library analysis, which the last argument states. The same set
    // therefore gives an empty box first and a set one next.
    EXPECT_FALSE(EreignisBoxGesetzt(vff, Arten({24}), false));
    EXPECT_TRUE(EreignisBoxGesetzt(vff, Arten({24}), true));
    TEKGEreignisArten a;
    // EreignisBoxLesen adds to the set it is given. The VFF box is checked too, but without the
    // library analysis it contributes nothing, so 24 is missing from the first list and joins 7, 8
    // and 9 in the second.
    EreignisBoxLesen(pause, true, false, a);
    EreignisBoxLesen(vff, true, false, a);
    EXPECT_EQ(Liste(a), (std::vector<int>{7, 8, 9}));
    EreignisBoxLesen(vff, true, true, a);
    EXPECT_EQ(Liste(a), (std::vector<int>{7, 8, 9, 24}));
}

TEST_F(LZEKGAnParNeu, EventKindsInAndOut)
{
    // What the Alle button is expected to choose: 1 to 22, 96 and 97. Kinds 23 and 24 stay out,
    // although that case starts with 23 and has the library analysis on.
    std::vector<int> alle;
    for (int art = 1; art <= 22; ++art)
        alle.push_back(art);
    alle.push_back(96);
    alle.push_back(97);
    struct Fall {
        const char* name;
        TEKGEreignisArten rein;
        bool hes;
        std::function<void(TForm46&)> aktion;
        std::vector<std::string> gesetzt;
        std::vector<int> raus;
    };
    // Two cases come back different from how they went in. Kind 8 alone returns as 7, 8, 9 because
    // one box stands for the three, and 23 and 24 are dropped under the standard analysis, leaving
    // 96.
    const std::vector<Fall> faelle = {
        {"13 und 19",
         Arten({13, 19}),
         false,
         nullptr,
         {"cbxSTachHFMax", "cbxVTachLenMax"},
         {13, 19}},
        {"Pause", Arten({8}), false, nullptr, {"cbxPause"}, {7, 8, 9}},
        {"Standard mit Vorhofflimmern",
         Arten({23, 24, 96}),
         false,
         nullptr,
         {"mcbxPatEvent"},
         {96}},
        {"HES mit Vorhofflimmern",
         Arten({23, 24}),
         true,
         nullptr,
         {"mcbxVVFF", "mcbxVFF"},
         {23, 24}},
        {"Alle", Arten({23}), true, [](TForm46& f) { f.bbtnAlle->click(); }, {}, alle},
        {"Keine", Arten({1, 13, 96}), false, [](TForm46& f) { f.bbtnKeine->click(); }, {}, {}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        TForm46 f;
        // The library analysis is available in every case, so fall.hes alone decides whether kinds
        // 23 and 24 count.
        Fuellen(f, fall.hes, true);
        f.SetzeEreignisArten(fall.rein);
        std::vector<std::string> gesetzt;
        const TModalResult r = Zeigen(f, [&](TForm46& form) {
            gesetzt = Gesetzt(form);
            if (fall.aktion)
                fall.aktion(form);
            form.bbtnOK->click();
        });
        EXPECT_EQ(r, mrOk);
        // With an action, the names were collected before the button was clicked and show just the
        // input, so the empty lists of the Alle and Keine cases are not compared.
        if (!fall.aktion) {
            EXPECT_EQ(gesetzt, fall.gesetzt);
        }
        EXPECT_EQ(Liste(f.LeseEreignisArten()), fall.raus);
    }
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(LZEKGAnParNeu, NoSupraventricularEvaluation)
{
    TForm46 f;
    Fuellen(f, false, false);
    // Kinds 10 to 14 belong to the five supraventricular boxes and 15 to cbxVES, which must come
    // through the switch untouched.
    f.SetzeEreignisArten(Arten({10, 11, 12, 13, 14, 15}));
    const std::vector<TCheckBox*> sv = {f.cbxSVES, f.cbxSVESPaar, f.cbxSVTach, f.cbxSTachHFMax,
                                        f.cbxSTachLMax};
    f.cbKeineSVESAusw->setChecked(true);
    // The boxes must be unchecked as well as disabled. Switching back enables them again but does
    // not bring the old choice back, so reading the kinds afterwards gives 15 alone.
    for (TCheckBox* c : sv) {
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
        EXPECT_FALSE(c->isEnabled());
    }
    EXPECT_FALSE(f.gbSV->isEnabled());
    EXPECT_TRUE(f.cbxVES->isChecked());
    f.cbKeineSVESAusw->setChecked(false);
    for (TCheckBox* c : sv) {
        EXPECT_FALSE(c->isChecked());
        EXPECT_TRUE(c->isEnabled());
    }
    EXPECT_TRUE(f.gbSV->isEnabled());
    EXPECT_EQ(Liste(f.LeseEreignisArten()), (std::vector<int>{15}));
    // Filling runs the same reaction.
    TForm46 g;
    // Called directly because Fuellen passes false for this switch.
    g.SetzeAnalyseParameter(3, 1, 2, 4, 5, 120, 40, 130, 140, 2.0, 2.5, 3.0, true, 20.0, 25.0,
                            false, 0.0, false, false);
    EXPECT_FALSE(g.gbSV->isEnabled());
    EXPECT_TRUE(g.cbKeineSVESAusw->isChecked());
    EXPECT_TRUE(Lesen(g).keineS);
}

TEST_F(LZEKGAnParNeu, LibraryAnalysis)
{
    {
        SCOPED_TRACE("nicht verfuegbar");
        TForm46 f;
        // The library analysis is asked for but not available: the form falls back to index 0 and
        // hides the choice.
        Fuellen(f, true, false);
        EXPECT_EQ(Zeigen(f, [](TForm46& form) { form.bbtnOK->click(); }), mrOk);
        EXPECT_EQ(f.rgAnalyseArt->ItemIndex(), 0);
        EXPECT_FALSE(f.rgAnalyseArt->isEnabled());
        // isHidden asks for the widget's own hidden state. After the dialog has closed, isVisible
        // would be false for a shown group too and prove nothing.
        EXPECT_TRUE(f.rgAnalyseArt->isHidden());
        EXPECT_TRUE(f.cbxAnKanal->isEnabled());
        EXPECT_FALSE(f.mcbxVVFF->isEnabled());
        // The caller's flag is left alone.
        EXPECT_TRUE(Lesen(f, true).hes);
        EXPECT_FALSE(Lesen(f, false).hes);
    }
    {
        SCOPED_TRACE("verfuegbar und gewaehlt");
        TForm46 f;
        Fuellen(f, true, true);
        // Both start with the opposite of what is expected, so an action that did not run fails
        // the test.
        bool kanalAn = true, vffAn = false;
        EXPECT_EQ(Zeigen(f,
                         [&](TForm46& form) {
                             // Joined with "or", so a single one of the three still being enabled
                             // is enough to fail.
                             kanalAn = form.cbxAnKanal->isEnabled() ||
                                       form.cbxRefKanal->isEnabled() ||
                                       form.gbAuswertung->isEnabled();
                             vffAn = form.mcbxVVFF->isEnabled() && form.mcbxVFF->isEnabled();
                             form.bbtnOK->click();
                         }),
                  mrOk);
        EXPECT_FALSE(kanalAn);
        EXPECT_TRUE(vffAn);
        EXPECT_TRUE(f.rgAnalyseArt->isEnabled());
        EXPECT_TRUE(Lesen(f, false).hes);
        // Back to the own detectors: channels usable, the count never.
        f.rgAnalyseArt->SetItemIndex(0);
        EXPECT_TRUE(f.cbxAnKanal->isEnabled());
        EXPECT_TRUE(f.lbRefKanal->isEnabled());
        EXPECT_FALSE(f.cedKanalAnzahl->isEnabled());
        EXPECT_FALSE(f.mcbxVFF->isEnabled());
        EXPECT_FALSE(Lesen(f, true).hes);
    }
    {
        SCOPED_TRACE("verfuegbar, Standard");
        TForm46 f;
        Fuellen(f, false, true);
        // True goes in and false comes out: once the analysis is available, the form overwrites
        // the caller's flag even when the standard one is chosen.
        EXPECT_FALSE(Lesen(f, true).hes);
    }
}

TEST_F(LZEKGAnParNeu, HeartRateLimitsOnLeavingTheEdit)
{
    // Setting the text in code does not leave the field, so editingFinished is emitted by hand to
    // set off the limit check. The answer is the text that check leaves behind.
    auto verlassen = [](TFloatSpinEdit* e, const std::string& text) {
        e->SetText(text);
        Q_EMIT e->editingFinished();
        return e->Text();
    };
    TForm46 f;
    Fuellen(f, false, false);
    Zeigen(f, [&](TForm46& form) {
        EXPECT_EQ(form.nPlsbMaxHF, 230);
        EXPECT_EQ(form.nPlsbMinHF, 30);
        // A rate beyond a limit is replaced by that limit: 300 becomes 230 and 20 becomes 30. A
        // rate within them stays as typed, decimals included.
        EXPECT_EQ(verlassen(form.cedTachyKardie, "300"), "230");
        EXPECT_EQ(verlassen(form.cedBradyKardie, "20"), "30");
        EXPECT_EQ(verlassen(form.cedBradyKardie, "45,9"), "45,9");
        // A maximum of 0 switches the upper limit off, so 300 now stays.
        form.nPlsbMaxHF = 0;
        EXPECT_EQ(verlassen(form.cedTachyKardie, "300"), "300");
        form.bbtnCancel->click();
    });

    ScopedSettingsFolder eigene;
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kLZEKGBasisKey, true));
    // Stored before the second form is made. 210 would pass under 230, so its becoming 200 shows
    // that the stored limit is in force.
    reg.WriteInteger("nPlsbMaxHF", 200);
    TForm46 g;
    Fuellen(g, false, false);
    Zeigen(g, [&](TForm46& form) {
        EXPECT_EQ(verlassen(form.cedTachyKardie, "210"), "200");
        form.bbtnCancel->click();
    });
}

TEST_F(LZEKGAnParNeu, BeginOfTheRecording)
{
    // Keep clear of a minute's end, so that "now" stays in its minute.
    if (std::fmod(Now().Val() * 86400.0, 60.0) > 57.0)
        Sleep(3500);
    // Cut to the full minute (1440 to the day), because the form shows hours and minutes and could
    // not give seconds back.
    const TDateTime jetzt = std::floor(Now().Val() * 1440.0) / 1440.0;
    const TDateTime spaeter = jetzt + 1.0 / 1440.0;
    struct Fall {
        const char* name;
        TDateTime beginn;
        std::function<void(TForm46&)> aendern;
        bool ok;
    };
    // The current minute is accepted and the next one refused, so the limit includes now. The two
    // cases with too few characters start from yesterday, which leaves the length as the one
    // reason to refuse them.
    const std::vector<Fall> faelle = {
        {"eine Minute spaeter", spaeter, nullptr, false},
        {"diese Minute", jetzt, nullptr, true},
        {"Uhrzeit mit 4 Zeichen", jetzt - 1.0,
         [](TForm46& f) { f.medBeginnUhrzeit->SetText(" 8:15"); }, false},
        {"Datum mit 9 Zeichen", jetzt - 1.0, [](TForm46& f) { f.dedBeginn->SetText("3.02.2021"); },
         false},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        TForm46 f;
        Fuellen(f, false, false, true, fall.beginn);
        EXPECT_EQ(f.dedBeginn->Text(), FormatDateTime("dd.mm.yyyy", fall.beginn));
        EXPECT_EQ(f.medBeginnUhrzeit->Text(), FormatDateTime("hh:nn", fall.beginn));
        boxes_.Clear();
        bool offen = false;
        const TModalResult r = Zeigen(f, [&](TForm46& form) {
            if (fall.aendern)
                fall.aendern(form);
            form.bbtnOK->click();
            // A refused OK leaves the result at mrNone and the dialog open; without the click on
            // Cancel, ShowModal would not return.
            offen = form.ModalResult() == mrNone;
            if (offen)
                form.bbtnCancel->click();
        });
        EXPECT_EQ(offen, !fall.ok);
        EXPECT_EQ(r, fall.ok ? mrOk : mrCancel);
        ASSERT_EQ(boxes_.Count(), fall.ok ? 0u : 1u);
        if (!fall.ok) {
            EXPECT_EQ(boxes_.Last().Text,
                      "Bitte überprüfen Sie Datum und Uhrzeit des Beginns der Aufzeichnung!");
            EXPECT_EQ(boxes_.Last().Caption, "Hinweis");
            EXPECT_EQ(boxes_.Last().Icon(), TMsgIcon::Error);
        } else {
            const Gelesen g = Lesen(f);
            EXPECT_TRUE(g.beginnZeigen);
            // 1e-9 of a day is under a tenth of a millisecond, room enough for rounding in the
            // conversion from text.
            EXPECT_NEAR(g.beginn.Val(), fall.beginn.Val(), 1e-9);
        }
    }

    // A hidden begin closes at once and is not read.
    TForm46 ohne;
    // This begin lies in the future and was refused above when shown, so mrOk proves that a hidden
    // begin is not checked.
    Fuellen(ohne, false, false, false, spaeter);
    boxes_.Clear();
    EXPECT_EQ(Zeigen(ohne, [](TForm46& form) { form.bbtnOK->click(); }), mrOk);
    const Gelesen g = Lesen(ohne);
    EXPECT_FALSE(g.beginnZeigen);
    EXPECT_EQ(g.beginn.Val(), 12345.0);

    // An unreadable begin keeps the caller's.
    TForm46 kaputt;
    Fuellen(kaputt, false, false, true, jetzt - 1.0);
    // The text has its full ten characters, but the day does not exist. Reading without showing
    // the dialog bypasses the check at OK, so the box comes from LeseAnalyseParameter itself.
    kaputt.dedBeginn->SetText("31.02.2021");
    const Gelesen k = Lesen(kaputt);
    EXPECT_EQ(k.beginn.Val(), 12345.0);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
}

TEST_F(LZEKGAnParNeu, ValuesInAndOut)
{
    TForm46 f;
    Fuellen(f, false, false);
    EXPECT_EQ(f.cbxAnKanal->Text(), "Kanal 3");
    EXPECT_EQ(f.cedPause3Dauer->Text(), "3,3");
    EXPECT_EQ(f.cedSVorzeitProzent->Text(), "26");
    EXPECT_EQ(f.cedKanalAnzahl->Text(), "3");
    // Read without passing OK, so nothing is refused here. Whole numbers are cut towards zero:
    // "120,9" gives 120 and "-5,7" gives -5, where rounding would give 121 and -6.
    f.cedTachyKardie->SetText("120,9");
    f.cedBradySchlaege->SetText("-5,7");
    const Gelesen g = Lesen(f);
    EXPECT_EQ(g.kanaele, 3);
    EXPECT_EQ(g.an, 3);
    EXPECT_EQ(g.ref, 2);
    EXPECT_EQ(g.tachyS, 4);
    EXPECT_EQ(g.bradyS, -5);
    EXPECT_EQ(g.tachyHF, 120);
    EXPECT_EQ(g.bradyHF, 40);
    EXPECT_EQ(g.vTach, 130);
    EXPECT_EQ(g.sTach, 140);
    EXPECT_DOUBLE_EQ(g.p1, 2.0);
    EXPECT_DOUBLE_EQ(g.p2, 2.5);
    EXPECT_DOUBLE_EQ(g.vVorz, 20.0);
    EXPECT_FALSE(g.keineS);

    TForm46 ohneKanal;
    // Channel 0 means none chosen: the list has no selection (-1), and reading gives 0 again.
    Fuellen(ohneKanal, false, false, false, 0.0, 0);
    EXPECT_EQ(ohneKanal.cbxAnKanal->ItemIndex(), -1);
    EXPECT_EQ(Lesen(ohneKanal).an, 0);

    // The strip values must survive the way in and out although their page is hidden.
    f.SetzeStreifenParameter(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(f.PageControl1->isTabVisible(f.PageControl1->indexOf(f.tsStreifen)), false);
    int s[6] = {};
    f.LeseStreifenParameter(s[0], s[1], s[2], s[3], s[4], s[5]);
    EXPECT_EQ(std::vector<int>(s, s + 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    for (bool gesetzt : {false, true})
        for (bool zeigen : {false, true}) {
            // The box counts as checked only while it is shown: SetzeVorgabe(true, false) gives
            // false.
            f.SetzeVorgabe(gesetzt, zeigen);
            EXPECT_EQ(f.cbxVorgabe->isHidden(), !zeigen);
            EXPECT_EQ(f.cbxVorgabe->isChecked(), gesetzt && zeigen);
            EXPECT_EQ(f.GetbVorgabe(), gesetzt && zeigen);
        }
    EXPECT_EQ(boxes_.Count(), 0u);
}

// Typed key by key into the parameters, under either separator: what is no
// value the analysis takes (an emptied field, a sign alone, a slip of the
// keys, a rate outside the plausible ones, a fraction of a whole number) is
// refused at OK by the field's label in one box and the dialog stays as
// typed; never handed back as 0, cut to a whole number or as the largest one.
TEST_F(LZEKGAnParNeu, ParametersTypedAreHandedBackAsMeantOrRefusedAtOk)
{
    // The position in this list is also the column in each field's erwartet. A text added here
    // needs an entry in all four rows, or the lookup runs past their end.
    const std::vector<std::string> texte = {"",  "-",  "80,5",        "80.5",  "80,0",
                                            "0", "-5", "99999999999", "1.000", "1,2,3"};
    const auto bruch = [](const std::string& text) { return text == "80,5" || text == "80.5"; };
    // The pointer to member lets the table name a field before a form exists; it is applied to the
    // form of each run.
    struct TFeld {
        TFloatSpinEdit* TForm46::*edit;
        const char* label;
        bool ganz;              // whole numbers only
        const char *von, *bis;  // its range
        std::function<double(const Gelesen&)> gelesen;
        std::vector<std::optional<double>> erwartet;  // per text; none: refused
    };
    const std::optional<double> nein;
    // "80,0" is a whole number and accepted, unlike "80,5". "1.000" reads as 1, not as a thousand,
    // so it passes where the range reaches down to 1 and fails for the rate that starts at 30.
    const std::vector<TFeld> felder = {
        {&TForm46::cedVTach,
         "Ventrikuläre Tachykardie (BPM)",
         true,
         "30",
         "230",
         [](const Gelesen& g) { return g.vTach; },
         {nein, nein, nein, nein, 80, nein, nein, nein, nein, nein}},
        {&TForm46::cedTachySchlaege,
         "Tachykardie (Schläge)",
         true,
         "1",
         "2147483647",
         [](const Gelesen& g) { return g.tachyS; },
         {nein, nein, nein, nein, 80, nein, nein, nein, 1, nein}},
        {&TForm46::cedPause1Dauer,
         "Pausendauer (1) in s",
         false,
         "0",
         "214748364,7",
         [](const Gelesen& g) { return g.p1; },
         {nein, nein, 80.5, 80.5, 80, 0, nein, nein, 1, nein}},
        {&TForm46::cedVVorzeitProzent,
         "VES Vorzeitigkeit (%)",
         false,
         "0",
         "100",
         [](const Gelesen& g) { return g.vVorz; },
         {nein, nein, 80.5, 80.5, 80, 0, nein, nein, 1, nein}},
    };
    // The expected values do not depend on the separator: comma and point are both read as the
    // decimal sign under either setting.
    for (const char separator : {',', '.'}) {
        SetDecimalSeparator(separator);
        for (const TFeld& feld : felder)
            for (std::size_t t = 0; t < texte.size(); ++t) {
                const std::string& text = texte[t];
                SCOPED_TRACE(std::string(feld.label) + " \"" + text + "\" under '" + separator +
                             "'");
                TForm46 f;
                Fuellen(f, false, false);
                boxes_.Clear();
                bool offen = false;
                const TModalResult r = Zeigen(f, [&](TForm46& form) {
                    TFloatSpinEdit& edit = *(form.*feld.edit);
                    TypeOver(&edit, QString::fromStdString(text));
                    form.bbtnOK->click();
                    offen = form.ModalResult() == mrNone;
                    EXPECT_EQ(edit.Text(), text);
                    if (offen)
                        form.bbtnCancel->click();
                });
                const std::string label = feld.label;
                // This asks whether a value is expected, not whether it is nonzero; an expected 0
                // takes the accepted branch as well.
                if (const std::optional<double> wert = feld.erwartet[t]) {
                    EXPECT_EQ(r, mrOk);
                    EXPECT_EQ(boxes_.Count(), 0u);
                    EXPECT_EQ(feld.gelesen(Lesen(f)), *wert);
                    continue;
                }
                EXPECT_TRUE(offen);
                EXPECT_EQ(r, mrCancel);
                ASSERT_EQ(boxes_.Count(), 1u);
                // The wording for "-" and "1,2,3". The branches below replace it for an empty
                // field, then for a fraction in a whole-number field, and last for a number
                // outside the range.
                std::string told = label + ": „" + text + "“ ist keine Zahl.";
                if (text.empty())
                    told = "Das Feld [" + label + "] darf nicht leer sein!";
                else if (feld.ganz && bruch(text))
                    told = label + ": „" + text + "“ ist keine ganze Zahl.";
                else if (text != "-" && text != "1,2,3") {
                    std::string bis = feld.bis;  // in the user's form
                    std::replace(bis.begin(), bis.end(), ',', separator);
                    told = label + ": „" + text + "“ liegt außerhalb des Bereichs von " + feld.von +
                           " bis " + bis + ".";
                }
                EXPECT_EQ(boxes_.Last().Text, told);
            }
    }
}

// All parameters that are no value of theirs in one box.
TEST_F(LZEKGAnParNeu, EveryParameterThatDoesNotReadIsToldInOneBox)
{
    TForm46 f;
    Fuellen(f, false, false);
    Zeigen(f, [](TForm46& form) {
        // Three different faults: an empty field, one below its range and one above. Their
        // messages are expected as lines of one box, in this order.
        form.cedSTach->SetText("");
        form.cedPause3Dauer->SetText("-1");
        form.cedSVorzeitProzent->SetText("101");
        form.bbtnOK->click();
        EXPECT_EQ(form.ModalResult(), mrNone);
        form.bbtnCancel->click();
    });
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text,
              "Das Feld [Supraventrikuläre Tachykardie (BPM)] darf nicht leer sein!\n"
              "Pausendauer (3) in s: „-1“ liegt außerhalb des Bereichs von 0 bis 214748364,7.\n"
              "SVES Vorzeitigkeit (%): „101“ liegt außerhalb des Bereichs von 0 bis 100.");
}
