// The warnings of copies into the destination database and the choice of an
// alternative database.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableWidget>

#include <memory>
#include <string>

#include "db/record/object/ZuzOVRegistry.h"
#include "dialogs/edfmAskAltDB.h"
#include "dialogs/edfmMergePatWarnung.h"
#include "dialogs/edfmMiniMergeUsWarnung.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatient.h"
#include "support/SettingsFixture.h"

namespace {

using MergeDialogs = SettingsFixture;

// The answer that transfers nothing is the preset: OK pressed without a choice gives mrCancel.
// Only rbtnExport followed by OK gives mrOk, so a caller can act on the modal result alone.
TEST_F(MergeDialogs, TransferWarningPresetsNotTransferring)
{
    // Each action in the table ends with OK or close(), so the result compared is the dialog's own
    // answer to those clicks.
    struct Case {
        std::function<void(TfmMiniMergeUsWarnung&)> action;
        TModalResult result;
    };
    const Case cases[] = {
        {[](TfmMiniMergeUsWarnung& f) { f.bbtnOK->click(); }, mrCancel},
        {[](TfmMiniMergeUsWarnung& f) {
             f.rbtnExport->click();
             f.bbtnOK->click();
         },
         mrOk},
        {[](TfmMiniMergeUsWarnung& f) {
             // Going back to rbtnNoExport gives mrCancel again: what counts is the button checked
             // when OK is pressed, not that rbtnExport was clicked before.
             f.rbtnExport->click();
             f.rbtnNoExport->click();
             f.bbtnOK->click();
         },
         mrCancel},
        {[](TfmMiniMergeUsWarnung& f) {
             // Closing the window gives mrCancel even with rbtnExport chosen. The choice needs OK
             // to take effect.
             f.rbtnExport->click();
             f.close();
         },
         mrCancel},
    };
    for (const Case& c : cases) {
        // A fresh form for every case, so that the preset checked below is that of a new dialog
        // and not what an earlier case clicked.
        TfmMiniMergeUsWarnung form;
        TModalRunner dialogs;
        // The handler has to be registered before ShowModal, which returns only when the dialog is
        // done.
        dialogs.On<TfmMiniMergeUsWarnung>([&](TfmMiniMergeUsWarnung& f) {
            EXPECT_TRUE(f.rbtnNoExport->Checked());
            c.action(f);
        });
        EXPECT_EQ(form.ShowModal(), c.result);
    }
    // This form is never shown; its texts, size and focus order are already settled by the
    // constructor.
    TfmMiniMergeUsWarnung form;
    EXPECT_EQ(form.Caption(), "Hinweis");
    // The designed size, wider where a text needs it.
    EXPECT_EQ(form.height(), 175);
    EXPECT_GE(form.width(), 472);
    EXPECT_EQ(form.Label1->Caption(),
              "Diese Untersuchung wurde bereits in die zentrale Datenbank übertragen. ");
    EXPECT_TRUE(form.Label1->font().bold());
    EXPECT_EQ(form.rbtnNoExport->nextInFocusChain(), form.rbtnExport);
    EXPECT_TRUE(form.bbtnOK->Default());
}

// First name and birth date are the same for every patient built here, so two of them differ only
// in surname and IDs. The caller owns the result; the dialog gets plain pointers, so the patient
// has to outlive the form.
std::unique_ptr<TPatient> Patient(const char* name, const char* intID, const char* extID)
{
    auto p = std::make_unique<TPatient>(awEKG, nullptr, false);
    p->EsName("Name")->vWert = Variant(name);
    p->EsName("Vorname")->vWert = Variant("Eva");
    p->EsName("GebDatum")->vWert = Variant(TDateTime(EncodeDate(1950, 5, 15)));
    p->EsName("IntID")->vWert = Variant(intID);
    p->EsName("ExtID")->vWert = Variant(extID);
    return p;
}

// The preset is the reverse of the transfer warning's: rbtnDestPat is checked at the start and OK
// alone gives mrOk. With rbtnSrcPat checked, OK gives mrCancel, the same result as closing the
// window.
TEST_F(MergeDialogs, MergeWarningShowsBothPatientsAndPresetsTheNewRecord)
{
    auto alt = Patient("Alt", "I-1", "F-1");
    auto neu = Patient("Neu", "I-2", "F-2");
    struct Case {
        std::function<void(TfmMergePatWarnung&)> action;
        TModalResult result;
    };
    const Case cases[] = {
        {[](TfmMergePatWarnung& f) { f.bbtnOK->click(); }, mrOk},
        {[](TfmMergePatWarnung& f) {
             f.rbtnSrcPat->click();
             f.bbtnOK->click();
         },
         mrCancel},
        {[](TfmMergePatWarnung& f) {
             f.rbtnSrcPat->click();
             f.rbtnDestPat->click();
             f.bbtnOK->click();
         },
         mrOk},
        {[](TfmMergePatWarnung& f) { f.close(); }, mrCancel},
    };
    for (const Case& c : cases) {
        // The second argument fills lbPatSrc and the third lbPatDest. Swapping them would show
        // "Neu" with I-2 and F-2 as the source.
        TfmMergePatWarnung form(nullptr, alt.get(), neu.get());
        TModalRunner dialogs;
        dialogs.On<TfmMergePatWarnung>([&](TfmMergePatWarnung& f) {
            EXPECT_EQ(f.lbPatSrc->Caption(), "Alt, Eva (* 15.05.1950), ID: I-1, FNr: F-1");
            EXPECT_EQ(f.lbPatDest->Caption(), "Neu, Eva (* 15.05.1950), ID: I-2, FNr: F-2");
            EXPECT_TRUE(f.rbtnDestPat->Checked());
            c.action(f);
        });
        EXPECT_EQ(form.ShowModal(), c.result);
    }
    // A null source patient is allowed: its label stays empty and the dialog is shown all the
    // same.
    TfmMergePatWarnung form(nullptr, nullptr, neu.get());
    TModalRunner dialogs;
    dialogs.On<TfmMergePatWarnung>([](TfmMergePatWarnung& f) {
        EXPECT_EQ(f.lbPatSrc->Caption(), "");
        EXPECT_EQ(
            f.Label1->Caption(),
            "Eine Patientenzusammenführung hat stattgefunden.  Die Daten des Patienten (alt)");
    });
    form.ShowModal();
    // The designed size, wider where a text needs it.
    EXPECT_EQ(form.height(), 246);
    EXPECT_GE(form.width(), 421);
    EXPECT_EQ(form.Caption(), "Hinweis");
}

// The alternative databases in the settings.
class AltDBChoice : public SettingsFixture {
protected:
    // Opening with true creates the key where it is missing, so a test of the missing key must not
    // call this.
    static TRegistry Key()
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(std::string(kZuzOVKey) + "\\AltDB", true);
        return reg;
    }

    // Copies of the form's values, as the form itself ends with Choose.
    struct Chosen {
        TModalResult result;
        std::string beschreibung, name, raw;
    };
    // Shows the dialog, selects row and presses OK (row < 0: cancel).
    Chosen Choose(int row, const std::function<void(TfmAskAltDB&)>& look = {})
    {
        TfmAskAltDB form;
        TModalRunner dialogs;
        // look runs before a row is selected or a button pressed, so it sees the grid as the
        // dialog filled it.
        dialogs.On<TfmAskAltDB>([&](TfmAskAltDB& f) {
            if (look)
                look(f);
            if (row < 0) {
                f.bbtnCancel->click();
                return;
            }
            // Rows count from 0 without the titles, which are the grid's header: row 0 is the
            // entry whose value names end in 01, row 1 the one ending in 02.
            f.sgDB->setCurrentCell(row, 1);
            f.btnOK->click();
        });
        const TModalResult result = form.ShowModal();
        return {result, form.asAltDBBeschreibung, form.asAltDBName, form.asAltDBRAWPath};
    }
    static std::string Title(TfmAskAltDB& f, int c)
    {
        return f.sgDB->horizontalHeaderItem(c)->text().toStdString();
    }

    TMessageBoxRecorder boxes;
};

TEST_F(AltDBChoice, WithoutTheKeyTheGridStaysEmptyAndNothingIsCreated)
{
    const Chosen chosen = Choose(0, [](TfmAskAltDB& f) {
        EXPECT_EQ(f.sgDB->rowCount(), 2);  // and the title row
        EXPECT_EQ(Title(f, 0), "");
    });
    EXPECT_EQ(chosen.result, mrOk);
    EXPECT_EQ(chosen.name, "");
    EXPECT_EQ(chosen.beschreibung, "");
    // Opened without Key(), which would create the very key whose absence is checked here.
    TRegistry reg(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.KeyExists(std::string(kZuzOVKey) + "\\AltDB"));
    EXPECT_EQ(boxes.Count(), 0u);
}

// An existing key with a count of 0 differs from a missing key: the titles are set and the grid
// has one row instead of two. Choosing that row gives an empty name.
TEST_F(AltDBChoice, CountZeroShowsTheTitlesAndOneEmptyRow)
{
    Key().WriteInteger("nAltDBCount", 0);
    const Chosen chosen = Choose(0, [](TfmAskAltDB& f) {
        EXPECT_EQ(f.sgDB->rowCount(), 1);
        EXPECT_EQ(Title(f, 0), "Beschreibung");
        EXPECT_EQ(Title(f, 1), "Verbindung");
        EXPECT_EQ(Title(f, 2), "Pfad der Langzeit-EKG-Rohdaten");
    });
    EXPECT_EQ(chosen.name, "");
}

TEST_F(AltDBChoice, EntriesAreListedAndMissingValuesWrittenEmpty)
{
    {
        // The block ends this registry object before the dialog reads the same settings.
        TRegistry reg = Key();
        reg.WriteInteger("nAltDBCount", 2);
        reg.WriteString("asAltDBBeschreibung01", "Zentrale");
        reg.WriteString("asAltDBName01", "server:/data/zentral.fdb");
        reg.WriteString("asAltDBRAWPath01", "/data/roh");
    }
    Chosen chosen = Choose(0, [](TfmAskAltDB& f) {
        EXPECT_EQ(f.nAltDBCount, 2);
        EXPECT_EQ(f.sgDB->rowCount(), 2);
    });
    EXPECT_EQ(chosen.result, mrOk);
    EXPECT_EQ(chosen.beschreibung, "Zentrale");
    EXPECT_EQ(chosen.name, "server:/data/zentral.fdb");
    EXPECT_EQ(chosen.raw, "/data/roh");
    TRegistry reg = Key();
    // The count announces two entries but only the first has values. The dialog writes the three
    // missing ones as empty strings, so they exist afterwards.
    for (const char* name : {"asAltDBBeschreibung02", "asAltDBName02", "asAltDBRAWPath02"}) {
        EXPECT_TRUE(reg.ValueExists(name)) << name;
        EXPECT_EQ(reg.ReadString(name), "") << name;
    }
    chosen = Choose(1);
    EXPECT_EQ(chosen.name, "");
    // Cancelling hands back an empty name, although the first entry has one.
    chosen = Choose(-1);
    EXPECT_EQ(chosen.result, mrCancel);
    EXPECT_EQ(chosen.name, "");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(AltDBChoice, ASettingsErrorIsShownAndTheDialogKeepsWhatWasRead)
{
    {
        TRegistry reg = Key();
        reg.WriteInteger("nAltDBCount", 3);
        reg.WriteString("asAltDBName01", "eins.fdb");
        // A number stands where the dialog reads a text, so reading entry 02 fails after entry 01
        // was read. The count of 3 does not lead to a third row.
        reg.WriteInteger("asAltDBName02", 7);
    }
    const Chosen chosen = Choose(0, [](TfmAskAltDB& f) { EXPECT_EQ(f.sgDB->rowCount(), 2); });
    // ASSERT, because the next line needs a recorded box to read.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_EQ(chosen.result, mrOk);
    // The entry read before the error can still be chosen, and OK still gives mrOk.
    EXPECT_EQ(chosen.name, "eins.fdb");
}

}  // namespace
