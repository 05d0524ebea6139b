#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs body in a forked child; the child's exit status is body's result.
// Returns the child's pid.
inline pid_t StartChild(const std::function<int()>& body)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        int rc = 99;
        try {
            rc = body();
        } catch (...) {
        }
        ::_exit(rc);
    }
    return pid;
}

// Waits for the child; its exit code, or -1 when it did not exit normally.
inline int WaitChild(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
