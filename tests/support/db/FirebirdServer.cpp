/*
 * Runs a private Firebird server process for tests. The constructor fills a temporary root folder
 * with links and configuration, creates the users through isql while no server runs, then spawns
 * the server and polls its port until it accepts. Both programs find that root through the
 * FIREBIRD variable, and the port chosen first reaches the server through the configuration file.
 * The state shared by Start, Stop and Kill is pid_: above zero it names a child that has not been
 * reaped yet.
 */
#include "support/db/FirebirdServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace testdb {

namespace {

namespace fs = std::filesystem;

const char* const kSystemRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const char* const kSystemSecurityDb = "/var/lib/firebird/3.0/system/security3.fdb";
// Where the installed one is missing, the security database is made from this.
const char* const kSecuritySchema = "/usr/share/firebird/3.0/security.sql";
const char* const kServer = "/usr/sbin/firebird";

int FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port in addr is still 0 here, which lets the kernel pick a free one; getsockname reads
    // it back.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0)
            close(fd);
        throw std::runtime_error("No free loopback port");
    }
    // Closed so that the server can bind the port itself.
    close(fd);
    return ntohs(addr.sin_port);
}

// The addresses a socket listens on at that TCP port, as /proc/net/tcp and
// tcp6 give them (hexadecimal, "0100007F" for 127.0.0.1).
std::vector<std::string> ListeningAddresses(int port)
{
    std::vector<std::string> addresses;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        // A table that does not exist, as without IPv6, fails the reads and adds nothing.
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            const auto colon = local.rfind(':');
            // State 0A is a listening socket. Connections on the same port, such as those Accepts
            // made, are passed over.
            if (state != "0A" || colon == std::string::npos)
                continue;
            // The port is hexadecimal too: "0100007F:0BEA" gives 0x0BEA, which is 3050.
            if (std::stoi(local.substr(colon + 1), nullptr, 16) == port)
                addresses.push_back(local.substr(0, colon));
        }
    }
    return addresses;
}

bool Accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

// The environment with FIREBIRD naming root.
std::vector<std::string> EnvironmentWithRoot(const std::string& root)
{
    std::vector<std::string> env;
    // An inherited FIREBIRD entry is left out so that the child finds one value alone. The "=" in
    // the prefix keeps longer names that merely begin with FIREBIRD.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("FIREBIRD=", 0) != 0)
            env.emplace_back(*e);
    env.push_back("FIREBIRD=" + root);
    return env;
}

// Starts a program with FIREBIRD naming root, its output going to log. The
// child is killed when the test process ends, so no server outlives a crash.
pid_t Spawn(const std::vector<std::string>& args, const std::string& root, const std::string& log)
{
    // All strings and pointer arrays are built before the fork, as the child must not allocate.
    // argv and envp point into args and env, so neither may change from here on.
    std::vector<std::string> env = EnvironmentWithRoot(root);
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Linux ties the death signal set below to the thread that forks, so a server must be started
    // from a thread that outlives it.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("Cannot start " + args[0]);
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended before prctl took effect, no signal will come; the changed parent id
        // shows it.
        if (getppid() != parent)
            _exit(127);
        const int in = open("/dev/null", O_RDONLY);
        // Appending keeps the output of earlier runs when the server is started again.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (in < 0 || out < 0)
            _exit(127);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // execve returns only on failure. The exit status 127 then reaches whoever waits for the
        // child, and _exit skips the exit handlers copied from the parent.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

FirebirdServer::FirebirdServer()
{
    // If a step throws, the destructor does not run, though root_ is still removed. That is why
    // the checks in Start stop the server themselves before they throw.
    PrepareRoot();
    CreateUser();
    Start();
}

FirebirdServer::~FirebirdServer()
{
    // The body runs before the members are destroyed, so the server has ended when root_ deletes
    // its files.
    Stop();
}

void FirebirdServer::PrepareRoot()
{
    const std::string r = root_.Path();
    for (const char* entry :
         {"firebird.msg", "intl", "plugins", "lib", "include", "plugins.conf", "fbtrace.conf"})
        if (fs::exists(fs::path(kSystemRoot) / entry))
            fs::create_symlink(fs::path(kSystemRoot) / entry, fs::path(r) / entry);
    // Picked once per object, so connection strings stay valid over a Kill and a new Start.
    port_ = FreeLoopbackPort();
    // Keep the settings of the build's root (function library access).
    const char* buildRoot = std::getenv("FIREBIRD");
    // The stream is closed when this method returns, so the settings are on disk before CreateUser
    // starts isql.
    std::ofstream conf(r + "/firebird.conf");
    if (buildRoot)
        conf << ReadFile(std::string(buildRoot) + "/firebird.conf") << "\n";
    conf << "SecurityDatabase = " << r << "/security3.fdb\n"
         << "RemoteServicePort = " << port_ << "\n"
         << "RemoteBindAddress = 127.0.0.1\n";
    std::ofstream(r + "/databases.conf") << "security.db = " << r << "/security3.fdb\n";
}

void FirebirdServer::CreateUser()
{
    // Through the embedded engine, before the server runs.
    const std::string r = root_.Path();
    const std::string securityDb = r + "/security3.fdb";
    std::ofstream script(r + "/user.sql");
    std::vector<std::string> args = {"/usr/bin/isql-fb", "-q", "-user",
                                     "SYSDBA",           "-i", r + "/user.sql"};
    // An installed security database is copied and passed to isql as its last argument. Otherwise
    // the script creates the file itself and loads the schema before it adds the users.
    if (fs::exists(kSystemSecurityDb)) {
        fs::copy_file(kSystemSecurityDb, securityDb);
        args.push_back(securityDb);
    } else {
        script << "create database '" << securityDb << "';\ninput " << kSecuritySchema
               << ";\ncommit;\n";
    }
    script << "create user " << user_ << " password '" << password_ << "' using plugin Srp;\n"
           << "grant create database to user " << user_ << ";\n"
           << "create or alter user SYSDBA password '" << sysdbaPassword_
           << "' using plugin Srp;\ncommit;\n";
    // Flushes the script before isql reads it.
    script.close();
    const pid_t pid = Spawn(args, r, r + "/isql.log");
    int status = 0;
    waitpid(pid, &status, 0);
    // A signal or a nonzero status, including the 127 of a failed exec, ends here with isql's
    // output in the message.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("Cannot create the test user: " + ReadFile(r + "/isql.log"));
}

void FirebirdServer::Start()
{
    if (pid_ > 0)
        return;
    // The port comes from the root's firebird.conf: "-p" would make the
    // server listen on every interface, whatever RemoteBindAddress says.
    pid_ = Spawn({kServer}, root_.Path(), root_.Path() + "/server.log");
    // The address check must follow the wait: before the server listens the list is empty, and the
    // check would pass without testing anything.
    WaitUntilListening();
    CheckLoopbackOnly();
}

void FirebirdServer::WaitUntilListening()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Accepts(port_)) {
        int status = 0;
        // The result is 0 while the child runs. Once it is reaped its id may be reused, so pid_ is
        // reset to keep a later Stop from signalling a foreign process.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("Firebird server ended: " +
                                     ReadFile(root_.Path() + "/server.log"));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            Stop();
            throw std::runtime_error("Firebird server does not listen on port " +
                                     std::to_string(port_));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void FirebirdServer::CheckLoopbackOnly()
{
    // An address of "00000000" (all interfaces) fails, and so does an entry from the tcp6 table,
    // whose addresses have 32 digits.
    for (const std::string& address : ListeningAddresses(port_))
        if (address != "0100007F") {
            Stop();
            throw std::runtime_error("Firebird server listens on port " + std::to_string(port_) +
                                     " beyond 127.0.0.1 (address " + address + ")");
        }
}

std::string FirebirdServer::ConnectionString(const std::string& path) const
{
    return "127.0.0.1/" + std::to_string(port_) + ":" + path;
}

void FirebirdServer::Kill()
{
    if (pid_ <= 0)
        return;
    // SIGKILL cannot be caught, so the blocking wait ends soon; it also reaps the child.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void FirebirdServer::Stop()
{
    if (pid_ <= 0)
        return;
    // The server gets three seconds to shut down in order, then Kill takes over and resets pid_
    // itself.
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            Kill();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
}

FirebirdServer& FirebirdServer::Shared()
{
    // Built on the first call; if the constructor throws, the next call tries again.
    static FirebirdServer server;
    return server;
}

}  // namespace testdb
