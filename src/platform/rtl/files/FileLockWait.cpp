/*
 * Polls for a file lock until it is granted, fails for good or the deadline passes, and words the
 * message for a lock still held.
 */
#include "platform/rtl/files/FileLockWait.h"

#include <algorithm>
#include <cerrno>
#include <sys/file.h>
#include <thread>

#include "platform/rtl/Strings.h"

bool LockFileWithin(int fd, int op, std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    // Short pauses first: most saves and loads take milliseconds.
    std::chrono::milliseconds pause{1};
    for (;;) {
        // flock has no time limit of its own, hence LOCK_NB; even a wait of zero gets one try.
        if (::flock(fd, op | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return false;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            errno = EWOULDBLOCK;
            return false;
        }
        // Cut to the time left, so that a last try comes about at the deadline.
        std::this_thread::sleep_for(
            std::min(pause, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now)));
        // Pauses run 1, 2, 4, 8, 16, 32, then 50 ms.
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

std::string StillLockedText(const std::string& shown)
{
    return Format("Datei %s ist von einem anderen Prozess gesperrt. Bitte später erneut versuchen.",
                  shown);
}
