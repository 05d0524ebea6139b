/*
 * Exercises a grid model laid over an in-memory table, from cell texts and column choice to cursor
 * moves, edits and inserts. The fixture fills a table with three records; its tests put a data
 * source on it and a model on that, directly or through a grid. Table changes show up in the
 * model, and a row picked in the view moves the table's cursor. Cells are addressed by number, so
 * the expectations depend on field order, record order and hidden columns. The last test builds
 * its own tables to destroy the layers out of order.
 */
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <memory>

#include <gtest/gtest.h>

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/DataSource.h"

namespace {

struct ModelOverTable : ::testing::Test {
    TMemoryTable table;
    void SetUp() override
    {
        table.AddField("Surrogat", TMemFieldType::String, 30);
        // The text before the semicolon stands for true, the empty one after it for false, so an
        // inactive record shows a blank cell.
        table.AddField("Aktiv", TMemFieldType::Boolean).SetDisplayValues("X;");
        table.AddField("MatchCode", TMemFieldType::String, 60).SetDisplayLabel("Matchcode");
        table.AddField("Nr", TMemFieldType::Integer).SetReadOnly(true);
        table.Open();
        const char* rows[][2] = {{"s1", "Becker"}, {"s2", "Adler"}, {"s3", "Zander"}};
        int nr = 1;
        for (auto& r : rows) {
            table.Append();
            table.FieldByName("Surrogat").SetAsString(r[0]);
            // Only the second record, Adler, is inactive; the filter test relies on it. nr is
            // raised further down, once both fields have used it.
            table.FieldByName("Aktiv").SetAsBoolean(nr != 2);
            table.FieldByName("MatchCode").SetAsString(r[1]);
            table.FieldByName("Nr").SetAsInteger(nr++);
            table.Post();
        }
    }
    QString Text(const TDataSetModel& m, int row, int col)
    {
        return m.data(m.index(row, col)).toString();
    }
};

}  // namespace

TEST_F(ModelOverTable, ColumnsTitlesWidthsAndVisibility)
{
    TDataSource ds(table);
    TDataSetModel model(ds);
    QTableView view;
    // The lower-case name must still find the field "Surrogat". With it hidden, the columns close
    // up: 0 is Aktiv, 1 MatchCode, 2 Nr.
    model.SetColumnVisible("surrogat", false);
    model.SetColumnWidth("Aktiv", 50);
    model.AttachView(&view);
    model.SetColumnWidth("MatchCode", 100);  // also after attaching

    ASSERT_EQ(model.columnCount(), 3);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Aktiv");  // no label: field name
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Matchcode");
    EXPECT_EQ(view.columnWidth(0), 50);
    EXPECT_EQ(view.columnWidth(1), 100);
    EXPECT_EQ(Text(model, 0, 0), "X");
    EXPECT_EQ(Text(model, 1, 0), "");
    EXPECT_EQ(Text(model, 1, 1), "Adler");
    EXPECT_EQ(model.data(model.index(2, 2), Qt::EditRole).toInt(), 3);
    EXPECT_THROW(model.SetColumnTitle("Fehlt", "x"), Exception);

    model.SetColumnVisible("Surrogat", true);
    EXPECT_EQ(model.columnCount(), 4);
    // The field returns to its place in the table's order, at column 0, not at the end.
    EXPECT_EQ(Text(model, 2, 0), "s3");
}

TEST_F(ModelOverTable, FollowsTableChangesAndCursor)
{
    TDataSource ds(table);
    TDataSetModel model(ds);
    QTableView view;
    model.AttachView(&view);

    table.SortOnFields("MatchCode");
    // All four fields are visible here, so column 2 is MatchCode. Sorted, the rows read Adler,
    // Becker, Zander, which puts Zander at row 2 and Becker at row 1 below.
    EXPECT_EQ(Text(model, 0, 2), "Adler");
    table.Locate("MatchCode", Variant("Zander"));
    EXPECT_EQ(view.currentIndex().row(), 2);

    view.setCurrentIndex(model.index(1, 2));  // user picks a row
    EXPECT_EQ(table.FieldByName("MatchCode").AsString(), "Becker");

    table.OnFilterRecord = [](TMemoryTable& t, bool& accept) {
        accept = t.FieldByName("Aktiv").AsBoolean();
    };
    table.SetFiltered(true);
    // Adler is inactive and drops out, leaving two of three rows. The appended record sets Aktiv
    // to true because it would otherwise fail the filter and not be counted.
    EXPECT_EQ(model.rowCount(), 2);
    table.Append();
    table.FieldByName("Aktiv").SetAsBoolean(true);
    table.FieldByName("MatchCode").SetAsString("Neu");
    table.Post();
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(ModelOverTable, GridEditsPostToTable)
{
    TDataSource ds(table);
    TDataSetModel model(ds);
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);  // read-only field
    EXPECT_FALSE(model.setData(model.index(0, 3), 9));

    EXPECT_TRUE(model.setData(model.index(2, 2), QString("Zeller")));
    EXPECT_EQ(table.State(), TMemTableState::Edit);  // posted on leaving the row
    // RecNo counts from 1, model rows from 0, so row 2 is record 3.
    EXPECT_EQ(table.RecNo(), 3);
    EXPECT_EQ(Text(model, 2, 2), "Zeller");
    // Moving to another record is what posts the pending edit; going back with Last then reads the
    // stored value.
    table.First();
    EXPECT_EQ(table.State(), TMemTableState::Browse);
    table.Last();
    EXPECT_EQ(table.FieldByName("MatchCode").AsString(), "Zeller");
}

TEST_F(ModelOverTable, RowBeingInsertedIsShownAndPostedOnLeaving)
{
    TDataSource ds(table);
    TDataSetModel model(ds);
    QTableView view;
    model.AttachView(&view);
    view.setCurrentIndex(model.index(1, 2));
    table.Insert();  // before row 2, as the navigator does
    // The unposted record counts as a row at the cursor's place, pushing Adler from row 1 to row
    // 2.
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(view.currentIndex().row(), 1);
    EXPECT_EQ(Text(model, 1, 2), "");
    EXPECT_EQ(Text(model, 2, 2), "Adler");

    // Row 3 is Zander only while the blank row exists. Once that is dropped Zander sits at row 2,
    // so the cursor has to follow the record picked, not its old number.
    view.setCurrentIndex(model.index(3, 2));  // untouched: dropped, "Zander" becomes current
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(table.FieldByName("MatchCode").AsString(), "Zander");

    // The cursor is on Zander at row 2, so the new record takes row 2 and the order becomes
    // Becker, Adler, Neu, Zander.
    table.Insert();
    EXPECT_TRUE(model.setData(model.index(2, 2), QString("Neu")));
    view.setCurrentIndex(model.index(0, 2));  // typed: posted
    EXPECT_EQ(table.State(), TMemTableState::Browse);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(Text(model, 2, 2), "Neu");
    EXPECT_EQ(table.FieldByName("MatchCode").AsString(), "Becker");
}

TEST_F(ModelOverTable, ChosenColumnsInTheirOrderReadOnlyAndMasked)
{
    TDataSource ds(table);
    TDBGrid grid;
    grid.SetDataSource(&ds);
    TDataSetModel& model = grid.Columns();
    model.SetColumns({"Nr", "MatchCode"});
    ASSERT_EQ(model.columnCount(), 2);
    // FieldOfColumn gives the field's index in the table, not in the chosen list: Nr was added
    // fourth, hence 3, and Surrogat first, hence 0.
    EXPECT_EQ(model.FieldOfColumn(0), 3);
    EXPECT_EQ(Text(model, 0, 1), "Becker");
    // An unknown name must leave the earlier choice in place, as Surrogat landing at column 2 then
    // shows.
    EXPECT_THROW(model.SetColumns({"Fehlt"}), Exception);
    model.SetColumnVisible("Surrogat", true);  // shown after the chosen ones
    EXPECT_EQ(model.FieldOfColumn(2), 0);

    // Taken after the last change of columns, so that column 1 stays MatchCode for the rest of the
    // test.
    const QModelIndex cell = model.index(0, 1);
    model.SetColumnReadOnly("MatchCode", true);
    EXPECT_FALSE(model.flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(cell, QString("x")));
    model.SetColumnReadOnly("MatchCode", false);

    model.SetColumnEditMask("MatchCode", "90");
    // The delegate is called directly, without opening an editor in the grid. The pointer is
    // declared after the grid and so deletes the editor before its parent goes.
    std::unique_ptr<QWidget> editor(
        grid.itemDelegate()->createEditor(grid.viewport(), QStyleOptionViewItem(), cell));
    auto* edit = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(edit, nullptr);
    // In a Qt input mask 9 is a required digit and 0 an optional one, so "7" is complete and an
    // empty text is not.
    EXPECT_EQ(edit->inputMask(), "90");
    edit->setText("");
    grid.itemDelegate()->setModelData(edit, &model, cell);
    EXPECT_EQ(Text(model, 0, 1), "Becker");  // misses the mask: kept
    edit->setText("7");
    grid.itemDelegate()->setModelData(edit, &model, cell);
    EXPECT_EQ(Text(model, 0, 1), "7");
}

TEST(DataSetModelLifetime, SourcesGoingFirstLeaveAnEmptyGrid)
{
    auto table = std::make_unique<TMemoryTable>();
    table->AddField("A", TMemFieldType::Integer);
    table->Open();
    table->Append();
    table->Fields(0).SetAsInteger(1);
    table->Post();

    TDataSource ds(*table);
    TDataSetModel model(ds);
    ASSERT_EQ(model.rowCount(), 1);
    // The model and data source must notice the table's end and report nothing, rather than reach
    // into the destroyed object.
    table.reset();  // the table goes before the data source and the model
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(ds.Active());

    auto other = std::make_unique<TDataSource>();
    TMemoryTable t2;
    t2.AddField("B", TMemFieldType::String, 5);
    t2.Open();
    other->SetDataSet(t2);
    TDataSetModel model2(*other);
    EXPECT_EQ(model2.columnCount(), 1);
    other.reset();  // the data source goes before its model
    EXPECT_EQ(model2.columnCount(), 0);
}
