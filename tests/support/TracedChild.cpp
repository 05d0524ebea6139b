/*
 * Run forks a child that becomes strace running this same test binary, with the task and the
 * answer file's path passed in environment variables. Task and Answer are the child's side of that
 * exchange; Run collects the log and the answer once strace has ended. CallsIn then turns the log
 * into numbered calls, AfterMark picks one, and KillAt or FailAt makes it into options for another
 * Run. That works only as long as the second run makes its calls in the same order.
 */
#include "support/TracedChild.h"

#include "support/OtherUser.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace traced {
namespace {

constexpr const char* kTask = "ORVANO_SPUR_AUFGABE";
constexpr const char* kAnswer = "ORVANO_SPUR_ANTWORT";
constexpr const char* kCalls =
    "trace=write,pwrite64,fallocate,ftruncate,fsync,fdatasync,rename,renameat,renameat2,fchmod,"
    "fchown,fsetxattr,fremovexattr,unlink,unlinkat";

// Needs a running test: outside one, gtest has no current test and gives null.
std::string CurrentTest()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// A folder of the run's files, that the child may enter as another user.
std::string RunFolder()
{
    std::string folder = (fs::temp_directory_path() / "orvano-strace-XXXXXX").string();
    // mkdtemp gives the folder mode 0700; with 0711 other users can reach a file whose name they
    // know, but not list or add files.
    if (::mkdtemp(folder.data()))
        ::chmod(folder.c_str(), 0711);
    return folder;
}

// A file that any user may write.
std::string OpenFile(const std::string& path)
{
    // Creating the file is subject to the umask, so the mode is set by a chmod of its own.
    std::ofstream{path};
    ::chmod(path.c_str(), 0666);
    return path;
}

std::string Content(const std::string& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool Inside(const std::string& path, const std::vector<std::string>& folders)
{
    // The added slash keeps siblings out: for the folder /a/b, /a/b/c is inside and /a/bc is not.
    for (const std::string& folder : folders)
        if (path == folder || path.rfind(folder + "/", 0) == 0)
            return true;
    return false;
}

}  // namespace

std::string Task()
{
    const char* task = std::getenv(kTask);
    return task ? task : "";
}

std::string TaskOf(const std::vector<std::string>& parts)
{
    std::string task;
    for (const std::string& part : parts)
        task += (task.empty() ? "" : "\n") + part;
    return task;
}

std::vector<std::string> PartsOf(const std::string& task)
{
    std::vector<std::string> parts;
    std::istringstream in(task);
    for (std::string part; std::getline(in, part);)
        parts.push_back(part);
    return parts;
}

void Answer(const std::string& text)
{
    // Without the variable, as in the test itself, this does nothing; a second answer replaces the
    // first.
    if (const char* path = std::getenv(kAnswer))
        std::ofstream(path, std::ios::trunc) << text;
}

std::string Missing(bool asOtherUsers)
{
    if (asOtherUsers && !CanActAsOtherUser())
        return kNeedsRoot;
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        return "strace is missing (scripts/install-deps installs it)";
    return "";
}

TRun Run(const std::string& task, const std::vector<std::string>& options,
         const std::function<void()>& meanwhile)
{
    const std::string folder = RunFolder();
    const std::string log = OpenFile(folder + "/strace.log");
    const std::string answer = OpenFile(folder + "/antwort");
    // CallsIn relies on these: -f with -o starts each line with the process's number, and -y adds
    // the path to each descriptor. -s 0 leaves out the data written, but not file names.
    std::vector<std::string> args = {"strace", "-f", "-qq", "-y", "-s",
                                     "0",      "-o", log,   "-e", kCalls};
    args.insert(args.end(), options.begin(), options.end());
    // Resolved here, since in strace's process /proc/self/exe would name strace.
    args.push_back(fs::read_symlink("/proc/self/exe").string());
    args.push_back("--gtest_filter=" + CurrentTest());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int none = ::open("/dev/null", O_WRONLY);
        ::dup2(none, 1);
        ::dup2(none, 2);
        ::setenv(kTask, task.c_str(), 1);
        ::setenv(kAnswer, answer.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp("strace", argv.data());
        ::_exit(127);
    }
    if (meanwhile)
        meanwhile();
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 127 is the child's own exit code for a failed execvp.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        ADD_FAILURE() << "strace could not be started";
    TRun run;
    run.log = Content(log);
    run.answer = Content(answer);
    fs::remove_all(folder);
    // pid is strace and not the test it traces, so how that test ended is read from the log.
    run.killed = run.log.find("+++ killed by SIGKILL +++") != std::string::npos;
    return run;
}

std::vector<TCall> CallsIn(const std::string& log, const std::vector<std::string>& folders)
{
    // A line such as "12 <... fsync resumed>" does not match, so a call logged in two halves
    // counts once.
    static const std::regex call(R"(^(\d+)\s+(\w+)\()");
    static const std::regex path(R"re(<([^>]*)>|"([^"]*)")re");
    std::map<std::pair<std::string, std::string>, int> seen;  // by thread and name
    std::vector<TCall> calls;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, call))
            continue;
        // Counted before the folders are looked at, because strace's when= counts calls on other
        // files too: a write elsewhere, then one inside, gives the latter nth 2.
        const int nth = ++seen[{m[1].str(), m[2].str()}];
        for (std::sregex_iterator p(line.begin(), line.end(), path), end; p != end; ++p)
            if (Inside((*p)[1].matched ? (*p)[1].str() : (*p)[2].str(), folders)) {
                calls.push_back({m[2].str(), nth, line});
                break;
            }
    }
    return calls;
}

bool WritesAtStart(const TCall& call)
{
    // The offset is pwrite64's last argument: "4096, 0) = 4096" matches, "4096, 512) = 4096" does
    // not.
    return call.name == "pwrite64" && call.line.find(", 0) = ") != std::string::npos;
}

TCall AfterMark(const std::vector<TCall>& calls, const std::string& name, int nth)
{
    bool marked = false;
    for (const TCall& call : calls) {
        // Tested before marked is updated, so the mark itself is not counted: after it, nth 0 is
        // the next call of that name and nth 1 the one following.
        if (marked && call.name == name && nth-- == 0)
            return call;
        marked = marked || WritesAtStart(call);
    }
    return {};
}

std::vector<std::string> KillAt(const TCall& call)
{
    return {"-e", "inject=" + call.name + ":signal=KILL:when=" + std::to_string(call.nth)};
}

std::vector<std::string> FailAt(const TCall& call, const std::string& error, bool fromThereOn)
{
    // The plus sign extends the failure to later calls: an fsync with nth 3 and EIO gives
    // "inject=fsync:error=EIO:when=3+".
    return {"-e", "inject=" + call.name + ":error=" + error + ":when=" + std::to_string(call.nth) +
                      (fromThereOn ? "+" : "")};
}

}  // namespace traced
