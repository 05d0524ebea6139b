/*
 * Runs a database step until it succeeds, fails with something other than a lock conflict, or has
 * used up its retries.
 */
#include "db/record/statement/LockConflictRetry.h"

#include "platform/ib/IBError.h"
#include "platform/sys/System.h"

void RunWithLockConflictRetry(int sleepMs, int retries, const std::function<void()>& attempt,
                              const std::function<void()>& afterFailure)
{
    for (int failures = 0;;) {
        try {
            attempt();
            return;
        } catch (const EIBError& e) {
            if (e.SQLCode() != kSqlCodeLockConflict)
                throw;
            if (afterFailure)
                afterFailure();
            if (sleepMs > 0)
                Sleep(static_cast<unsigned>(sleepMs));
            // With retries at 2 the third failure is thrown, after its own afterFailure and wait.
            if (++failures > retries)
                throw;
        }
    }
}
