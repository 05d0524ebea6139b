#include "platform/sys/System.h"

#include <chrono>
#include <thread>
#include <unistd.h>

#include "platform/sys/Files.h"

std::string ProgramFilePath()
{
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, std::size_t(n)) : std::string();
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
    return (unsigned long long)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
