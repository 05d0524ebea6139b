#pragma once
// A file written over where it is, for a folder that takes no new file
// beside it: the file keeps its owner, group and access list.

#include <string>
#include <string_view>

// Writes bytes over the regular file open for writing at fd, locked
// against readers and other writers meanwhile. Room for the new length is
// made first, so that a full disk fails before any byte changes; then
// come the bytes, the cut to their length and the sync. EFCreateError
// where another process holds the file, EWriteError on any other failure;
// both name the file as shown.
void WriteInPlace(int fd, const std::string& shown, std::string_view bytes);
