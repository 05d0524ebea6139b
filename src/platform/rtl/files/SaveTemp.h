#pragma once
// The file a save writes beside the file it replaces. Its name tells whose
// it is, by a marker no one types; it bears the sticky bit, which no copy
// of a file a user makes has, until it is renamed over the file; and the
// save holds a lock on it until then. A file with that name
// and that bit that nobody holds is the leftover of a save that was
// killed, which a later save of the same file removes.

#include <string>
#include <sys/types.h>

#include "platform/rtl/files/FileDescriptor.h"

class TSaveTemp {
public:
    // Creates the file, empty, marked and locked, beside path; Fd() is -1
    // with errno telling why where the folder takes no new file.
    explicit TSaveTemp(const std::string& path);
    // Removes the file unless it replaced the other.
    ~TSaveTemp();
    TSaveTemp(const TSaveTemp&) = delete;
    TSaveTemp& operator=(const TSaveTemp&) = delete;

    int Fd() const { return fd_.Get(); }
    // Gives the file the permission bits mode (a sticky bit there is
    // dropped), keeping the mark; false with errno on failure.
    bool SetMode(mode_t mode);
    // Renames the file over path and takes the mark off, leaving the
    // permission bits mode; false with errno where the rename fails.
    bool RenameOver(const std::string& path, mode_t mode);
    // The file was removed while it was written (by another machine's sweep
    // that did not see its lock): its name no longer names it.
    bool Removed() const;

private:
    std::string name_;
    TFd fd_;
    bool renamed_ = false;
};

// The folder a file is in, where its save writes beside it.
std::string FolderOf(const std::string& path);

// Removes the leftovers of saves of path killed before their rename. A
// file a save still writes, here or on another machine sharing the folder,
// is held and stays; so does every file without the mark.
void RemoveSaveLeftovers(const std::string& path);
// The same for the saves of every file in folder whose name starts with
// prefix.
void RemoveSaveLeftovers(const std::string& folder, const std::string& prefix);
