#pragma once
// Reading the text files the kernel publishes below /proc and /sys, whose
// reported size is 0 whatever they hold.

#include <optional>
#include <string>
#include <string_view>

// The whole file; nothing when it cannot be read.
std::optional<std::string> ReadProcText(const std::string& path);
// The first "key: value" (or "key=value" with sep '=') line's value,
// trimmed; nothing when no line has the key.
std::optional<std::string> ProcTextValue(std::string_view text, std::string_view key,
                                         char sep = ':');
// root joined with an absolute path ("/" + "/proc/meminfo" -> "/proc/meminfo").
std::string UnderRoot(const std::string& root, std::string_view path);
