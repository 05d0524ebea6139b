#pragma once
// What the workstation reports about its memory, operating system and
// processors. The readers take the folder the system's files are found
// under: "/" for this machine, a copy of its files in tests.

#include <cstdint>
#include <string>

#include "platform/rtl/Exception.h"

// Bytes. The page file is the swap space; the virtual figures are the
// program's own address space.
struct TMemoryStatus {
    uint64_t TotalPhys = 0, AvailPhys = 0;
    uint64_t TotalPageFile = 0, AvailPageFile = 0;
    uint64_t TotalVirtual = 0, AvailVirtual = 0;

    // Physical memory in use, in percent, rounded down.
    unsigned MemoryLoad() const;
};

// From proc/meminfo and proc/self/status; EOSError when either cannot be
// read or lacks a figure.
TMemoryStatus ReadMemoryStatus(const std::string& root = "/");

// The address space a process may use: its RLIMIT_AS when set, else the
// user address space of the architecture.
uint64_t UserAddressSpace();

struct TOSVersion {
    std::string Version;  // the distribution's name, else system name and kernel release
    std::string Build;    // kernel release
};

// From etc/os-release and proc/sys/kernel; EOSError when neither is readable.
TOSVersion ReadOSVersion(const std::string& root = "/");

struct TProcessorInfo {
    unsigned Count = 0;         // online
    std::string Architecture;   // machine name, e.g. "x86_64"
    bool Identified = false;    // proc/cpuinfo was read
    std::string Model, Vendor;  // empty where the architecture names none
};

TProcessorInfo ReadProcessorInfo(const std::string& root = "/");
