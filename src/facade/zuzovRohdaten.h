#pragma once
// A Holter recording's raw-data file copied between two raw-data folders.

#include <string>

// Both name the same directory (paths resolved; letter case counts).
bool GleicherOrdner(const std::string& a, const std::string& b);

// Copies source to target without overwriting; the copy is marked unfinished
// (UnfinishedRawFile.h) until it is whole. An existing target with the
// source's size and content counts as copied. False when the source is
// missing or unreadable, the copy fails or a different target exists;
// written is set to true only when this call created the target.
bool KopiereRohdatei(const std::string& source, const std::string& target, bool& written);

// Removes a file a failed copy wrote; errors are ignored.
void EntferneRohdatei(const std::string& path) noexcept;
