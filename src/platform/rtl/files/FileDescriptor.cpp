/*
 * Wraps POSIX calls that may move fewer bytes than asked or be interrupted by a signal, so that a
 * caller gets the whole transfer or a failure. The writes share one loop: WriteAll advances the
 * descriptor's own offset, while the positioned writes and ReadAll count their offsets themselves
 * and leave it alone. The remaining functions compare, move and date files by what the kernel
 * reports.
 */
#include "platform/rtl/files/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Writes all of bytes in stretches of at most stretch bytes, each by
// write(offset, count); false with errno on failure (EIO where the file
// takes no more).
template <class Write>
bool WriteStretches(std::string_view bytes, std::size_t stretch, const Write& write)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(done, std::min(stretch, bytes.size() - done));
        // Interrupted before a byte was written: done stands, so the same stretch is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes)
{
    return WriteStretches(bytes, bytes.size(), [&](std::size_t at, std::size_t count) {
        return ::write(fd, bytes.data() + at, count);
    });
}

bool WriteAllAt(int fd, std::string_view bytes, off_t at)
{
    // For example, 150000 bytes go out as 65536, 65536 and 18928, at offsets at, at + 65536 and at
    // + 131072.
    return WriteStretches(bytes, 64 * 1024, [&](std::size_t done, std::size_t count) {
        return ::pwrite(fd, bytes.data() + done, count, at + off_t(done));
    });
}

bool WriteAllFromStart(int fd, std::string_view bytes)
{
    return WriteAllAt(fd, bytes, 0);
}

bool PathNamesFile(const std::string& path, int fd)
{
    struct stat held {};
    struct stat named {};
    // Inode numbers are unique only within one file system, so the device must match too.
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool ReadAll(int fd, std::string& bytes)
{
    bytes.clear();
    char buffer[64 * 1024];
    for (;;) {
        // The bytes gathered so far are the next offset, so a short read simply continues where it
        // ended.
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, std::size_t(n));
    }
}

std::optional<std::string> ContentOf(const std::string& path)
{
    const TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string bytes;
    if (fd.Get() < 0 || !ReadAll(fd.Get(), bytes))
        return std::nullopt;
    return bytes;
}

bool MoveNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Any other error, such as EEXIST for a target already there, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a second link fails on an existing target.
    return ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
}

bool SetModificationTimeAtLeast(int fd, const timespec& t)
{
    timespec times[2] = {{0, UTIME_OMIT}, t};
    struct stat st {};
    if (::futimens(fd, times) != 0 || ::fstat(fd, &st) != 0)
        return false;
    if (st.st_mtim.tv_sec > t.tv_sec ||
        (st.st_mtim.tv_sec == t.tv_sec && st.st_mtim.tv_nsec >= t.tv_nsec))
        return true;
    // With t at 10.7 s kept as 10, the check above fails and 11.0 is set.
    times[1] = {t.tv_sec + 1, 0};
    return ::futimens(fd, times) == 0;
}
