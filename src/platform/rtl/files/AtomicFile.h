#pragma once
// How a data file is saved on a practice's share. A save takes one of two
// ways:
// - Replaced whole (here): the new content goes into a file beside the old
//   one (SaveTemp.h: its name, mark and lock; the sweep of leftovers), is
//   synced and renamed over it; the new file takes over owner, group,
//   mode, access list and attributes (FileAttributes.h, AccessList.h).
// - Written in place (WriteInPlace.h), where the folder takes no new file
//   or lets none replace the old one: the old content is kept as a synced
//   copy on this workstation (KeptCopy.h), the file's start takes the
//   save's mark (SaveMark.h), then the new content, the start last. A file
//   that bears a mark was cut off; readers tell it and offer the copy back
//   (CutOffSave.h).
// Loads and saves wait for each other's locks (FileLockWait.h); what a user
// is told names the file as they know it (SaveErrors.h).
//
// Files written whole or not at all: a failed write (a full disk, say)
// leaves the old file byte for byte. A save killed before its rename
// leaves its new file behind; the next save of the same file removes it.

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

struct TReplaceOptions {
    unsigned newFileMode = 0644;      // the permission bits of a file not there yet
    const timespec* mtime = nullptr;  // the modification time it is to get, as above
    // The caller holds the file's exclusive lock through this descriptor,
    // open for reading and writing: the file is written in place through it.
    int heldFd = -1;
    // The bytes were made from the file read whole before a save that was
    // cut off since (WriteInPlace.h): they may replace the cut-off file,
    // and name the saves a save over it names (ReplacedSavesOver). A file
    // cut off is replaced by no other bytes.
    bool overCutOff = false;
    // The id of a save cut off whose copy its user sets aside: not named.
    std::string setAside{};
};

// Saves bytes as the file at path as WriteFileAtomic does, in place of the
// file the program replaces: a link keeps pointing at its target, which is
// replaced; the file keeps its permission bits, group and extended
// attributes (its access list among them), and its owner where this user
// may give it. Saved by another user, it becomes that user's, and the
// previous owner keeps what the owner's bits let them do by an entry in
// its access list (where the file system keeps none, what the group's and
// others' bits give). Only where the folder refuses this
// user a new file, or a replacement of the old one, or the new one could
// not keep group and attributes, the file is written over where it is
// (WriteInPlace.h). EFCreateError when the file is no regular file, this
// user may not write it, or a save cut off while it wrote the file over
// where it is left it so (and the options allow not to replace it): it
// stays as it was.
void ReplaceFile(const std::string& path, std::string_view bytes,
                 const TReplaceOptions& options = {});

// Whether this user may save over the file at path, which it reads, with
// ReplaceFile, overCutOff given: a regular file it may write and open for
// reading and writing, as a save written over where it is does, which
// every save over it falls back on where its folder takes no new file; a
// file not there, where its folder takes one. Nothing is written.
bool MayReplaceFile(const std::string& path);
