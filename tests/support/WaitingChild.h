#pragma once
// A forked child process that does some work, hands a line back to its
// parent and then waits until it is killed: a process that still runs, or,
// once killed, one that is gone. Work that stops halfway (in a signal
// handler, say) hands its line back early with HandOver.

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

class WaitingChild {
public:
    explicit WaitingChild(const std::function<std::string()>& work)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            Report() = fds[1];
            std::string line;
            try {
                line = work();
            } catch (...) {
            }
            HandOver(line.c_str());
            for (;;)
                ::pause();
        }
        ::close(fds[1]);
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            line_.append(buffer, std::size_t(n));
        ::close(fds[0]);
    }
    ~WaitingChild() { Kill(); }
    WaitingChild(const WaitingChild&) = delete;
    WaitingChild& operator=(const WaitingChild&) = delete;

    // In the child: hands the line back now, once; safe in a signal handler.
    static void HandOver(const char* line)
    {
        const int fd = std::exchange(Report(), -1);
        if (fd < 0)
            return;
        [[maybe_unused]] const auto written = ::write(fd, line, std::strlen(line));
        ::close(fd);
    }

    pid_t Pid() const { return pid_; }
    // What the work answered.
    const std::string& Line() const { return line_; }
    // Kills the child at once and waits for its end.
    void Kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    // The child's end of the pipe its line goes through.
    static int& Report()
    {
        static int fd = -1;
        return fd;
    }

    pid_t pid_ = -1;
    std::string line_;
};
