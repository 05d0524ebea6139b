// The database tool against a Firebird server on loopback: it creates the
// database as the server's account, and when the server's engine may not
// load the function library the message points at the server's
// firebird.conf, not at the tool's own root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/db/FirebirdServer.h"

extern char** environ;

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string output;
};

// The tool with the build's root and the server's account, its output
// (stdout and stderr) into a file of folder.
ToolRun RunTool(const testdb::FirebirdServer& server, const std::string& database,
                const std::string& folder)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("FIREBIRD=", 0) != 0 && entry.rfind("ISC_USER=", 0) != 0 &&
            entry.rfind("ISC_PASSWORD=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back(std::string("FIREBIRD=") + ORVANO_TEST_FIREBIRD_ROOT);
    env.push_back("ISC_USER=" + server.User());
    env.push_back("ISC_PASSWORD=" + server.Password());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string log = folder + "/tool.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string tool = ORVANO_TEST_CREATE_DB_TOOL;
    std::string name = database;
    char* argv[] = {tool.data(), name.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ToolRun run;
    if (spawned != 0)
        return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    run.output = text.str();
    return run;
}

// A server of its own whose firebird.conf has no UdfAccess: its engine
// refuses every function library. The server takes the settings of the
// root FIREBIRD names, so FIREBIRD is unset while it is made.
class ServerRefusingFunctions {
public:
    ServerRefusingFunctions()
    {
        const char* root = std::getenv("FIREBIRD");
        const std::optional<std::string> saved =
            root ? std::optional<std::string>(root) : std::nullopt;
        const auto restore = [&saved] {
            if (saved)
                setenv("FIREBIRD", saved->c_str(), 1);
        };
        unsetenv("FIREBIRD");
        try {
            server_ = std::make_unique<testdb::FirebirdServer>();
        } catch (...) {
            restore();
            throw;
        }
        restore();
    }
    testdb::FirebirdServer& operator*() { return *server_; }

private:
    std::unique_ptr<testdb::FirebirdServer> server_;
};

TEST(CreateDbToolServer, CreatesTheDatabaseAsTheServersAccount)
{
    testdb::FirebirdServer& server = testdb::FirebirdServer::Shared();
    const std::string file = server.DatabaseFolder() + "/tool-created.cdb";
    const ToolRun run = RunTool(server, server.ConnectionString(file), server.DatabaseFolder());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(CreateDbToolServer, AServerThatCannotLoadTheFunctionLibraryIsNamed)
{
    ServerRefusingFunctions refusing;
    testdb::FirebirdServer& server = *refusing;
    const std::string file = server.DatabaseFolder() + "/refused.cdb";
    const ToolRun run = RunTool(server, server.ConnectionString(file), server.DatabaseFolder());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("function IB_DELRAWFILE is not defined"), std::string::npos)
        << run.output;
    EXPECT_NE(
        run.output.find("The server could not use the function library ibtools: the firebird.conf "
                        "of the server's Firebird root must let its engine load it"),
        std::string::npos)
        << run.output;
    // The tool's own root allows the library; it is not to blame.
    EXPECT_EQ(run.output.find("under the Firebird root"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
