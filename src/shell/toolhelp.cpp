/*
 * Finds running processes by executable name and path and collects their top-level windows.
 * GetWindowHandleList takes one snapshot of the windows, gets the matching ids from
 * ProgramProcesses, which resolves them through GetProcessModule, and joins the two by process id.
 */
#include "shell/toolhelp.h"

#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/sys/System.h"
#include "platform/ui/TopLevelWindows.h"

TToolHelp::TToolHelp(TComponent* owner)
    : TComponent(owner), TVersionMembers({"ToolHelp", VersionNumber(1, 5, 2), "22.08.2002"})
{
}

bool TToolHelp::GetProcessModule(unsigned long pid, unsigned long, TModuleEntry& entry) const
{
    // ProcessExePath takes an int, so an id above the int maximum is refused here instead of
    // turning negative in the cast.
    if (pid == 0 || pid > 0x7FFFFFFFul)
        return false;
    const std::string path = ProcessExePath(int(pid));
    if (path.empty())
        return false;
    entry.ProcessId = pid;
    entry.ModuleId = 1;
    entry.Module = ExtractFileName(path);
    entry.ExePath = path;
    return true;
}

std::vector<int> TToolHelp::ProgramProcesses(const char* path, const char* name) const
{
    std::vector<int> found;
    for (int pid : ProcessIds()) {
        TModuleEntry module;
        // Only the module's name is upper-cased, so a name with lower-case letters matches
        // nothing, and neither does null.
        if (name && GetProcessModule(unsigned(pid), 0, module) &&
            UpperCase(module.Module) == name && (!path || module.ExePath == path))
            found.push_back(pid);
    }
    return found;
}

bool TToolHelp::GetWindowHandleList(const char* path, const char* name, std::vector<uint32_t>& list)
{
    lastPath_ = path ? path : "";
    lastName_ = name ? name : "";
    std::vector<TTopLevelWindow> windows;
    if (!ListTopLevelWindows(windows))
        return false;
    for (int pid : ProgramProcesses(path, name))
        for (const TTopLevelWindow& w : windows)
            if (w.ProcessId == pid)
                list.push_back(w.Handle);
    return true;
}
