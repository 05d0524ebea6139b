#include "platform/rtl/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/files/FileLockWait.h"
#include "platform/rtl/Strings.h"

namespace {
std::string ErrnoText()
{
    return std::strerror(errno);
}
}  // namespace

TFileStream::TFileStream(const std::string& path, unsigned mode)
    : name_(path), capacity_(FileBufferSize())
{
    bool create = (mode & 0xFF00) == fmCreate;
    readable_ = create || (mode & 3) != fmOpenWrite;
    writable_ = create || (mode & 3) == fmOpenWrite || (mode & 3) == fmOpenReadWrite;
    int flags = O_CLOEXEC;
    if (create)
        flags |= O_RDWR | O_CREAT;  // truncated once the lock is held
    else if (!readable_)
        flags |= O_WRONLY;
    else if (writable_)
        flags |= O_RDWR;
    else
        flags |= O_RDONLY;
    // Without blocking: opening a fifo waits for its other end.
    fd_ = ::open(path.c_str(), flags | O_NONBLOCK, 0644);
    std::string fault = fd_ < 0 ? ErrnoText() : std::string();
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        fault = "Sie ist keine reguläre Datei.";
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        std::string msg = Format("Datei %s kann nicht %s werden. %s", path.c_str(),
                                 create ? "erstellt" : "geöffnet", fault.c_str());
        if (create)
            throw EFCreateError(msg);
        throw EFOpenError(msg);
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    if (!Lock(create, mode) || (create && ::ftruncate(fd_, 0) != 0)) {
        ::close(fd_);
        fd_ = -1;
        const std::string msg = StillLockedText(path);
        if (create)
            throw EFCreateError(msg);
        throw EFOpenError(msg);
    }
}

bool TFileStream::Lock(bool create, unsigned mode)
{
    // Without a share mode the file is kept from writers; a writer keeps it
    // to itself. A holder, a save or a load in progress, is waited for a
    // few seconds; a lock the file system does not offer keeps no one out.
    unsigned share = mode & 0xF0;
    bool writing = create || (mode & 3) != fmOpenRead;
    int lock = share == fmShareDenyNone                ? 0
               : create || share == fmShareExclusive   ? LOCK_EX
               : share == fmShareDenyWrite || !writing ? LOCK_SH
                                                       : LOCK_EX;
    return lock == 0 || LockFileWithin(fd_, lock) || errno != EWOULDBLOCK;
}

TFileStream::~TFileStream()
{
    if (fd_ < 0)
        return;
    try {
        WriteOut();
    } catch (const std::exception&) {
        // Told to whoever flushed; a destructor cannot tell it.
    }
    ::close(fd_);
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? pos_ : Size();
    if (base + offset < 0)
        throw EStreamError(
            Format("Positionierfehler in %s: %s", name_.c_str(), std::strerror(EINVAL)));
    pos_ = base + offset;
    return pos_;
}

int64_t TFileStream::Size()
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        throw EStreamError(
            Format("Positionierfehler in %s: %s", name_.c_str(), ErrnoText().c_str()));
    const int64_t written = dirtyEnd_ > dirtyBegin_ ? start_ + int64_t(dirtyEnd_) : 0;
    return std::max<int64_t>(st.st_size, written);
}

void TFileStream::SetSize(int64_t size)
{
    // Buffered bytes beyond the new end must not come back after it.
    WriteOut();
    if (::ftruncate(fd_, size) != 0)
        throw EWriteError(Format("Größe von %s kann nicht gesetzt werden: %s", name_.c_str(),
                                 ErrnoText().c_str()));
    valid_ = std::size_t(std::clamp<int64_t>(size - start_, 0, int64_t(valid_)));
    pos_ = std::min(pos_, size);
}
