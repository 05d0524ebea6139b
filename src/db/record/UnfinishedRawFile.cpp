/*
 * Keeps a raw file under a provisional name until its owner gives it the final one. The
 * constructor creates the file empty and starts a thread that refreshes its times at the renewal
 * interval; Finish renames it and ends the thread, and the destructor deletes it if Finish has not
 * succeeded. The provisional name is built and taken apart here, and an observer, if set, is told
 * of the storing steps.
 */
#include "db/record/UnfinishedRawFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"

namespace {

// A move that never replaces a file; where the file system knows neither the
// flag nor hard links (some network shares), a plain rename onto a name
// that is not there.
bool MoveToFreeName(const std::string& from, const std::string& to)
{
    if (NoReplaceRenameUnsupported())
        errno = EOPNOTSUPP;
    else if (MoveFileNoReplace(from, to))
        return true;
    // These four errors lead on to the plain rename; another one, such as EEXIST, goes back with
    // errno untouched for the message in Finish.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
        return false;
    // rename would replace an existing file, so the name is looked up first; EEXIST then gives
    // Finish its error text.
    if (FileExists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

bool& NoReplaceRenameUnsupported()
{
    static bool unsupported = false;
    return unsupported;
}

std::string UnfinishedRawFileName(std::string_view finalName, const TProcessMark& owner)
{
    return std::string(finalName) + "~" + owner.Text() + std::string(kUnfinishedRawFileExt);
}

std::optional<TUnfinishedRawFileName> ParseUnfinishedRawFileName(std::string_view name)
{
    if (!name.ends_with(kUnfinishedRawFileExt))
        return std::nullopt;
    name.remove_suffix(kUnfinishedRawFileExt.size());
    // "a.raw~M.part" is "a.raw~M" by now: at is 5, the final name "a.raw", the mark's text "M".
    const std::size_t at = name.find('~');
    if (at == 0 || at == std::string_view::npos)
        return std::nullopt;
    std::optional<TProcessMark> owner = ParseProcessMark(name.substr(at + 1));
    if (!owner)
        return std::nullopt;
    return TUnfinishedRawFileName{std::string(name.substr(0, at)), *owner};
}

TUnfinishedRawFile::TUnfinishedRawFile(std::string finalPath, std::chrono::milliseconds renewal)
    : finalPath_(std::move(finalPath)),
      path_(ExtractFilePath(finalPath_) +
            UnfinishedRawFileName(ExtractFileName(finalPath_), ThisProcessMark()))
{
    const int fd = ::open(path_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EFCreateError(
            Format("Datei %s kann nicht erstellt werden: %s", path_.c_str(), std::strerror(errno)));
    ::close(fd);
    renewer_ = std::jthread([this, renewal](std::stop_token stop) {
        std::unique_lock guard(lock_);
        for (;;) {
            // The predicate stays false, so the wait ends by timeout or stop request alone; as the
            // token interrupts it, StopRenewing need not sit out the interval.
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
    if (!finished_)
        ::unlink(path_.c_str());
}

void TUnfinishedRawFile::StopRenewing()
{
    if (!renewer_.joinable())
        return;
    renewer_.request_stop();
    renewer_.join();
}

void TUnfinishedRawFile::Renew()
{
    ::utimensat(AT_FDCWD, path_.c_str(), nullptr, 0);
}

void TUnfinishedRawFile::Finish()
{
    if (finished_)
        return;
    if (!MoveToFreeName(path_, finalPath_))
        throw EFCreateError(Format("Die Rohdatendatei %s kann nicht nach %s umbenannt werden: %s",
                                   path_.c_str(), finalPath_.c_str(), std::strerror(errno)));
    // After a failed rename the flag stays false, so the thread goes on and the destructor still
    // deletes path_. A renewal between the rename and the stop finds no file and creates none.
    finished_ = true;
    StopRenewing();
}

std::function<void(TRawFileStep)>& RawFileStepObserver()
{
    static std::function<void(TRawFileStep)> observer;
    return observer;
}

void ReportRawFileStep(TRawFileStep step)
{
    if (const auto& observer = RawFileStepObserver())
        observer(step);
}
