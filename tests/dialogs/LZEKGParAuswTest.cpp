// The Holter evaluation record's edit in the findings dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>

#include <functional>
#include <string>

#include "db/FakeZuzOV.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfmParAusw.h"
#include "holter/LZEKGSettings.h"
#include "holter/edcLZEKG.h"
#include "holter/edclzekgParAusw.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "support/SettingsFixture.h"

namespace {

// Runs the findings dialog of a Holter record under test control and compares what it shows, what
// OK and Cancel leave in the record's fields, and what it inserts as text. A test sets fields
// through V, hands Edit one action per expected showing of the dialog, and each action presses OK
// or Cancel so that the modal call can return. Values read from the controls are copied into
// locals inside the action, and the checks on the record follow once Edit is back. The registry
// switch for the state controls has to be set before Edit.
class LZEKGFindings : public SettingsFixture {
protected:
    LZEKGFindings()
    {
        RegisterRecordDialogs();
        lzekg_.SetedbAkt(&facade_);
    }

    TLZEKGParAusw& Ausw() { return *lzekg_.lzekgParAusw; }
    Variant& V(const char* name) { return Ausw().EsName(name)->vWert; }
    // The actions are queued before the dialog opens and run in list order, one per showing. The
    // result is that of the last showing: a refused OK followed by Cancel gives mrCancel.
    int Edit(std::initializer_list<std::function<void(TfmParAusw&)>> actions)
    {
        for (const auto& action : actions)
            dialogs_.On<TfmParAusw>(action);
        return Ausw().Edit();
    }
    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    static void ZustandAnzeigen(bool value)
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(kLindrelEinstellungenKey, true));
        reg.WriteBool("bZustandAnzeigen", value);
    }

    // Declared before lzekg_, which is given its address, so it is destroyed after it.
    FakeZuzOV facade_;
    TLangzeitEKG lzekg_{"QSPATIENT1", nullptr, nullptr, false};
    TModalRunner dialogs_;
    TMessageBoxRecorder boxes_;
};

}  // namespace

TEST_F(LZEKGFindings, HolterDialogWithoutStateControls)
{
    // Starts at the opposite of the expected values, so an action that never ran fails the checks.
    bool zustandSichtbar = true, summary = false;
    std::string indikation;
    TUntersuchung* untersuchung = nullptr;
    EXPECT_EQ(Edit({[&](TfmParAusw& f) {
                  zustandSichtbar = f.cbxZustand->isVisibleTo(&f) || f.lbZustand->isVisibleTo(&f);
                  summary = f.miLZEKGZus->isVisible();
                  indikation = f.gbDiagnose->title().toStdString();
                  untersuchung = f.GetUntersuchung();
                  f.bbtnCancel->click();
              }}),
              mrCancel);
    EXPECT_FALSE(zustandSichtbar);
    EXPECT_TRUE(summary);
    EXPECT_EQ(indikation, "Indikation");
    EXPECT_EQ(untersuchung, &lzekg_);
    EXPECT_FALSE(Ausw().bZustandAnzeigen);
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(kLindrelEinstellungenKey));
    EXPECT_EQ(reg.ReadInteger("bZustandAnzeigen"), 0);
    EXPECT_EQ(Ausw().fmParAusw, nullptr);
}

TEST_F(LZEKGFindings, StateShownAsItsIndexAndReadBackAsText)
{
    ZustandAnzeigen(true);
    struct Fall {
        const char* gespeichert;
        int angezeigt;
        int gewaehlt;
        const char* gelesen;
    };
    // "7", "x" and "-1" show index 0, and OK writes back "0". "1" is shown as 1, then 3 is chosen
    // and "3" is read back; a gewaehlt of -1 leaves the selection alone.
    for (const Fall& c : {Fall{"7", 0, -1, "0"}, Fall{"x", 0, -1, "0"}, Fall{"2", 2, -1, "2"},
                          Fall{"1", 1, 3, "3"}, Fall{"-1", 0, -1, "0"}}) {
        SCOPED_TRACE(c.gespeichert);
        V("Zustand") = Variant(c.gespeichert);
        int angezeigt = -2;
        bool sichtbar = false;
        EXPECT_EQ(Edit({[&](TfmParAusw& f) {
                      angezeigt = f.cbxZustand->ItemIndex();
                      sichtbar = f.cbxZustand->isVisibleTo(&f) && f.lbZustand->isVisibleTo(&f);
                      if (c.gewaehlt >= 0)
                          f.cbxZustand->SetItemIndex(c.gewaehlt);
                      f.bbtnOK->click();
                  }}),
                  mrOk);
        EXPECT_TRUE(sichtbar);
        EXPECT_EQ(angezeigt, c.angezeigt);
        EXPECT_EQ(VarToStr(V("Zustand")), c.gelesen);
    }
    EXPECT_TRUE(Ausw().bZustandAnzeigen);
}

TEST_F(LZEKGFindings, EmptyDateStoresZeroAndABadOneKeepsTheDialogOpen)
{
    V("BefundetAm") = Variant(EncodeDate(2021, 2, 5) + EncodeTime(10, 30, 0, 0));
    V("Zustand") = Variant("3");
    std::string am;
    EXPECT_EQ(Edit({[&](TfmParAusw& f) {
                  am = f.edBefundetAm->Text();
                  f.edBefundetAm->SetText("");
                  f.bbtnOK->click();
              }}),
              mrOk);
    EXPECT_EQ(am, "05.02.2021 10:30");
    EXPECT_EQ(V("BefundetAm").AsDateTime(), 0.0);

    V("Befundet") = Variant(true);
    // The first OK is refused because of the impossible date, so the same Edit shows the dialog
    // again with the typed text, and the second action ends it.
    EXPECT_EQ(Edit({[](TfmParAusw& f) {
                        f.edBefundetAm->SetText("31.02.2021 25:00");
                        f.cbxZustand->SetItemIndex(1);
                        f.bbtnOK->click();
                    },
                    [](TfmParAusw& f) {
                        EXPECT_EQ(f.edBefundetAm->Text(), "31.02.2021 25:00");
                        f.bbtnCancel->click();
                    }}),
              mrCancel);
    // One showing from the first Edit and two from the second.
    EXPECT_EQ(dialogs_.Shown().size(), 3u);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    EXPECT_EQ(V("BefundetAm").AsDateTime(), 0.0);
    // Index 1, chosen before the refused OK, must not have reached the record.
    EXPECT_EQ(VarToStr(V("Zustand")), "3");
}

TEST_F(LZEKGFindings, SummaryItemInsertsTheFindingsText)
{
    // From 08:15 to 08:15 on the next day, which gives the 24:00:00 in the expected sentence.
    lzekg_.SetzeAufnahmeParameter("Rekorder", EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0),
                                  EncodeDate(2021, 2, 4) + EncodeTime(8, 15, 0, 0), 1, 2, 200, 0.0);
    std::string text;
    Edit({[&](TfmParAusw& f) {
        f.redContextPopup(f.redKommentar);
        f.miLZEKGZus->trigger();
        text = f.redKommentar->Text();
        f.bbtnCancel->click();
    }});
    EXPECT_EQ(text, lzekg_.GetasBefundText());
    // rfind with position 0 matches only at the start, so this tests the prefix.
    EXPECT_EQ(text.rfind("Das EKG von  wurde über 24:00:00 Stunden aufgezeichnet.", 0), 0u);
}
