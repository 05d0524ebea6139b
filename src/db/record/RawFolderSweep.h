#pragma once
// Removes from a raw-data folder the unfinished raw files (UnfinishedRawFile.h)
// whose owners are certainly gone: on this host and boot, when the owning
// process no longer runs; otherwise when the owner's sign of life (the
// file's modification time) is older than kRawFileMarkStale. A file with
// any other name, the final names the database rows refer to among them,
// is never touched.

#include <chrono>
#include <string>

// The number of files removed; errors (a folder that cannot be read, a file
// another workstation removed first) are passed over.
int SweepRawFolder(const std::string& folder,
                   std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
