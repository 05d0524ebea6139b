#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Reads a settings file under a shared lock; "" when it does not exist.
std::string ReadSettingsFile(const std::string& path);
// Under an exclusive lock: reads the file as it is now, lets change edit the
// text, and replaces the file atomically when the text changed. An exception
// from change leaves the file as it was.
void UpdateSettingsFile(const std::string& path, const std::function<void(std::string&)>& change);

// What the store did with its files since the program started.
struct TSettingsFileCounters {
    uint64_t opens = 0;   // settings, lock and temporary files opened
    uint64_t locks = 0;
    uint64_t fsyncs = 0;
    uint64_t parses = 0;  // texts read for a caller to parse
};
TSettingsFileCounters SettingsFileCounters();
