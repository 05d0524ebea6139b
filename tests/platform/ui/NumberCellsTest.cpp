// Numbers typed into grid cells and data-aware edits of an in-memory
// table, key by key, under either decimal separator: read the one way
// typed numbers are read, or kept as typed and told by the column's title.
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "controls/DecimalSeparatorGuard.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"

namespace {

// A free load table: whole watts and a speed with decimals.
struct Stufen : ::testing::Test {
    TMemoryTable table;
    TDataSource ds;
    TDBGrid grid;
    TDBEdit edLast;
    TMessageBoxRecorder boxes;

    void SetUp() override
    {
        table.AddField("Last", TMemFieldType::Integer).SetDisplayLabel("Last (W)");
        table.AddField("Tempo", TMemFieldType::Float).SetDisplayLabel("km/h");
        table.Open();
        table.Append();
        table.Fields(0).SetAsInteger(50);
        table.Fields(1).SetAsFloat(5.0);
        table.Post();
        ds.SetDataSet(table);
        grid.SetDataSource(&ds);
        grid.SetReadOnly(false);
        edLast.SetDataSource(&ds);
        edLast.SetDataField("Last");
        grid.show();
    }
    // The cell's open editor, none when it closed.
    QLineEdit* Editor()
    {
        for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
};

struct TZellFall {
    const char* text;
    std::optional<double> last, tempo;  // none: not a value of the field
    const char* lastTold;               // how a text that is no Last is told
};

const TZellFall kFaelle[] = {
    {"80,5", std::nullopt, 80.5, "ist keine ganze Zahl."},
    {"80.5", std::nullopt, 80.5, "ist keine ganze Zahl."},
    {"80,0", 80, 80, ""},
    {"1.000", 1, 1, ""},
    {"80 kg", std::nullopt, std::nullopt, "ist keine Zahl."},
    {"-", std::nullopt, std::nullopt, "ist keine Zahl."},
    {"1E10", std::nullopt, 1e10, "liegt außerhalb des Bereichs von -2147483648 bis 2147483647."},
};

}  // namespace

TEST_F(Stufen, GridCellsReadTheOneWayOrKeepTheTextAndTellItByTheColumnsTitle)
{
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const TZellFall& f : kFaelle)
            for (int spalte : {0, 1}) {
                SCOPED_TRACE(std::string(f.text) + " in column " + std::to_string(spalte) +
                             " under '" + separator + "'");
                table.Edit();
                table.Fields(0).SetAsInteger(50);
                table.Fields(1).SetAsFloat(5.0);
                table.Post();
                boxes.Clear();
                const std::optional<double> erwartet = spalte == 0 ? f.last : f.tempo;
                const std::string titel = spalte == 0 ? "Last (W)" : "km/h";
                ASSERT_TRUE(TypeIntoCell(&grid, 0, spalte, QString::fromUtf8(f.text)));
                if (erwartet) {
                    EXPECT_EQ(boxes.Count(), 0u);
                    EXPECT_EQ(Editor(), nullptr);
                    EXPECT_TRUE(grid.CellProblems().empty());
                    EXPECT_EQ(table.Fields(spalte).AsFloat(), *erwartet);
                    continue;
                }
                // Return would take it: told, and the editor stays as typed.
                const std::string told =
                    titel + ": „" + f.text + "“ " + (spalte == 0 ? f.lastTold : "ist keine Zahl.");
                ASSERT_EQ(boxes.Count(), 1u);
                EXPECT_EQ(boxes.Last().Text, told);
                ASSERT_NE(Editor(), nullptr);
                EXPECT_EQ(Editor()->text().toStdString(), f.text);
                EXPECT_EQ(grid.CellProblems(), std::vector<std::string>{boxes.Last().Text});
                // Another cell made current: it stays open all the same.
                grid.setCurrentIndex(grid.model()->index(0, 1 - spalte));
                ASSERT_NE(Editor(), nullptr);
                EXPECT_EQ(table.Fields(spalte).AsFloat(), spalte == 0 ? 50 : 5);
                // Escape gives it up; the field keeps its value.
                PressKey(Editor(), Qt::Key_Escape);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
                EXPECT_TRUE(grid.CellProblems().empty());
                EXPECT_EQ(table.Fields(spalte).AsFloat(), spalte == 0 ? 50 : 5);
                table.CheckBrowseMode();
            }
    }
}

TEST_F(Stufen, DataAwareNumberEditReadsTheOneWayAndTellsByTheFieldsTitle)
{
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const TZellFall& f : kFaelle) {
            SCOPED_TRACE(std::string(f.text) + " under '" + separator + "'");
            table.Cancel();
            boxes.Clear();
            edLast.selectAll();
            PressKey(&edLast, Qt::Key_Backspace);
            TypeText(&edLast, QString::fromUtf8(f.text));
            Q_EMIT edLast.editingFinished();
            if (f.last) {
                EXPECT_EQ(boxes.Count(), 0u);
                EXPECT_EQ(table.Fields(0).AsInteger(), int(*f.last));
                continue;
            }
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().Text, "Last (W): „" + std::string(f.text) + "“ " + f.lastTold);
            EXPECT_EQ(edLast.text(), "50");  // the field's value back
        }
    }
}
