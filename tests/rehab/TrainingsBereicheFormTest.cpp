// The training-zone editor on a real database, answered through the modal
// runner, the message-box recorder and the colour chooser.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "controls/DecimalSeparatorGuard.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/ZuzOVNavigator.h"
#include "controls/extdbgrid.h"
#include "db/FakeZuzOV.h"
#include "db/syspar/dmPatTexte.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBDataSet.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "rehab/edfmTrainingsBereiche.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// Counted from 0: the colour is the last of the five columns, after number, name and the two
// bounds.
constexpr int kFarbeSpalte = 4;

class ZoneEditor : public SettingsFixture {
protected:
    // The database is created once and shared by the tests of the suite, so rows written by one
    // test are still there for the next.
    static void SetUpTestSuite() { db_ = new testdb::QuillstoreDatabase; }
    static void TearDownTestSuite()
    {
        delete db_;
        db_ = nullptr;
    }

    // The data module is created inside owner_, which therefore has to be declared before dm_:
    // members are initialised in the order of their declaration, whatever the order written here.
    ZoneEditor() : dm_(*NewComponent<TdmPat>(owner_.get()))
    {
        EXPECT_TRUE(dm_.Connect(db_->Path(), "EKG", "x", false, false, false, nullptr));
        // Clears the zones of all languages left by earlier tests. An empty language tells Read
        // that the statement has no parameter.
        Read("delete from TBSYSTEM_ where VCKEY1_ = 'TRAININGSBEREICH'", "");
    }

    // Zones through the data module, numbered from 1, with the colour texts.
    void AddZones(const std::string& sprache, const std::vector<std::string>& farben)
    {
        TIBDataSet& ds = *dm_.dmTexte->ibdsTrainingsBereiche;
        // The data set is opened for one language, and the rows appended below belong to it; the
        // code sets only number, colour and name. The bounds and the description stay empty.
        ASSERT_TRUE(dm_.dmTexte->TrainingsBereicheOeffnen(sprache));
        int nr = 0;
        for (const std::string& farbe : farben) {
            ds.Append();
            ds.FieldByName("VCKEY3_")->SetAsString(IntToStr(++nr));
            ds.FieldByName("VCKEY5_")->SetAsString(farbe);
            ds.FieldByName("VCINHALT_")->SetAsString("Zone " + IntToStr(nr));
            ds.Post();
        }
        // Closed again before an editor is shown, since the editor works on this same data set.
        ASSERT_TRUE(dm_.dmTexte->TrainingsBereicheSchliessen());
    }
    void AddZones(const std::string& sprache, int count)
    {
        AddZones(sprache, std::vector<std::string>(std::size_t(count), "0"));
    }

    // The committed zones of a language, one "nr|name|von|bis|colour|text"
    // each, read through a connection of their own.
    std::vector<std::string> Zones(const std::string& sprache)
    {
        // The number is stored as text, so it is cast for sorting; as text "10" would come before
        // "2". The upper bound is cast to a whole number, so a fraction has to be read with a
        // query of its own.
        return Read(
            "select VCKEY3_, VCINHALT_, NINHALT_, cast(DPINHALT_ as integer), VCKEY5_, BLINHALT_ "
            "from TBSYSTEM_ where VCKEY1_ = 'TRAININGSBEREICH' and VCKEY2_ = :sprache "
            "order by cast(VCKEY3_ as integer)",
            sprache);
    }

    std::vector<std::string> Read(const std::string& sql, const std::string& sprache)
    {
        // This transaction belongs to the test database and not to the data module. What the
        // editor has posted but not committed therefore does not show up here.
        TIBTransaction& tr = db_->Transaction();
        StartTransactionIfIdle(&tr);
        TIBSQL q(nullptr);
        q.SetDatabase(&db_->Database());
        q.SetTransaction(&tr);
        q.SQL().SetText(sql);
        if (!sprache.empty())
            q.ParamByName("sprache")->SetAsString(sprache);
        q.ExecQuery();
        std::vector<std::string> rows;
        // A delete has no result columns, and the loop is skipped for it. An empty field adds
        // nothing between its bars, as in "1|Zone 1|||4|".
        for (; q.FieldCount() > 0 && !q.Eof(); q.Next()) {
            std::string row;
            for (int i = 0; i < q.FieldCount(); ++i)
                row += (i ? "|" : "") + q.Fields(i)->AsString();
            rows.push_back(row);
        }
        q.Close();
        // Makes the delete of the constructor take effect, and lets the next call start a new
        // transaction that sees what has been committed since.
        tr.Commit();
        return rows;
    }

    static void DoubleClick(TZuzOVGrid& grid, int row, int column)
    {
        const QPointF at = grid.visualRect(grid.model()->index(row, column)).center();
        QWidget* viewport = grid.viewport();
        const QPointF global = viewport->mapToGlobal(at);
        // Qt reports a double click as press, release, double click, release. The second value is
        // the buttons held after the event, hence none on a release.
        for (auto [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                     std::pair{QEvent::MouseButtonRelease, Qt::NoButton},
                                     std::pair{QEvent::MouseButtonDblClick, Qt::LeftButton},
                                     std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
            QMouseEvent event(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier);
            // Item views handle the mouse on their viewport, and visualRect is in viewport
            // coordinates too, so the events go there and not to the grid itself.
            QApplication::sendEvent(viewport, &event);
        }
    }

    static bool InsertEnabled(const TfmTrainingsBereiche& f)
    {
        return f.dbnavTrBer->Button(TNavigateBtn::Insert)->isEnabled();
    }

    static testdb::QuillstoreDatabase* db_;
    // Has to stay above dm_, which is built in it.
    std::unique_ptr<TComponent> owner_ = MakeComponent<TComponent>();
    TdmPat& dm_;
    FakeZuzOV facade_;
    TModalRunner dialogs_;
    TMessageBoxRecorder boxes_;
};

testdb::QuillstoreDatabase* ZoneEditor::db_ = nullptr;

std::string DefaultZone(int nr, int von, int bis, const char* farbe)
{
    // Names and descriptions lie in two runs of six resource strings: zone 1 has 15408 and 15414,
    // zone 6 has 15413 and 15419. Only the description is converted, as it is stored in CP1252
    // bytes.
    return IntToStr(nr) + "|" + LoadStr(15407 + nr) + "|" + IntToStr(von) + "|" + IntToStr(bis) +
           "|" + farbe + "|" + Cp1252FromUtf8Exact(LoadStr(15413 + nr));
}

TEST_F(ZoneEditor, DefaultZonesReplaceTheLanguageOnlyWhenTheUserAgrees)
{
    AddZones("D", {"1", "2", "3"});
    AddZones("E", {"4", "5"});
    TfmTrainingsBereiche editor(&facade_, "D", &dm_);
    // The handler is only registered here and runs once ShowModal shows the form. Answers are
    // queued before each click, because the message box opens and closes inside it.
    dialogs_.On<TfmTrainingsBereiche>([this](TfmTrainingsBereiche& f) {
        boxes_.Answer(IDNO);
        f.BitBtn3->click();
        // Answered with No, the three zones stay as they were.
        EXPECT_EQ(f.dbgTrainingsBereiche->model()->rowCount(), 3);
        boxes_.Answer(IDYES);
        f.BitBtn3->click();
        EXPECT_EQ(f.dbgTrainingsBereiche->model()->rowCount(), 6);
        f.BitBtn1->click();
    });
    EXPECT_EQ(editor.ShowModal(), mrOk);

    ASSERT_EQ(boxes_.Count(), 2u);
    EXPECT_EQ(boxes_.Boxes()[0].Text, LoadStr(15420));
    EXPECT_EQ(boxes_.Boxes()[0].Buttons(), (std::vector<int>{IDYES, IDNO}));
    // The six defaults replace the three old zones instead of following them, and cover 50 to 110
    // percent in steps of ten.
    EXPECT_EQ(Zones("D"),
              (std::vector<std::string>{
                  DefaultZone(1, 50, 60, "16711680"), DefaultZone(2, 60, 70, "13107250"),
                  DefaultZone(3, 70, 80, "9830500"), DefaultZone(4, 80, 90, "6553750"),
                  DefaultZone(5, 90, 100, "3277000"), DefaultZone(6, 100, 110, "255")}));
    // The other language keeps its zones; the bounds that were never set read as empty.
    EXPECT_EQ(Zones("E"), (std::vector<std::string>{"1|Zone 1|||4|", "2|Zone 2|||5|"}));
    // The first description contains a CR LF, so the comparison above also shows that line breaks
    // are stored unchanged.
    EXPECT_NE(LoadStr(15414).find("Pause\r\n(Aufwärmphase I"), std::string::npos);
}

// The text is stored as CP1252 bytes: an edit that brings in a character
// without a CP1252 code is taken back, named; the rest is kept and stored.
TEST_F(ZoneEditor, DescriptionTakesBackACharacterOutsideCp1252)
{
    AddZones("D", 1);
    TfmTrainingsBereiche editor(&facade_, "D", &dm_);
    dialogs_.On<TfmTrainingsBereiche>([this](TfmTrainingsBereiche& f) {
        TDBMemo& memo = *f.dbmTrBerBeschreibung;
        TypeText(&memo, "Größe ");
        TypeText(&memo, "β");
        // "ö" and "ß" have CP1252 codes and went through without a message; the one box comes from
        // the "β".
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(boxes_.Last().Caption, "Fehler");
        EXPECT_NE(boxes_.Last().Text.find("\"β\""), std::string::npos) << boxes_.Last().Text;
        EXPECT_EQ(memo.Text(), "Größe ");
        memo.insertPlainText("-Blocker, ≥ 50 %");  // pasted: taken back whole
        EXPECT_EQ(boxes_.Count(), 2u);
        EXPECT_EQ(memo.Text(), "Größe ");
        // After two refusals the memo still takes text, and it is added to what was kept.
        TypeText(&memo, "Beta");
        f.BitBtn1->click();
    });
    editor.ShowModal();
    EXPECT_EQ(Zones("D"),
              std::vector<std::string>{"1|Zone 1|||0|" + Cp1252FromUtf8Exact("Größe Beta")});
}

// A name typed into its cell without the edit button puts the row into
// edit mode and is kept, no longer than its column holds (255); while that
// row is edited, another row's cell opens no editor, so nothing typed there
// is thrown away.
TEST_F(ZoneEditor, NameTypedIntoItsCellEditsTheRow)
{
    AddZones("D", 2);
    // Five characters too long. "ä" takes two bytes in UTF-8, so the test also shows that the
    // limit counts characters: 255 of them are kept, not 255 bytes.
    const QString lang(260, u'ä');
    TfmTrainingsBereiche editor(&facade_, "D", &dm_);
    dialogs_.On<TfmTrainingsBereiche>([&](TfmTrainingsBereiche& f) {
        TZuzOVGrid& grid = *f.dbgTrainingsBereiche;
        EXPECT_EQ(TypeIntoCell(&grid, 1, 1, "Erholung"), QString("Erholung"));
        EXPECT_TRUE(dm_.dmTexte->dsTrainingsBereiche.Editing());
        EXPECT_EQ(grid.model()->index(1, 1).data().toString(), "Erholung");
        // No value means that no cell editor opened at all, which differs from an editor that
        // refused the text.
        EXPECT_FALSE(TypeIntoCell(&grid, 0, 1, "Verloren").has_value());
        // Posting ends the edit of row 1; only then does a cell of row 0 open.
        f.dbnavTrBer->BtnClick(TNavigateBtn::Post);
        EXPECT_EQ(TypeIntoCell(&grid, 0, 1, lang), lang.left(255));
        // Row 0 is still being edited here. Its name is found in the database below, so closing
        // the form posts it.
        f.BitBtn1->click();
    });
    editor.ShowModal();
    EXPECT_EQ(Zones("D"), (std::vector<std::string>{"1|" + lang.left(255).toStdString() + "|||0|",
                                                    "2|Erholung|||0|"}));
    EXPECT_EQ(boxes_.Count(), 0u);
}

// A zone's bounds typed into their cells key by key under either
// separator: the whole "von" takes no fraction, the "bis" keeps its
// fraction; a text that is no number of its column keeps its cell open as
// typed and is told by the column's title, the field unchanged.
TEST_F(ZoneEditor, BoundsTypedIntoTheirCellsReadTheOneWay)
{
    AddZones("D", 1);
    // Both spellings are tried under both separators, so the sign typed need not be the one set.
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const char* text : {"80,5", "80.5"}) {
            SCOPED_TRACE(std::string(text) + " under '" + separator + "'");
            TfmTrainingsBereiche editor(&facade_, "D", &dm_);
            dialogs_.On<TfmTrainingsBereiche>([&](TfmTrainingsBereiche& f) {
                TZuzOVGrid& grid = *f.dbgTrainingsBereiche;
                TGridSource& source = *grid.DataSource();
                // Columns are looked up by field name, which keeps the test independent of their
                // order.
                const auto spalte = [&](const char* feld) {
                    return grid.Columns().ColumnOfField(source.FieldIndex(feld));
                };
                const auto titel = [&](const char* feld) {
                    return grid.model()
                        ->headerData(spalte(feld), Qt::Horizontal)
                        .toString()
                        .toStdString();
                };
                // Finds the cell editor that is open now, or null if there is none; hidden line
                // edits are passed over. Inside the handler this name hides the form of the same
                // name.
                const auto editor = [&]() -> QLineEdit* {
                    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
                        if (e->isVisible())
                            return e;
                    return nullptr;
                };
                // Told at Return and kept as typed; Escape gives it up.
                const auto abgelehnt = [&](const char* feld, const char* getippt,
                                           const std::string& told) {
                    const QVariant vorher = grid.model()->index(0, spalte(feld)).data(Qt::EditRole);
                    // Earlier messages are dropped, so the count of one below belongs to this
                    // entry alone.
                    boxes_.Clear();
                    ASSERT_TRUE(TypeIntoCell(&grid, 0, spalte(feld), getippt));
                    ASSERT_EQ(boxes_.Count(), 1u);
                    EXPECT_EQ(boxes_.Last().Text, titel(feld) + ": „" + getippt + "“ " + told);
                    // The grid lists the problem for as long as the refused text stands in its
                    // open cell; giving the text up with Escape empties the list.
                    EXPECT_EQ(grid.CellProblems(), std::vector<std::string>{boxes_.Last().Text});
                    ASSERT_NE(editor(), nullptr);
                    EXPECT_EQ(editor()->text().toStdString(), getippt);
                    PressKey(editor(), Qt::Key_Escape);
                    // The test does not return to the event loop between the key and the checks,
                    // so calls queued by the Escape are delivered here.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
                    EXPECT_TRUE(grid.CellProblems().empty());
                    EXPECT_EQ(grid.model()->index(0, spalte(feld)).data(Qt::EditRole), vorher);
                };
                abgelehnt("NINHALT_", text, "ist keine ganze Zahl.");
                // A fraction of zero is still a whole number: "80,0" is taken as 80, while "80,5"
                // was refused by the same column.
                ASSERT_TRUE(TypeIntoCell(&grid, 0, spalte("NINHALT_"), "80,0"));
                ASSERT_TRUE(TypeIntoCell(&grid, 0, spalte("DPINHALT_"), text));
                // The cell already holds 80.5 from the entry before, and the refusal has to leave
                // that value in place.
                abgelehnt("DPINHALT_", "80 kg", "ist keine Zahl.");
                EXPECT_EQ(boxes_.Count(), 1u);
                f.dbnavTrBer->BtnClick(TNavigateBtn::Post);
                f.BitBtn1->click();
            });
            editor.ShowModal();
            // The upper bound is multiplied by ten before the cast so that its fraction stays
            // visible: 80.5 gives 805, where a plain cast would lose the half.
            EXPECT_EQ(Read("select NINHALT_, cast(DPINHALT_ * 10 as integer) from TBSYSTEM_ "
                           "where VCKEY1_ = 'TRAININGSBEREICH' and VCKEY2_ = :sprache",
                           "D"),
                      std::vector<std::string>{"80|805"});
        }
    }
}

TEST_F(ZoneEditor, InsertIsEnabledWhileTheLanguageHasFewerThanTenZones)
{
    // Ten zones of one language and nine of another: the limit is counted per language, so the
    // full one must not block the other.
    AddZones("E", 10);
    AddZones("D", 9);
    TfmTrainingsBereiche full(&facade_, "E", &dm_);
    dialogs_.On<TfmTrainingsBereiche>(
        [](TfmTrainingsBereiche& f) { EXPECT_FALSE(InsertEnabled(f)); });
    full.ShowModal();

    TfmTrainingsBereiche editor(&facade_, "D", &dm_);
    dialogs_.On<TfmTrainingsBereiche>([this](TfmTrainingsBereiche& f) {
        EXPECT_TRUE(InsertEnabled(f));
        f.dbnavTrBer->BtnClick(TNavigateBtn::Insert);
        TDataSource& source = dm_.dmTexte->dsTrainingsBereiche;
        // The new row needs its number before it is posted; it becomes the tenth zone and so
        // reaches the limit.
        source.SetValue(source.CurrentRow(), source.FieldIndex("VCKEY3_"), Variant("10"));
        f.dbnavTrBer->BtnClick(TNavigateBtn::Post);
        // The count in the data module follows the posted rows, from 9 to 10 and back to 9 after
        // the delete, and the Insert button follows that count.
        EXPECT_EQ(dm_.nTrainingsBereicheAnzahl, 10);
        EXPECT_FALSE(InsertEnabled(f));
        TypeText(f.dbmTrBerBeschreibung, "x");  // a change past the navigator keeps the rule
        EXPECT_TRUE(dm_.dmTexte->dsTrainingsBereiche.Editing());
        EXPECT_FALSE(InsertEnabled(f));
        // Ends the edit begun by typing into the memo, so that the delete starts from an unchanged
        // row.
        f.dbnavTrBer->BtnClick(TNavigateBtn::Cancel);
        // The delete asks first, so its answer has to be queued before the button is pressed.
        boxes_.Answer(IDOK);
        f.dbnavTrBer->BtnClick(TNavigateBtn::Delete);
        EXPECT_EQ(dm_.nTrainingsBereicheAnzahl, 9);
        EXPECT_TRUE(InsertEnabled(f));

        EXPECT_TRUE(f.Oeffnen());
        // After reopening, the editor stands on record 9, the last of the nine that are left, and
        // not on the first.
        EXPECT_EQ(dm_.dmTexte->ibdsTrainingsBereiche->RecNo(), 9);
        EXPECT_TRUE(f.Schliessen());
        EXPECT_FALSE(dm_.ibtaTrainingsBereiche->InTransaction());
        // Only nine zones exist, yet Insert is off: a closed data set takes no new row, whatever
        // the count.
        EXPECT_FALSE(InsertEnabled(f));
    });
    editor.ShowModal();
    EXPECT_EQ(Zones("D").size(), 9u);
    EXPECT_EQ(boxes_.Count(), 1u);  // the delete question
}

TEST_F(ZoneEditor, ColourChosenByDoubleClickIsStoredAndCommittedWhenTheFormCloses)
{
    AddZones("D", {"255", "16711680", "0"});
    std::vector<QColor> asked;
    std::optional<QColor> answer = QColor(10, 20, 30);
    // Stands in for the colour dialog: it records the colour offered first and returns the current
    // answer, where an empty one means cancelled. The answer is captured by reference, so the
    // handler can change it between clicks.
    TColorChooserScope chooser([&](const QColor& color) {
        asked.push_back(color);
        return answer;
    });
    TfmTrainingsBereiche editor(&facade_, "D", &dm_);
    dialogs_.On<TfmTrainingsBereiche>([&](TfmTrainingsBereiche& f) {
        TZuzOVGrid& grid = *f.dbgTrainingsBereiche;
        QAbstractItemModel& model = *grid.model();
        QStringList titles;
        for (int column = 0; column < model.columnCount(); ++column)
            titles << model.headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(titles, (QStringList{"Nr.", "Bezeichnung", "von [%]", "bis [%]", "Farbe"}));
        EXPECT_EQ(grid.Columns().Column("VCKEY3_").EditMask, "90");  // one or two digits
        // The colour cell refuses typing and direct setting alike, so its value changes only
        // through the chooser; the name cell beside it stays editable.
        EXPECT_FALSE(model.flags(model.index(0, kFarbeSpalte)) & Qt::ItemIsEditable);
        EXPECT_FALSE(model.setData(model.index(0, kFarbeSpalte), QString("99")));
        EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

        DoubleClick(grid, 0, kFarbeSpalte);
        // 10 + 20 * 256 + 30 * 65536 = 1971210.
        EXPECT_EQ(model.data(model.index(0, kFarbeSpalte)).toString(), "1971210");
        // Ends the edit of row 0 before the next row is clicked.
        f.dbnavTrBer->BtnClick(TNavigateBtn::Post);

        answer.reset();  // cancelled: the row keeps its colour
        DoubleClick(grid, 1, kFarbeSpalte);
        EXPECT_EQ(model.data(model.index(1, kFarbeSpalte)).toString(), "16711680");
        f.dbnavTrBer->BtnClick(TNavigateBtn::Cancel);

        answer = QColor(0, 255, 0);
        DoubleClick(grid, 2, kFarbeSpalte);  // left in edit mode: posted on closing
        f.BitBtn1->click();
    });
    editor.ShowModal();
    // The chooser is offered the colour the row has: 255 is red, 16711680 blue and 0 black. Three
    // entries also show that each double click asked once.
    EXPECT_EQ(asked, (std::vector<QColor>{QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 0, 0)}));
    // The first row has the new colour, the cancelled one its old value, and the third 65280,
    // which is 255 * 256 for pure green, though it was never posted by hand.
    EXPECT_EQ(Zones("D"), (std::vector<std::string>{"1|Zone 1|||1971210|", "2|Zone 2|||16711680|",
                                                    "3|Zone 3|||65280|"}));
    EXPECT_FALSE(dm_.ibtaTrainingsBereiche->InTransaction());
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(ZoneEditor, ColourCellIsDrawnInTheRowsColourAndBlackForNoNumber)
{
    // "kein Wert" is no number and reads as 0, so its cell is expected in black and not left
    // unpainted.
    AddZones("D", {"255", "kein Wert", "65280"});
    TfmTrainingsBereiche editor(&facade_, "D", &dm_);
    dialogs_.On<TfmTrainingsBereiche>([](TfmTrainingsBereiche& f) {
        TZuzOVGrid& grid = *f.dbgTrainingsBereiche;
        const QImage image = grid.viewport()->grab().toImage();
        const QColor expected[] = {QColor(255, 0, 0), QColor(0, 0, 0), QColor(0, 255, 0)};
        for (int row = 0; row < 3; ++row) {
            const QRect cell = grid.visualRect(grid.model()->index(row, kFarbeSpalte));
            // Two points are compared, the middle and one a quarter of the width to its left, so a
            // number written across the cell or a small patch of colour would be noticed. The
            // image may have more pixels than the widget has units, hence the scaling.
            for (const QPoint& at : {cell.center(), cell.center() - QPoint(cell.width() / 4, 0)})
                EXPECT_EQ(image.pixelColor(at * image.devicePixelRatio()), expected[row]) << row;
        }
        // The name cell of the black row is sampled to the right of its middle: the colour has to
        // stay in its own column and not fill the row.
        const QRect name = grid.visualRect(grid.model()->index(1, 1));
        EXPECT_NE(image.pixelColor(name.center() + QPoint(name.width() / 3, 0)), QColor(0, 0, 0));
    });
    editor.ShowModal();
}

}  // namespace
