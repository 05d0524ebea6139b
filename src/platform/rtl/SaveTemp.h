#pragma once
// The file a save writes beside the file it replaces. Its name tells whose
// it is, and the save holds a lock on it until it is renamed over the file:
// a file of that name that nobody holds is the leftover of a save that was
// killed, which a later save of the same file removes.

#include <string>

#include "platform/rtl/FileDescriptor.h"

class TSaveTemp {
public:
    // Creates the file, empty and locked, beside path; Fd() is -1 with
    // errno telling why where the folder takes no new file.
    explicit TSaveTemp(const std::string& path);
    // Removes the file unless it replaced the other.
    ~TSaveTemp();
    TSaveTemp(const TSaveTemp&) = delete;
    TSaveTemp& operator=(const TSaveTemp&) = delete;

    int Fd() const { return fd_.Get(); }
    // Renames the file over path; false with errno on failure.
    bool RenameOver(const std::string& path);

private:
    std::string name_;
    TFd fd_;
    bool renamed_ = false;
};

// The folder a file is in, where its save writes beside it.
std::string FolderOf(const std::string& path);

// Removes the leftovers of saves of path killed before their rename. A
// file a save still writes, here or on another machine sharing the folder,
// is held and stays; so does every file of another name.
void RemoveSaveLeftovers(const std::string& path);
