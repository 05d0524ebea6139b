#pragma once
// Finds a process's executable and the top-level windows of the processes
// that run a given program.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/VersionMembers.h"

// The one module of a process: its executable.
struct TModuleEntry {
    unsigned long ProcessId = 0;
    unsigned long ModuleId = 0;
    std::string Module;   // file name
    std::string ExePath;  // full path
};

class TToolHelp : public TComponent, public TVersionMembers {
public:
    explicit TToolHelp(TComponent* owner);

    // The executable serves as module 1 and under any id; false when the
    // process is gone or not ours to inspect.
    virtual bool GetProcessModule(unsigned long pid, unsigned long moduleId,
                                  TModuleEntry& entry) const;
    // Adds to list the top-level windows of the processes whose upper-cased
    // executable name equals name and, unless path is null, whose path
    // equals path. False when the display lets no program see them.
    virtual bool GetWindowHandleList(const char* path, const char* name,
                                     std::vector<uint32_t>& list);
    // Ids of the processes GetWindowHandleList takes: those running the
    // program name (upper case) and, unless path is null, from path.
    std::vector<int> ProgramProcesses(const char* path, const char* name) const;

    const std::string& LastPath() const { return lastPath_; }
    const std::string& LastModuleName() const { return lastName_; }

private:
    std::string lastPath_, lastName_;
};
