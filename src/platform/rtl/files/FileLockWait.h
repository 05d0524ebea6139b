#pragma once
// Locks on a file (flock) that wait a few seconds for a holder, a save or
// a load of the file on this or another workstation, before they give up.

#include <chrono>
#include <string>

// How long a load waits for a save of the file, and a save for its loads.
inline constexpr std::chrono::milliseconds kFileLockWait{5000};

// Takes the lock (LOCK_SH or LOCK_EX) on the file open at fd, waiting up to
// wait while another holds it. False with errno EWOULDBLOCK where it is
// still held then; false with another errno where the file system keeps no
// locks.
bool LockFileWithin(int fd, int op, std::chrono::milliseconds wait = kFileLockWait);

// What a user is told of a file whose lock was still held after the wait.
std::string StillLockedText(const std::string& shown);
