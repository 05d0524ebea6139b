#pragma once
// The service program's own version and date.

#include <string>

inline constexpr int kProgramMajor = 1;
inline constexpr int kProgramMinor = 11;
inline constexpr int kProgramBuild = 3;
inline constexpr const char* kProgramDate = "2017-06-27";

// "%2i.%02i.%03i": the first field is two wide, so " 1.11.003".
std::string ProgramVersionText();
