/*
 * Reads process facts from /proc and wraps the sleep, process id and monotonic clock calls. The
 * program's path, folder and name all come from one link, read afresh on each call; the same link
 * reader serves other processes and gives an empty string when it fails.
 */
#include "platform/sys/System.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"

namespace {

std::string LinkTarget(const std::string& link)
{
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned length; a
    // target beyond 4095 bytes is cut.
    ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
}

}  // namespace

std::string ProgramFilePath()
{
    return LinkTarget("/proc/self/exe");
}

std::string ProgramDir()
{
    return ExtractFilePath(ProgramFilePath());
}

std::string ProgramName()
{
    return ExtractFileName(ProgramFilePath());
}

void Sleep(unsigned ms)
{
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int GetCurrentProcessId()
{
    return int(::getpid());
}

unsigned long long GetTickCount64()
{
    using namespace std::chrono;
    return (unsigned long long)duration_cast<milliseconds>(steady_clock::now().time_since_epoch())
        .count();
}

std::vector<int> ProcessIds()
{
    std::vector<int> ids;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        int pid = 0;
        // Skips the entries of /proc that are no process, such as "meminfo".
        if (TryStrToInt(entry.path().filename().string(), pid) && pid > 0)
            ids.push_back(pid);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::string ProcessExePath(int pid)
{
    return pid > 0 ? LinkTarget(Format("/proc/%d/exe", pid)) : std::string();
}
