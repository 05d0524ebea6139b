#pragma once

#include <functional>
#include <utility>
#include <vector>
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

// A forked child that runs its steps one at a time, each when the parent
// asks for it; its exit status is the number of steps that returned false
// (or failed).
class StepChild {
public:
    explicit StepChild(std::vector<std::function<bool()>> steps)
    {
        int toChild[2], toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0)
            return;
        pid_ = StartChild([&] {
            ::close(toChild[1]);
            ::close(toParent[0]);
            int failed = 0;
            char c = 0;
            for (const auto& step : steps) {
                if (::read(toChild[0], &c, 1) != 1)
                    return 98;
                bool ok = false;
                try {
                    ok = step();
                } catch (...) {
                }
                failed += ok ? 0 : 1;
                if (::write(toParent[1], &c, 1) != 1)
                    return 98;
            }
            return failed;
        });
        ::close(toChild[0]);
        ::close(toParent[1]);
        toChild_ = toChild[1];
        fromChild_ = toParent[0];
    }
    ~StepChild()
    {
        ::close(toChild_);
        ::close(fromChild_);
        if (pid_ > 0)
            WaitChild(pid_);
    }
    StepChild(const StepChild&) = delete;
    StepChild& operator=(const StepChild&) = delete;

    // Runs the next step and waits for its end.
    bool Step()
    {
        char c = 's';
        return ::write(toChild_, &c, 1) == 1 && ::read(fromChild_, &c, 1) == 1;
    }
    // Waits for the child's end: 0 when every step succeeded.
    int Wait()
    {
        const pid_t pid = std::exchange(pid_, -1);
        return pid > 0 ? WaitChild(pid) : -1;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};
