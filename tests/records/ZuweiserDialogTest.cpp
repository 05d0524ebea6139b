// The referrer dialog through the book's Edit, answered by the modal runner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "PatientFixture.h"
#include "controls/ZuzOVNavigator.h"
#include "controls/extdbgrid.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcZuweiserAdr.h"
#include "records/edfmZuweiser.h"
#include "support/SettingsFixture.h"

namespace {

// Builds one entry for the book, with the key set by the test instead of drawn from a data module.
// The returned `unique_ptr` is handed on to `AddZuweiserAdresse`, so later checks fetch entries
// from the book by key or match code.
std::unique_ptr<TZuweiserAdresse> Zuweiser(const std::string& key, const std::string& matchCode,
                                           bool aktiv, const std::string& ort = "")
{
    auto a = std::make_unique<TZuweiserAdresse>();
    a->Surrogat = key;
    a->MatchCode = matchCode;
    a->Aktiv = aktiv;
    a->Ort = ort;
    return a;
}

// Finds a form edit by the field it is bound to, so the tests don't depend on the edits'
// numbering. It returns a reference and so has no null to give back: a field without an edit
// throws, which fails the test at once.
TDBEdit& FeldEdit(TfmZuweiser& f, const std::string& feld)
{
    for (TDBEdit* e : f.FormularEdits)
        if (e->DataField() == feld)
            return *e;
    throw std::logic_error("no edit for " + feld);
}

TMemoryTable& Tabelle(TfmZuweiser& f)
{
    return *f.zalAdressen->rxmdZwAdr;
}

// The key of the row the dialog's table currently stands on, that is, the referrer the dialog
// would choose.
std::string Aktuell(TfmZuweiser& f)
{
    return Tabelle(f).FieldByName("Surrogat").AsString();
}

// The keys in the order the grid shows them. It reads cells by row number and does not move the
// table's current record, so a test can call it between two steps. Rows hidden by the filter are
// missing here although the book still holds them.
std::vector<std::string> Zeilen(TMemoryTable& t)
{
    std::vector<std::string> keys;
    for (int row = 0; row < t.GridRowCount(); ++row)
        keys.push_back(VarToStr(t.Cell(row, t.FieldByName("Surrogat").Index())));
    return keys;
}

// Three referrers whose orders differ, so that a wrong sort shows: added as K1, K2, K3; by match
// code K2, K3, K1 (alber, Bauer, Cramer); by town K2, K1, K3 (Aachen, Bonn, Celle). K2 is the
// inactive one.
class ZuweiserDialog : public SettingsFixture {
protected:
    ZuweiserDialog()
    {
        book_.AddZuweiserAdresse(Zuweiser("K1", "Cramer", true, "Bonn"));
        book_.AddZuweiserAdresse(Zuweiser("K2", "alber", false, "Aachen"));
        book_.AddZuweiserAdresse(Zuweiser("K3", "Bauer", true, "Celle"));
        book_.List2MD();
        book_.SetasSortField("MatchCode");
    }

    // No data module here; ZuweiserDialogDB covers the keys drawn from one.
    TZuweiserAdressen book_{nullptr};
    TModalRunner dialogs_;
    TMessageBoxRecorder boxes_;
};

}  // namespace

TEST_F(ZuweiserDialog, ShowsTheListWithItsColumnsOnTheChosenReferrer)
{
    // `asAktSurrogat` works both ways: before `Edit` it names the row to open on, afterwards it
    // holds the choice, or "" for none.
    book_.asAktSurrogat = "K3";
    dialogs_.On<TfmZuweiser>([](TfmZuweiser& f) {
        EXPECT_EQ(f.Caption(), "Zuweiser-Verwaltung");
        EXPECT_EQ(f.pcZuweiser->currentWidget(), f.tsGitter);
        EXPECT_EQ(Aktuell(f), "K3");
        TDataSetModel& columns = f.dbgZuweiser->Columns();
        ASSERT_EQ(columns.columnCount(), 13);  // Surrogat hidden, the free fields not shown
        EXPECT_EQ(columns.headerData(0, Qt::Horizontal).toString(), "Aktiv");
        EXPECT_EQ(columns.headerData(2, Qt::Horizontal).toString(), "Matchcode");
        EXPECT_EQ(columns.headerData(7, Qt::Horizontal).toString(), "Strasse Nr.");
        EXPECT_EQ(columns.ViewColumn(1)->Width, 64);  // ZID once shown
        EXPECT_EQ(columns.ViewColumn(3)->Width, 200);
        EXPECT_EQ(f.dbgZuweiser->strSortFieldName(), "MatchCode");
        EXPECT_TRUE(f.rbtnAlle->Checked());
        EXPECT_EQ(f.DBEdit12->DataField(), "ZID");
        EXPECT_EQ(FeldEdit(f, "MatchCode").text(), "Bauer");
        EXPECT_FALSE(f.bbtnCancel->isVisible());
        f.BitBtn2->click();
    });
    EXPECT_TRUE(book_.Edit());
    EXPECT_EQ(dialogs_.Shown().at(0).Result, mrOk);
    EXPECT_EQ(book_.asAktSurrogat, "K3");
}

TEST_F(ZuweiserDialog, DoubleClickChoosesTheRow)
{
    dialogs_.On<TfmZuweiser>([](TfmZuweiser& f) {
        // The double click takes the table's current row, so the row is located first.
        Tabelle(f).Locate("Surrogat", Variant("K2"));
        f.dbgZuweiser->OnDblClick();
    });
    book_.Edit();
    EXPECT_EQ(dialogs_.Shown().at(0).Result, mrOk);
    EXPECT_EQ(book_.asAktSurrogat, "K2");
}

TEST_F(ZuweiserDialog, EscapeChoosesNoReferrerAndKeepsTheEdits)
{
    book_.asAktSurrogat = "K1";
    dialogs_.On<TfmZuweiser>([](TfmZuweiser& f) {
        f.pcZuweiser->setCurrentWidget(f.tsFormular);
        TDBEdit& ort = FeldEdit(f, "Ort");
        // Typing replaces the selection; without it the new text would be added to "Bonn".
        ort.selectAll();
        TypeText(&ort, "Köln");
        PressKey(&f, Qt::Key_Escape);
    });
    book_.Edit();
    // Escape ends with mrNo, while closing the window ends with mrCancel; both leave the choice
    // empty.
    EXPECT_EQ(dialogs_.Shown().at(0).Result, mrNo);
    EXPECT_EQ(book_.asAktSurrogat, "");
    // Nothing posted the row explicitly: leaving by Escape drops the choice but not what was
    // typed.
    EXPECT_EQ(book_.GetZuweiserAdressenBySurrogat("K1")->Ort, "Köln");
}

TEST_F(ZuweiserDialog, EitherButtonPostsAnEditOfTheFormPage)
{
    // Both passes use the same book, so the second starts from what the first stored: K1 is then
    // "Gewählt" and inactive.
    for (bool waehlen : {true, false}) {
        book_.asAktSurrogat = "K1";
        dialogs_.On<TfmZuweiser>([waehlen](TfmZuweiser& f) {
            TDBEdit& code = FeldEdit(f, "MatchCode");
            code.selectAll();
            TypeText(&code, waehlen ? "Gewählt" : "Keiner");
            f.DBCheckBox1->click();
            // A failed ASSERT leaves just the lambda, not the test; the checks after `Edit` still
            // run.
            ASSERT_EQ(Tabelle(f).State(), TMemTableState::Edit);
            (waehlen ? f.BitBtn2 : f.BitBtn1)->click();
            EXPECT_EQ(Tabelle(f).State(), TMemTableState::Browse) << waehlen;
        });
        book_.Edit();
        EXPECT_EQ(book_.asAktSurrogat, waehlen ? "K1" : "");
        const TZuweiserAdresse* k1 = book_.GetZuweiserAdressenBySurrogat("K1");
        EXPECT_EQ(k1->MatchCode, waehlen ? "Gewählt" : "Keiner");
        // K1 starts active. The first pass clicks it to inactive (`!true`), the second back to
        // active (`!false`).
        EXPECT_EQ(k1->Aktiv, !waehlen);  // clicked twice in all
    }
}

TEST_F(ZuweiserDialog, UndoRemovesAnAddedRowAndShowsTheChosenReferrer)
{
    book_.asAktSurrogat = "K2";
    dialogs_.On<TfmZuweiser>([](TfmZuweiser& f) {
        f.ZuzOVNavigator1->BtnClick(TNavigateBtn::Insert);
        TypeText(&FeldEdit(f, "MatchCode"), "Neu");
        f.ZuzOVNavigator1->BtnClick(TNavigateBtn::Post);
        EXPECT_EQ(Tabelle(f).RecordCount(), 4);
        // The added row is already posted, so this undo has to take back a stored row, not merely
        // cancel an open edit.
        f.bbtnUndo->click();
        EXPECT_EQ(Tabelle(f).RecordCount(), 3);
        EXPECT_EQ(Aktuell(f), "K2");
        EXPECT_EQ(FeldEdit(f, "MatchCode").text(), "alber");
        // This button chooses no referrer but still hands the table to the book, so the count
        // below shows that the undone row did not reach it.
        f.BitBtn1->click();
    });
    book_.Edit();
    EXPECT_EQ(book_.Count(), 3);
    EXPECT_EQ(book_.GetZuweiserAdressenByMatchCode("Neu"), nullptr);
}

TEST_F(ZuweiserDialog, FilterButtonsHideAndShowInactiveRowsInTheSameOrder)
{
    dialogs_.On<TfmZuweiser>([](TfmZuweiser& f) {
        // The sort ignores case: by character codes the lower-case "alber" would come last, giving
        // K3, K1, K2.
        EXPECT_EQ(Zeilen(Tabelle(f)), (std::vector<std::string>{"K2", "K3", "K1"}));
        f.rbtnNurAktive->click();
        EXPECT_EQ(Zeilen(Tabelle(f)), (std::vector<std::string>{"K3", "K1"}));
        f.rbtnAlle->click();
        EXPECT_EQ(Zeilen(Tabelle(f)), (std::vector<std::string>{"K2", "K3", "K1"}));
        // Left on when the dialog closes, so that the book has a filter to remember for the next
        // one.
        f.rbtnNurAktive->click();
        f.BitBtn1->click();
    });
    book_.Edit();
    EXPECT_TRUE(book_.bNurAktive);
    EXPECT_EQ(book_.Count(), 3);  // hidden rows are kept
    // The next dialog starts filtered.
    dialogs_.On<TfmZuweiser>([](TfmZuweiser& f) {
        EXPECT_TRUE(f.rbtnNurAktive->Checked());
        EXPECT_EQ(Zeilen(Tabelle(f)), (std::vector<std::string>{"K3", "K1"}));
    });
    book_.Edit();
}

TEST_F(ZuweiserDialog, TitleClickSortsAndTheBookKeepsIt)
{
    dialogs_.On<TfmZuweiser>([](TfmZuweiser& f) {
        const int ort = Tabelle(f).FieldByName("Ort").Index();
        // A click on a new column sorts it ascending, a second click on the same column turns it
        // round. The book must keep both the field and the direction.
        f.dbgZuweiser->TitleClick(ort);
        EXPECT_EQ(Zeilen(Tabelle(f)), (std::vector<std::string>{"K2", "K1", "K3"}));
        f.dbgZuweiser->TitleClick(ort);
        EXPECT_EQ(Zeilen(Tabelle(f)), (std::vector<std::string>{"K3", "K1", "K2"}));
        f.BitBtn1->click();
    });
    book_.Edit();
    EXPECT_EQ(book_.asSortField, "Ort");
    EXPECT_TRUE(book_.bSortDesc);
    dialogs_.On<TfmZuweiser>([](TfmZuweiser& f) {
        EXPECT_EQ(f.dbgZuweiser->strSortFieldName(), "Ort");
        EXPECT_TRUE(f.dbgZuweiser->bSortDesc());
        f.BitBtn1->click();
    });
    book_.Edit();
}

TEST_F(ZuweiserDialog, ClosingTheWindowChoosesNoReferrer)
{
    book_.asAktSurrogat = "K1";
    book_.Edit();  // no action: closed as by the window's button
    EXPECT_EQ(dialogs_.Shown().at(0).Result, mrCancel);
    EXPECT_EQ(book_.asAktSurrogat, "");
    EXPECT_EQ(book_.Count(), 3);
}

// A text the book's stream cannot hold is refused where the entry is made:
// posting it, either closing button and the window's close each show the
// character and leave the dialog open with the row as typed.
TEST_F(ZuweiserDialog, TextOutsideWindows1252KeepsTheDialogOpenWithTheEntry)
{
    // Run one after the other on the same open row, so each attempt also shows that the refusal
    // before it left the entry editable.
    const std::function<void(TfmZuweiser&)> versuche[] = {
        [](TfmZuweiser& f) { f.ZuzOVNavigator1->BtnClick(TNavigateBtn::Post); },
        [](TfmZuweiser& f) { f.BitBtn2->click(); },
        [](TfmZuweiser& f) { PressKey(&f, Qt::Key_Escape); },
        [](TfmZuweiser& f) { f.close(); },
    };
    for (bool neu : {true, false}) {
        SCOPED_TRACE(neu ? "neue Zeile" : "geänderte Zeile");
        // The box count below is compared with the number of attempts, one box for each, so the
        // first pass's boxes must go.
        boxes_.Clear();
        book_.asAktSurrogat = "K1";
        // Capturing by reference works because the action runs inside `Edit`, while the loop's
        // variables still exist.
        dialogs_.On<TfmZuweiser>([&](TfmZuweiser& f) {
            if (neu)
                f.ZuzOVNavigator1->BtnClick(TNavigateBtn::Insert);
            else
                f.ZuzOVNavigator1->BtnClick(TNavigateBtn::Edit);
            TDBEdit& ort = FeldEdit(f, "Ort");
            ort.clear();
            TypeText(&ort, "Łódź");
            for (const auto& versuch : versuche) {
                versuch(f);
                EXPECT_TRUE(f.isVisible());
                EXPECT_EQ(f.ModalResult(), mrNone);
                EXPECT_EQ(Tabelle(f).FieldByName("Ort").AsString(), "Łódź");
            }
            ASSERT_EQ(boxes_.Count(), std::size(versuche));
            // "Ł" is the first character Windows-1252 lacks, so the box names it and not the later
            // "ź"; "ó" would fit.
            EXPECT_EQ(boxes_.Last().Text.rfind("Ort: Das Zeichen \"Ł\" (U+0141)", 0), 0u)
                << boxes_.Last().Text;
            ort.clear();
            TypeText(&ort, "Lodz");
            // With a text that fits, the same button closes the dialog: the earlier refusals don't
            // stick.
            f.BitBtn2->click();
        });
        book_.Edit();
        EXPECT_EQ(dialogs_.Shown().back().Result, mrOk);
        // The new row was given no match code, so it is found under ""; the three others each have
        // one.
        EXPECT_EQ(book_.GetZuweiserAdressenByMatchCode(neu ? "" : "Cramer")->Ort, "Lodz");
    }
}

// The book keeps 60 characters of a practice name and 20 of a postcode or
// a telephone number: the form's edits, typed or pasted into, and the
// list's cells take no more, so the book holds what the user saw.
TEST_F(ZuweiserDialog, FieldsAndCellsTakeNoMoreThanTheBookKeeps)
{
    // 71 characters, of which 60 remain, ending in "Dr. m". The "ü" among them takes two bytes in
    // UTF-8, so a limit counted in bytes would cut one character too early.
    const QString praxis = QString::fromUtf8(
        "Gemeinschaftspraxis für Innere Medizin und Kardiologie Dr. med. Schäfer");
    const struct {
        const char* feld;
        QString text;
        int fasst;
    } faelle[] = {
        {"Praxis1", praxis, 60},
        {"PLZ", "01067 Dresden-Neustadt", 20},
        {"Telefon", "0351 4711-0, Fax 4711-99", 20},
    };
    // What each control showed after input, kept for comparison with the book once the dialog has
    // closed.
    std::map<std::string, QString> gesehen;
    book_.asAktSurrogat = "K1";
    dialogs_.On<TfmZuweiser>([&](TfmZuweiser& f) {
        f.pcZuweiser->setCurrentWidget(f.tsFormular);
        for (const auto& fall : faelle) {
            TDBEdit& edit = FeldEdit(f, fall.feld);
            edit.selectAll();
            TypeText(&edit, fall.text);
            EXPECT_EQ(edit.text(), fall.text.left(fall.fasst)) << fall.feld;
            gesehen[fall.feld] = edit.text();
        }
        TDBEdit& praxis2 = FeldEdit(f, "Praxis2");
        // Pasting brings the whole text in one step instead of key by key, so the limit is tested
        // on that path too.
        QApplication::clipboard()->setText(praxis + " und Partner");
        praxis2.selectAll();
        praxis2.paste();
        gesehen["Praxis2"] = praxis2.text();
        // Ends the edit made on the form page before the same row is edited in the grid.
        f.ZuzOVNavigator1->BtnClick(TNavigateBtn::Post);

        f.pcZuweiser->setCurrentWidget(f.tsGitter);
        const TDataSetModel& spalten = f.dbgZuweiser->Columns();
        // A field's index is not its column in the grid, since hidden fields take no column; hence
        // the lookup.
        const int fax = spalten.ColumnOfField(Tabelle(f).FieldByName("Fax").Index());
        // `RecNo` counts from 1, grid rows from 0. The text has 21 characters, so the closing
        // bracket is lost. If the cell gives no text back, "" is stored and the check after `Edit`
        // fails.
        gesehen["Fax"] =
            TypeIntoCell(f.dbgZuweiser, Tabelle(f).RecNo() - 1, fax, "0351 4711-99 (Praxis)")
                .value_or("");
        f.BitBtn2->click();
    });
    book_.Edit();
    EXPECT_EQ(gesehen["Praxis2"], praxis.left(60));
    EXPECT_EQ(gesehen["Fax"], "0351 4711-99 (Praxis");
    const TZuweiserAdresse* k1 = book_.GetZuweiserAdressenBySurrogat("K1");
    for (const auto& [feld, text] :
         std::map<std::string, const AnsiString*>{{"Praxis1", &k1->Praxis1},
                                                  {"Praxis2", &k1->Praxis2},
                                                  {"PLZ", &k1->PLZ},
                                                  {"Telefon", &k1->Telefon},
                                                  {"Fax", &k1->Fax}})
        EXPECT_EQ(*text, gesehen[feld].toStdString()) << feld;
    // The surplus is dropped while typing, without a message.
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ZuweiserDialog, TabTextsAreMaroon)
{
    dialogs_.On<TfmZuweiser>([](TfmZuweiser& f) {
        const QImage tabs = f.pcZuweiser->tabBar()->grab().toImage();
        int maroon = 0;
        for (int y = 0; y < tabs.height(); ++y)
            for (int x = 0; x < tabs.width(); ++x) {
                const QColor c = tabs.pixelColor(x, y);
                // Maroon (128, 0, 0) passes. A smoothed letter edge half mixed with white, about
                // (192, 128, 128), does not, so mainly the strokes' full colour counts; the low
                // minimum below leaves room for different fonts.
                maroon += c.red() > 90 && c.green() < 40 && c.blue() < 40;
            }
        EXPECT_GT(maroon, 10);
        EXPECT_EQ(f.pcZuweiser->tabBar()->tabRect(1).width(), 150);
        f.BitBtn1->click();
    });
    book_.Edit();
}

// --- With keys from the data module -------------------------------------------

class ZuweiserDialogDB : public PatientDBTest {};

TEST_F(ZuweiserDialogDB, ReferrerTypedInAsANewRowIsChosenWithItsNewKey)
{
    // An empty book with a data module behind it: the inserted row's key comes from there, not
    // from the test.
    TZuweiserAdressen book(&Dm());
    TModalRunner dialogs;
    dialogs.On<TfmZuweiser>([](TfmZuweiser& f) {
        f.ZuzOVNavigator1->BtnClick(TNavigateBtn::Insert);
        TypeText(&FeldEdit(f, "MatchCode"), "Neu");
        // Accepts without posting first, so the button has to store the new row and then choose it
        // by its new key.
        f.BitBtn2->click();
    });
    book.Edit();
    ASSERT_EQ(book.Count(), 1);
    EXPECT_EQ(KeyNumber(book.asAktSurrogat), LastKeyNumber());
    EXPECT_EQ(book.GetZuweiserAdressenBySurrogat(book.asAktSurrogat)->MatchCode, "Neu");
    EXPECT_EQ(boxes_.Count(), 0u);
}
