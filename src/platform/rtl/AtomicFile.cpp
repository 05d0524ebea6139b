#include "platform/rtl/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace fs = std::filesystem;

namespace {

// Sets the file's modification time to t, or, where the file system keeps
// coarser times and would cut t down, to the next full second.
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

// The rename is on disk once its folder is; a folder that cannot be synced
// still holds the new file.
void SyncFolder(const std::string& path)
{
    const std::string folder = fs::path(path).parent_path().string();
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void Write(const std::string& path, std::string_view bytes, unsigned mode, const timespec* mtime,
           std::optional<gid_t> group)
{
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        throw EFCreateError(
            Format("Datei %s kann nicht erstellt werden: %s", tmp.c_str(), std::strerror(errno)));
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    if (group)
        (void)::fchown(fd, uid_t(-1), *group);  // a group this user may not give stays its own
    bool ok = ::fchmod(fd, mode_t(mode)) == 0 && WriteAll(fd, bytes);
    if (ok && mtime)
        ok = SetModificationTimeAtLeast(fd, *mtime);
    ok = ok && ::fsync(fd) == 0;
    int err = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        err = ok ? errno : err;
        ::unlink(tmp.c_str());
        throw EWriteError(
            Format("Datei %s kann nicht geschrieben werden: %s", path.c_str(), std::strerror(err)));
    }
    SyncFolder(path);
}

// The file a save through path replaces: a link's target.
std::string Target(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_symlink(path, ec))
        return path;
    const fs::path target = fs::canonical(path, ec);
    if (!ec)
        return target.string();
    // A link to a file not there yet: the file is made where it points.
    const fs::path to = fs::read_symlink(path, ec);
    return ec ? path : (fs::path(path).parent_path() / to).lexically_normal().string();
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view bytes, unsigned mode,
                     const timespec* mtime)
{
    Write(path, bytes, mode, mtime, std::nullopt);
}

void ReplaceFile(const std::string& path, std::string_view bytes)
{
    const std::string target = Target(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        Write(target, bytes, 0644, nullptr, std::nullopt);
        return;
    }
    if (!S_ISREG(st.st_mode))
        throw EFCreateError(Format(
            "Datei %s kann nicht geschrieben werden. Sie ist keine reguläre Datei.", path.c_str()));
    if (::access(target.c_str(), W_OK) != 0)
        throw EFCreateError(Format("Datei %s kann nicht geschrieben werden: %s", path.c_str(),
                                   std::strerror(errno)));
    Write(target, bytes, st.st_mode & 07777, nullptr, st.st_gid);
}
