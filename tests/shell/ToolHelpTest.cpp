// Process modules and the windows of a program's processes.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <unistd.h>

#include "platform/rtl/Strings.h"
#include "platform/sys/System.h"
#include "shell/toolhelp.h"

namespace {

class ToolHelpTest : public ::testing::Test {
protected:
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
    // Built on owner, so owner has to be declared first; as in the VCL, the owning component frees
    // it and no test deletes it.
    TToolHelp* help = new TToolHelp(owner.get());
};

TEST_F(ToolHelpTest, OwnProcessGivesTheTestProgram)
{
    // The id asked for selects nothing: 1, 0 and 7 all give the program's own entry, which carries
    // id 1 each time.
    for (unsigned long moduleId : {1ul, 0ul, 7ul}) {
        TModuleEntry entry;
        ASSERT_TRUE(help->GetProcessModule(unsigned(getpid()), moduleId, entry)) << moduleId;
        EXPECT_EQ(entry.ProcessId, unsigned(getpid()));
        EXPECT_EQ(entry.ModuleId, 1u);
        EXPECT_EQ(entry.Module, "test_shell");
        EXPECT_EQ(entry.ExePath, ProgramFilePath());
    }
    EXPECT_EQ(help->GetasVersionString(), VersionLine("ToolHelp", "1.05.002", "22.08.2002"));
}

TEST_F(ToolHelpTest, ProcessThatDoesNotExistGivesFalse)
{
    // One entry goes through all three failing calls and its Module must still be empty
    // afterwards.
    TModuleEntry entry;
    EXPECT_FALSE(help->GetProcessModule(0x7FFFFFFEul, 1, entry));
    EXPECT_FALSE(help->GetProcessModule(0, 1, entry));
    EXPECT_FALSE(help->GetProcessModule(0xFFFFFFFFul, 1, entry));
    EXPECT_EQ(entry.Module, "");
}

TEST_F(ToolHelpTest, ProgramProcessesMatchTheUpperCaseNameAndPath)
{
    const std::string path = ProgramFilePath();
    // Looks for this process alone, because other processes of the same program may be running and
    // be listed too.
    const auto hasSelf = [](const std::vector<int>& pids) {
        return std::find(pids.begin(), pids.end(), int(getpid())) != pids.end();
    };
    EXPECT_TRUE(hasSelf(help->ProgramProcesses(nullptr, "TEST_SHELL")));
    EXPECT_TRUE(hasSelf(help->ProgramProcesses(path.c_str(), "TEST_SHELL")));
    // A path narrows the match: the same file name in another folder drops out. The name has to
    // come in upper case, so the lower-case form finds nothing.
    EXPECT_FALSE(hasSelf(help->ProgramProcesses("/anderswo/test_shell", "TEST_SHELL")));
    EXPECT_TRUE(help->ProgramProcesses(nullptr, "test_shell").empty());
    EXPECT_TRUE(help->ProgramProcesses(nullptr, nullptr).empty());
}

TEST_F(ToolHelpTest, WithoutX11NoWindowsCanBeListed)
{
    std::vector<uint32_t> windows;
    EXPECT_FALSE(help->GetWindowHandleList(nullptr, "TEST_SHELL", windows));
    EXPECT_TRUE(windows.empty());
    // The name asked for is kept even though the call fails, and a null path is kept as an empty
    // string.
    EXPECT_EQ(help->LastModuleName(), "TEST_SHELL");
    EXPECT_EQ(help->LastPath(), "");
}

}  // namespace
