#pragma once
// An attribute flag of a file or folder (FS_IOC_SETFLAGS: immutable,
// append-only), set for as long as it lives. Setting the immutable or the
// append-only flag needs root.

#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

class FileFlag {
public:
    // Sets flag on the file or folder at path; Set() is false where the
    // file system keeps none, or this user may not set it.
    FileFlag(const std::string& path, int flag)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), flag_(flag)
    {
        int flags = 0;
        set_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0 &&
               (flags |= flag_, ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0);
    }
    ~FileFlag()
    {
        int flags = 0;
        if (set_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~flag_;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileFlag(const FileFlag&) = delete;
    FileFlag& operator=(const FileFlag&) = delete;
    bool Set() const { return set_; }

private:
    int fd_;
    int flag_;
    bool set_ = false;
};
