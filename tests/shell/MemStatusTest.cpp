// The memory status window on a copy of the system's memory figures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

#include <memory>

#include "SysRoot.h"
#include "platform/sys/SystemInfo.h"
#include "shell/Memkomp.h"
#include "shell/msfmMemory.h"

namespace {

std::string Meminfo(const std::string& totalKB, const std::string& availableKB)
{
    // MemFree is only 1 kB, so a reader that took it for the available memory would fail the
    // tests: the load would come out as 99 instead of 75.
    return "MemTotal: " + totalKB + " kB\nMemFree: 1 kB\nMemAvailable: " + availableKB +
           " kB\nSwapTotal: 1048576 kB\nSwapFree: 524288 kB\n";
}

class MemStatusTest : public ::testing::Test {
protected:
    SysRoot root;
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
    TMemStatus* status = nullptr;

    void SetUp() override
    {
        // 16 GiB with 4 GiB available give a load of (16777216 - 4194304) * 100 / 16777216 = 75.
        // The 2048 is in kilobytes too and is taken off the address space as 2048 * 1024 bytes.
        root.Memory(Meminfo("16777216", "4194304"), "2048");
        status = new TMemStatus(owner.get(), root.Path());
    }

    std::string Figure(int row) const { return status->Window()->Cell(1, row); }

    int VisibleMemoryWindows() const
    {
        int n = 0;
        // The list also holds hidden windows and those of other classes, for which qobject_cast
        // gives null; each window adds 0 or 1.
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<TfmMemory*>(w) != nullptr && w->isVisible();
        return n;
    }
};

TEST_F(MemStatusTest, WindowWithItsSevenFigures)
{
    TfmMemory* window = status->Window();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Caption(), "Global memory status");
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(window->size(), QSize(329, 164));
    EXPECT_EQ(window->sgMemory->columnWidth(0), 200);
    EXPECT_GE(window->sgMemory->columnWidth(1), 100);
    EXPECT_EQ(window->sgMemory->rowHeight(6), 18);
    EXPECT_EQ(window->sgMemory->rowCount(), 7);
    EXPECT_EQ(window->Cell(0, 5), "user bytes of address space ");
    EXPECT_EQ(window->Cell(0, 6), "free user bytes");

    status->Show();
    EXPECT_TRUE(window->isVisible());
    // The size of the address space depends on the processor, so it is asked for and not written
    // down. The first figure is a percentage, the others are bytes.
    const uint64_t space = UserAddressSpace();
    const std::vector<std::string> figures = {"75",
                                              "17179869184",
                                              "4294967296",
                                              "1073741824",
                                              "536870912",
                                              std::to_string(space),
                                              std::to_string(space - 2048 * 1024)};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(Figure(row), figures[std::size_t(row)]) << row;
    EXPECT_EQ(status->GetasVersionString(), VersionLine("MemStatus", "1.11.000", "30.09.2013"));
    status->Hide();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MemStatusTest, FiguresStayUntilRefreshOrShow)
{
    status->Show();
    // The source changes under the open window. With all memory available the load drops to 0, and
    // 8388608 kB * 1024 are the 8589934592 bytes seen after the refresh.
    root.Memory(Meminfo("8388608", "8388608"), "2048");
    EXPECT_EQ(Figure(0), "75");
    status->Refresh();
    EXPECT_EQ(Figure(0), "0");
    EXPECT_EQ(Figure(1), "8589934592");

    root.Memory(Meminfo("1000", "1"), "2048");
    status->Show();
    EXPECT_EQ(Figure(0), "99");  // (1000 - 1) * 100 / 1000, rounded down
    EXPECT_EQ(VisibleMemoryWindows(), 1);
}

TEST_F(MemStatusTest, UnreadableMemoryRaisesNothingOnShow)
{
    // An empty file lacks every figure. Show swallows the error and leaves the cells blank, while
    // Refresh hands it to the caller.
    root.Write("proc/meminfo", "");
    EXPECT_NO_THROW(status->Show());
    EXPECT_THROW(status->Refresh(), EOSError);
    EXPECT_EQ(Figure(1), "");
    EXPECT_NO_THROW(status->Hide());
}

}  // namespace
