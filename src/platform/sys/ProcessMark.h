#pragma once
// Which process made a file: its host, the boot of that host, its process id
// and its start time, so that a process id used again by a later process is
// not taken for the one that made the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct TProcessMark {
    std::string host;  // letters, digits, '-' and '.'; any other character '_'
    std::string boot;  // 12 lower-case hex digits of the host's boot id
    int pid = 0;
    uint64_t start = 0;  // clock ticks after boot

    // "host~boot~pid~start"
    std::string Text() const;
    bool operator==(const TProcessMark&) const = default;
};

// This process (worked out anew in a forked child).
TProcessMark ThisProcessMark();
// The mark of a text made by Text; nothing for any other text.
std::optional<TProcessMark> ParseProcessMark(std::string_view text);

enum class TMarkOwner {
    ThisProcess,
    Running,      // this host and boot; a process of that id and start time runs
    Gone,         // this host and boot; no such process runs any more
    EarlierBoot,  // this host's name, another boot id
    OtherHost,
};

// Where the process of a mark is. A process this one may not inspect counts
// as running.
TMarkOwner MarkOwner(const TProcessMark& mark);
