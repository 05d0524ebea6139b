/*
 * Runs the grid model against a real database, from query through data source and model to the
 * table view. Rows reach the model as the query fetches them, and the cursor travels both ways: a
 * move of the query selects a row in the view, and a selection moves the query. The fixture starts
 * a transaction and prepares a query with a parameter; tests open it through OpenWith or replace
 * its SQL first. The long-list tests build on the number of rows fetched at open, kFetchRows, and
 * so work for different values of it.
 */
#include <QCoreApplication>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

#include "platform/ib/IBDataSet.h"
#include "platform/ib/IBQuery.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DecimalSeparator.h"
#include "support/db/TempDatabase.h"

namespace {

const char* const kSchema =
    "create table ZW (ID integer not null primary key, MATCHCODE varchar(60), AKTIV smallint, SEIT date);"
    "create table ZEITEN (ID integer, BEGINN time, TAG date, AM timestamp);"
    "create table ZAHLEN (ID integer, F float, D double precision, N numeric(9, 2));";

// Holds a fresh database with three rows in ZW and a query on it that is still closed after SetUp.
struct ModelOverQuery : ::testing::Test {
    testdb::TempDatabase tdb{kSchema};
    // Declared after tdb, so that the components it owns are destroyed while the database still
    // exists.
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();
    // Belongs to owner; never delete it here.
    TIBQuery* query = nullptr;

    void SetUp() override
    {
        tdb.RunScript(
            "insert into ZW values (1, 'Adler', 1, '2024-01-31');"
            "insert into ZW values (2, 'Bäcker', 0, null);"
            "insert into ZW values (3, 'Zander', 1, '2025-12-01');");
        query = NewComponent<TIBQuery>(owner.get());
        query->SetDatabase(&tdb.Database());
        query->SQL().SetText(
            "select ID, MATCHCODE, AKTIV, SEIT from ZW where AKTIV >= :MINAKTIV order by ID");
        tdb.Transaction().StartTransaction();
    }
    // The query is closed first because a new parameter value counts only when it runs again. 0
    // gives all three rows, 1 leaves out "Bäcker".
    void OpenWith(int minAktiv)
    {
        query->Close();
        query->ParamByName("MINAKTIV")->SetAsInteger(minAktiv);
        query->Open();
    }
    static QString Text(const TDataSetModel& m, int row, int col)
    {
        return m.data(m.index(row, col)).toString();
    }
};

}  // namespace

TEST_F(ModelOverQuery, ShowsRowsColumnsAndFollowsReopen)
{
    TDataSource ds;
    ds.SetDataSet(*query);
    TDataSetModel model(ds);  // made before the query opens
    EXPECT_EQ(model.rowCount(), 0);
    OpenWith(0);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    // Field names match regardless of case. Hiding ID moves the others up, so from here on column
    // 0 is MATCHCODE, 1 is AKTIV and 2 is SEIT.
    model.SetColumnVisible("id", false);
    model.SetColumnTitle("MATCHCODE", "Matchcode");
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Matchcode");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "AKTIV");
    EXPECT_EQ(Text(model, 1, 0), "Bäcker");
    EXPECT_EQ(Text(model, 1, 2), "");  // null date
    EXPECT_EQ(model.data(model.index(2, 1), Qt::EditRole).toInt(), 1);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    OpenWith(1);  // fewer rows: the grid is reset, the column settings stay
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(Text(model, 1, 0), "Zander");
}

// A time column reads as a clock time, a date column as its date, a time
// stamp with its time where it has one.
TEST_F(ModelOverQuery, TimeAndDateColumnsReadAsTheirKind)
{
    tdb.RunScript(
        "insert into ZEITEN values (1, '07:30', '2024-01-31', '2024-01-31 07:30:15');"
        "insert into ZEITEN values (2, '00:00', '1899-12-30', '2024-02-01 00:00:00');"
        "insert into ZEITEN values (3, null, null, null);");
    // This text has no MINAKTIV parameter, so the query is opened directly and not through
    // OpenWith.
    query->SQL().SetText("select BEGINN, TAG, AM from ZEITEN order by ID");
    query->Open();
    TDataSource ds;
    ds.SetDataSet(*query);
    TDataSetModel model(ds);
    ASSERT_EQ(model.rowCount(), 3);
    // Midnight is the case to watch: in a time column it is a value and reads "00:00", in a time
    // stamp it is left out and only the date stays. Only nulls give empty cells.
    const char* const expected[3][3] = {{"07:30", "31.01.2024", "31.01.2024 07:30:15"},
                                        {"00:00", "30.12.1899", "01.02.2024"},
                                        {"", "", ""}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(Text(model, row, col).toStdString(), expected[row][col]) << row << "," << col;
}

// A number column with a fraction reads as dialogs show a stored number:
// a float column's 45.3 by its own digits, in the user's decimal form.
TEST_F(ModelOverQuery, NumberColumnsReadAsDialogsShowThem)
{
    tdb.RunScript(
        "insert into ZAHLEN values (1, 45.3, 82.1, 12.35);"
        "insert into ZAHLEN values (2, 80, 0.1, -7);");
    query->SQL().SetText("select F, D, N from ZAHLEN order by ID");
    query->Open();
    TDataSource ds;
    ds.SetDataSet(*query);
    TDataSetModel model(ds);
    ASSERT_EQ(model.rowCount(), 2);
    // The separator is a global setting, so it is kept here and set back after the loop, where
    // other tests would otherwise inherit it.
    const char before = DecimalSeparator();
    // The same open model is read under both separators, so a text formatted once and kept would
    // fail the second round.
    for (const char separator : {',', '.'}) {
        SetDecimalSeparator(separator);
        const std::string mark(1, separator);
        // As a double, the float 45.3 is about 45.2999992, yet it has to read 45.3. Trailing zeros
        // are dropped, even in the numeric(9, 2) column: -7, not -7.00.
        const std::string expected[2][3] = {
            {"45" + mark + "3", "82" + mark + "1", "12" + mark + "35"},
            {"80", "0" + mark + "1", "-7"}};
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(Text(model, row, col).toStdString(), expected[row][col])
                    << row << "," << col << " under '" << separator << "'";
    }
    SetDecimalSeparator(before);
}

TEST_F(ModelOverQuery, ViewAndQueryCursorMoveTogether)
{
    OpenWith(0);
    TDataSource ds;
    ds.SetDataSet(*query);
    TDataSetModel model(ds);
    QTableView view;
    model.AttachView(&view);
    query->Locate("MATCHCODE", Variant("Zander"));
    EXPECT_EQ(view.currentIndex().row(), 2);
    // The opposite direction: row 1 counts from zero and is the record with ID 2.
    view.setCurrentIndex(model.index(1, 1));
    EXPECT_EQ(query->FieldByName("ID")->AsVariant().AsInteger(), 2);
}

TEST_F(ModelOverQuery, QueryDestroyedFirstLeavesAnEmptyGrid)
{
    // A query of the test's own, so that it can be destroyed while the data source and the model
    // still refer to it.
    auto own = MakeComponent<TIBQuery>();
    own->SetDatabase(&tdb.Database());
    own->SQL().SetText("select ID, MATCHCODE from ZW");
    own->Open();
    TDataSource ds;
    ds.SetDataSet(*own);
    TDataSetModel model(ds);
    ASSERT_EQ(model.rowCount(), 3);
    own.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(ds.Active());
}

// A list longer than what the query reads at open: the grid shows what it
// has read and reads on as it is scrolled; moves of the query past the rows
// read add rows without resetting the grid.
TEST_F(ModelOverQuery, ShowsAndScrollsAListLongerThanOneRead)
{
    // Two full reads and a rest, so that the list is not complete until a third read.
    const int n = 2 * TIBCustomDataSet::kFetchRows + 37;
    // The loop inserts IDs 10 to n + 6, which is n - 3 rows, and with the three from SetUp the
    // table has n. The terminator is switched to ^ so that the semicolons inside the block do not
    // end the statement.
    tdb.RunScript(
        "set term ^ ;\nexecute block as declare i integer = 10; begin while (i < " +
        std::to_string(n + 7) +
        ") do begin insert into ZW values (:i, 'M' || :i, 1, null); i = i + 1; end end^\nset term ; ^\n");
    OpenWith(0);
    TDataSource ds;
    ds.SetDataSet(*query);
    TDataSetModel model(ds);
    QTableView view;
    model.AttachView(&view);
    view.resize(400, 300);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), TIBCustomDataSet::kFetchRows);
    EXPECT_TRUE(model.canFetchMore({}));
    // From row 3 on, the ID is the row number plus 7, so row 99 holds 106.
    EXPECT_EQ(Text(model, 99, 1), "M106");  // rows 3 .. hold IDs 10 ..

    // Chosen before the scrolling as a marker: a model reset would clear the view's current cell.
    view.setCurrentIndex(model.index(5, 1));
    int rounds = 0;
    // At the end of its scroll bar the view asks the model for more rows. The limit of 10 rounds
    // ends the loop even if no rows arrive.
    while (model.canFetchMore({}) && ++rounds < 10) {
        view.scrollToBottom();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_EQ(model.rowCount(), n);
    EXPECT_EQ(Text(model, n - 1, 1), "M" + QString::number(n + 6));
    EXPECT_EQ(view.currentIndex().row(), 5);  // rows were added, not the grid reset
    // RecNo counts from 1, the view's rows from 0.
    EXPECT_EQ(query->RecNo(), 6);

    // Reopening starts over with a partly read list, which the Locate below needs.
    OpenWith(0);
    QCoreApplication::processEvents();
    ASSERT_LT(model.rowCount(), n);
    // ID n stands in row n - 7, by the same offset of 7.
    query->Locate("ID", Variant(n));  // beyond the rows read: the grid follows
    EXPECT_EQ(model.rowCount(), query->FetchedCount());
    EXPECT_EQ(view.currentIndex().row(), n - 7);
    query->Last();
    EXPECT_EQ(model.rowCount(), n);
    EXPECT_EQ(view.currentIndex().row(), n - 1);
}

// Changes through a grid over a partly read list: the list is read to its
// end first, the grid shows each row once, the new row in its place, and
// a cancelled insert takes its row away again.
TEST_F(ModelOverQuery, ChangesInAPartlyReadListShowEachRowOnce)
{
    const int n = 2 * TIBCustomDataSet::kFetchRows + 3;
    tdb.RunScript(
        "set term ^ ;\nexecute block as declare i integer = 10; begin while (i < " +
        std::to_string(n + 7) +
        ") do begin insert into ZW values (:i, 'M' || :i, 1, null); i = i + 1; end end^\nset term ; ^\n");
    auto* data = NewComponent<TIBDataSet>(owner.get());
    data->SetDatabase(&tdb.Database());
    data->SelectSQL().SetText("select ID, MATCHCODE from ZW order by ID");
    data->InsertSQL().SetText("insert into ZW (ID, MATCHCODE, AKTIV) values (:ID, :MATCHCODE, 1)");
    // OLD_ID stands for the ID the row had before the edit, so the update finds its row even if
    // the ID itself was changed.
    data->ModifySQL().SetText("update ZW set MATCHCODE = :MATCHCODE where ID = :OLD_ID");
    data->Open();
    TDataSource ds;
    ds.SetDataSet(*data);
    TDataSetModel model(ds);
    QTableView view;
    model.AttachView(&view);
    ASSERT_EQ(model.rowCount(), TIBCustomDataSet::kFetchRows);
    // From the first record, 49 steps lead to row 49, well before the end of the list.
    data->MoveBy(49);

    data->Edit();
    data->FieldByName("MATCHCODE")->SetAsString("geändert");
    data->Post();
    // The edit alone adds no row: the count grows from kFetchRows to n because the rest of the
    // list was read.
    EXPECT_EQ(model.rowCount(), n);
    EXPECT_EQ(Text(model, 49, 1), "geändert");
    EXPECT_EQ(view.currentIndex().row(), 49);

    // The empty row counts at once, before it is posted, and Cancel has to take exactly this one
    // away.
    data->Insert();
    EXPECT_EQ(model.rowCount(), n + 1);
    data->Cancel();
    EXPECT_EQ(model.rowCount(), n);
    EXPECT_EQ(Text(model, 49, 1), "geändert");

    // Insert places the new row before the current one, so "neu" takes row 49 and "geändert" moves
    // to 50. By its ID of 5000 it would sort further down, but it stays where it was inserted as
    // the query is not run again.
    data->Insert();
    data->FieldByName("ID")->SetAsInteger(5000);
    data->FieldByName("MATCHCODE")->SetAsString("neu");
    data->Post();
    EXPECT_EQ(model.rowCount(), n + 1);
    EXPECT_EQ(Text(model, 49, 1), "neu");
    EXPECT_EQ(Text(model, 50, 1), "geändert");
    // The last row has moved from n - 1 to n and still holds ID n + 6, so no row was lost or shown
    // twice at the end.
    EXPECT_EQ(Text(model, n, 1), "M" + QString::number(n + 6));
    EXPECT_FALSE(model.canFetchMore({}));
}
