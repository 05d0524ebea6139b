/*
 * Drives a TZuzOVGrid over a small memory table and checks sorting by title clicks, the drawn sort
 * arrow and the row markers of the indicator column. A title click or a setter makes the grid
 * raise OnColumnSort; the fixture's handler records the call and sorts the table itself, so a test
 * can compare both the calls and the resulting row order. What is painted is checked by grabbing
 * the headers as images and looking for pixels of one exact colour. Two plain tests call the
 * static SortArrow and RowMarker functions directly, without a table or a shown grid.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPolygon>

#include <utility>
#include <vector>

#include "controls/GridIndicators.h"
#include "controls/extdbgrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MemoryTable.h"

namespace {

class ZuzOVGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table_.AddField("Name", TMemFieldType::String, 30);
        table_.AddField("Ort", TMemFieldType::String, 30);
        table_.Open();
        // The order is unsorted in both columns, and the small "a" tells a sort that ignores case
        // (adler, Becker, Zander) from one by character codes (Becker, Zander, adler).
        const char* rows[][2] = {{"Becker", "Ulm"}, {"adler", "Bonn"}, {"Zander", "Aachen"}};
        for (const auto& r : rows) {
            table_.Append();
            table_.FieldByName("Name").SetAsString(r[0]);
            table_.FieldByName("Ort").SetAsString(r[1]);
            table_.Post();
        }
        source_.SetDataSet(table_);
        grid_.SetDataSource(&source_);
        grid_.resize(500, 200);
        for (int c = 0; c < 2; ++c)
            grid_.horizontalHeader()->resizeSection(c, 200);
        // The grid is shown and pending events are handled first, so that the header has its final
        // geometry before clicks and grabs rely on it.
        grid_.show();
        QApplication::processEvents();
        // The grid only reports which column and direction are wanted; without the SortOnFields
        // call here the rows would keep their order.
        grid_.OnColumnSort = [this](TZuzOVGrid* sender, int column, bool desc) {
            EXPECT_EQ(sender, &grid_);
            sorts_.emplace_back(column, desc);
            table_.SortOnFields(grid_.ColumnFieldName(column), true, desc);
        };
        grid_.OnTitleClick = [this](int column) { titleClicks_.push_back(column); };
    }

    void ClickTitle(int column)
    {
        QHeaderView* header = grid_.horizontalHeader();
        // Ten pixels into the section keeps the click off the section's border, where a header
        // takes a press as the start of a resize.
        const QPointF pos(header->sectionViewportPosition(column) + 10, header->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, pos, header->viewport()->mapToGlobal(pos),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, pos, header->viewport()->mapToGlobal(pos),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // The events go to the viewport, which is where a scroll area's view receives its mouse
        // input. sendEvent delivers at once, so the handlers have run when this method returns.
        QApplication::sendEvent(header->viewport(), &press);
        QApplication::sendEvent(header->viewport(), &release);
    }

    QStringList Column(int column) const
    {
        QStringList values;
        // Read through the grid's model rather than the table, so the values come in the row order
        // the grid shows, with a row being inserted included.
        const QAbstractItemModel* model = grid_.model();
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->data(model->index(row, column)).toString();
        return values;
    }

    // Pixels of the title text colour near the right edge of a title.
    int ArrowPixels(int column)
    {
        grid_.viewport()->update();
        QHeaderView* header = grid_.horizontalHeader();
        const QImage image = header->grab().toImage();
        const QColor ink = header->palette().color(QPalette::ButtonText);
        const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
        int count = 0;
        // Looks at the 17 pixel columns from right - 20 to right - 4 and leaves out three pixels
        // at top and bottom, which keeps the section's border out of the count. Only exact matches
        // count, so blended edge pixels do not.
        for (int x = right - 20; x < right - 3; ++x)
            for (int y = 3; y < header->height() - 3; ++y)
                count += image.pixelColor(x, y) == ink;
        return count;
    }

    // Declared in the order of dependence: the grid uses the source and the source the table, so
    // destruction in reverse order takes the grid down first.
    TMemoryTable table_;
    TDataSource source_;
    TZuzOVGrid grid_;
    std::vector<std::pair<int, bool>> sorts_;
    std::vector<int> titleClicks_;
};

using Sort = std::pair<int, bool>;

}  // namespace

TEST_F(ZuzOVGridTest, TitleClicksToggleTheDirectionAndSortTheTable)
{
    grid_.bSortOnTitleClick = true;
    ClickTitle(0);
    EXPECT_EQ(Column(0), QStringList({"adler", "Becker", "Zander"}));
    ClickTitle(0);
    EXPECT_EQ(Column(0), QStringList({"Zander", "Becker", "adler"}));
    EXPECT_TRUE(grid_.bSortDesc());
    ClickTitle(0);
    ClickTitle(1);
    EXPECT_EQ(Column(1), QStringList({"Aachen", "Bonn", "Ulm"}));
    // Repeated clicks on one title alternate the direction, starting with ascending. The third
    // click has put it back to ascending before the other title is clicked.
    EXPECT_EQ(sorts_, (std::vector<Sort>{{0, false}, {0, true}, {0, false}, {1, false}}));
    // The plain click event is raised for each click too, whether or not the click also sorts.
    EXPECT_EQ(titleClicks_, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(grid_.strSortFieldName(), "Ort");
    EXPECT_EQ(grid_.SortColumn(), 1);
}

TEST_F(ZuzOVGridTest, TitleClickWithoutSortingOnlyReportsTheClick)
{
    ClickTitle(1);
    EXPECT_TRUE(sorts_.empty());
    EXPECT_EQ(titleClicks_, std::vector<int>{1});
    EXPECT_EQ(grid_.strSortFieldName(), "");
    EXPECT_EQ(grid_.SortColumn(), -1);
    EXPECT_EQ(Column(0), QStringList({"Becker", "adler", "Zander"}));
}

TEST_F(ZuzOVGridTest, SettersSortOnlyOnAChangeAndAKnownField)
{
    // Setting the same field twice sorts once. The setters sort even though bSortOnTitleClick is
    // off, as that switch concerns clicks.
    grid_.SetstrSortFieldName("Ort");
    grid_.SetstrSortFieldName("Ort");
    EXPECT_EQ(sorts_, (std::vector<Sort>{{1, false}}));
    grid_.SetbSortDesc(false);
    grid_.SetbSortDesc(true);
    EXPECT_EQ(sorts_, (std::vector<Sort>{{1, false}, {1, true}}));
    // Names compare exactly; an unknown one keeps the sort column.
    grid_.SetstrSortFieldName("ort");
    grid_.SetstrSortFieldName("Fehlt");
    EXPECT_EQ(sorts_.size(), 2u);
    EXPECT_EQ(grid_.SortColumn(), 1);
    EXPECT_EQ(grid_.strSortFieldName(), "Fehlt");
}

TEST(ZuzOVGridArrow, TriangleFollowsTheTitleFont)
{
    const QRect title(100, 0, 80, 20);  // right edge at 180, bottom at 20
    // At font height -11 the arrow is 9 wide and 7 high and ends 5 short of the right edge.
    // Ascending points down; descending is the same shape mirrored about the title's middle, y
    // becoming 20 - y, so the tip moves from 12 to 8.
    EXPECT_EQ(TZuzOVGrid::SortArrow(title, -11, false),
              QPolygon({QPoint(166, 5), QPoint(175, 5), QPoint(170, 12)}));
    EXPECT_EQ(TZuzOVGrid::SortArrow(title, -11, true),
              QPolygon({QPoint(166, 15), QPoint(175, 15), QPoint(170, 8)}));
    EXPECT_EQ(TZuzOVGrid::SortArrow(title, -16, false)[2], QPoint(168, 15));
}

TEST_F(ZuzOVGridTest, ArrowIsDrawnOnlyWithBothSwitches)
{
    grid_.bSortOnTitleClick = true;
    ClickTitle(1);
    // Counted with the column already sorted but the arrow switched off, so any ink of the title
    // itself is part of the baseline.
    const int plain = ArrowPixels(1);
    grid_.bDrawSortArrow = true;
    EXPECT_GT(ArrowPixels(1), plain + 10);
    EXPECT_LE(ArrowPixels(0), plain);
    grid_.bSortOnTitleClick = false;
    // Switching off sorting by clicks hides the arrow again although the sort column is still set.
    EXPECT_EQ(ArrowPixels(1), plain);
}

TEST_F(ZuzOVGridTest, IndicatorMarksTheCurrentRowAndItsEditing)
{
    // Rows of the indicator column that hold black pixels.
    const auto marked = [this] {
        QHeaderView* indicator = grid_.verticalHeader();
        const QImage image = indicator->grab().toImage();
        std::vector<int> rows;
        for (int row = 0; row < 3; ++row) {
            const int top = indicator->sectionViewportPosition(row);
            int black = 0;
            for (int y = top; y < top + indicator->sectionSize(row); ++y)
                for (int x = 0; x < image.width(); ++x)
                    black += image.pixelColor(x, y) == Qt::black;
            if (black > 0)
                rows.push_back(row);
        }
        return std::pair(rows, image);
    };
    // Record numbers start at 1 and grid rows at 0, so record 2 is row 1.
    table_.SetRecNo(2);
    const auto [browse, browseImage] = marked();
    EXPECT_EQ(browse, std::vector<int>{1});
    table_.Edit();
    const auto [editing, editImage] = marked();
    EXPECT_EQ(editing, std::vector<int>{1});
    // The same row stays marked, so only the picture can tell editing from browsing.
    EXPECT_NE(browseImage, editImage);
    table_.Cancel();
}

namespace {

// The indicator picture drawn in a row's cell: the index of the picture
// whose black pixels are exactly the black pixels there, -1 for none.
int DrawnMarker(QHeaderView& indicator, int row)
{
    const QImage shown = indicator.grab().toImage();
    const int top = indicator.sectionViewportPosition(row), height = indicator.sectionSize(row);
    const auto black = [&](int x, int y) { return shown.pixelColor(x, y) == Qt::black; };
    bool any = false;
    for (int y = top; y < top + height; ++y)
        for (int x = 0; x < shown.width(); ++x)
            any = any || black(x, y);
    if (!any)
        return -1;
    for (int marker = 0; marker < 5; ++marker) {
        const QImage picture =
            LoadGridIndicator(kGridIndicatorNames[marker]).convertToFormat(QImage::Format_RGB32);
        // Right-aligned with a pixel to spare, centred vertically.
        const int left = shown.width() - 1 - picture.width() - 1,
                  y0 = top + (height - picture.height()) / 2;
        bool same = true;
        for (int y = 0; y < picture.height() && same; ++y)
            for (int x = 0; x < picture.width() && same; ++x)
                same = black(left + x, y0 + y) == (picture.pixelColor(x, y) == Qt::black);
        if (same)
            return marker;
    }
    // Black pixels that fit no picture give 99, a value no expected marker has, so a wrongly drawn
    // or misplaced picture fails the comparison instead of passing as an empty cell.
    return 99;
}

}  // namespace

TEST_F(ZuzOVGridTest, RowMarkerShowsBrowsingEditingInsertingAndTheMultiSelection)
{
    QHeaderView& indicator = *grid_.verticalHeader();
    const auto markers = [&] {
        std::vector<int> drawn, told;
        for (int row = 0; row < grid_.model()->rowCount(); ++row) {
            drawn.push_back(DrawnMarker(indicator, row));
            told.push_back(grid_.RowMarker(row));
        }
        // Ties the painted picture to the number RowMarker reports for each row, so the
        // expectations below hold for both.
        EXPECT_EQ(drawn, told);
        return drawn;
    };
    table_.SetRecNo(2);
    EXPECT_EQ(markers(), (std::vector<int>{-1, 0, -1}));  // current
    table_.Edit();
    EXPECT_EQ(markers(), (std::vector<int>{-1, 1, -1}));  // current in edit
    table_.Cancel();
    table_.Append();
    // Append adds a fourth row at the end, which becomes current; Cancel takes it away again.
    EXPECT_EQ(markers(), (std::vector<int>{-1, -1, -1, 2}));  // the new row
    table_.Cancel();

    // Selected rows are marked only while several rows can be chosen.
    grid_.selectionModel()->select(grid_.model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table_.SetRecNo(3);
    // Row 0 is selected but stays unmarked in the grid's initial selection mode.
    EXPECT_EQ(markers(), (std::vector<int>{-1, -1, 0}));
    grid_.setSelectionMode(QAbstractItemView::MultiSelection);
    grid_.selectionModel()->select(grid_.model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid_.selectionModel()->select(grid_.model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(markers(), (std::vector<int>{3, -1, 4}));  // selected; current and selected
}

TEST(ZuzOVGridMarker, StateGivesThePicture)
{
    // Inserting outranks editing and selection on the current row. Editing and inserting count for
    // nothing on another row, so {false, true, true, false} gives -1, while selection alone gives
    // 3.
    struct Case {
        bool current, editing, inserting, selected;
        int marker;
    };
    const Case cases[] = {
        {true, false, false, false, 0}, {true, true, false, false, 1},
        {true, true, true, false, 2},   {true, true, true, true, 2},
        {true, false, false, true, 4},  {false, false, false, true, 3},
        {false, true, true, false, -1}, {false, false, false, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TZuzOVGrid::RowMarker(c.current, c.editing, c.inserting, c.selected), c.marker)
            << c.current << c.editing << c.inserting << c.selected;
}

TEST_F(ZuzOVGridTest, TitlesLeaveRoomForTheSortArrow)
{
    QHeaderView& titles = *grid_.horizontalHeader();
    // Measured before the switches are set, so the difference is exactly the room added for the
    // arrow.
    const int plain = titles.sectionSizeHint(0);
    grid_.bSortOnTitleClick = grid_.bDrawSortArrow = true;
    EXPECT_EQ(titles.sectionSizeHint(0), plain + grid_.SortArrowWidth());
}
