#pragma once
// A file written over where it is, for a folder that takes no new file
// beside it: the file keeps its owner, group and access list. Before its
// first byte changes, its content is kept: in memory, to be written back
// where the write fails, and as a synced copy on this workstation
// (KeptCopy.h) for a write that is cut off. Then the file's start takes
// the save's mark (SaveMark.h), synced; then the rest of the new content,
// synced; the start last. A file cut off on the way bears the mark, which
// every reader on every workstation tells from a whole file.

#include <string>
#include <string_view>
#include <time.h>

struct TInPlace {
    std::string file;                 // the file's path, for its kept copy
    std::string shown;                // the file as the user named it
    const timespec* mtime = nullptr;  // the modification time it is to get
    bool locked = false;              // the caller holds its exclusive lock
};

// Writes bytes over the regular file open for reading and writing at fd,
// locked against loads and other saves meanwhile (waiting a few seconds
// for those in progress). Nothing changes where another process still
// holds the file after the wait, where the old content cannot be read or
// kept, or where the file system has no room for the new content and for
// writing the old one back (EFCreateError, EWriteError). A write that
// fails on the way puts the old content back; the EWriteError says whether
// that worked. Every message names the file as shown.
void WriteInPlace(int fd, std::string_view bytes, const TInPlace& how);
