#pragma once
// A file written over where it is, for a folder that takes no new file
// beside it: the file keeps its owner, group and access list. Before its
// first byte changes, the file keeps its last whole content itself: past
// the new content's room (the file grows for it), named by the block at
// the file's new end (SaveTrailer.h), both synced; and this workstation
// keeps a synced copy as well (KeptCopy.h), where it can: where it
// cannot, the save goes on, noted for its user (UncopiedSaves.h). Then the
// file's start takes the save's mark (SaveMark.h), synced; then the rest
// of the new content, the block set to it, the start last; the file is cut
// to the new content only then. At each step every reader on every
// workstation judges the file right (FileState.h): the content before, the
// new one, or cut off, which a reader puts back from what the file keeps.

#include <string>
#include <string_view>
#include <time.h>

#include "platform/rtl/files/FileState.h"

struct TInPlace {
    std::string file;                 // the file's path, for its kept copy
    std::string shown;                // the file as the user named it
    const timespec* mtime = nullptr;  // the modification time it is to get
    bool locked = false;              // the caller holds its exclusive lock
    // The bytes were made from the file read whole before a save that was
    // cut off since: they may go over the cut-off file (which is put back
    // first where it keeps its last whole content). Without it, a cut-off
    // file is not written over.
    bool overCutOff = false;
    // The bytes name the saves the file is to name as replaced
    // (ReplacedSave.h), none or some: the file names no other. Without it,
    // the blocks naming those a save over the file names
    // (ReplacedSavesOver) are carried over to bytes that name none, but
    // for a save cut off whose copy on this workstation this save keeps,
    // and removes.
    bool namesReplaced = false;
    // This workstation's copy from before the save cut off, which this
    // save keeps, is left for the caller to remove: the bytes write it back.
    bool copyLeft = false;
    // The id of a save cut off whose copy its user sets aside: the bytes
    // do not name it (ReplacedSave.h), as no load is to offer that copy.
    std::string setAside{};
};

// Writes bytes over the regular file open for reading and writing at fd,
// locked against loads and other saves meanwhile (waiting a few seconds
// for those in progress). Nothing changes where another process still
// holds the file after the wait, where the file was cut off (unless
// overCutOff), where the old content cannot be read or kept in the file,
// or where the file system has no room for what the save writes
// (EFCreateError, EWriteError). A write that fails on the way puts the old content back;
// the EWriteError says whether that worked. Every message names the file
// as shown.
void WriteInPlace(int fd, std::string_view bytes, const TInPlace& how);

// Puts the last whole content that the cut-off file open at fd keeps back
// in its place; raw are the file's bytes, state their judgement, read
// under the file's exclusive lock, which the caller holds. At each step
// the file is still cut off, keeping that content, or holds it. Raises
// EWriteError naming shown where a write fails; the file keeps it then.
void PutBackKept(int fd, std::string_view raw, const TFileState& state, const std::string& shown);
