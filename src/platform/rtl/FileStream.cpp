#include "platform/rtl/Stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Strings.h"

namespace {
std::string ErrnoText()
{
    return std::strerror(errno);
}
}  // namespace

TFileStream::TFileStream(const std::string& path, unsigned mode) : path_(path)
{
    bool create = (mode & 0xFF00) == fmCreate;
    int flags = O_CLOEXEC;
    if (create)
        flags |= O_RDWR | O_CREAT;  // truncated once the lock is held
    else if ((mode & 3) == fmOpenWrite)
        flags |= O_WRONLY;
    else if ((mode & 3) == fmOpenReadWrite)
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
        std::string msg = Format("Datei %s ist von einem anderen Prozess gesperrt", path.c_str());
        if (create)
            throw EFCreateError(msg);
        throw EFOpenError(msg);
    }
}

bool TFileStream::Lock(bool create, unsigned mode)
{
    // Without a share mode the file is kept from writers; a writer keeps it
    // to itself.
    unsigned share = mode & 0xF0;
    bool writing = create || (mode & 3) != fmOpenRead;
    int lock = share == fmShareDenyNone                ? 0
               : create || share == fmShareExclusive   ? LOCK_EX
               : share == fmShareDenyWrite || !writing ? LOCK_SH
                                                       : LOCK_EX;
    return lock == 0 || ::flock(fd_, lock | LOCK_NB) == 0;
}

TFileStream::~TFileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t TFileStream::Read(void* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EReadError(Format("Lesefehler in %s: %s", path_.c_str(), ErrnoText().c_str()));
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EWriteError(
                Format("Schreibfehler in %s: %s", path_.c_str(), ErrnoText().c_str()));
        done += std::size_t(n);
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(fd_, offset, whence);
    if (r < 0)
        throw EStreamError(
            Format("Positionierfehler in %s: %s", path_.c_str(), ErrnoText().c_str()));
    return r;
}

void TFileStream::SetSize(int64_t size)
{
    if (::ftruncate(fd_, size) != 0)
        throw EWriteError(Format("Größe von %s kann nicht gesetzt werden: %s", path_.c_str(),
                                 ErrnoText().c_str()));
    if (Position() > size)
        Seek(size, soBeginning);
}
