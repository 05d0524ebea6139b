#include "platform/rtl/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FileAttributes.h"
#include "platform/rtl/FileDescriptor.h"
#include "platform/rtl/SaveErrors.h"
#include "platform/rtl/SaveTemp.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/WriteInPlace.h"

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

// The rename is on disk once its folder is; a folder that cannot be synced
// still holds the new file.
void SyncFolder(const std::string& path)
{
    const TFd fd(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        ::fsync(fd.Get());
}

// Fills the new file, syncs it and renames it over target.
void Commit(TSaveTemp& tmp, const std::string& target, const std::string& shown,
            std::string_view bytes, unsigned mode, const timespec* mtime)
{
    const int fd = tmp.Fd();
    const bool ok = ::fchmod(fd, mode_t(mode)) == 0 && WriteAll(fd, bytes) &&
                    (!mtime || SetModificationTimeAtLeast(fd, *mtime)) && ::fsync(fd) == 0 &&
                    tmp.RenameOver(target);
    if (!ok)
        ThrowWriteError(shown, errno);
    SyncFolder(target);
}

// Writes target whole through a new file beside it.
void WriteNew(const std::string& target, const std::string& shown, std::string_view bytes,
              unsigned mode, const timespec* mtime)
{
    {
        TSaveTemp tmp(target);
        if (tmp.Fd() < 0) {
            const int err = errno;
            throw EFCreateError(Format("Datei %s kann nicht erstellt werden: %s", shown.c_str(),
                                       NoNewFileReason(err, target)));
        }
        Commit(tmp, target, shown, bytes, mode, mtime);
    }
    RemoveSaveLeftovers(target);
}

// Writes the existing file target over where it is. noNewFile tells why
// no new file replaces it: the folder's refusal (an errno), or 0 where the
// new file could not take the old one's owner, group or attributes.
void Overwrite(const std::string& target, const std::string& shown, std::string_view bytes,
               int noNewFile)
{
    TFd fd(::open(target.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.Get() < 0 && errno == EACCES)
        fd.Reset(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        const int err = errno;
        const std::string folder = noNewFile ? NoNewFileReason(noNewFile, target) + " " : "";
        throw EFCreateError(Format("Datei %s kann nicht geschrieben werden: %s%s", shown.c_str(),
                                   folder, NotWritableReason(err)));
    }
    WriteInPlace(fd.Get(), shown, bytes);
    RemoveSaveLeftovers(target);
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
    WriteNew(path, path, bytes, mode, mtime);
}

void ReplaceFile(const std::string& path, std::string_view bytes)
{
    const std::string target = Target(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        WriteNew(target, path, bytes, 0644, nullptr);
        return;
    }
    if (!S_ISREG(st.st_mode))
        throw EFCreateError(Format(
            "Datei %s kann nicht geschrieben werden. Sie ist keine reguläre Datei.", path.c_str()));
    if (::access(target.c_str(), W_OK) != 0) {
        const int err = errno;
        throw EFCreateError(Format("Datei %s kann nicht geschrieben werden: %s", path.c_str(),
                                   NotWritableReason(err)));
    }
    int noNewFile = 0;
    {
        TSaveTemp tmp(target);
        if (tmp.Fd() < 0) {
            noNewFile = errno;
            if (!FolderRefuses(noNewFile))
                throw EFCreateError(Format("Datei %s kann nicht geschrieben werden: %s",
                                           path.c_str(), NoNewFileReason(noNewFile, target)));
        } else if (TakeOwnerAndAttributes(tmp.Fd(), target, st)) {
            Commit(tmp, target, path, bytes, st.st_mode & 07777, nullptr);
            RemoveSaveLeftovers(target);
            return;
        }
    }
    Overwrite(target, path, bytes, noNewFile);
}
