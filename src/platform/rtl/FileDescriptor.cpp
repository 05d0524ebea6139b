#include "platform/rtl/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

bool WriteAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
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

bool WriteAllFromStart(int fd, std::string_view bytes)
{
    constexpr std::size_t kStretch = 64 * 1024;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t count = std::min(kStretch, bytes.size() - done);
        const ssize_t n = ::pwrite(fd, bytes.data() + done, count, off_t(done));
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

bool ReadAll(int fd, std::string& bytes)
{
    bytes.clear();
    char buffer[64 * 1024];
    for (;;) {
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
    timespec times[2] = {{0, UTIME_OMIT}, t};
    struct stat st {};
    if (::futimens(fd, times) != 0 || ::fstat(fd, &st) != 0)
        return false;
    if (st.st_mtim.tv_sec > t.tv_sec ||
        (st.st_mtim.tv_sec == t.tv_sec && st.st_mtim.tv_nsec >= t.tv_nsec))
        return true;
    times[1] = {t.tv_sec + 1, 0};
    return ::futimens(fd, times) == 0;
}
