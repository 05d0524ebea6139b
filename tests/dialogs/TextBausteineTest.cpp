// The text-module picker: its pick list, and module maintenance on a real
// database.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTableWidget>

#include <memory>
#include <string>
#include <vector>

#include "db/RecordProbes.h"
#include "db/syspar/dmPatTexte.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/TextBausteinListe.h"
#include "dialogs/edfmTextBausteine.h"
#include "platform/ib/IBDataSet.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/DBCtrlGrid.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// The text ends in a line break so that the tests of Result() can see how breaks at a module's end
// are treated: between two modules one "\n" remains, after the last none.
TGewaehlterBaustein Modul(const std::string& name)
{
    return {name, "Text " + name + "\r\n"};
}

// Strings the names together in row order, with "_" for a row without a name. "AB_" thus means two
// modules and the empty row that ends the list.
std::string Names(const TTextBausteinListe& list)
{
    std::string names;
    for (const auto& row : list.Rows())
        names += (row.name.empty() ? "_" : row.name);
    return names;
}

TEST(TextBausteinListe, PickingBeforeTheSelectedEntry)
{
    TTextBausteinListe list;
    int row = 0;
    list.Insert(row, Modul("A"));
    list.Insert(row, Modul("B"));
    EXPECT_EQ(Names(list), "AB_");
    EXPECT_EQ(row, 2);
    // Insert puts the module before the selected row and moves row along with the entry that was
    // selected: C lands at 0, and row becomes 1, still on A.
    row = 0;  // select A, pick C
    list.Insert(row, Modul("C"));
    EXPECT_EQ(Names(list), "CAB_");
    EXPECT_EQ(row, 1);
    EXPECT_EQ(list.Result(), "Text C\nText A\nText B");
    list.Insert(row, Modul("A"));  // a module may be picked twice
    EXPECT_EQ(Names(list), "CAAB_");
}

TEST(TextBausteinListe, RemovingUpAndDownAtTheEnds)
{
    TTextBausteinListe list;
    int row = 0;
    EXPECT_FALSE(list.Remove(row));  // the empty last row stays
    for (const char* name : {"A", "B", "C"})
        list.Insert(row, Modul(name));
    // After three inserts row is 3, the empty last row, which Remove refuses even when modules
    // stand above it.
    EXPECT_FALSE(list.Remove(row));
    EXPECT_EQ(Names(list), "ABC_");

    row = 0;
    EXPECT_FALSE(list.Up(row));
    // Row 3 is the empty row. Moving it up, or moving C in row 2 down past it, would leave a
    // module below the row that has to stay last.
    row = 3;
    EXPECT_FALSE(list.Up(row));
    row = 2;
    EXPECT_FALSE(list.Down(row));
    EXPECT_EQ(Names(list), "ABC_");
    row = 0;
    EXPECT_TRUE(list.Down(row));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(Names(list), "BAC_");
    // The selection follows the moved entry: C goes from row 2 to row 1, turning "BAC_" into
    // "BCA_".
    row = 2;
    EXPECT_TRUE(list.Up(row));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(Names(list), "BCA_");

    // Removing C from "BCA_" selects the entry before it, B in row 0. Removing from row 0 keeps
    // row there, so the next two calls take B and then A.
    row = 1;
    EXPECT_TRUE(list.Remove(row));
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(list.Remove(row));
    EXPECT_TRUE(list.Remove(row));
    EXPECT_EQ(Names(list), "_");
    EXPECT_EQ(list.Result(), "");
}

// A data module connected to a fresh database.
class Picker : public SettingsFixture {
protected:
    Picker() : dm_(*NewComponent<TdmPat>(owner_.get()))
    {
        // EXPECT rather than ASSERT, since ASSERT's return does not compile in a constructor. A
        // failed connection is reported, but the test body still runs.
        EXPECT_TRUE(dm_.Connect(db_.Path(), "EKG", "x", false, false, false, nullptr));
    }

    // The modules of a language as name=text, by name.
    std::vector<std::string> Stored(const std::string& sprache)
    {
        // The data module has one dataset for modules, opened for one language at a time. Each
        // helper closes it again before the next opening.
        TIBDataSet& ds = *dm_.dmTexte->ibdsTextBausteine;
        dm_.dmTexte->TextBausteineOeffnen(sprache);
        std::vector<std::string> rows;
        for (ds.First(); !ds.Eof(); ds.Next())
            rows.push_back(ds.FieldByName("VCKEY3_")->AsString() + "=" +
                           ds.FieldByName("BLINHALT_")->AsString());
        dm_.dmTexte->TextBausteineSchliessen();
        return rows;
    }

    // The text is stored as given, so callers convert anything beyond ASCII to Windows-1252 first.
    void AddModule(const std::string& sprache, const std::string& name, const std::string& cp1252)
    {
        TIBDataSet& ds = *dm_.dmTexte->ibdsTextBausteine;
        dm_.dmTexte->TextBausteineOeffnen(sprache);
        ds.Append();
        ds.FieldByName("VCKEY3_")->SetAsString(name);
        ds.FieldByName("BLINHALT_")->SetAsString(cp1252);
        ds.Post();
        dm_.dmTexte->TextBausteineSchliessen();
    }

    // Declaration order matters: owner_ must exist before the constructor creates dm_ under it,
    // and db_, declared first, is destroyed only after the data module has gone.
    testdb::QuillstoreDatabase db_;
    std::unique_ptr<TComponent> owner_ = MakeComponent<TComponent>();
    TdmPat& dm_;
    TModalRunner dialogs_;
    TMessageBoxRecorder boxes_;
};

// Post on the navigator stores the module at once, so Cancel only gives up the dialog's result.
// The Return key is stored as "\r\n" and the text as Windows-1252, while the name reads back as
// UTF-8.
TEST_F(Picker, ModuleAddedOnBearbeitenStaysAfterCancel)
{
    TfmTextBausteine picker("D", &dm_);
    dialogs_.On<TfmTextBausteine>([](TfmTextBausteine& f) {
        EXPECT_EQ(f.pcTextBausteine->currentWidget(), f.tsBearbeiten);
        f.dbnavTBSt->BtnClick(TNavigateBtn::Insert);
        TypeText(f.dbedTBName, "Gruß");
        TypeText(f.dbmemTBText, "Sehr geehrte Kollegin,");
        PressKey(f.dbmemTBText, Qt::Key_Return);
        TypeText(f.dbmemTBText, "für Ihre Überweisung");
        f.dbnavTBSt->BtnClick(TNavigateBtn::Post);
        f.bbtnCancel->click();
    });
    EXPECT_EQ(picker.ShowModal(), mrCancel);
    EXPECT_EQ(boxes_.Count(), 0u);
    EXPECT_EQ(Stored("D"),
              std::vector<std::string>{
                  "Gruß=" + Cp1252FromUtf8Exact("Sehr geehrte Kollegin,\r\nfür Ihre Überweisung")});
    EXPECT_TRUE(Stored("E").empty());
}

// A module's name takes no more characters than its column holds; a
// navigator button the module being edited stands in the way of says so
// in German.
TEST_F(Picker, ModuleNameTakesWhatItsColumnHolds)
{
    TfmTextBausteine picker("D", &dm_);
    dialogs_.On<TfmTextBausteine>([this](TfmTextBausteine& f) {
        f.dbnavTBSt->BtnClick(TNavigateBtn::Insert);
        // 35 characters are typed and 30 remain.
        TypeText(f.dbedTBName, QString(35, u'n'));
        EXPECT_EQ(f.dbedTBName->text(), QString(30, u'n'));
        // The new module is not posted yet, so a second Insert brings the message instead of
        // another row. The edit stays open, and the Post below stores it.
        f.dbnavTBSt->BtnClick(TNavigateBtn::Insert);
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_NE(boxes_.Last().Text.find("bearbeitet"), std::string::npos) << boxes_.Last().Text;
        f.dbnavTBSt->BtnClick(TNavigateBtn::Post);
        f.bbtnOK->click();
    });
    picker.ShowModal();
    // No text was typed, so nothing follows the "=".
    EXPECT_EQ(Stored("D"), std::vector<std::string>{std::string(30, 'n') + "="});
    EXPECT_EQ(boxes_.Count(), 1u);
}

// The rename is never posted on the navigator; OK alone has to store it.
TEST_F(Picker, PendingModuleEditIsKeptWhenTheDialogCloses)
{
    AddModule("D", "Alt", "Text");
    TfmTextBausteine picker("D", &dm_);
    dialogs_.On<TfmTextBausteine>([](TfmTextBausteine& f) {
        f.dbedTBName->clear();
        TypeText(f.dbedTBName, "Neu");
        f.bbtnOK->click();
    });
    picker.ShowModal();
    EXPECT_EQ(Stored("D"), std::vector<std::string>{"Neu=Text"});
}

TEST_F(Picker, PickedModulesMakeTheResultAndTheGridShowsTheModules)
{
    AddModule("D", "B-Modul", Cp1252FromUtf8Exact("Zweite Zeile für B"));
    // Added second but listed first, because the modules are sorted by name.
    AddModule("D", "A-Modul", "Erste\r\nZeilen");
    TfmTextBausteine picker("D", &dm_);
    dialogs_.On<TfmTextBausteine>([](TfmTextBausteine& f) {
        EXPECT_EQ(f.dbgNamen->model()->columnCount(), 1);
        EXPECT_EQ(f.dbgNamen->model()->headerData(0, Qt::Horizontal).toString().toStdString(),
                  "Name");
        EXPECT_EQ(f.dbedTBName->text().toStdString(), "A-Modul");
        f.bbtnInsert->click();
        // Panel 1 is the second module, B-Modul. The click makes it the current one, which the
        // memo and the next insert then use.
        f.dbcgTextBausteine->ClickAt(f.dbcgTextBausteine->PanelRect(1).center());
        EXPECT_EQ(f.dbmemTBText->Text(), "Zweite Zeile für B");
        f.bbtnInsert->click();
        EXPECT_EQ(f.memResult->Text(), "Erste\nZeilen\nZweite Zeile für B");
        // Row 1 of the pick list is B-Modul; Up swaps it with A-Modul, and the result text changes
        // order at once.
        f.sgNamen->setCurrentCell(1, 0);
        f.bbtnUp->click();
        EXPECT_EQ(f.memResult->Text(), "Zweite Zeile für B\nErste\nZeilen");
        EXPECT_TRUE(f.sgNamen->isColumnHidden(1));
        f.bbtnOK->click();
    });
    picker.ShowModal();
    // Two picked modules and the empty last row.
    EXPECT_EQ(picker.PickList().RowCount(), 3);
}

// Without any module in the language, the insert button still adds an entry, with empty name and
// text, ahead of the empty last row; hence two rows.
TEST_F(Picker, AnEmptyLanguageListInsertsAnEmptyEntry)
{
    TfmTextBausteine picker("F", &dm_);
    dialogs_.On<TfmTextBausteine>([](TfmTextBausteine& f) {
        f.bbtnInsert->click();
        f.bbtnOK->click();
    });
    picker.ShowModal();
    ASSERT_EQ(picker.PickList().RowCount(), 2);
    EXPECT_EQ(picker.PickList().Rows()[0].name, "");
    EXPECT_EQ(picker.PickList().Rows()[0].text, "");
}

}  // namespace
