#include "platform/rtl/SaveTemp.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A save's file is named after the file it replaces, this marker and six
// random letters or digits (mkostemp's).
constexpr std::string_view kMarker = ".~tmp";
constexpr std::size_t kRandomLength = 6;

bool IsLeftoverOf(const std::string& name, const std::string& file)
{
    const std::size_t prefix = file.size() + kMarker.size();
    if (name.size() != prefix + kRandomLength || name.compare(0, file.size(), file) != 0 ||
        name.compare(file.size(), kMarker.size(), kMarker) != 0)
        return false;
    const auto random = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    return std::all_of(name.begin() + std::ptrdiff_t(prefix), name.end(), random);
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

// Removes the file at name when no save holds it.
void RemoveUnheld(const std::string& name)
{
    const TFd fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0)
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
        std::string name = path + std::string(kMarker) + std::string(kRandomLength, 'X');
        fd_.Reset(::mkostemp(name.data(), O_CLOEXEC));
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

bool TSaveTemp::RenameOver(const std::string& path)
{
    renamed_ = ::rename(name_.c_str(), path.c_str()) == 0;
    return renamed_;
}

std::string FolderOf(const std::string& path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

void RemoveSaveLeftovers(const std::string& path)
{
    const std::string name = fs::path(path).filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec))
        if (IsLeftoverOf(it->path().filename().string(), name))
            RemoveUnheld(it->path().string());
}
