#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QImage>
#include <QPixmap>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBCtrlGrid.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "support/RtfPictures.h"

namespace {

// A grid, a form page and a navigator on one address table.
struct AddressPage : ::testing::Test {
    TMemoryTable table;
    TDataSource ds;
    TDBGrid grid;
    TDBEdit edMatch;
    TDBEdit edNr;
    TDBCheckBox cbxAktiv{"Aktiv"};
    TDBNavigator nav;

    void SetUp() override
    {
        table.AddField("MatchCode", TMemFieldType::String, 10);
        table.AddField("Aktiv", TMemFieldType::Boolean);
        table.AddField("Nr", TMemFieldType::Integer);
        table.Open();
        for (const char* name : {"Adler", "Becker", "Zander"}) {
            table.Append();
            table.Fields(0).SetAsString(name);
            table.Fields(1).SetAsBoolean(true);
            table.Fields(2).SetAsInteger(static_cast<int>(table.RecordCount()) + 1);
            table.Post();
        }
        table.First();
        ds.SetDataSet(table);
        grid.SetDataSource(&ds);
        edMatch.SetDataSource(&ds);
        edMatch.SetDataField("matchcode");
        edNr.SetDataSource(&ds);
        edNr.SetDataField("Nr");
        cbxAktiv.SetDataSource(&ds);
        cbxAktiv.SetDataField("Aktiv");
        nav.SetDataSource(&ds);
    }
};

}  // namespace

TEST_F(AddressPage, ControlsFollowTheCurrentRowAndWriteBack)
{
    EXPECT_EQ(edMatch.text(), "Adler");
    grid.setCurrentIndex(grid.model()->index(2, 0));
    EXPECT_EQ(edMatch.text(), "Zander");
    EXPECT_EQ(edNr.text(), "3");

    edMatch.end(false);  // where the user clicks
    TypeText(&edMatch, "!");
    EXPECT_EQ(table.State(), TMemTableState::Edit);
    EXPECT_EQ(grid.model()->index(2, 0).data().toString(), "Zander!");
    cbxAktiv.click();
    EXPECT_FALSE(table.FieldByName("Aktiv").AsBoolean());
    EXPECT_TRUE(nav.Button(TNavigateBtn::Post)->isEnabled());
    nav.Button(TNavigateBtn::Post)->click();
    EXPECT_EQ(table.State(), TMemTableState::Browse);
    EXPECT_EQ(table.FieldByName("MatchCode").AsString(), "Zander!");
    EXPECT_FALSE(nav.Button(TNavigateBtn::Post)->isEnabled());
    EXPECT_FALSE(nav.Button(TNavigateBtn::Next)->isEnabled());  // on the last row
    EXPECT_TRUE(nav.Button(TNavigateBtn::First)->isEnabled());

    nav.BtnClick(TNavigateBtn::First);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(edMatch.text(), "Adler");
}

// Each row's value is shown from its start, in a field too narrow for it;
// where the user is in the field, a change elsewhere in the row leaves the
// caret where it is.
TEST_F(AddressPage, EditShowsEachRowsValueFromItsStart)
{
    edMatch.resize(20, edMatch.height());
    grid.setCurrentIndex(grid.model()->index(2, 0));
    EXPECT_EQ(edMatch.text(), "Zander");
    EXPECT_EQ(edMatch.cursorPosition(), 0);

    edMatch.show();
    edMatch.activateWindow();
    edMatch.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edMatch.hasFocus());
    edMatch.setCursorPosition(3);
    cbxAktiv.click();
    EXPECT_FALSE(table.FieldByName("Aktiv").AsBoolean());
    EXPECT_EQ(edMatch.cursorPosition(), 3);
    grid.setCurrentIndex(grid.model()->index(1, 0));
    EXPECT_EQ(edMatch.text(), "Becker");
    EXPECT_EQ(edMatch.cursorPosition(), 0);
}

// The control grid draws another row's edit text on one line, however
// narrow the edit and however high.
TEST_F(AddressPage, ControlGridDrawsAnEditsTextOnOneLine)
{
    table.Next();
    table.Edit();
    table.FieldByName("MatchCode").SetAsString("Am Weg 12");
    table.Post();
    table.First();
    TDBCtrlGrid rows;
    rows.resize(300, 3 * 80);
    rows.SetRowCount(3);
    auto* edit = new TDBEdit(rows.Panel());
    const QFontMetrics metrics = edit->fontMetrics();
    edit->setGeometry(4, 4, metrics.horizontalAdvance("Am Weg"), 3 * metrics.lineSpacing() + 4);
    edit->SetDataSource(&ds);
    edit->SetDataField("MatchCode");
    rows.SetDataSource(&ds);

    const QImage image = rows.grab().toImage();
    const QRect place = edit->geometry().translated(rows.PanelRect(1).topLeft());
    int top = place.bottom(), bottom = -1;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0) << "row 1 shows no text";
    EXPECT_LE(bottom - top + 1, metrics.height());
}

TEST_F(AddressPage, InvalidNumberIsReportedAndUndone)
{
    TMessageBoxRecorder boxes;
    edNr.selectAll();
    TypeText(&edNr, "x");
    EXPECT_EQ(edNr.text(), "x");  // kept while typing
    Q_EMIT edNr.editingFinished();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_EQ(edNr.text(), "1");
    EXPECT_EQ(table.FieldByName("Nr").AsInteger(), 1);
}

TEST_F(AddressPage, DeleteAsksFirstAndTitleClickNamesTheField)
{
    TMessageBoxRecorder boxes;
    boxes.Answer(IDCANCEL).Answer(IDOK);
    nav.BtnClick(TNavigateBtn::Delete);
    EXPECT_EQ(table.RecordCount(), 3);
    nav.BtnClick(TNavigateBtn::Delete);
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(edMatch.text(), "Becker");
    EXPECT_EQ(boxes.Count(), 2u);

    int clicked = -1;
    grid.Columns().SetColumnVisible("Aktiv", false);
    grid.OnTitleClick = [&](int field) { clicked = field; };
    Q_EMIT grid.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(clicked, 2);  // "Nr", behind the hidden column

    table.Close();  // errors of the dataset come as error boxes, not exceptions
    nav.BtnClick(TNavigateBtn::Insert);
    EXPECT_FALSE(nav.Button(TNavigateBtn::Insert)->isEnabled());
}

TEST_F(AddressPage, PickListColumnEditsThroughComboBox)
{
    grid.Columns().SetColumnPickList("Nr", {"0", "1", "2"});
    const QModelIndex cell = grid.model()->index(1, 2);
    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> editor(
        grid.itemDelegate()->createEditor(grid.viewport(), option, cell));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    grid.itemDelegate()->setEditorData(combo, cell);
    EXPECT_EQ(combo->currentText(), "2");
    combo->setCurrentIndex(0);
    grid.itemDelegate()->setModelData(combo, grid.model(), cell);
    EXPECT_EQ(table.FieldByName("Nr").AsInteger(), 0);
    EXPECT_EQ(table.RecNo(), 2);

    // other columns keep the plain editor
    std::unique_ptr<QWidget> plain(
        grid.itemDelegate()->createEditor(grid.viewport(), option, grid.model()->index(0, 0)));
    EXPECT_EQ(qobject_cast<QComboBox*>(plain.get()), nullptr);
}

// A text cell typed into and the data-bound edit take no more characters
// than the field keeps (umlauts and "€" count one each), so that nothing is
// cut after the user saw it. A cell typed into puts its row into edit mode;
// moving on to another row's cell posts it.
TEST_F(AddressPage, TextCellsAndEditsTakeWhatTheFieldKeeps)
{
    grid.show();
    EXPECT_EQ(TypeIntoCell(&grid, 1, 0, QString::fromUtf8("Schäfer € Müller")),
              QString::fromUtf8("Schäfer € "));
    EXPECT_EQ(table.State(), TMemTableState::Edit);
    EXPECT_EQ(table.FieldByName("MatchCode").AsString(), "Schäfer € ");
    EXPECT_EQ(TypeIntoCell(&grid, 0, 2, "42"), QString("42"));
    nav.BtnClick(TNavigateBtn::Post);
    EXPECT_EQ(grid.model()->index(1, 0).data().toString(), QString::fromUtf8("Schäfer € "));
    EXPECT_EQ(grid.model()->index(0, 2).data().toInt(), 42);

    edMatch.selectAll();
    TypeText(&edMatch, QString::fromUtf8("Größenwahn-Ökonomie"));
    EXPECT_EQ(edMatch.text(), QString::fromUtf8("Größenwahn"));
    nav.BtnClick(TNavigateBtn::Post);
    EXPECT_EQ(table.FieldByName("MatchCode").AsString(), "Größenwahn");
}

// A value longer than the field's size (it came in so) is shown whole by
// the edit and the cell's editor: a character changed keeps the rest, and
// nothing more can be typed. A row whose value fits takes the size again.
TEST_F(AddressPage, LongerValueIsShownWholeInEditsAndCells)
{
    const QString lang = QString::fromUtf8("Adlerhorst-Größe");  // 16 of 10
    table.First();
    table.Edit();
    table.FieldByName("MatchCode").SetAsString(lang.toStdString());
    table.Post();
    grid.setCurrentIndex(grid.model()->index(0, 0));
    EXPECT_EQ(edMatch.text(), lang);
    edMatch.setSelection(0, 1);
    TypeText(&edMatch, "a");
    TypeText(&edMatch, "xy");
    EXPECT_EQ(edMatch.text(), "a" + lang.mid(1));
    nav.BtnClick(TNavigateBtn::Post);
    EXPECT_EQ(table.FieldByName("MatchCode").AsString(), ("a" + lang.mid(1)).toStdString());

    grid.show();
    grid.edit(grid.model()->index(0, 0));
    QLineEdit* cell = nullptr;
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            cell = e;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(), "a" + lang.mid(1));
    cell->setCursorPosition(int(lang.size()));
    TypeText(cell, "z");
    EXPECT_EQ(cell->text(), "a" + lang.mid(1));
    PressKey(cell, Qt::Key_Escape);

    grid.setCurrentIndex(grid.model()->index(1, 0));
    ASSERT_EQ(edMatch.text(), "Becker");
    edMatch.selectAll();
    TypeText(&edMatch, lang);
    EXPECT_EQ(edMatch.text(), lang.left(10));
}

// A findings text shown read-only from its row shows its picture, decoded
// where it is in view.
TEST(DBRichEditPictures, ShowsTheRowsPicture)
{
    TMemoryTable table;
    table.AddField("Befund", TMemFieldType::String, 4000);
    table.Open();
    table.Append();
    table.Fields(0).SetAsString(
        "{\\rtf1 " +
        testrtf::Pict("\\pngblip\\picwgoal1500\\pichgoal750", testrtf::Png(Qt::red, 20, 10)) + "}");
    table.Post();
    TDataSource ds(table);
    TDBRichEdit edit;
    edit.SetDataSource(&ds);
    edit.SetDataField("Befund");
    edit.resize(300, 200);
    edit.show();
    const QImage shown = edit.viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            red += shown.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_NEAR(red, 100 * 50, 100 * 2);
}
