#pragma once
// Repeats a database step that meets a lock held by another transaction.

#include <functional>

// Runs attempt. A database error with SQL code -901 calls afterFailure,
// waits sleepMs and tries again, until retries further attempts have failed
// as well; then, and on any other error at once, the error is passed on.
// With 15 retries a step runs at most 16 times.
void RunWithLockConflictRetry(int sleepMs, int retries, const std::function<void()>& attempt,
                              const std::function<void()>& afterFailure = {});
