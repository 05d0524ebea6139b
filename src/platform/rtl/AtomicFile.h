#pragma once
// Files written whole or not at all: the new content goes into a file
// beside the old one, which is renamed over it only once the content is
// written, flushed and synced. A failed write (a full disk, say) leaves the
// old file byte for byte. A save killed before its rename leaves that file
// behind; the next save of the same file removes it.

#include <string>
#include <string_view>
#include <time.h>

// Writes bytes to a temporary file beside path, syncs it to disk and
// renames it over path; the new file gets the given permission bits and,
// when mtime is given, that modification time (rounded up where the file
// system keeps coarser times). EFCreateError where the folder takes no new
// file, EWriteError on failure to write; both name path, and no temporary
// file stays.
void WriteFileAtomic(const std::string& path, std::string_view bytes, unsigned mode = 0644,
                     const timespec* mtime = nullptr);

// Saves bytes as the file at path as WriteFileAtomic does, in place of the
// file the program replaces: a link keeps pointing at its target, which is
// replaced; the file keeps its permission bits, owner, group and extended
// attributes (its access list among them); a new file gets 0644. Where the
// folder refuses this user a new file, or the new one could not keep all
// that, the file is written over where it is, with room made for the new length
// first: a full disk still leaves the old content whole. EFCreateError
// when the file is no regular file or this user may not write it (it stays
// as it was).
void ReplaceFile(const std::string& path, std::string_view bytes);
