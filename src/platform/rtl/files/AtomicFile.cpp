#include "platform/rtl/files/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/files/FileAttributes.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/FileLockWait.h"
#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/SaveErrors.h"
#include "platform/rtl/files/SaveTemp.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/files/WriteInPlace.h"

namespace fs = std::filesystem;

namespace {

// The rename is on disk once its folder is; a folder that cannot be synced
// still holds the new file.
void SyncFolder(const std::string& path)
{
    const TFd fd(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        ::fsync(fd.Get());
}

// A folder that takes new files but lets none be replaced or removed
// (append-only): a new file beside the old one would stay there for good.
bool FolderAppendOnly(const std::string& path)
{
    const TFd fd(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return fd.Get() >= 0 && ::ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags & FS_APPEND_FL) != 0;
}

// Fills the new file with its permission bits and syncs it; errno where
// that fails.
bool Fill(TSaveTemp& tmp, std::string_view bytes, unsigned mode, const timespec* mtime)
{
    const int fd = tmp.Fd();
    return tmp.SetMode(mode_t(mode)) && WriteAll(fd, bytes) &&
           (!mtime || SetModificationTimeAtLeast(fd, *mtime)) && ::fsync(fd) == 0;
}

[[noreturn]] void ThrowRenameError(const TSaveTemp& tmp, const std::string& shown,
                                   const std::string& target, int err)
{
    if (tmp.Removed())
        throw EWriteError(RemovedWhileWrittenText(shown, target));
    ThrowWriteError(shown, err);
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
        if (!Fill(tmp, bytes, mode, mtime))
            ThrowWriteError(shown, errno);
        if (!tmp.RenameOver(target, mode_t(mode)))
            ThrowRenameError(tmp, shown, target, errno);
        SyncFolder(target);
    }
    RemoveSaveLeftovers(target);
}

// Holds a shared lock on target, where it can be read, while a save
// replaces it whole: a save that writes it over where it is is waited for.
// Raises where a save cut off left it so and overCutOff is not given.
TFd GuardAgainstCutOff(const std::string& target, const std::string& shown, bool overCutOff)
{
    TFd fd(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return fd;
    if (!LockFileWithin(fd.Get(), LOCK_SH) && errno == EWOULDBLOCK)
        throw EFCreateError(StillLockedText(shown));
    if (!overCutOff)
        if (const TFileState state = FileStateAt(fd.Get()); state.CutOff())
            throw EFCreateError(NotOverCutOffText(shown, state.mark));
    return fd;
}

// Replaces the existing file target, whose status is st, by a new file
// that takes over what the old one has. False where the folder takes no
// new file (noNewFile: its errno), lets none replace the old one, or the
// new one cannot keep group and attributes: no file of this save stays
// then.
bool ReplaceWhole(const std::string& target, const std::string& shown, std::string_view bytes,
                  const struct stat& st, const timespec* mtime, int& noNewFile)
{
    if (FolderAppendOnly(target)) {
        noNewFile = EPERM;
        return false;
    }
    TSaveTemp tmp(target);
    if (tmp.Fd() < 0) {
        noNewFile = errno;
        if (!FolderRefuses(noNewFile))
            throw EFCreateError(Format("Datei %s kann nicht geschrieben werden: %s", shown.c_str(),
                                       NoNewFileReason(noNewFile, target)));
        return false;
    }
    if (!Fill(tmp, bytes, st.st_mode & 07777, mtime))
        ThrowWriteError(shown, errno);
    const TTakenOver taken = TakeOwnerAndAttributes(tmp.Fd(), target, st);
    if (!taken.whole)
        return false;
    if (!tmp.RenameOver(target, taken.mode)) {
        const int err = errno;
        // A folder that keeps others' files from being replaced (sticky).
        if (err == EPERM && !tmp.Removed())
            return false;
        ThrowRenameError(tmp, shown, target, err);
    }
    SyncFolder(target);
    return true;
}

// How a save written over where it is goes, as options say.
TInPlace InPlace(const std::string& target, const std::string& shown,
                 const TReplaceOptions& options, bool locked)
{
    TInPlace how{target, shown, options.mtime, locked, options.overCutOff};
    how.setAside = options.setAside;
    return how;
}

// Writes the existing file target over where it is. noNewFile tells why
// no new file replaces it: the folder's refusal (an errno), or 0 where the
// new file could not take the old one's group or attributes.
void Overwrite(const std::string& target, const std::string& shown, std::string_view bytes,
               int noNewFile, const TReplaceOptions& options)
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
    WriteInPlace(fd.Get(), bytes, InPlace(target, shown, options, false));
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

void ReplaceFile(const std::string& path, std::string_view bytes, const TReplaceOptions& options)
{
    const std::string target = Target(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        WriteNew(target, path, bytes, options.newFileMode, options.mtime);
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
    if (options.heldFd >= 0) {
        WriteInPlace(options.heldFd, bytes, InPlace(target, path, options, true));
        return;
    }
    int noNewFile = 0;
    {
        const TFd guard = GuardAgainstCutOff(target, path, options.overCutOff);
        // Under its lock: the saves the file names as replaced stay named,
        // and a save cut off that it keeps nothing usable before is named,
        // but one whose copy its user sets aside.
        TReplacedSaves named =
            guard.Get() < 0 ? TReplacedSaves{} : ReplacedSavesOverAt(guard.Get());
        std::erase_if(named, [&](const TReplacedSave& save) {
            return !options.setAside.empty() && save.mark.id == options.setAside;
        });
        const std::optional<std::string> carried = CarriedReplacedSaves(named, bytes);
        if (ReplaceWhole(target, path, carried ? *carried : bytes, st, options.mtime, noNewFile)) {
            RemoveSaveLeftovers(target);
            return;
        }
    }
    Overwrite(target, path, bytes, noNewFile, options);
}

bool MayReplaceFile(const std::string& path)
{
    const std::string target = Target(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return errno == ENOENT && ::access(FolderOf(target).c_str(), W_OK | X_OK) == 0;
    if (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0)
        return false;
    // The way a save over it takes where its folder refuses a new file:
    // an append-only file, say, is refused here though access grants it.
    const TFd fd(::open(target.c_str(), O_RDWR | O_CLOEXEC));
    return fd.Get() >= 0;
}
