#pragma once

#include <string>

#include "platform/rtl/files/FileDescriptor.h"

// The lock file beside a file: "<path>.lock".
std::string LockFileName(const std::string& path);

// Holds an flock on "<path>.lock" for its lifetime (shared or exclusive),
// waiting a few seconds for another holder. The lock file is separate so
// that atomic renames of path keep it. Where it cannot be made (a folder
// that takes no new file) and is not there, the lock is on the file at
// path itself. EFOpenError in German, naming the file, where neither can
// be locked or the lock is still held after the wait.
class TFileLock {
public:
    TFileLock(const std::string& path, bool exclusive);
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // The file at path itself where the lock is on it, else -1.
    int FileFd() const { return onFile_ ? fd_.Get() : -1; }
    // That descriptor is open for writing too.
    bool FileWritable() const { return onFile_ && writable_; }

private:
    TFd fd_;
    bool onFile_ = false;
    bool writable_ = false;
};
