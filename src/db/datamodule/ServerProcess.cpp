/*
 * Starts a program as a daemon, splits server names and polls a TCP port. StartDetachedProgram
 * forks twice, and the grandchild reports a failed start as an errno value through a close-on-exec
 * pipe, so the caller learns the outcome although the program is not its child. ServerAddressOf
 * builds on SplitServerName, and its host and port are what WaitForListener polls.
 */
#include "db/datamodule/ServerProcess.h"

#include <fcntl.h>
#include <netdb.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/rtl/Exception.h"

namespace {

[[noreturn]] void RaiseOSError(const std::string& what, int err)
{
    throw EOSError(what + ": " + std::strerror(err));
}

// Runs in the grandchild: only async-signal-safe calls until exec.
[[noreturn]] void ExecDetached(const char* path, const char* dir, int errPipe)
{
    setsid();
    // The error pipe stays open here; its close-on-exec flag closes it once execv succeeds.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != errPipe)
            close(fd);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (null > 2)
            close(null);
    }
    if (chdir(dir) == 0) {
        char* const argv[] = {const_cast<char*>(path), nullptr};
        execv(path, argv);
    }
    // Reached only when chdir or execv failed; errno is saved before write can change it.
    const int err = errno;
    (void)!write(errPipe, &err, sizeof err);
    _exit(127);
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // The slash is kept, so a program in the root folder gives "/" and not an empty name.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

bool Accepts(const addrinfo* list)
{
    // A host name can resolve to several addresses, such as IPv6 and IPv4; one that accepts is
    // enough.
    for (const addrinfo* a = list; a; a = a->ai_next) {
        const int s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        const bool ok = connect(s, a->ai_addr, a->ai_addrlen) == 0;
        close(s);
        if (ok)
            return true;
    }
    return false;
}

}  // namespace

void StartDetachedProgram(const std::string& path)
{
    // Built before the fork, because the grandchild must not allocate memory.
    const std::string dir = FolderOf(path);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        RaiseOSError("Cannot start " + path, errno);
    const pid_t child = fork();
    if (child < 0) {
        const int err = errno;
        close(fds[0]);
        close(fds[1]);
        RaiseOSError("Cannot start " + path, err);
    }
    if (child == 0) {
        // The intermediate child forks once more and ends, so the program
        // is adopted by init and never left as a zombie here.
        close(fds[0]);
        const pid_t grandchild = fork();
        if (grandchild == 0)
            ExecDetached(path.c_str(), dir.c_str(), fds[1]);
        if (grandchild < 0) {
            const int err = errno;
            (void)!write(fds[1], &err, sizeof err);
        }
        // _exit skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(0);
    }
    // Without this close the read below would never see the end of the pipe after a successful
    // start.
    close(fds[1]);
    waitpid(child, nullptr, 0);
    int err = 0;
    ssize_t n;
    // Blocks until the grandchild has either replaced itself (0 bytes, success) or sent its error
    // number.
    do
        n = read(fds[0], &err, sizeof err);
    while (n < 0 && errno == EINTR);
    close(fds[0]);
    if (n == sizeof err)
        RaiseOSError("Cannot start " + path, err);
}

bool SplitServerName(const std::string& databaseName, std::string& host, std::string& service,
                     std::string& path)
{
    const auto colon = databaseName.find(':');
    // No colon, or a drive letter ("C:\..."), or a leading slash: a local file.
    if (colon == std::string::npos || colon < 2 || databaseName[0] == '/')
        return false;
    // "srv/3051:/data/a.fdb" gives host "srv", service "3051" and path "/data/a.fdb".
    const std::string server = databaseName.substr(0, colon);
    const auto slash = server.find('/');
    if (slash == 0)
        return false;
    host = server.substr(0, slash);
    service = slash == std::string::npos ? std::string() : server.substr(slash + 1);
    path = databaseName.substr(colon + 1);
    return true;
}

bool ServerAddressOf(const std::string& databaseName, std::string& host, int& port, int defaultPort)
{
    std::string name, service, path;
    if (!SplitServerName(databaseName, name, service, path))
        return false;
    int number = defaultPort;
    // Tells "srv/:file" from "srv:file", since the service is empty in both: the first is refused,
    // the second takes the default port. Five digits at most keep stoi from overflowing.
    if (databaseName.find('/') < databaseName.find(':')) {
        if (service.empty() || service.find_first_not_of("0123456789") != std::string::npos ||
            service.size() > 5)
            return false;
        number = std::stoi(service);
    }
    host = name;
    port = number;
    return true;
}

bool WaitForListener(const std::string& host, int port, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool ok = false;
    // The deadline is checked after an attempt, so at least one is made even with a timeout of 0.
    while (!(ok = Accepts(list)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    freeaddrinfo(list);
    return ok;
}
