#pragma once
// The drives a file manager shows: mounted block devices (not loop
// devices) and network file systems, with their size.

#include <cstdint>
#include <string>
#include <vector>

enum class TDriveKind { Fixed, Removable, Network, CdRom };

struct TDrive {
    std::string MountPoint;  // as the system names it, without root
    TDriveKind Kind = TDriveKind::Fixed;
    bool SizeKnown = false;  // false when the file system could not be asked
    uint64_t TotalBytes = 0;
    uint64_t FreeBytes = 0;  // available to the user, as df shows it
};

// From proc/self/mounts and sys/ under root, each mount point once, in
// mount order; nothing when the mount table cannot be read.
std::vector<TDrive> ReadDrives(const std::string& root = "/");
