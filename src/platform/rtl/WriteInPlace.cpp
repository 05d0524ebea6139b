#include "platform/rtl/WriteInPlace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FileDescriptor.h"
#include "platform/rtl/FileLockWait.h"
#include "platform/rtl/KeptCopy.h"
#include "platform/rtl/Strings.h"

namespace {

constexpr const char* kUnchanged = " Die Datei ist unverändert.";

// A file system that copies what is written over (copy-on-write, as on
// many NAS boxes) needs room for the whole new content, though the old
// blocks are reserved. One that tells nothing of its room (no blocks at
// all) is left to the reservation.
void CheckRoom(int fd, const std::string& shown, std::size_t size)
{
    struct statvfs v {};
    if (::fstatvfs(fd, &v) != 0 || v.f_blocks == 0)
        return;
    const unsigned long long free = static_cast<unsigned long long>(v.f_bavail) * v.f_frsize;
    if (free < size)
        throw EWriteError(
            Format("Datei %s kann nicht geschrieben werden: Auf dem Datenträger "
                   "sind nur %llu Bytes frei, die neue Fassung braucht %llu.%s",
                   shown, free, static_cast<unsigned long long>(size), kUnchanged));
}

// Reserves the file's blocks up to size. Where the file system cannot,
// the C library writes a zero into each block that reads as zero. A file
// the reservation lengthened and then failed is cut back, whole as before.
void MakeRoom(int fd, const std::string& shown, off_t size, off_t before)
{
    if (size == 0)
        return;
    int err;
    while ((err = ::posix_fallocate(fd, 0, size)) == EINTR) {}
    if (err == 0)
        return;
    while (::ftruncate(fd, before) != 0 && errno == EINTR) {}
    throw EWriteError(Format("Datei %s kann nicht geschrieben werden: %s.%s", shown,
                             std::strerror(err), kUnchanged));
}

// The bytes from the file's start, its cut to their length, and the sync;
// false with errno on failure. A user who does not own the file may not
// give it a time of their choice: the write's own time stands then.
bool Fill(int fd, std::string_view bytes, const timespec* mtime)
{
    return WriteAllFromStart(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0 &&
           (!mtime || SetModificationTimeAtLeast(fd, *mtime) || errno == EPERM) && ::fsync(fd) == 0;
}

}  // namespace

void WriteInPlace(int fd, std::string_view bytes, const TInPlace& how)
{
    // A lock the file system does not offer keeps no one out.
    if (!how.locked && !LockFileWithin(fd, LOCK_EX) && errno == EWOULDBLOCK)
        throw EFCreateError(StillLockedText(how.shown));
    std::string old;
    if (!ReadAll(fd, old))
        throw EFCreateError(
            Format("Datei %s wird nicht überschrieben: Der bisherige Inhalt kann "
                   "nicht gelesen und so nicht gesichert werden (%s).",
                   how.shown, std::strerror(errno)));
    CheckRoom(fd, how.shown, bytes.size());
    TKeptCopy copy(how.file, how.shown, old, bytes);
    try {
        MakeRoom(fd, how.shown, off_t(bytes.size()), off_t(old.size()));
    } catch (...) {
        copy.Remove();
        throw;
    }
    if (Fill(fd, bytes, how.mtime)) {
        copy.Remove();
        return;
    }
    const std::string why = std::strerror(errno);
    if (Fill(fd, old, nullptr)) {
        copy.Remove();
        throw EWriteError(
            Format("Datei %s kann nicht geschrieben werden: %s. Der bisherige "
                   "Inhalt ist wiederhergestellt.",
                   how.shown, why));
    }
    throw EWriteError(
        Format("Datei %s kann nicht geschrieben werden: %s. Der bisherige Inhalt "
               "konnte nicht wiederhergestellt werden (%s); er ist in %s gesichert "
               "und wird beim nächsten Laden der Datei angeboten.",
               how.shown, why, std::strerror(errno), copy.Path()));
}
