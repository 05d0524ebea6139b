#pragma once

#include <string>

// Full path of the running program.
std::string ProgramFilePath();
// Its folder, with trailing slash.
std::string ProgramDir();
// Its file name.
std::string ProgramName();
void Sleep(unsigned ms);
int GetCurrentProcessId();
// Milliseconds from a monotonic clock.
unsigned long long GetTickCount64();
