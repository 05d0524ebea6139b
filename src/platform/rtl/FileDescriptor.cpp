/*
 * Reads and writes whole strings on open descriptors and sets a file's modification time. Both
 * writers go through WriteStretches, which repeats the system call until the bytes are out.
 * WriteAll moves the descriptor's offset, while WriteAllFromStart and ReadAll pass explicit
 * positions and leave it where it was.
 */
#include "platform/rtl/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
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
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        // A call may take fewer bytes than offered; the next one starts behind them.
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

bool WriteAllFromStart(int fd, std::string_view bytes)
{
    return WriteStretches(bytes, 64 * 1024, [&](std::size_t at, std::size_t count) {
        return ::pwrite(fd, bytes.data() + at, count, off_t(at));
    });
}

bool ReadAll(int fd, std::string& bytes)
{
    bytes.clear();
    char buffer[64 * 1024];
    for (;;) {
        // The length read so far doubles as the file position.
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

bool SetModificationTimeAtLeast(int fd, const timespec& t)
{
    // The first entry is the access time, which stays as it is.
    timespec times[2] = {{0, UTIME_OMIT}, t};
    struct stat st {};
    if (::futimens(fd, times) != 0 || ::fstat(fd, &st) != 0)
        return false;
    if (st.st_mtim.tv_sec > t.tv_sec ||
        (st.st_mtim.tv_sec == t.tv_sec && st.st_mtim.tv_nsec >= t.tv_nsec))
        return true;
    // A file system with coarse time stamps may have stored less than t, such as 10 s for 10.7 s.
    // The next full second, here 11, is then set.
    times[1] = {t.tv_sec + 1, 0};
    return ::futimens(fd, times) == 0;
}
