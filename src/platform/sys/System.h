#pragma once

#include <string>
#include <vector>

// Full path of the running program.
std::string ProgramFilePath();
// Its folder, with trailing slash.
std::string ProgramDir();
// Its file name.
std::string ProgramName();
void Sleep(unsigned ms);
int GetCurrentProcessId();
// Ids of the running processes, ascending.
std::vector<int> ProcessIds();
// Full path of a process's executable; empty when the process is gone or
// not ours to inspect.
std::string ProcessExePath(int pid);
// Milliseconds from a monotonic clock.
unsigned long long GetTickCount64();
