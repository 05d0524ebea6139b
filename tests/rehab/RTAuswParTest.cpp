// The evaluation parameters without a database: defaults from the
// settings, the dialog and the frame, read-back and fill, dates, refusals,
// undo and the frame's life.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RTAuswParSupport.h"
#include "db/FakeZuzOV.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "records/edcUntersuchung.h"
#include "rehab/edfmRTAuswPar.h"
#include "support/SettingsFixture.h"

namespace {

constexpr const char* kKey = "\\Software\\Kestrel\\Brisant\\Einstellungen";
// The form in which the settings hold the kinds: commas without quotes or blanks. The list read
// back from a form is quoted and has TRBFSTKG before the two TRBFIDEPTEST codes, so the two texts
// differ even when they name the same kinds.
const std::string kAlleArten =
    "TRBFPSS,TRBFRE,TRBFDR,TRBFKL,TRBFRE2,TRBFDR2,TRBFFREI,TRBFLB,TRBFLBPSS,TRBFIDEPTESTA,"
    "TRBFIDEPTESTB,TRBFSTKG";

// The recorder and the runner stand in for the user: message boxes are counted instead of
// answered, and each dialog shown takes the next handler registered for it.
class RTAuswPar : public SettingsFixture {
protected:
    static TRegistry Einstellungen()
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        // Created if it is missing, so a test can write settings before any record has done so.
        EXPECT_TRUE(reg.OpenKey(kKey, true));
        return reg;
    }
    // Both values are days counted back from today: 7 and 2 give a period from Date() - 7 to
    // Date() - 2.
    static void Offsets(int beginn, int ende)
    {
        TRegistry reg = Einstellungen();
        reg.WriteInteger("RTADefBeginnOffset", beginn);
        reg.WriteInteger("RTADefEndeOffset", ende);
    }
    // Returns a reference so that the tests can assign through it; it is valid only as long as the
    // record.
    static Variant& V(TDBObject& r, const char* name) { return r.EsName(name)->vWert; }
    static TDateTime Tag(TDBObject& r, const char* name) { return V(r, name).AsDateTime(); }
    static std::string Zeit(TDBObject& r, const char* name)
    {
        return FormatDateTime("dd/mm/yyyy hh:nn:ss", Tag(r, name));
    }
    // A stored record of March 2024 with the kinds given.
    static void Gespeichert(TRTAuswPar& r, const std::string& arten)
    {
        // Marks the record as stored without any database, which is enough for undo to refill from
        // its values instead of resetting it.
        r.bNeu = false;
        V(r, "ABeginn") = Variant(EncodeDate(2024, 3, 1));
        // The fraction is 86399 / 86400 of a day, that is 23:59:59.
        V(r, "AEnde") = Variant(TDateTime(EncodeDate(2024, 3, 31) + 0.999988425925926));
        V(r, "RTArten") = Variant(arten);
    }

    TMessageBoxRecorder boxes_;
    TModalRunner dialogs_;
};

TEST_F(RTAuswPar, NewRecordTakesItsDefaultsFromTheSettingsAndWritesMissingOnes)
{
    // The constructor itself reads the settings and writes those that are missing, so the values
    // read below exist only because this record was made first.
    TRTAuswPar neu(nullptr, "Muster, Eva");
    TRegistry reg = Einstellungen();
    EXPECT_EQ(reg.ReadInteger("RTADefBeginnOffset"), 28);
    EXPECT_EQ(reg.ReadInteger("RTADefEndeOffset"), 0);
    EXPECT_EQ(reg.ReadString("RTADefArten"), kAlleArten);
    EXPECT_EQ(Tag(neu, "ABeginn"), Date() - 28);
    EXPECT_EQ(Tag(neu, "AEnde"), Date());
    EXPECT_EQ(VarToStr(V(neu, "RTArten")), kAlleArten);
    EXPECT_TRUE(neu.bNeu);
    EXPECT_EQ(neu.asTabellenname, "tbURTAPar_");

    Offsets(7, 2);
    reg.WriteString("RTADefArten", "'TRBFKL'");
    // A second record is needed, because the settings are read during construction and the first
    // one keeps what it was given.
    TRTAuswPar gelesen(nullptr, "");
    EXPECT_EQ(Tag(gelesen, "ABeginn"), Date() - 7);
    EXPECT_EQ(Tag(gelesen, "AEnde"), Date() - 2);
    EXPECT_EQ(VarToStr(V(gelesen, "RTArten")), "'TRBFKL'");

    // A settings store that cannot be read: the key cannot be opened.
    const std::string file = TRegistry::RootFileName(HKEY_LOCAL_MACHINE);
    // The file has to go first, since a directory cannot be created over it. With a directory in
    // its place the store cannot be opened as a file.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    TRTAuswPar ohne(nullptr, "");
    // Without settings the offsets count as 0 and the kinds stay empty. Construction still
    // succeeds, and no message box appears.
    EXPECT_EQ(Tag(ohne, "ABeginn"), Date());
    EXPECT_EQ(Tag(ohne, "AEnde"), Date());
    EXPECT_EQ(VarToStr(V(ohne, "RTArten")), "");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(RTAuswPar, DialogAndFrameShowTheSameControls)
{
    TRTAuswPar r(nullptr, "Muster, Eva");
    // The checks sit in the handler because the form exists only while Edit runs; afterwards the
    // record's pointer to it is null again.
    dialogs_.On<TfmRTAuswPar>([](TfmRTAuswPar& f) {
        EXPECT_EQ(f.Caption(), "Neue Reha-Trainings-Auswertung");
        EXPECT_EQ(f.lbPatName->Caption(), "Muster, Eva");
        EXPECT_TRUE(f.lbPatName->font().bold());
        EXPECT_TRUE(f.bbtnHelp->isHidden());
        // In the dialog the button's result closes the form. The same button in the frame has to
        // carry mrNone, as checked further down.
        EXPECT_EQ(f.bbtnOK->ModalResult(), mrOk);
        EXPECT_TRUE(f.bbtnOK->Default());
        EXPECT_EQ(f.bbtnCancel->ModalResult(), mrCancel);
        EXPECT_TRUE(f.bbtnCancel->Cancel());
        EXPECT_EQ(f.dedBeginn->Text(), DateToStr(Date() - 28));
        EXPECT_EQ(f.cbxLBPSS->parentWidget(), f.GroupBox3);
        EXPECT_EQ(f.GroupBox3->title(), "Laufband");
        EXPECT_EQ(f.cbxStairKG->text(), "Konstantgang");
        f.bbtnCancel->click();
    });
    EXPECT_EQ(r.Edit(), mrCancel);
    EXPECT_EQ(r.fmRTAuswPar, nullptr);

    TFrameEdit edit(r);
    edit.Start();
    TfrRTAuswPar& frame = edit.Frame();
    EXPECT_EQ(frame.parentWidget(), &edit.host);
    // The position TFrameEdit passes when it shows the frame.
    EXPECT_EQ(frame.pos(), QPoint(4, 6));
    EXPECT_FALSE(frame.bbtnHelp->isHidden());
    EXPECT_EQ(frame.bbtnOK->ModalResult(), mrNone);  // never closes a host's form
    EXPECT_EQ(frame.lbPatName->Caption(), "Muster, Eva");
    // One box for each of the twelve codes in kAlleArten.
    EXPECT_EQ(frame.findChildren<TCheckBox*>().size(), 12);
}

TEST_F(RTAuswPar, ReadBackListsTheTickedKindsQuotedInTheirOrder)
{
    // Input and expected text of one round. The second case names its boxes in reverse, so a list
    // built in the order of ticking would fail.
    struct Fall {
        std::vector<std::string> boxen;
        std::string liste;
    } faelle[] = {
        {{"TRBFPSS"}, "'TRBFPSS'"},
        {{"TRBFIDEPTESTB", "TRBFKL"}, "'TRBFKL', 'TRBFIDEPTESTB'"},
        {{"TRBFPSS", "TRBFRE", "TRBFDR", "TRBFKL", "TRBFRE2", "TRBFDR2", "TRBFFREI", "TRBFLB",
          "TRBFLBPSS", "TRBFIDEPTESTA", "TRBFIDEPTESTB", "TRBFSTKG"},
         "'TRBFPSS', 'TRBFRE', 'TRBFDR', 'TRBFKL', 'TRBFRE2', 'TRBFDR2', 'TRBFFREI', 'TRBFLB', "
         "'TRBFLBPSS', 'TRBFSTKG', 'TRBFIDEPTESTA', 'TRBFIDEPTESTB'"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.liste);
        // A new record for each case, so no list is carried over from the round before.
        TRTAuswPar r(nullptr, "");
        // Capturing fall by reference is possible because Edit runs the handler within the same
        // round.
        dialogs_.On<TfmRTAuswPar>([&](TfmRTAuswPar& f) {
            TickOnly(f, fall.boxen);
            f.bbtnOK->click();
        });
        EXPECT_EQ(r.Edit(), mrOk);
        EXPECT_EQ(VarToStr(V(r, "RTArten")), fall.liste);
    }
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(RTAuswPar, FillTicksWholeCodesOfEitherListForm)
{
    // Some codes begin with another one: TRBFRE2 with TRBFRE, TRBFLBPSS with TRBFLB. A plain
    // substring search would tick both boxes. Unknown codes and the bare beginning 'TRBF' tick
    // nothing.
    struct Fall {
        std::string liste;
        std::vector<std::string> ticked;
    } faelle[] = {
        {"'TRBFRE2'", {"TRBFRE2"}},
        {"TRBFDR2", {"TRBFDR2"}},
        {"'TRBFLBPSS', 'TRBFIDEPTESTA'", {"TRBFLBPSS", "TRBFIDEPTESTA"}},
        {"TRBFLBPSS,TRBFRE2,TRBFDR2", {"TRBFRE2", "TRBFDR2", "TRBFLBPSS"}},
        {"'TRBFKL', 'TRBFUNBEKANNT', 'TRBF'", {"TRBFKL"}},
        {kAlleArten,
         {"TRBFPSS", "TRBFRE", "TRBFDR", "TRBFKL", "TRBFRE2", "TRBFDR2", "TRBFFREI", "TRBFLB",
          "TRBFLBPSS", "TRBFIDEPTESTA", "TRBFIDEPTESTB", "TRBFSTKG"}},
        {"", {}},
    };
    // One record and one frame serve all cases, so each fill also has to clear the boxes of the
    // case before. The empty list after the full one shows this most plainly.
    TRTAuswPar r(nullptr, "");
    TFrameEdit edit(r);
    edit.Start();
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.liste);
        V(r, "RTArten") = Variant(fall.liste);
        r.EditFelderFuellen();
        EXPECT_EQ(Ticked(edit.Frame()), fall.ticked);
    }
}

TEST_F(RTAuswPar, PeriodRunsFromTheFirstDaysStartToTheLastDaysEnd)
{
    TRTAuswPar r(nullptr, "");
    TFrameEdit edit(r);
    edit.Start();
    // The time is typed on purpose: the period starts at midnight whatever hour is given.
    edit.Frame().dedBeginn->SetText("01.03.2024 10:15");
    edit.Frame().dedEnde->SetText("31.03.2024");
    ASSERT_TRUE(r.EditFelderLesen());
    EXPECT_EQ(Zeit(r, "ABeginn"), "01.03.2024 00:00:00");
    EXPECT_EQ(Zeit(r, "AEnde"), "31.03.2024 23:59:59");
    // The end stays below the next midnight, so a training at the very start of 1 April is outside
    // the period.
    EXPECT_LT(Tag(r, "AEnde"), EncodeDate(2024, 4, 1));
    // Filling the form again has to show bare days, although the record now holds 23:59:59 for the
    // end.
    r.EditFelderFuellen();
    EXPECT_EQ(edit.Frame().dedBeginn->Text(), "01.03.2024");
    EXPECT_EQ(edit.Frame().dedEnde->Text(), "31.03.2024");
}

TEST_F(RTAuswPar, DateThatIsNoneIsShownAndChangesNothing)
{
    TRTAuswPar r(nullptr, "");
    Gespeichert(r, "'TRBFKL'");
    // The dialog shows the error and opens again until cancelled.
    for (const char* text : {"", "31.02.2024"}) {
        // The text is captured by value because the handler runs in Edit below, when the loop
        // variable no longer exists.
        dialogs_.On<TfmRTAuswPar>([text](TfmRTAuswPar& f) {
            // The kinds are changed as well, to show that a bad date keeps them out of the record
            // too and not just the dates.
            TickOnly(f, {"TRBFPSS"});
            f.dedEnde->SetText(text);
            f.bbtnOK->click();
        });
    }
    // The third handler ends the repetition: after each refused date the dialog opens again, so
    // two bad texts need three dialogs.
    dialogs_.On<TfmRTAuswPar>([](TfmRTAuswPar& f) { f.bbtnCancel->click(); });
    EXPECT_EQ(r.Edit(), mrCancel);
    EXPECT_EQ(dialogs_.Shown().size(), 3u);
    ASSERT_EQ(boxes_.Count(), 2u);
    for (const TMessageBoxRequest& box : boxes_.Boxes()) {
        EXPECT_EQ(box.Caption, "Fehler");
        EXPECT_TRUE(box.TaskModal());
    }
    EXPECT_EQ(VarToStr(V(r, "RTArten")), "'TRBFKL'");
    EXPECT_EQ(Zeit(r, "ABeginn"), "01.03.2024 00:00:00");
    EXPECT_EQ(Zeit(r, "AEnde"), "31.03.2024 23:59:59");

    // The frame's editing stays open.
    TFrameEdit edit(r);
    edit.Start();
    // Both inputs are wrong here, no kind and no date. The single new box has the caption of the
    // date error, so the date is checked before the kinds.
    TickOnly(edit.Frame(), {});
    edit.Frame().dedBeginn->SetText("kein Datum");
    edit.Frame().bbtnOK->click();
    EXPECT_EQ(boxes_.Count(), 3u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    // Unlike a missing kind, a bad date reports no end code, and the user can correct it in the
    // open frame.
    EXPECT_TRUE(edit.codes.empty());
    EXPECT_TRUE(r.bFrameEdit);
    EXPECT_EQ(VarToStr(V(r, "RTArten")), "'TRBFKL'");
    EXPECT_EQ(Zeit(r, "ABeginn"), "01.03.2024 00:00:00");
}

TEST_F(RTAuswPar, NoKindTickedIsRefused)
{
    TRTAuswPar r(nullptr, "");
    // The first dialog is refused and the second accepted, hence two dialogs shown but one message
    // box.
    dialogs_.On<TfmRTAuswPar>([](TfmRTAuswPar& f) {
        TickOnly(f, {});
        f.bbtnOK->click();
    });
    dialogs_.On<TfmRTAuswPar>([](TfmRTAuswPar& f) {
        TickOnly(f, {"TRBFFREI"});
        f.bbtnOK->click();
    });
    EXPECT_EQ(r.Edit(), mrOk);
    EXPECT_EQ(dialogs_.Shown().size(), 2u);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text, "Sie müssen mindestens eine Trainingsart auswählen!");
    EXPECT_EQ(boxes_.Last().Caption, "Hinweis");
    EXPECT_TRUE(boxes_.Last().TaskModal());
    EXPECT_EQ(VarToStr(V(r, "RTArten")), "'TRBFFREI'");

    // The frame ends its editing with code 2.
    TFrameEdit edit(r);
    edit.Start();
    TickOnly(edit.Frame(), {});
    edit.Frame().bbtnOK->click();
    EXPECT_EQ(boxes_.Count(), 2u);
    // The code is the one Cancel reports. The dialog opens again in this case, while the frame
    // gives up its editing.
    EXPECT_EQ(edit.codes, std::vector<int>{2});
    EXPECT_FALSE(r.bFrameEdit);
    // The empty list has reached the record by the time the kinds are refused; it is not rolled
    // back.
    EXPECT_EQ(VarToStr(V(r, "RTArten")), "");
    // A click after the end must add neither a code nor a save.
    edit.Frame().bbtnOK->click();  // the editing has ended
    EXPECT_EQ(edit.codes, std::vector<int>{2});
}

TEST_F(RTAuswPar, UndoResetsANewRecordAndRefillsAStoredOne)
{
    TRTAuswPar neu(nullptr, "");
    TFrameEdit edit(neu);
    edit.Start();
    // Changed after the record was built, so the dates below show that undo reads the settings
    // anew and does not fall back on remembered defaults.
    Offsets(10, 3);  // read again by the reset
    edit.Frame().dedBeginn->SetText("01.01.2020");
    edit.Frame().bbtnUndo->click();
    EXPECT_EQ(edit.Frame().dedBeginn->Text(), DateToStr(Date() - 10));
    EXPECT_EQ(edit.Frame().dedEnde->Text(), DateToStr(Date() - 3));
    // The reset leaves the kinds empty, while a newly constructed record takes them from the
    // settings.
    EXPECT_TRUE(Ticked(edit.Frame()).empty());

    TRTAuswPar gespeichert(nullptr, "");
    Gespeichert(gespeichert, "'TRBFKL', 'TRBFSTKG'");
    dialogs_.On<TfmRTAuswPar>([](TfmRTAuswPar& f) {
        TickOnly(f, {"TRBFPSS"});
        // Undo has to replace the empty date without checking it first, or a message box would be
        // counted at the end.
        f.dedEnde->SetText("");
        f.bbtnUndo->click();
        // Undo leaves the dialog open, so its effect is checked here and the form is then closed
        // by Cancel.
        EXPECT_EQ(Ticked(f), (std::vector<std::string>{"TRBFKL", "TRBFSTKG"}));
        EXPECT_EQ(f.dedBeginn->Text(), "01.03.2024");
        EXPECT_EQ(f.dedEnde->Text(), "31.03.2024");
        f.bbtnCancel->click();
    });
    EXPECT_EQ(gespeichert.Edit(), mrCancel);
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(RTAuswPar, FrameLivesWithItsParent)
{
    TRTAuswPar r(nullptr, "");
    TRTAuswPar::TFrameRef ohne;
    // Without a parent no frame is made. The loop over all widgets makes sure that none was
    // created and left behind without an owner.
    EXPECT_FALSE(r.EditFrameAnzeigen(ohne, nullptr, 0, 0));
    EXPECT_TRUE(ohne.isNull());
    EXPECT_TRUE(r.frRTAuswPar.isNull());
    for (QWidget* w : QApplication::allWidgets())
        EXPECT_EQ(qobject_cast<TfrRTAuswPar*>(w), nullptr);

    // Another frame replaces the current one, which is deleted.
    auto host = std::make_unique<QWidget>();
    TRTAuswPar::TFrameRef erster, zweiter;
    ASSERT_TRUE(r.EditFrameAnzeigen(erster, host.get(), 0, 0));
    ASSERT_TRUE(r.EditFrameAnzeigen(zweiter, host.get(), 0, 0));
    // The reference follows the frame's life and turns null when the frame is deleted, so the
    // caller holds no dangling pointer.
    EXPECT_TRUE(erster.isNull());
    EXPECT_EQ(r.frRTAuswPar.data(), zweiter.data());
    // Without a database the editing still starts; there is just nothing for OK to save to.
    EXPECT_TRUE(r.FrameEditAndSaveToDB(nullptr, nullptr, false, nullptr));
    EXPECT_TRUE(r.bFrameAktiv);

    // Deleted with its parent, it is never used again.
    host.reset();
    EXPECT_TRUE(zweiter.isNull());
    EXPECT_TRUE(r.frRTAuswPar.isNull());
    // Each of these calls meets a record whose frame is gone and has to return without touching
    // it. Deleting the missing frame also clears both flags.
    r.EditFelderFuellen();
    r.EditFrameLoeschen(zweiter);
    EXPECT_FALSE(r.bFrameAktiv);
    EXPECT_FALSE(r.bFrameEdit);
    EXPECT_FALSE(r.FrameEdit());

    // Deleting the current frame ends its editing.
    QWidget parent;
    TRTAuswPar::TFrameRef dritter;
    ASSERT_TRUE(r.EditFrameAnzeigen(dritter, &parent, 0, 0));
    r.FrameEditAndSaveToDB(nullptr, nullptr, false, nullptr);
    // The deletion takes effect at once, as the parent has no such child right after the call.
    r.EditFrameLoeschen(dritter);
    EXPECT_TRUE(dritter.isNull());
    EXPECT_TRUE(parent.findChildren<TfrRTAuswPar*>().isEmpty());
    EXPECT_FALSE(r.bFrameEdit);

    // A frame outliving its record no longer calls it.
    TRTAuswPar::TFrameRef vierter;
    std::vector<int> codes;
    {
        // The inner block ends the record's life while the frame lives on as a child of parent.
        TRTAuswPar kurz(nullptr, "");
        ASSERT_TRUE(kurz.EditFrameAnzeigen(vierter, &parent, 0, 0,
                                           [&](TObject*, int code) { codes.push_back(code); }));
        kurz.FrameEditAndSaveToDB(nullptr, nullptr, false, nullptr);
    }
    // Were the buttons still connected, these clicks would call into the destroyed record.
    vierter->bbtnCancel->click();
    vierter->bbtnUndo->click();
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(RTAuswPar, OwnersDataModuleAndFacade)
{
    // Owner component and facade are one object here, so the facade can be found by going from the
    // examination's data module to its owner.
    struct Fassade : TComponent, FakeZuzOV {
        Fassade() : TComponent(nullptr) {}
    } fassade;
    TdmPat* dm = NewComponent<TdmPat>(&fassade);
    TUntersuchung auswertung("PAT-1", dm);
    TRTAuswPar r(&auswertung, "");
    EXPECT_EQ(r.DBOwner, &auswertung);
    EXPECT_EQ(r.GetdmPatOwner(), dm);
    // The cast yields the address of the interface part, which with two base classes need not be
    // the address of the object.
    EXPECT_EQ(r.GetedbOwner(), static_cast<IZuzOV*>(&fassade));

    // The owner is another parameter record and not an examination, so the search for a data
    // module finds nothing and both getters return null.
    TRTAuswPar keineUntersuchung(&r, "");
    EXPECT_EQ(keineUntersuchung.GetdmPatOwner(), nullptr);
    EXPECT_EQ(keineUntersuchung.GetedbOwner(), nullptr);
}

}  // namespace
