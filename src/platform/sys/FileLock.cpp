/*
 * Takes a lock on a companion file, or on the data file itself where the companion cannot be
 * opened. The constructor does the work: it opens the one or the other, notes which, then waits
 * for the lock and throws if it fails. The descriptor is held as a member, so the lock lasts as
 * long as the object.
 */
#include "platform/sys/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/files/FileLockWait.h"
#include "platform/rtl/files/SaveErrors.h"
#include "platform/rtl/Strings.h"

namespace {

// The file at path open for reading and writing, else for reading: a lock
// needs no more. -1 with the errno of the first attempt.
int OpenForLock(const std::string& path, int create, bool& writable)
{
    int fd = ::open(path.c_str(), O_RDWR | create | O_CLOEXEC, 0644);
    writable = fd >= 0;
    if (fd >= 0)
        return fd;
    // Saved, since the second open can overwrite errno and the caller reports why the first one
    // failed.
    const int err = errno;
    if (err == EACCES || err == EPERM || err == EROFS)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    errno = err;
    return fd;
}

}  // namespace

std::string LockFileName(const std::string& path)
{
    return path + ".lock";
}

TFileLock::TFileLock(const std::string& path, bool exclusive)
{
    const std::string lockPath = LockFileName(path);
    fd_.Reset(OpenForLock(lockPath, O_CREAT, writable_));
    if (fd_.Get() < 0) {
        // Kept for the message: the attempt on path sets errno anew.
        const int err = errno;
        fd_.Reset(OpenForLock(path, 0, writable_));
        onFile_ = fd_.Get() >= 0;
        if (!onFile_)
            throw EFOpenError(Format("Sperrdatei %s kann nicht angelegt werden: %s", lockPath,
                                     NoNewFileReason(err, lockPath)));
    }
    const std::string& locked = onFile_ ? path : lockPath;
    if (LockFileWithin(fd_.Get(), exclusive ? LOCK_EX : LOCK_SH))
        return;
    if (errno == EWOULDBLOCK)
        throw EFOpenError(StillLockedText(locked));
    throw EFOpenError(
        Format("Datei %s kann nicht gesperrt werden: %s", locked, std::strerror(errno)));
}
