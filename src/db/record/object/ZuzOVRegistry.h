#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class TRegistry;

// Key of the record layer's settings under HKEY_LOCAL_MACHINE.
inline constexpr const char* kZuzOVKey = "\\SOFTWARE\\Kestrel\\ZuzOV";

// Reads integer settings under kZuzOVKey (created when missing). A missing
// value is written with its default. Registry errors are ignored: a value
// that could not be read stays 0, all of them when the key cannot be opened.
std::vector<int> ReadZuzOVIntegers(std::initializer_list<std::pair<const char*, int>> values);
// The same, but a value that could not be read keeps its default.
std::vector<int> ReadZuzOVSettings(std::initializer_list<std::pair<const char*, int>> values);

// A string setting under kZuzOVKey; def when it is missing or the settings
// cannot be read. Nothing is written.
std::string ReadZuzOVString(const char* name, const std::string& def);
// The same under another key of HKEY_LOCAL_MACHINE.
std::string ReadSettingString(const char* key, const char* name, const std::string& def);
