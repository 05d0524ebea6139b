#include "platform/rtl/files/SaveTemp.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/rtl/files/RandomBytes.h"

namespace fs = std::filesystem;

namespace {

// A save's file is named after the file it replaces, this marker and six
// random letters or digits.
constexpr std::string_view kMarker = ".~orvano-speichert~";
constexpr std::size_t kRandomLength = 6;
// The bit a save's file bears while it is written: on a regular file it
// means nothing to the system, and nothing sets it there but a save.
constexpr mode_t kMark = S_ISVTX;

// Whether name is that of a save's file of a file whose name starts with
// start, or, where whole, is start.
bool IsLeftoverOf(const std::string& name, const std::string& start, bool whole)
{
    const std::size_t tail = kMarker.size() + kRandomLength;
    if (name.size() < start.size() + tail || name.compare(0, start.size(), start) != 0 ||
        (whole && name.size() != start.size() + tail) ||
        name.compare(name.size() - tail, kMarker.size(), kMarker) != 0)
        return false;
    const auto random = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    return std::all_of(name.end() - std::ptrdiff_t(kRandomLength), name.end(), random);
}

// Letters and digits no other save of the folder draws alike.
std::string RandomLetters()
{
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kRandomLength] = {};
    FillRandom(bytes, sizeof bytes);
    std::string letters;
    for (const unsigned char b : bytes)
        letters += kLetters[b % kLetters.size()];
    return letters;
}

// Whether name still names the file open at fd.
bool Names(const std::string& name, int fd)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Locks the new file against the removal of leftovers. A remover that
// took it for one between its creation and the lock has removed the name;
// false then. Where the file system takes no locks, no remover can tell a
// leftover either, and the file is kept without one.
bool Hold(int fd, const std::string& name)
{
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return true;
    return Names(name, fd);
}

// Removes the file at name when it bears the mark and no save holds it.
void RemoveUnheld(const std::string& name)
{
    const TFd fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !(st.st_mode & kMark) || ::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0)
        return;
    if (Names(name, fd.Get()))
        ::unlink(name.c_str());
}

}  // namespace

TSaveTemp::TSaveTemp(const std::string& path)
{
    // Another attempt only after a remover took the new file for a
    // leftover: rare, and never for long.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = path + std::string(kMarker) + RandomLetters();
        // Made with its mark: a save killed at once leaves a leftover the
        // next one knows.
        fd_.Reset(
            ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kMark | S_IRUSR | S_IWUSR));
        if (fd_.Get() < 0 && errno == EEXIST)
            continue;
        if (fd_.Get() < 0)
            return;
        if (Hold(fd_.Get(), name)) {
            name_ = std::move(name);
            return;
        }
        fd_.Reset();
    }
    errno = EBUSY;
}

TSaveTemp::~TSaveTemp()
{
    // Removed while still held: no remover meets it half gone.
    if (fd_.Get() >= 0 && !renamed_)
        ::unlink(name_.c_str());
}

bool TSaveTemp::SetMode(mode_t mode)
{
    return ::fchmod(fd_.Get(), kMark | (mode & ~kMark & 07777)) == 0;
}

// The mark goes once the file has its name: a save killed in between
// leaves the file with a bit that means nothing on it, which the next save
// takes off.
bool TSaveTemp::RenameOver(const std::string& path, mode_t mode)
{
    renamed_ = ::rename(name_.c_str(), path.c_str()) == 0;
    if (renamed_)
        ::fchmod(fd_.Get(), mode & ~kMark & 07777);
    return renamed_;
}

bool TSaveTemp::Removed() const
{
    return !Names(name_, fd_.Get());
}

std::string FolderOf(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

namespace {

void RemoveLeftovers(const std::string& folder, const std::string& start, bool whole)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (IsLeftoverOf(it->path().filename().string(), start, whole))
            RemoveUnheld(it->path().string());
}

}  // namespace

void RemoveSaveLeftovers(const std::string& path)
{
    RemoveLeftovers(FolderOf(path), fs::path(path).filename().string(), true);
}

void RemoveSaveLeftovers(const std::string& folder, const std::string& prefix)
{
    RemoveLeftovers(folder, prefix, false);
}
