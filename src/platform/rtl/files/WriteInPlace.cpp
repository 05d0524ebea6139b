#include "platform/rtl/files/WriteInPlace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/FileLockWait.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/Strings.h"

namespace {

constexpr const char* kUnchanged = " Die Datei ist unverändert.";

// File systems known to write a block over where it is. Any other may copy
// what is written over (copy-on-write, as on many NAS boxes, behind a
// network share too), so that each block written needs a new one, once for
// the new content and again to write the old one back.
bool WritesOverInPlace(int fd)
{
    struct statfs s {};
    if (::fstatfs(fd, &s) != 0)
        return false;
    switch (static_cast<unsigned long>(s.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC: return true;
    default: return false;
    }
}

// The room a write needs: the new content, where blocks are written over
// where they are (the old ones are reserved); where they may be copied,
// the new content and the old one written back, at least twice the new
// content. One that tells nothing of its room (no blocks at all) is left
// to the reservation.
void CheckRoom(int fd, const std::string& shown, std::size_t size, std::size_t old)
{
    struct statvfs v {};
    if (::fstatvfs(fd, &v) != 0 || v.f_blocks == 0)
        return;
    const unsigned long long free = static_cast<unsigned long long>(v.f_bavail) * v.f_frsize;
    const bool inPlace = WritesOverInPlace(fd);
    const unsigned long long need = inPlace ? size : size + std::max(size, old);
    if (free < need)
        throw EWriteError(Format(
            "Datei %s kann nicht geschrieben werden: Auf dem Datenträger sind nur %llu Bytes "
            "frei, die neue Fassung braucht %llu%s.%s",
            shown, free, need,
            inPlace ? ""
                    : " (auch für das Zurückschreiben der bisherigen, falls das Schreiben "
                      "scheitert)",
            kUnchanged));
}

// Reserves the file's blocks up to size. Where the file system cannot,
// the C library writes a zero into each block that reads as zero.
bool MakeRoom(int fd, off_t size)
{
    int err;
    while ((err = ::posix_fallocate(fd, 0, size)) == EINTR) {}
    errno = err;
    return err == 0;
}

bool Sync(int fd)
{
    return ::fsync(fd) == 0;
}

bool Cut(int fd, std::size_t size)
{
    return ::ftruncate(fd, off_t(size)) == 0;
}

// Cuts a file longer than size to it; a shorter one (whose mark could not
// be written whole) stays.
bool CutDownTo(int fd, std::size_t size)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && (st.st_size <= off_t(size) || Cut(fd, size));
}

// The content under the mark of markSize bytes at the file's start, false
// with errno on failure; at each step the file bears the mark, whole or
// cut, or the content is whole. Longer than the mark: all of it after the
// mark, the cut to its length, the sync; then its start over the mark.
// Shorter: the file cut to a start of the mark that names the save, then
// the content over it; shorter than that start, the content over the whole
// mark, whose end names the save, then the cut. Each step synced. A user
// who does not own the file may not give it a time of their choice: the
// write's own time stands then.
bool WriteUnderMark(int fd, std::string_view content, std::size_t markSize, const timespec* mtime)
{
    const std::size_t size = content.size();
    const std::size_t start = std::min(markSize, size);
    bool written = false;
    if (size >= markSize)
        written = WriteAllAt(fd, content.substr(start), off_t(start)) && Cut(fd, size) &&
                  Sync(fd) && WriteAllAt(fd, content.substr(0, start), 0);
    else if (size >= SaveMarkHeadSize())
        written = Cut(fd, size) && Sync(fd) && WriteAllAt(fd, content, 0);
    else
        written = CutDownTo(fd, markSize) && Sync(fd) && WriteAllAt(fd, content, 0) && Sync(fd) &&
                  Cut(fd, size);
    return written && (!mtime || SetModificationTimeAtLeast(fd, *mtime) || errno == EPERM) &&
           Sync(fd);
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
    CheckRoom(fd, how.shown, bytes.size(), old.size());
    TKeptCopy copy(how.file, how.shown, old);
    const std::string mark = SaveMarkBytes(copy.Mark());
    std::string why;
    bool noRoom = false;
    if (!WriteAllAt(fd, mark, 0) || !Sync(fd))
        why = std::strerror(errno);
    else if (!MakeRoom(fd, off_t(std::max(bytes.size(), mark.size())))) {
        why = std::strerror(errno);
        noRoom = true;
    } else if (WriteUnderMark(fd, bytes, mark.size(), how.mtime)) {
        copy.Remove();
        return;
    } else
        why = std::strerror(errno);
    if (WriteUnderMark(fd, old, mark.size(), nullptr)) {
        copy.Remove();
        throw EWriteError(
            Format("Datei %s kann nicht geschrieben werden: %s.%s", how.shown, why,
                   noRoom ? kUnchanged : " Der bisherige Inhalt ist wiederhergestellt."));
    }
    throw EWriteError(
        Format("Datei %s kann nicht geschrieben werden: %s. Der bisherige Inhalt "
               "konnte nicht wiederhergestellt werden (%s); er ist an diesem Arbeitsplatz in %s "
               "gesichert und wird beim nächsten Laden der Datei hier angeboten. Jeder andere "
               "Arbeitsplatz erfährt es beim Laden.",
               how.shown, why, std::strerror(errno), copy.Path()));
}
