// The anamnesis dialog on the anamnesis record, and the patient dialog's
// anamnesis button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/DecimalSeparatorGuard.h"
#include "db/RecordProbes.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfPatient.h"
#include "dialogs/edfmPatADat.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "records/PatientFixture.h"
#include "records/edcPatADat.h"

namespace {

using D = TPatADatDiagStruct;

// A test queues in dialogs_ what is to happen inside the modal dialog, then has the record edited.
// Edit comes back once the queued action has closed the dialog by OK or Cancel, so what the test
// checks after it is the record's state after the dialog, not the fields on screen.
class AnamneseDialog : public PatientDBTest {
protected:
    // The record's Edit names no dialog class. The registration has to come before the first Edit,
    // so it sits in the constructor and not in the tests.
    AnamneseDialog() { RegisterRecordDialogs(); }

    // Runs the anamnesis record's edit with one action.
    int Edit(TPatADat& a, const std::function<void(TfmPatADat&)>& action)
    {
        // Queued first, because Edit blocks while the dialog is open. For the same reason an
        // action may capture the test's locals by reference: it runs before Edit returns.
        dialogs_.On<TfmPatADat>(action);
        return a.Edit();
    }
    // Finds the widget behind the field's description and clicks it as a user does. click()
    // toggles the box and emits clicked(), where setChecked() would emit toggled() alone. On a
    // disabled box it does nothing, so a test must first click whatever enables the box.
    static void Click(TfmPatADat& f, const TFeldCheck& c) { f.Control(c)->click(); }

    TModalRunner dialogs_;
};

}  // namespace

// The cases share one record but not one dialog: each opens a new one and ends in Cancel, so the
// clicks of "GE" are not still there when "Echo" runs.
TEST_F(AnamneseDialog, ClicksRunTheReactions)
{
    // Action and check are kept apart so that the loop can run them alike and name the failing
    // case.
    struct Case {
        const char* name;
        std::function<void(TfmPatADat&)> act;
        std::function<bool(TfmPatADat&)> check;
    };
    // The return type has to be spelled out: without it the lambda would return a copy of the
    // fields instead of the dialog's own.
    const auto F = [](TfmPatADat& f) -> TPatADatFelder& { return f.Felder(); };
    const Case cases[] = {
        {"GE", [&](TfmPatADat& f) { Click(f, F(f).jvcbGE); },
         [&](TfmPatADat& f) {
             // The tick enables the counter and also sets it to 1, as a ticked jvcbGE with a count
             // of 0 would contradict itself.
             return f.Control(F(f).jvseGE)->isEnabled() && f.Control(F(f).jvseGE)->value() == 1;
         }},
        {"Echo", [&](TfmPatADat& f) { Click(f, F(f).jvcbEchokardiographie); },
         [&](TfmPatADat& f) {
             return f.Control(F(f).jvrbLV0)->isChecked() && f.Control(F(f).jvseEF)->isEnabled();
         }},
        {"VWI", [&](TfmPatADat& f) { Click(f, F(f).jvcbVWI); },
         [&](TfmPatADat& f) { return f.Control(F(f).jvcbZNHI)->isChecked(); }},
        {"DM", [&](TfmPatADat& f) { Click(f, F(f).jvcbDiabetesMellitus); },
         [&](TfmPatADat& f) { return f.Control(F(f).jvrbDMII)->isChecked(); }},
        {"Typ 1", [&](TfmPatADat& f) { Click(f, F(f).jvrbDMI); },
         [&](TfmPatADat& f) {
             // The reaction in the other direction. Ticking jvcbDiabetesMellitus picks jvrbDMII,
             // as the case before shows; here the type is clicked first, and the tick that follows
             // from it must not replace the chosen type by that default.
             return f.Control(F(f).jvcbDiabetesMellitus)->isChecked() &&
                    !f.Control(F(f).jvrbDMII)->isChecked();
         }},
        {"Vitien", [&](TfmPatADat& f) { Click(f, F(f).jvcbVitien); },
         [&](TfmPatADat& f) { return !f.Control(F(f).jvmemVitienText)->isReadOnly(); }},
        {"Medikation", [&](TfmPatADat& f) { Click(f, F(f).jvcbMSonstige); },
         [&](TfmPatADat& f) { return f.Control(F(f).jvmemMSonstige)->isEnabled(); }},
        {"BEKG", [&](TfmPatADat& f) { Click(f, F(f).jvcbBEKG); },
         [&](TfmPatADat& f) {
             return f.Control(F(f).jvseBEMaxHF)->isEnabled() &&
                    f.Control(F(f).jvcbBEAP)->isEnabled();
         }},
        {"BEKG aus",
         [&](TfmPatADat& f) {
             // Two clicks, on and off again: the state after the second is checked, so the counter
             // must have been enabled in between and then taken back.
             Click(f, F(f).jvcbBEKG);
             Click(f, F(f).jvcbBEKG);
         },
         [&](TfmPatADat& f) {
             // Switching off also sets the number back to 0, so no value stays behind in a
             // disabled field.
             return !f.Control(F(f).jvseBEMaxHF)->isEnabled() &&
                    f.Control(F(f).jvseBEMaxHF)->value() == 0;
         }},
    };
    TPatient p(awEKG, nullptr, false);
    for (const Case& c : cases) {
        Edit(*p.padAkt, [&](TfmPatADat& f) {
            c.act(f);
            EXPECT_TRUE(c.check(f)) << c.name;
            f.bbtnCancel->click();
        });
    }
}

TEST_F(AnamneseDialog, FillingRunsTheReactionsAndOkStoresFlattenedMemos)
{
    TPatient p(awEKG, nullptr, false);
    TPatADat& a = *p.padAkt;
    a.padDiag.nGE = 2;
    // The 60 is nEF. The values come from the record and not from clicks, so the checks on jvrbLV2
    // and jvseEF below show that filling the dialog runs the same reactions as clicking in it.
    a.padEcho = {1, true, 60, 0, 0, 2};
    p.EsName("Name")->vWert = Variant("Muster");
    p.EsName("Vorname")->vWert = Variant("Eva");
    EXPECT_EQ(
        Edit(a,
             [&](TfmPatADat& f) {
                 TPatADatFelder& m = f.Felder();
                 EXPECT_EQ(f.Caption(), "Muster, Eva");
                 EXPECT_TRUE(f.Control(m.jvcbGE)->isChecked());
                 EXPECT_EQ(f.Control(m.jvseGE)->value(), 2);
                 EXPECT_TRUE(f.Control(m.jvrbLV2)->isChecked());
                 EXPECT_TRUE(f.Control(m.jvseEF)->isEnabled());
                 Click(f, m.jvcbSHKSonstige);
                 // A line break, an empty line and a second text. Stored, the two texts are joined
                 // by one ", "; the empty line must not leave an entry of its own, as in
                 // "Perikarderguss, , Pleuraerguss".
                 f.Control(m.jvmemSHKSonstige)->setPlainText("Perikarderguss\n\nPleuraerguss");
                 f.bbtnOK->click();
             }),
        mrOk);
    EXPECT_TRUE(a.padDiag.bSHKSonstige);
    EXPECT_EQ(a.padDiag.asTexte[D::txSHKSonstige], "Perikarderguss, Pleuraerguss");
    EXPECT_EQ(a.padDiag.nGE, 2);
    // The record lets go of its pointer once the dialog is closed; left set, it would point to a
    // dialog that is gone.
    EXPECT_EQ(a.fmPatADat, nullptr);
}

// The anamnesis' numbers typed key by key under either separator: read the
// one way typed numbers are read, or refused at OK by the field's words in
// one box with the dialog shown again as typed, also after another
// control's click showed the fields again; never read as another number.
TEST_F(AnamneseDialog, NumbersTypedAreReadAsMeantOrRefusedAtOk)
{
    // An empty ef stands for a text refused at OK, with told as the box's whole text. "55,0" is a
    // whole number despite its decimals and is read as 55; "150" is a number but above the field's
    // maximum of 100.
    const struct {
        const char* text;
        std::optional<int> ef;
        const char* told;
    } faelle[] = {
        {"55,5", std::nullopt, "EF (%): „55,5“ ist keine ganze Zahl."},
        {"55.5", std::nullopt, "EF (%): „55.5“ ist keine ganze Zahl."},
        {"55,0", 55, ""},
        {"55 %", std::nullopt, "EF (%): „55 %“ ist keine Zahl."},
        {"-", std::nullopt, "EF (%): „-“ ist keine Zahl."},
        {"", std::nullopt, "Das Feld [EF (%)] darf nicht leer sein!"},
        {"150", std::nullopt,
         "EF (%): „150“ liegt außerhalb des Bereichs von -2147483648 bis 100."},
    };
    // The whole table runs under both separators with the same expectations: "55.5" must be
    // refused in the same words whether the point is the decimal separator or not.
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const auto& f : faelle) {
            SCOPED_TRACE(std::string("\"") + f.text + "\" under '" + separator + "'");
            TPatient p(awEKG, nullptr, false);
            TPatADat& a = *p.padAkt;
            // EF starts at 60, a value none of the typed texts gives, so an EF left alone can be
            // told from one that was read.
            a.padEcho = {1, true, 60, 0, 0, 2};
            boxes_.Clear();
            dialogs_.On<TfmPatADat>([&](TfmPatADat& d) {
                TSpinEdit* ef = d.Control(d.Felder().jvseEF);
                TypeOver(ef, QString::fromUtf8(f.text));
                Click(d, d.Felder().jvcbACB);  // the fields shown again
                EXPECT_EQ(ef->text().toStdString(), f.text);
                d.bbtnOK->click();
            });
            // Refused at OK, the dialog comes up a second time and needs a second action, which
            // finds the text as typed and cancels. For an accepted text none is queued, as it
            // would stay pending.
            if (!f.ef)
                dialogs_.On<TfmPatADat>([&](TfmPatADat& d) {
                    EXPECT_EQ(d.Control(d.Felder().jvseEF)->text().toStdString(), f.text);
                    d.bbtnCancel->click();
                });
            // A refused text ends in mrCancel because of the second action's Cancel; the refusal
            // itself does not end the edit.
            EXPECT_EQ(a.Edit(), f.ef ? mrOk : mrCancel);
            // Nothing left over means the dialog was shown as often as actions were queued: once
            // for "55,0", twice for "55,5".
            EXPECT_EQ(dialogs_.Pending(), 0u);
            if (f.ef) {
                EXPECT_EQ(boxes_.Count(), 0u);
                EXPECT_EQ(a.padEcho.nEF, *f.ef);
            } else {
                ASSERT_EQ(boxes_.Count(), 1u);
                EXPECT_EQ(boxes_.Last().Text, f.told);
                EXPECT_EQ(a.padEcho.nEF, 60);
            }
        }
    }
}

// Left as shown, the anamnesis gives back its four blobs byte for byte.
TEST_F(AnamneseDialog, LeftAsShownKeepsEveryBlob)
{
    TPatient p(awEKG, nullptr, false);
    TPatADat& a = *p.padAkt;
    a.padDiag.nGE = 2;
    a.padDiag.bSHKSonstige = true;
    // Already in the joined form that OK stores. Shown in the memo and stored again, it must come
    // out the same.
    a.padDiag.asTexte[D::txSHKSonstige] = "Perikarderguss, Pleuraerguss";
    a.padDiag.bDiabetesMellitus = true;
    a.padDiag.nDiabetesTyp = 2;
    a.padDiag.nNYHA = 3;
    a.padMedik.bMSonstige = true;
    a.padMedik.asMSonstige = "ASS";
    a.padEcho = {1, true, 60, 5, 7, 2};
    a.padBEKG.bBEKG = true;
    a.padBEKG.nMaxLast = 125;
    // Puts the fields into the blobs, which are then kept as the state to compare with.
    ASSERT_TRUE(a.BeforeWrite(nullptr, nullptr));
    const char* const blobs[] = {"Diagnosen", "Medikamente", "Echo", "BEKG"};
    std::vector<std::string> vorher;
    for (const char* name : blobs)
        vorher.push_back(Content(*a.EsName(name)));
    EXPECT_EQ(Edit(a, [](TfmPatADat& f) { f.bbtnOK->click(); }), mrOk);
    // Needed a second time: without it the blobs would still be those from before the dialog, and
    // the comparison would hold whatever OK had done to the fields.
    ASSERT_TRUE(a.BeforeWrite(nullptr, nullptr));
    for (std::size_t i = 0; i < vorher.size(); ++i)
        EXPECT_EQ(Content(*a.EsName(blobs[i])), vorher[i]) << blobs[i];
}

// What undo does depends on bNeu. The record has bNitrate set in both halves, so for the new
// record an empty dialog can only come from emptying, not from filling it again out of the record.
TEST_F(AnamneseDialog, UndoEmptiesANewRecordAndRefillsAStoredOne)
{
    TPatient p(awEKG, nullptr, false);
    TPatADat& a = *p.padAkt;
    a.padMedik.bNitrate = true;
    Edit(a, [&](TfmPatADat& f) {
        TPatADatFelder& m = f.Felder();
        Click(f, m.jvcbNYHA);
        f.bbtnUndo->click();
        // Goes through the field lists instead of naming fields, so a field added to them is
        // checked as well.
        for (TFeldCheck* c : m.Checks())
            EXPECT_FALSE(f.Control(*c)->isChecked()) << c->name;
        for (TFeldSpin* s : m.Spins())
            EXPECT_EQ(f.Control(*s)->value(), 0) << s->name;
        f.bbtnCancel->click();
    });
    // Makes the same record count as stored, without writing it to the database.
    a.bNeu = false;
    Edit(a, [&](TfmPatADat& f) {
        TPatADatFelder& m = f.Felder();
        // The box is ticked from the record, so this click clears it; undo has to bring the tick
        // back.
        Click(f, m.jvcbNitrate);
        f.bbtnUndo->click();
        EXPECT_TRUE(f.Control(m.jvcbNitrate)->isChecked());
        f.bbtnCancel->click();
    });
    EXPECT_TRUE(a.padMedik.bNitrate);
}

TEST_F(AnamneseDialog, ClickIntoASpinEditSelectsItsText)
{
    TPatient p(awEKG, nullptr, false);
    Edit(*p.padAkt, [&](TfmPatADat& f) {
        TPatADatFelder& m = f.Felder();
        // The counter is disabled until jvcbBEKG is ticked.
        Click(f, m.jvcbBEKG);
        f.Control(m.jvseBEMaxHF)->setValue(140);
        // The mouse events of a spin box's text go to the line edit inside it, not to the spin
        // box, so the event has to be sent there.
        QLineEdit* edit = f.Control(m.jvseBEMaxHF)->findChild<QLineEdit*>();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, so the selection can be checked on the next line, and it
        // leaves the event with the caller, which is why one on the stack will do.
        QCoreApplication::sendEvent(edit, &release);
        EXPECT_EQ(edit->selectedText().toStdString(), "140");
        f.bbtnCancel->click();
    });
}

// Two dialogs, one inside the other: the button's click returns after the anamnesis dialog has
// closed. The tick then is in the record in memory and in the memo, but no row is written; the
// facade hears of it with NEWSUR in the key's place.
TEST_F(AnamneseDialog, ButtonOfANewPatientShowsTheDialogOnly)
{
    auto p = NewPatient();
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        f.bbtnDiagnostik->click();
        EXPECT_NE(f.memDiagnostik->Text().find("Angina pectoris"), std::string::npos);
        f.bbtnCancel->click();
    });
    dialogs_.On<TfmPatADat>([](TfmPatADat& f) {
        Click(f, f.Felder().jvcbAP);
        f.bbtnOK->click();
    });
    p->Edit();
    EXPECT_TRUE(p->padAkt->padDiag.bAP);
    EXPECT_EQ(Seen("select count(*) from tbPatTrADat_"), "0");
    EXPECT_EQ(facade_->events, std::vector<std::string>{"DiagnostikDatenChanged NEWSUR"});
}

// Here OK in the anamnesis dialog stores by itself: the patient dialog around it is cancelled, and
// the tick is found in the database all the same. The facade gets the patient's real key.
TEST_F(AnamneseDialog, ButtonOfAStoredPatientStoresTheAnamnesis)
{
    const std::string key = Stored();
    auto p = Read(key);
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        f.bbtnDiagnostik->click();
        EXPECT_EQ(f.memDiagnostik->Text(), "Medikamente: Nitrate\n");
        f.bbtnCancel->click();
    });
    dialogs_.On<TfmPatADat>([](TfmPatADat& f) {
        Click(f, f.Felder().jvcbNitrate);
        f.bbtnOK->click();
    });
    p->Edit();
    EXPECT_TRUE(Read(key)->padAkt->padMedik.bNitrate);
    EXPECT_EQ(facade_->events, std::vector<std::string>{"DiagnostikDatenChanged " + key});
}

TEST_F(AnamneseDialog, TextOutsideCp1252KeepsTheDialogOpenUntilReworded)
{
    const std::string key = Stored();
    auto p = Read(key);
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        f.bbtnDiagnostik->click();
        f.bbtnCancel->click();
    });
    dialogs_.On<TfmPatADat>([](TfmPatADat& f) {
        Click(f, f.Felder().jvcbMSonstige);
        // Two characters lie outside cp1252, β and ≥; the box is expected to name "β", the first
        // of them.
        f.Control(f.Felder().jvmemMSonstige)->setPlainText("β-Blocker, ≥ 50 %");
        f.bbtnOK->click();
    });
    // The same dialog's second showing. The text is still there to be reworded, and a fresh read
    // of the patient shows that the refused OK stored nothing.
    dialogs_.On<TfmPatADat>([&](TfmPatADat& f) {
        EXPECT_EQ(boxes_.Count(), 1u);
        EXPECT_NE(boxes_.Last().Text.find("\"β\""), std::string::npos) << boxes_.Last().Text;
        QPlainTextEdit* memo = f.Control(f.Felder().jvmemMSonstige);
        EXPECT_EQ(memo->toPlainText().toStdString(), "β-Blocker, ≥ 50 %");
        EXPECT_EQ(Read(key)->padAkt->padMedik.asMSonstige, "");
        memo->setPlainText("Betablocker, >= 50 %");
        f.bbtnOK->click();
    });
    p->Edit();
    EXPECT_EQ(dialogs_.Pending(), 0u);
    EXPECT_EQ(Read(key)->padAkt->padMedik.asMSonstige, "Betablocker, >= 50 %");
}
