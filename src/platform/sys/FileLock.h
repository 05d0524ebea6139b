#pragma once

#include <string>

// The lock file beside a file: "<path>.lock".
std::string LockFileName(const std::string& path);

// Holds an flock on "<path>.lock" for its lifetime (shared or exclusive).
// The lock file is separate so that atomic renames of path keep it.
class TFileLock {
public:
    TFileLock(const std::string& path, bool exclusive);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

private:
    int fd_ = -1;
};
