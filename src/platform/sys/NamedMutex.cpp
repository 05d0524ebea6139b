/*
 * Maps a mutex name to a lock file in the runtime folder and holds an exclusive flock on it. The
 * constructor opens the file once and keeps the descriptor until destruction; TryLock makes a
 * non-blocking attempt, Wait repeats it until a deadline, and Release unlocks without closing.
 * held_ tells whether this object has the lock.
 */
#include "platform/sys/NamedMutex.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/rtl/Strings.h"
#include "platform/sys/Paths.h"
#include "platform/sys/System.h"

namespace {
// Mutex names may hold characters a file name must not.
std::string SafeFileName(const std::string& name)
{
    std::string out;
    for (unsigned char c : name)
        out += (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c >= 0x80) ? char(c) : '_';
    // Keeps the name non-empty and the file visible: ".a" becomes "_.a.lock".
    if (out.empty() || out[0] == '.')
        out.insert(0, "_");
    return out + ".lock";
}
}  // namespace

TNamedMutex::TNamedMutex(std::string name) : name_(std::move(name))
{
    std::string path = FileName();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        throw EMutexError(
            Format("Mutex %s kann nicht angelegt werden: %s", name_.c_str(), std::strerror(errno)));
}

TNamedMutex::~TNamedMutex()
{
    Release();
    if (fd_ >= 0)
        ::close(fd_);
}

std::string TNamedMutex::FileName() const
{
    return RuntimeFolder() + "/" + SafeFileName(name_);
}

bool TNamedMutex::TryLock()
{
    // Locks are not counted: a second TryLock succeeds at once, and one Release undoes both.
    if (held_)
        return true;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return false;
        throw EMutexError(Format("Mutex %s: %s", name_.c_str(), std::strerror(errno)));
    }
    held_ = true;
    return true;
}

bool TNamedMutex::Wait(int ms)
{
    // The deadline is tested after an attempt, so ms == 0 still tries once.
    unsigned long long deadline = GetTickCount64() + (ms > 0 ? unsigned(ms) : 0);
    for (;;) {
        if (TryLock())
            return true;
        if (ms >= 0 && GetTickCount64() >= deadline)
            return false;
        Sleep(10);
    }
}

void TNamedMutex::Release()
{
    if (held_) {
        ::flock(fd_, LOCK_UN);
        held_ = false;
    }
}
