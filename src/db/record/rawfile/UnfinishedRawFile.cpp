/*
 * Gives a raw file a temporary name that records its owner and database until the rows naming it
 * are committed. The object goes from Open to Published, where a hard link adds the final name if
 * the file system allows it, and then to Finished or Discarded. Meanwhile a thread renews the
 * modification time as a sign of life; it shares path_ with the owner under lock_. The free
 * functions do the same finishing and discarding from paths alone, so that a file can be settled
 * without its object.
 */
#include "db/record/rawfile/UnfinishedRawFile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "db/record/keys/DatabaseMark.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/files/SaveErrors.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"

namespace {

// A move that never replaces a file; where the file system knows neither the
// flag nor hard links (some network shares), a plain rename onto a name
// that is not there.
bool MoveToFreeName(const std::string& from, const std::string& to)
{
    // The switch acts like a file system without support: it sets the errno that leads to the
    // plain rename below.
    if (NoReplaceRenameUnsupported())
        errno = EOPNOTSUPP;
    else if (MoveFileNoReplace(from, to))
        return true;
    // Other errors, such as a name already taken, are final; errno stays set for the caller's
    // message.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
        return false;
    if (FileExists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Both paths name one file (a symbolic link is a file of its own here).
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    // Device and inode together identify the file; if either path is missing, the answer is false.
    return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The errors of a file system that makes no hard links.
bool NoHardLinks(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

void CheckDatabaseMark(const std::string& database)
{
    if (!IsDatabaseMark(database))
        throw std::invalid_argument("Ungültige Datenbankkennung für die Rohdatendatei: " +
                                    database);
}

}  // namespace

bool& NoReplaceRenameUnsupported()
{
    static bool unsupported = false;
    return unsupported;
}

bool& HardLinksUnsupported()
{
    static bool unsupported = false;
    return unsupported;
}

// Where Publish made a hard link, only the unfinished name has to go; otherwise the file is moved.
// A different file under the final name makes the move fail and is kept.
bool FinishUnfinishedRawFile(const std::string& path, const std::string& finalPath)
{
    if (SameFile(path, finalPath))
        return ::unlink(path.c_str()) == 0;
    return MoveToFreeName(path, finalPath);
}

bool DiscardUnfinishedRawFile(const std::string& path, const std::string& finalPath) noexcept
{
    // The final name goes only if it is this very file, and it goes first: once path is unlinked,
    // SameFile could no longer recognise it.
    if (SameFile(path, finalPath))
        ::unlink(finalPath.c_str());
    return ::unlink(path.c_str()) == 0;
}

// Returns nothing both when the row check raises and when the file operation fails, so a value
// always means that the file was settled.
std::optional<bool> SettleUnfinishedRawFile(const std::string& path, const std::string& finalPath,
                                            const TRawFileRowCheck& rowNamesFile)
{
    bool stored = false;
    try {
        stored = rowNamesFile(ExtractFileName(finalPath));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const bool settled = stored ? FinishUnfinishedRawFile(path, finalPath)
                                : DiscardUnfinishedRawFile(path, finalPath);
    return settled ? std::optional<bool>(stored) : std::nullopt;
}

// For final name F, owner text O and database mark D the result is F~O~D plus the extension, or
// F~O plus the extension when D is empty.
std::string UnfinishedRawFileName(std::string_view finalName, const TProcessMark& owner,
                                  std::string_view database)
{
    std::string name = std::string(finalName) + "~" + owner.Text();
    if (!database.empty())
        name += "~" + std::string(database);
    return name + std::string(kUnfinishedRawFileExt);
}

std::optional<TUnfinishedRawFileName> ParseUnfinishedRawFileName(std::string_view name)
{
    if (!name.ends_with(kUnfinishedRawFileExt))
        return std::nullopt;
    name.remove_suffix(kUnfinishedRawFileExt.size());
    // The final name ends at the first '~'; an empty one is rejected.
    const std::size_t at = name.find('~');
    if (at == 0 || at == std::string_view::npos)
        return std::nullopt;
    const std::string_view marks = name.substr(at + 1);
    std::string_view database;
    // All the marks are tried as an owner first. Only if that fails is the part behind the last
    // '~' split off as the database, so F~O and F~O~D both parse.
    std::optional<TProcessMark> owner = ParseProcessMark(marks);
    if (const std::size_t last = marks.rfind('~'); !owner && last != std::string_view::npos) {
        database = marks.substr(last + 1);
        owner = ParseProcessMark(marks.substr(0, last));
        if (!IsDatabaseMark(database))
            return std::nullopt;
    }
    if (!owner)
        return std::nullopt;
    return TUnfinishedRawFileName{std::string(name.substr(0, at)), *owner, std::string(database)};
}

// path_ is built from finalPath_ and owner_, so both must be declared before it in the class.
TUnfinishedRawFile::TUnfinishedRawFile(std::string finalPath, const std::string& database,
                                       std::chrono::milliseconds renewal)
    : finalPath_(std::move(finalPath)), owner_(ThisProcessMark()), path_(UnfinishedPath(database))
{
    // O_EXCL makes an existing name an error, so no other file is opened or overwritten.
    const int fd = ::open(path_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // The user knows the raw file by its name, not by the unfinished one.
        const int err = errno;
        throw EFCreateError(Format("Die Rohdatendatei %s kann nicht erstellt werden: %s",
                                   finalPath_.c_str(), NoNewFileReason(err, finalPath_)));
    }
    ::close(fd);
    renewer_ = std::jthread([this, renewal](std::stop_token stop) {
        std::unique_lock guard(lock_);
        for (;;) {
            // The predicate is constantly false, so only a stop request or the elapsed renewal
            // time ends the wait. The lock is released while waiting and held again during Renew.
            wake_.wait_for(guard, stop, renewal, [] { return false; });
            if (stop.stop_requested())
                return;
            Renew();
        }
    });
}

TUnfinishedRawFile::~TUnfinishedRawFile()
{
    StopRenewing();
    // Only an unpublished file is removed here. A published one may already be named by committed
    // rows and stays for a sweep.
    if (state_ == TState::Open)
        ::unlink(path_.c_str());
}

const std::string& TUnfinishedRawFile::Path() const
{
    // A published file without a hard link is still reachable only under its unfinished name.
    return state_ == TState::Finished || (state_ == TState::Published && linked_) ? finalPath_
                                                                                  : path_;
}

// May be called repeatedly, since a joined thread is no longer joinable. The caller must not hold
// lock_: the thread needs it to leave its wait, and the join would never return.
void TUnfinishedRawFile::StopRenewing()
{
    if (!renewer_.joinable())
        return;
    renewer_.request_stop();
    renewer_.join();
}

// Null times set the file's times to now; a failure is ignored and the next round tries again.
void TUnfinishedRawFile::Renew()
{
    ::utimensat(AT_FDCWD, path_.c_str(), nullptr, 0);
}

std::string TUnfinishedRawFile::UnfinishedPath(const std::string& database) const
{
    if (!database.empty())
        CheckDatabaseMark(database);
    return ExtractFilePath(finalPath_) +
           UnfinishedRawFileName(ExtractFileName(finalPath_), owner_, database);
}

void TUnfinishedRawFile::Publish(const std::string& database)
{
    // Later calls do nothing, so the database mark is fixed by the first successful one.
    if (state_ != TState::Open)
        return;
    CheckDatabaseMark(database);
    const std::string marked = UnfinishedPath(database);
    if (marked != path_) {
        if (!MoveToFreeName(path_, marked))
            throw EFCreateError(
                Format("Die Rohdatendatei %s kann nicht nach %s umbenannt werden: %s",
                       path_.c_str(), marked.c_str(), std::strerror(errno)));
        // The renewing thread reads path_ under this lock.
        const std::lock_guard guard(lock_);
        path_ = marked;
    }
    if (HardLinksUnsupported()) {
        linked_ = false;
        // Imitates the failure of link, so that the check below accepts it and Finish later moves
        // the file instead.
        errno = EPERM;
    } else {
        linked_ = ::link(path_.c_str(), finalPath_.c_str()) == 0;
    }
    // Any other link error raises while the state is still Open, so the destructor still removes
    // the file.
    if (!linked_ && !NoHardLinks(errno))
        throw EFCreateError(Format("Die Rohdatendatei %s kann nicht unter %s abgelegt werden: %s",
                                   path_.c_str(), finalPath_.c_str(), std::strerror(errno)));
    state_ = TState::Published;
}

void TUnfinishedRawFile::Finish()
{
    if (state_ == TState::Finished)
        return;
    // On failure the state stays as it was and the renewing goes on, so sweeps keep treating the
    // owner as alive.
    if (!FinishUnfinishedRawFile(path_, finalPath_))
        throw EFCreateError(Format("Die Rohdatendatei %s kann nicht nach %s umbenannt werden: %s",
                                   path_.c_str(), finalPath_.c_str(), std::strerror(errno)));
    state_ = TState::Finished;
    StopRenewing();
}

void TUnfinishedRawFile::Discard() noexcept
{
    if (state_ == TState::Finished || state_ == TState::Discarded)
        return;
    StopRenewing();
    DiscardUnfinishedRawFile(path_, finalPath_);
    state_ = TState::Discarded;
}

std::optional<bool> TUnfinishedRawFile::Settle(const TRawFileRowCheck& rowNamesFile)
{
    // Only a published file can be in doubt; in the other states the rows are not asked.
    if (state_ != TState::Published)
        return std::nullopt;
    const std::optional<bool> stored = SettleUnfinishedRawFile(path_, finalPath_, rowNamesFile);
    // Without a result, state and renewing stay untouched, so Settle can be called again.
    if (stored) {
        StopRenewing();
        state_ = *stored ? TState::Finished : TState::Discarded;
    }
    return stored;
}

std::function<void(TRawFileStep)>& RawFileStepObserver()
{
    static std::function<void(TRawFileStep)> observer;
    return observer;
}

void ReportRawFileStep(TRawFileStep step)
{
    // With no observer set this does nothing; whatever an observer raises reaches the caller.
    if (const auto& observer = RawFileStepObserver())
        observer(step);
}
