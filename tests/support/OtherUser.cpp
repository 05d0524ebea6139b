/*
 * Forks a child that takes a user's ids, runs the work there and sends the text back through a
 * pipe. The changed ids and XDG_DATA_HOME stay in that child, so the caller keeps its own. The
 * child leaves by _exit, which skips the exit handlers inherited from the parent.
 */
#include "support/OtherUser.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <string>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

bool CanActAsOtherUser()
{
    return ::geteuid() == 0;
}

namespace {

// The user's own data folder, made for them inside this process's.
bool GiveDataFolder(const TestUser& user)
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (!data)
        return true;
    const std::string folder = std::string(data) + "/" + std::to_string(user.uid);
    // A folder left by an earlier child of the same user is reused.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return ::chown(folder.c_str(), user.uid, user.gid) == 0 &&
           ::setenv("XDG_DATA_HOME", folder.c_str(), 1) == 0;
}

}  // namespace

bool BecomeUser(const TestUser& user)
{
    // The user id goes last: once root is given up, chown, setgroups and setresgid would be
    // refused.
    return GiveDataFolder(user) && ::setgroups(user.groups.size(), user.groups.data()) == 0 &&
           ::setresgid(user.gid, user.gid, user.gid) == 0 &&
           ::setresuid(user.uid, user.uid, user.uid) == 0;
}

std::string AsOtherUser(const TestUser& user, const std::function<std::string()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "beendet: keine Pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string answer = "beendet: Benutzerwechsel fehlgeschlagen";
        if (BecomeUser(user)) {
            try {
                answer = work();
            } catch (const std::exception& e) {
                answer = std::string("Ausnahme: ") + e.what();
            }
        }
        // A write may take only part of the answer.
        for (std::size_t done = 0; done < answer.size();) {
            const ssize_t n = ::write(fds[1], answer.data() + done, answer.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string answer;
    char buffer[4096];
    // Reads to the end before waitpid, since a child with an answer larger than the pipe holds
    // would block forever.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    // After a failed fork, pid is -1, which waitpid would take as any child.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return "beendet: kein Kindprozess";
    if (WIFSIGNALED(status))
        return "beendet: Signal " + std::to_string(WTERMSIG(status));
    return answer;
}
