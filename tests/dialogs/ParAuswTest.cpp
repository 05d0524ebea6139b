// The findings record's edit in the findings dialog, and the dialog's own
// behaviour: signing, undo, printing, text modules and enlarging.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/FakeZuzOV.h"
#include "db/RecordProbes.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfmParAusw.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcArchivParAusw.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"
#include "records/edcUParAusw.h"
#include "records/edcUntersuchung.h"
#include "platform/ui/rtf/Rtf.h"
#include "support/RtfPictures.h"
#include "support/SettingsFixture.h"
#include "training/edcRTAuswBef.h"

namespace {

// The time has no seconds, so the dialog's "12.03.2016 14:05" shows it in full. A TDateTime counts
// days, which is why date and time of day are simply added.
TDateTime March12()
{
    return EncodeDate(2016, 3, 12) + EncodeTime(14, 5, 0, 0);
}

// Has to run before the dialog is built that should follow the setting; the tests below build a
// new dialog after each change.
void WriteSetting(const char* name, int value)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kZuzOVKey, true);
    reg.WriteInteger(name, value);
}

// A findings record of an examination with the facade, and its edit.
template <class Record>
class FindingsOf : public SettingsFixture {
protected:
    // Links the record to its examination and that to the facade. Text modules, printing and the
    // loading of patients go along this chain, so a test can cut it by setting usUntersuchung to
    // null.
    FindingsOf()
    {
        RegisterRecordDialogs();
        ausw_.usUntersuchung = &exam_;
        exam_.edbAkt = &facade_;
    }

    // Returns the stored value by reference, so the tests both set fields and check them through
    // it.
    Variant& V(const char* name) { return ausw_.EsName(name)->vWert; }
    // Runs the record's edit; each action answers one showing of the dialog.
    int Edit(std::initializer_list<std::function<void(TfmParAusw&)>> actions)
    {
        // Queued in order before the edit starts. Two actions mean that the test expects a second
        // showing, as after a date that cannot be read.
        for (const auto& action : actions)
            dialogs_.On<TfmParAusw>(action);
        return ausw_.Edit();
    }

    // The order of the members matters: they are destroyed in reverse, so the record goes before
    // the examination it points to, and the examination before the facade.
    FakeZuzOV facade_;
    TUntersuchung exam_{"QSPATIENT1", nullptr};
    Record ausw_;
    TModalRunner dialogs_;
    TMessageBoxRecorder boxes_;
};

using Findings = FindingsOf<TUParAusw>;

// The fields whose ctrlEdit points to a control during the edit. It has to be null again
// afterwards, because the dialog's controls are gone by then. BefundetAm is not in this list.
const char* const kBound[] = {"Befund",   "Diagnose",      "Medikation",  "Kommentar",
                              "Befundet", "BefundetDurch", "Pathologisch"};

// Without the check mark the date field is empty and disabled, yet OK stores a value of type
// varDate holding 0.0, not a null. The name is stored even so.
TEST_F(Findings, NewRecordShowsNoDateAndStoresZero)
{
    // Both start with the opposite of what is expected, so the test also fails if the action never
    // runs.
    bool amEnabled = true;
    std::string am = "?";
    EXPECT_EQ(Edit({[&](TfmParAusw& f) {
                  am = f.edBefundetAm->Text();
                  amEnabled = f.edBefundetAm->isEnabled();
                  f.edBefundetDurch->SetText("Dr. Weiß");
                  f.bbtnOK->click();
              }}),
              mrOk);
    EXPECT_EQ(am, "");
    EXPECT_FALSE(amEnabled);
    EXPECT_EQ(V("BefundetAm").VarType(), varDate);
    EXPECT_EQ(V("BefundetAm").AsDateTime(), 0.0);
    EXPECT_EQ(VarToStr(V("BefundetDurch")), "Dr. Weiß");
    EXPECT_EQ(ausw_.fmParAusw, nullptr);
    for (const char* name : kBound)
        EXPECT_EQ(ausw_.EsName(name)->ctrlEdit, nullptr) << name;
}

TEST_F(Findings, SignedRecordShowsAndKeepsItsTime)
{
    V("Befundet") = Variant(true);
    V("BefundetAm") = Variant(March12());
    // OK and Cancel must both leave the stored time alone: showing a signed record does not sign
    // it anew.
    for (TModalResult button : {mrOk, mrCancel}) {
        std::string am;
        EXPECT_EQ(Edit({[&](TfmParAusw& f) {
                      am = f.edBefundetAm->Text();
                      (button == mrOk ? f.bbtnOK : f.bbtnCancel)->click();
                  }}),
                  button);
        EXPECT_EQ(am, "12.03.2016 14:05");
        EXPECT_EQ(V("BefundetAm").AsDateTime(), March12());
    }
}

// Left as shown, the findings give back their values as they were: a
// time's seconds the date field does not show, a text's trailing blank,
// nulls.
TEST_F(Findings, LeftAsShownKeepTheirStoredValues)
{
    // Reading the shown "12.03.2016 14:05" back would store 14:05:00 in place of 14:05:37.
    const TDateTime mitSekunden = March12() + EncodeTime(0, 0, 37, 0);
    const std::vector<std::vector<Variant>> cases = {
        {Variant(true), Variant(mitSekunden), Variant("Dr. Weiß "), Variant::Null()},
        {Variant::Null(), Variant::Null(), Variant::Null(), Variant(int32_t(1))},
    };
    const char* const names[] = {"Befundet", "BefundetAm", "BefundetDurch", "Pathologisch"};
    // One record serves all rows. Each row sets all four fields in the order of names, so nothing
    // is left over from the row before.
    for (const auto& werte : cases) {
        for (std::size_t i = 0; i < werte.size(); ++i)
            V(names[i]) = werte[i];
        EXPECT_EQ(Edit({[](TfmParAusw& f) { f.bbtnOK->click(); }}), mrOk);
        for (std::size_t i = 0; i < werte.size(); ++i)
            EXPECT_TRUE(V(names[i]) == werte[i]) << names[i] << ": " << VarToStr(V(names[i]));
    }
}

// A check mark without a date is completed on OK with the current time, while a date already
// stored is kept.
TEST_F(Findings, MarkedRecordWithoutDateGetsTheTimeOfThisEdit)
{
    V("Befundet") = Variant(true);
    const TDateTime before = Now();
    EXPECT_EQ(Edit({[](TfmParAusw& f) { f.bbtnOK->click(); }}), mrOk);
    // 1.0 / 86400 of a day is one second. The slack lets a stored time pass that was cut to whole
    // seconds, as 14:05:07 for an edit begun at 14:05:07.6.
    EXPECT_GE(V("BefundetAm").AsDateTime(), before - 1.0 / 86400);
    EXPECT_LE(V("BefundetAm").AsDateTime(), Now());
}

// The first OK fails on the date, so one error box appears and the dialog comes back. Cancel then
// has to leave the whole record as it was: "Dr. Neu", entered before the failed OK, must not have
// reached it.
TEST_F(Findings, UnreadableDateShowsTheDialogAgainAndCancelKeepsEverything)
{
    V("Befundet") = Variant(true);
    V("BefundetAm") = Variant(March12());
    V("BefundetDurch") = Variant("Dr. Alt");
    EXPECT_EQ(Edit({[](TfmParAusw& f) {
                        f.edBefundetAm->SetText("gestern");
                        f.edBefundetDurch->SetText("Dr. Neu");
                        f.bbtnOK->click();
                    },
                    [](TfmParAusw& f) {
                        // The unreadable text is still there at the second showing, so the user
                        // can correct it instead of entering it again.
                        EXPECT_EQ(f.edBefundetAm->Text(), "gestern");
                        f.bbtnCancel->click();
                    }}),
              mrCancel);
    EXPECT_EQ(dialogs_.Shown().size(), 2u);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    EXPECT_EQ(V("BefundetAm").AsDateTime(), March12());
    EXPECT_EQ(VarToStr(V("BefundetDurch")), "Dr. Alt");
    EXPECT_EQ(ausw_.fmParAusw, nullptr);
}

TEST_F(Findings, SigningControlsFollowTheCheckBoxAndKeepTheirTexts)
{
    Edit({[](TfmParAusw& f) {
        // Setting the check mark enables the date field and fills it at once, not only on OK.
        f.cbxBefundet->SetChecked(true);
        EXPECT_TRUE(f.edBefundetAm->isEnabled());
        EXPECT_FALSE(f.edBefundetAm->Text().empty());
        f.edBefundetDurch->SetText("Dr. Weiß");
        const std::string am = f.edBefundetAm->Text();
        f.cbxBefundet->SetChecked(false);
        // Clearing the check mark disables the labels and fields but does not empty them.
        for (QWidget* w :
             std::initializer_list<QWidget*>{f.lbAm, f.lbDurch, f.edBefundetAm, f.edBefundetDurch})
            EXPECT_FALSE(w->isEnabled());
        EXPECT_EQ(f.edBefundetAm->Text(), am);
        EXPECT_EQ(f.edBefundetDurch->Text(), "Dr. Weiß");
        // The check box is back in its first state, but the dialog still counts as changed: the
        // flag records that something was changed and does not compare values.
        EXPECT_TRUE(f.bGeaendert);
        f.bbtnCancel->click();
    }});
}

TEST_F(Findings, PrintNeedsATextAndUndoFollowsChanges)
{
    Edit({[](TfmParAusw& f) {
        EXPECT_FALSE(f.bbtnPrint->isEnabled());
        EXPECT_FALSE(f.bbtnUndo->isEnabled());
        // One letter in any of the boxes would do as a text; here it goes into redDiagnose and
        // enables both buttons.
        TypeText(f.redDiagnose, "K");
        EXPECT_TRUE(f.bbtnPrint->isEnabled());
        EXPECT_TRUE(f.bbtnUndo->isEnabled());
        f.bbtnCancel->click();
    }});
}

// A new record has no stored values to go back to. Undo empties date and name but leaves the check
// mark and the typed findings, and still resets bGeaendert, which disables the button again.
TEST_F(Findings, UndoOfANewRecordEmptiesTheEditsButKeepsTheTexts)
{
    Edit({[](TfmParAusw& f) {
        f.cbxBefundet->SetChecked(true);
        f.edBefundetDurch->SetText("Dr. Weiß");
        TypeText(f.redKommentar, "Text");
        f.bbtnUndo->click();
        EXPECT_EQ(f.edBefundetAm->Text(), "");
        EXPECT_EQ(f.edBefundetDurch->Text(), "");
        EXPECT_EQ(f.redKommentar->Text(), "Text");
        EXPECT_TRUE(f.cbxBefundet->Checked());
        EXPECT_FALSE(f.bGeaendert);
        EXPECT_FALSE(f.bbtnUndo->isEnabled());
        f.bbtnCancel->click();
    }});
}

TEST_F(Findings, UndoOfAStoredRecordRefillsIt)
{
    // This flag makes Undo refill the controls from the record. With a new record, as in the test
    // before, the typed text would stay.
    ausw_.bNeu = false;
    V("BefundetDurch") = Variant("Dr. Alt");
    Fill(*ausw_.EsName("Befund"), "{\\rtf1 gespeichert\\par}");
    Edit({[](TfmParAusw& f) {
        TypeText(f.edBefundetDurch, " Neu");
        TypeText(f.redBefund, "getippt ");
        f.bbtnUndo->click();
        EXPECT_EQ(f.edBefundetDurch->Text(), "Dr. Alt");
        EXPECT_EQ(f.redBefund->Text(), "gespeichert");
        f.bbtnCancel->click();
    }});
}

TEST_F(Findings, TextModuleReplacesTheSelectionAndAnEmptyOneKeepsIt)
{
    Edit({[&](TfmParAusw& f) {
        f.redBefund->setPlainText("alt bleibt");
        QTextCursor select(f.redBefund->document());
        // Selects the first three characters, "alt", the part that the module should replace.
        select.setPosition(0);
        select.setPosition(3, QTextCursor::KeepAnchor);
        f.redBefund->setTextCursor(select);
        f.miTextBausteine->trigger();  // no box active yet
        EXPECT_EQ(facade_.textBausteinRequests, 0);
        // The context menu's popup makes this box the target of the menu items. Without it the
        // trigger above did not even ask the facade for a text.
        f.redContextPopup(f.redBefund);
        // An empty module counts as no choice: the facade is asked, but the selected text is not
        // deleted.
        facade_.textBausteine = "";
        f.miTextBausteine->trigger();
        EXPECT_EQ(f.redBefund->Text(), "alt bleibt");
        // The module's CRLF becomes one line break in the box, and " bleibt", which was not
        // selected, follows the inserted text.
        facade_.textBausteine = "Modul eins\r\nzwei";
        f.miTextBausteine->trigger();
        EXPECT_EQ(f.redBefund->Text(), "Modul eins\nzwei bleibt");
        f.bbtnCancel->click();
    }});
    // Two requests from three triggers: the one without an active box made none.
    EXPECT_EQ(facade_.textBausteinRequests, 2);
}

TEST_F(Findings, WithoutExaminationTextModulesAndPrintDoNothing)
{
    // Cuts the way to the facade. The box is made active and given a text below, so neither of
    // these can be the reason that nothing happens.
    ausw_.usUntersuchung = nullptr;
    Edit({[&](TfmParAusw& f) {
        f.redContextPopup(f.redBefund);
        facade_.textBausteine = "Modul";
        f.miTextBausteine->trigger();
        TypeText(f.redBefund, "x");
        f.bbtnPrint->click();
        f.bbtnCancel->click();
    }});
    EXPECT_EQ(facade_.textBausteinRequests, 0);
    EXPECT_TRUE(facade_.prints.empty());
}

TEST_F(Findings, AnamnesisItemsInsertTheLoadedPatientsTexts)
{
    // Shows the anamnesis items, which are hidden by default. It has to be set before Edit builds
    // the dialog.
    WriteSetting("DiagnostikButton", 1);
    // Called for each item triggered, so every call builds a new patient. release() gives it up,
    // and the test does not delete it.
    facade_.ladePatient = [](const std::string&) {
        auto p = std::make_unique<TPatient>(awEKG, nullptr, false);
        p->padAkt->padDiag.bAP = true;
        p->padAkt->padMedik.bNitrate = true;
        // The 55 is the value that comes out below as "EF 55 %".
        p->padAkt->padEcho = {1, true, 55, 0, 0, 1};
        return p.release();
    };
    Edit({[&](TfmParAusw& f) {
        EXPECT_TRUE(f.miAnamDiag->isVisible());
        f.redContextPopup(f.redBefund);
        f.miAnamDiag->trigger();
        f.miAnamMedik->trigger();
        f.miAnamBefund->trigger();
        EXPECT_EQ(f.redBefund->Text(),
                  "Diagnosen: \nKHK: Angina pectoris\n\nMedikamente: Nitrate\n"
                  "Echokardiographie: EF 55 %, PE 0 mm, PLE 0 mm, LV1\n");
        facade_.ladePatient = nullptr;  // no patient: nothing inserted
        f.miAnamDiag->trigger();
        f.bbtnCancel->click();
    }});
    // Four loads: one for each of the three insertions and one for the last trigger, which got no
    // patient. The patient is loaded anew each time and not kept between items.
    EXPECT_EQ(facade_.geladenePatienten, std::vector<std::string>(4, "QSPATIENT1"));
}

TEST_F(Findings, PrintReadsTheControlsAndHandsTheFacadeThePatient)
{
    Edit({[](TfmParAusw& f) {
        TypeText(f.redBefund, "Sinusrhythmus");
        f.bbtnPrint->click();
        // Printing does not close the dialog.
        EXPECT_TRUE(f.isVisible());
        f.bbtnCancel->click();
    }});
    ASSERT_EQ(facade_.prints.size(), 1u);
    EXPECT_EQ(facade_.prints[0].patientKey, "QSPATIENT1");
    EXPECT_EQ(facade_.prints[0].examination, &exam_);
    // Printing reads the controls into the record first, so the typed text is there although the
    // dialog was then cancelled. Cancel does not take back what printing has read.
    EXPECT_NE(Content(*ausw_.EsName("Befund")).find("Sinusrhythmus"), std::string::npos);
}

// A findings text with a picture, an object and hidden text, as a
// word processor stores it: left as shown it keeps its bytes; typed into,
// it is stored with each of them as it came, where it stood.
TEST_F(Findings, PicturesObjectsAndHiddenTextAreStoredWithAnEditOfTheirText)
{
    // The same picture in two forms, as RTF allows: \shppict for readers that know it, \nonshppict
    // for the others. Both have to survive, as one piece.
    const std::string picture =
        "{\\*\\shppict" +
        testrtf::Pict("\\pngblip\\picwgoal1134\\pichgoal567", testrtf::Png(Qt::red, 8, 4)) +
        "}{\\nonshppict" +
        testrtf::Pict("\\wmetafile8\\picwgoal1134\\pichgoal567", testrtf::Metafile()) + "}";
    const std::string object = "{\\object\\objemb\\objw1000\\objh500{\\*\\objdata 0105}}";
    const std::string stored =
        "{\\rtf1\\ansi Vor " + picture + " Mitte{\\v Notiz} " + object + " Nach\\par}";
    ausw_.bNeu = false;
    Fill(*ausw_.EsName("Befund"), stored);
    // First pass without typing: the text has to come back byte for byte, not written anew from
    // the box.
    EXPECT_EQ(Edit({[](TfmParAusw& f) { f.bbtnOK->click(); }}), mrOk);
    EXPECT_EQ(Content(*ausw_.EsName("Befund")), stored);

    EXPECT_EQ(Edit({[](TfmParAusw& f) {
                  // The cursor goes to the start so that "Neu " lands before "Vor" and the order
                  // of the pieces can be checked.
                  f.redBefund->moveCursor(QTextCursor::Start);
                  TypeText(f.redBefund, "Neu ");
                  f.bbtnOK->click();
              }}),
              mrOk);
    const std::string saved = Content(*ausw_.EsName("Befund"));
    // After typing, the text is written anew in groups. The closing brace before the picture and
    // the opening one after it show that it stands unchanged between two pieces of text.
    EXPECT_NE(saved.find("Neu Vor }" + picture + "{"), std::string::npos) << saved;
    // The hidden text is not copied like the picture and the object but written as a group of its
    // own, still marked with \v.
    EXPECT_NE(saved.find(" Mitte}{\\f0\\fs24 \\v Notiz}"), std::string::npos) << saved;
    EXPECT_NE(saved.find(" }" + object + "{"), std::string::npos) << saved;
    // Picture, object and hidden text give no plain text. The double blanks are the ones that
    // stood on either side of the picture and of the object.
    EXPECT_EQ(RtfToPlainText(saved), "Neu Vor  Mitte  Nach");
}

// The dialog alone, shown offscreen.
class FindingsDialog : public SettingsFixture {
protected:
    // Events are processed after the resize, so that the layout is done before a test reads a
    // geometry. The default height of 519 gives the scroll box 470.
    std::unique_ptr<TfmParAusw> Shown(int width = 690, int height = 519)
    {
        auto f = std::make_unique<TfmParAusw>();
        f->show();
        f->resize(width, height);
        QApplication::processEvents();
        return f;
    }
    // A text edit takes its mouse events through the viewport, so the click is sent there.
    // sendEvent returns after it was handled, and the geometry can be checked at once.
    static void DoubleClick(TRichEdit* edit)
    {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit->viewport(), &click);
    }
};

// The boxes in the order of the columns: Kommentar above Befund on the left, Medikation above
// Diagnose on the right.
struct Quadrants {
    int width, height;  // of the form
    QRect kommentar, befund, medikation, diagnose;
};

class FindingsQuadrants : public FindingsDialog, public ::testing::WithParamInterface<Quadrants> {};

TEST_P(FindingsQuadrants, BoxesFillTheScrollBoxAboveTheSigningControls)
{
    const Quadrants& q = GetParam();
    auto f = Shown(q.width, q.height);
    EXPECT_EQ(f->ScrollBox1->ClientWidth(), q.width);
    // The 49 pixels are the part of the form's height that the scroll box does not get: 519 leaves
    // 470.
    EXPECT_EQ(f->ScrollBox1->ClientHeight(), q.height - 49);
    EXPECT_EQ(f->gbKommentar->geometry(), q.kommentar);
    EXPECT_EQ(f->gbBefund->geometry(), q.befund);
    EXPECT_EQ(f->gbMedikation->geometry(), q.medikation);
    EXPECT_EQ(f->gbDiagnose->geometry(), q.diagnose);
    // The check box keeps its distance from the bottom of the scroll box, 470 - 397 = 73. At a
    // form height of 749 it stands at 700 - 73 = 627.
    EXPECT_EQ(f->cbxBefundet->y(), q.height - 49 - (470 - 397));
}

// A box is half the width less 15 and (H - 88) / 2 high, and the lower row starts 6 below that
// height. For W 501 and H 333 this gives 250 - 15 = 235 wide, 245 / 2 = 122 high and the lower row
// at 128.
INSTANTIATE_TEST_SUITE_P(Sizes, FindingsQuadrants,
                         ::testing::Values(
                             // W 690, H 470: halves 345 and 191
                             Quadrants{690,
                                       519,
                                       {10, 4, 330, 191},
                                       {10, 197, 330, 191},
                                       {345, 4, 330, 191},
                                       {345, 197, 330, 191}},
                             // W 1001, H 700: W/2 500, (H-88)/2 306
                             Quadrants{1001,
                                       749,
                                       {10, 4, 485, 306},
                                       {10, 312, 485, 306},
                                       {500, 4, 485, 306},
                                       {500, 312, 485, 306}},
                             // W 501, H 333: odd halves round towards zero
                             Quadrants{501,
                                       382,
                                       {10, 4, 235, 122},
                                       {10, 128, 235, 122},
                                       {250, 4, 235, 122},
                                       {250, 128, 235, 122}}));

TEST_F(FindingsDialog, DoubleClickEnlargesABoxAndRestoresTheQuadrants)
{
    auto f = Shown();
    const QRect quadrant = f->gbBefund->geometry();
    DoubleClick(f->redBefund);
    // Enlarged, the box takes the full width from the top left corner, but leaves the lower 88
    // pixels to the signing controls: 470 - 88 = 382.
    EXPECT_EQ(f->gbBefund->geometry(), QRect(0, 0, 690, 470 - 88));
    EXPECT_FALSE(f->gbKommentar->isVisible());
    EXPECT_FALSE(f->gbDiagnose->isVisible());
    DoubleClick(f->redBefund);
    EXPECT_EQ(f->gbBefund->geometry(), quadrant);
    EXPECT_TRUE(f->gbKommentar->isVisible());

    DoubleClick(f->redDiagnose);
    // Resizing while a box is enlarged goes back to the quadrants, computed for the new size: 600
    // - 49 = 551, (551 - 88) / 2 = 231, so Diagnose starts at 231 + 6 = 237.
    f->resize(800, 600);
    QApplication::processEvents();
    EXPECT_TRUE(f->gbKommentar->isVisible());
    EXPECT_EQ(f->gbDiagnose->geometry(), QRect(400, (551 - 88) / 2 + 6, 385, (551 - 88) / 2));
}

TEST_F(FindingsDialog, SettingsAreWrittenBackWithTheirDefaults)
{
    auto f = std::make_unique<TfmParAusw>();
    EXPECT_EQ(f->nKMBDFormMax, 1);
    EXPECT_TRUE(f->bKMBDFeldMax);
    EXPECT_FALSE(f->bDiagnostikButton);
    EXPECT_FALSE(f->miAnamDiag->isVisible());
    EXPECT_FALSE(f->miLZEKGZus->isVisible());
    // The dialog is not shown here, so isVisible() would be false for any control. isVisibleTo
    // tells whether it would appear with the dialog.
    EXPECT_FALSE(f->cbxZustand->isVisibleTo(f.get()));
    EXPECT_EQ(
        ReadZuzOVIntegers({{"nKMBDFormMax", 7}, {"bKMBDFeldMax", 7}, {"DiagnostikButton", 7}}),
        (std::vector<int>{1, 1, 0}));

    // Switches the enlarging of a box off: the double click below leaves the quadrant as it is.
    // The dialog is built anew to take up both settings.
    WriteSetting("bKMBDFeldMax", 0);
    WriteSetting("DiagnostikButton", 1);
    f = Shown();
    EXPECT_TRUE(f->miAnamDiag->isVisible());
    const QRect quadrant = f->gbBefund->geometry();
    DoubleClick(f->redBefund);
    EXPECT_EQ(f->gbBefund->geometry(), quadrant);
}

TEST_F(FindingsDialog, EnlargingTheDialogFollowsnKMBDFormMax)
{
    // With 0 neither double click maximizes the dialog.
    WriteSetting("nKMBDFormMax", 0);
    auto f = Shown();
    f->FormDblClick();
    f->panButtonsClick();
    EXPECT_FALSE(f->isMaximized());

    // With 1 the dialog opens in its normal size. A double click on the form maximizes it and the
    // next one, here on the button panel, restores it, so both places switch the same state.
    WriteSetting("nKMBDFormMax", 1);
    f = Shown();
    EXPECT_FALSE(f->isMaximized());
    f->FormDblClick();
    EXPECT_TRUE(f->isMaximized());
    f->panButtonsClick();
    EXPECT_FALSE(f->isMaximized());

    // With 2 the dialog is maximized as soon as it is shown.
    WriteSetting("nKMBDFormMax", 2);
    f = Shown();
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
}

// The findings of an archived examination are shown once, not edited.
using ArchivedFindings = FindingsOf<TArchivParAusw>;

TEST_F(ArchivedFindings, AreShownOnceReadOnlyExceptPathologisch)
{
    Fill(*ausw_.EsName("Befund"), "{\\rtf1 Sinusrhythmus\\par}");
    // A number instead of a boolean: it has to show as a check mark and still be a number
    // afterwards.
    V("Befundet") = Variant(int32_t(1));
    V("BefundetAm") = Variant(March12());
    V("BefundetDurch") = Variant("Dr. Weiß");
    for (TModalResult button : {mrOk, mrCancel}) {
        EXPECT_EQ(Edit({[&](TfmParAusw& f) {
                      for (TRichEdit* text :
                           {f.redBefund, f.redDiagnose, f.redMedikation, f.redKommentar})
                          EXPECT_TRUE(text->isReadOnly()) << text->objectName().toStdString();
                      EXPECT_TRUE(f.edBefundetDurch->isReadOnly());
                      EXPECT_EQ(f.redBefund->Text(), "Sinusrhythmus");
                      EXPECT_EQ(f.edBefundetDurch->Text(), "Dr. Weiß");
                      EXPECT_EQ(f.edBefundetAm->Text(), "12.03.2016 14:05");
                      EXPECT_TRUE(f.cbxBefundet->Checked());
                      EXPECT_FALSE(f.cbxBefundet->isEnabled());
                      EXPECT_TRUE(f.cbxPathologisch->isEnabled());
                      // Pathologisch is the one control left open to change, but even with OK the
                      // record's own value stays false.
                      f.cbxPathologisch->SetChecked(true);
                      (button == mrOk ? f.bbtnOK : f.bbtnCancel)->click();
                  }}),
                  button);
    }
    // One showing for each of the two edits, whichever button ended it.
    EXPECT_EQ(dialogs_.Shown().size(), 2u);
    // The record reads nothing back itself.
    EXPECT_FALSE(V("Pathologisch").AsBool());
    EXPECT_EQ(V("Befundet").VarType(), varInteger);
    EXPECT_EQ(ausw_.fmParAusw, nullptr);
    for (const char* name : kBound)
        EXPECT_EQ(ausw_.EsName(name)->ctrlEdit, nullptr) << name;
    EXPECT_EQ(boxes_.Count(), 0u);
}

// The findings of a training evaluation: the same dialog, bindings and date.
using EvaluationFindings = FindingsOf<TRTAuswBef>;

TEST_F(EvaluationFindings, DateZeroEmptyStoredAsZeroUnreadableKeepsOpenCancelReadsNothing)
{
    // Null at first, so the comparison below shows that the dialog was given the record's
    // examination.
    TUntersuchung* owner = nullptr;
    EXPECT_EQ(Edit({[&](TfmParAusw& f) {
                  EXPECT_EQ(f.edBefundetAm->Text(), "");
                  owner = f.GetUntersuchung();
                  f.edBefundetDurch->SetText("Dr. Weiß");
                  f.bbtnOK->click();
              }}),
              mrOk);
    EXPECT_EQ(owner, &exam_);
    EXPECT_EQ(V("BefundetAm").AsDateTime(), 0.0);
    EXPECT_EQ(VarToStr(V("BefundetDurch")), "Dr. Weiß");

    V("BefundetAm") = Variant(March12());
    EXPECT_EQ(Edit({[](TfmParAusw& f) {
                        EXPECT_EQ(f.edBefundetAm->Text(), "12.03.2016 14:05");
                        // An unreadable date brings the error box and a second showing, where the
                        // empty text is accepted. It stores 0.0 over the earlier date and adds no
                        // further box.
                        f.edBefundetAm->SetText("morgen");
                        f.bbtnOK->click();
                    },
                    [](TfmParAusw& f) {
                        f.edBefundetAm->SetText("");
                        f.bbtnOK->click();
                    }}),
              mrOk);
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(V("BefundetAm").AsDateTime(), 0.0);

    EXPECT_EQ(Edit({[](TfmParAusw& f) {
                  // Cancel reads nothing back, so the name from the first edit stays.
                  f.edBefundetDurch->SetText("Dr. Neu");
                  f.bbtnCancel->click();
              }}),
              mrCancel);
    EXPECT_EQ(VarToStr(V("BefundetDurch")), "Dr. Weiß");
    EXPECT_EQ(ausw_.fmEdit, nullptr);
}

}  // namespace
