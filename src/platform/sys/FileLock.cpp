#include "platform/sys/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

std::string LockFileName(const std::string& path)
{
    return path + ".lock";
}

TFileLock::TFileLock(const std::string& path, bool exclusive)
{
    std::string lockPath = LockFileName(path);
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        throw EFOpenError(Format("Sperrdatei %s kann nicht geöffnet werden: %s", lockPath.c_str(),
                                 std::strerror(errno)));
    while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
        if (errno == EINTR)
            continue;
        int err = errno;
        ::close(fd_);
        throw EFOpenError(Format("Sperrdatei %s kann nicht gesperrt werden: %s", lockPath.c_str(),
                                 std::strerror(err)));
    }
}

TFileLock::~TFileLock()
{
    ::close(fd_);
}
