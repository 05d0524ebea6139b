// The database component that starts the local server when it is
// unavailable, with a fake server folder whose program starts a real server.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/ServerProcess.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Exception.h"
#include "platform/sys/Registry.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"
#include "support/db/FirebirdServer.h"

namespace {

// Writes a shell script. With executable false the file exists but cannot be run, which lets a
// test tell a missing program from one that fails to start.
void WriteProgram(const std::string& path, const std::string& body, bool executable = true)
{
    // The temporary stream is destroyed at the end of this statement, so the script is complete
    // and closed before its mode is set or a test runs it.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), executable ? 0755 : 0644);
}

void SetServerDirectory(const std::string& dir)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Borland\\InterBase\\CurrentVersion", true));
    reg.WriteString("ServerDirectory", dir);
}

class ServerDirectory : public SettingsFixture {
protected:
    // The trailing slash lets file names be appended directly, and the registry value is written
    // in this form too.
    std::string Dir() const { return dir.Path() + "/"; }
    TempDir dir;
};

TEST_F(ServerDirectory, ProgramChoice)
{
    std::string path;
    EXPECT_FALSE(GetIBServer(path));  // no key

    SetServerDirectory(Dir());
    EXPECT_FALSE(GetIBServer(path));  // nothing there

    WriteProgram(Dir() + "firebird", "exit 0\n");
    ASSERT_TRUE(GetIBServer(path));
    EXPECT_EQ(path, Dir() + "firebird");

    // The firebird script from the step before is still there, so this shows that fbguard wins
    // when both exist.
    WriteProgram(Dir() + "fbguard", "exit 0\n");
    ASSERT_TRUE(GetIBServer(path));
    EXPECT_EQ(path, Dir() + "fbguard");
}

TEST_F(ServerDirectory, StartFailures)
{
    EXPECT_FALSE(StartLocalIB("127.0.0.1/1:x"));
    SetServerDirectory(Dir());
    // The program is found but lacks the execute bit. That raises an exception, whereas the
    // missing registry key above only gives false.
    WriteProgram(Dir() + "firebird", "exit 0\n", false);
    EXPECT_THROW(StartLocalIB("127.0.0.1/1:x"), EOSError);
}

TEST(ServerAddress, Names)
{
    struct Case {
        const char* name;
        bool remote;
        const char* host;
        int port;
    };
    for (const Case& c :
         {Case{"/var/db/x.fdb", false, "", 0}, Case{"x.fdb", false, "", 0},
          Case{"C:\\db\\x.fdb", false, "", 0}, Case{"srv:/db/x.fdb", true, "srv", 3050},
          Case{"127.0.0.1/3051:/db/x.fdb", true, "127.0.0.1", 3051},
          Case{"srv/abc:/db/x.fdb", false, "", 0}}) {
        std::string host;
        int port = 0;
        EXPECT_EQ(ServerAddressOf(c.name, host, port), c.remote) << c.name;
        // For a local name only the result is checked; what host and port hold then is left open.
        if (c.remote) {
            EXPECT_EQ(host, c.host) << c.name;
            EXPECT_EQ(port, c.port) << c.name;
        }
    }
}

// A server of its own, stopped after its database was made; the fake
// server program starts it again on the same port and notes its process.
class LocalServerStart : public ServerDirectory {
protected:
    // The order matters: the database is created and closed while the server runs, and only then
    // is the server stopped. The first connect of db therefore meets an existing file behind a
    // port where nobody listens.
    void SetUp() override
    {
        const std::string file = server.DatabaseFolder() + "/start.fdb";
        name = server.ConnectionString(file);
        {
            TIBDatabase maker(nullptr);
            maker.SetDatabaseName(name);
            maker.Params().Add("user_name=" + server.User());
            maker.Params().Add("password=" + server.Password());
            maker.CreateDatabase();
            maker.Close();
        }
        server.Stop();
        SetServerDirectory(Dir());
        // The shell writes its own process number and then exec replaces it with the server, which
        // keeps that number. TearDown can thus stop the server through the file "started".
        WriteProgram(Dir() + "firebird",
                     "echo $$ > " + Dir() + "started\n" + "cd " + server.DatabaseFolder() +
                         "\nFIREBIRD=" + server.DatabaseFolder() + " exec /usr/sbin/firebird\n");
        db = std::make_unique<TIBDatabaseStart>(nullptr);
        db->SetDatabaseName(name);
        db->Params().Add("user_name=" + server.User());
        db->Params().Add("password=" + server.Password());
        // The event must come between the start of the server and the connect, so the component is
        // not yet connected here.
        db->OnStartedIB = [this](TObject* sender) {
            ++startedEvents;
            EXPECT_EQ(sender, db.get());
            EXPECT_FALSE(db->Connected());
        };
    }

    void TearDown() override
    {
        // The component goes first, so its connection is closed while the server still runs.
        db.reset();
        std::ifstream in(Dir() + "started");
        int pid = 0;
        // Without a start the file is missing and pid stays 0. That value must not reach kill,
        // which would signal the test's own process group. The wait below is bounded at 100 times
        // 20 ms, about two seconds.
        if (in >> pid && pid > 0)
            kill(pid, SIGTERM);
        // Let it go before its folder is removed.
        for (int i = 0; i < 100 && pid > 0 && kill(pid, 0) == 0; ++i)
            usleep(20000);
    }

    bool Started() const { return std::filesystem::exists(Dir() + "started"); }

    testdb::FirebirdServer server;
    std::string name;
    std::unique_ptr<TIBDatabaseStart> db;
    int startedEvents = 0;
};

// bStartLocalIB is left untouched, so the error of the first attempt reaches the caller and the
// program is not run.
TEST_F(LocalServerStart, UnavailableWithoutStartRaisesFirstError)
{
    try {
        db->Open();
        FAIL() << "connected without a server";
    } catch (const EIBError& e) {
        EXPECT_EQ(e.IBErrorCode(), kErrUnavailable);
    }
    EXPECT_FALSE(Started());
    EXPECT_EQ(startedEvents, 0);
}

TEST_F(LocalServerStart, StartsServerWaitsAndConnectsOnce)
{
    db->bStartLocalIB = true;
    db->Open();
    EXPECT_TRUE(db->Connected());
    EXPECT_TRUE(Started());
    EXPECT_EQ(startedEvents, 1);
    db->Close();
    // Now running: a further connect starts nothing.
    std::filesystem::remove(Dir() + "started.again");
    // The file is put aside and removed so that a second start would show up as a new one. It is
    // moved back at the end because TearDown needs the process number.
    std::filesystem::copy_file(Dir() + "started", Dir() + "started.first");
    std::filesystem::remove(Dir() + "started");
    db->Open();
    EXPECT_EQ(startedEvents, 1);
    EXPECT_FALSE(Started());
    db->Close();
    std::filesystem::rename(Dir() + "started.first", Dir() + "started");
}

TEST_F(LocalServerStart, ServerThatNeverListensEndsWithSecondError)
{
    // This script notes its number and exits without running a server. The event still fires once,
    // since the program did start, and Open fails after that.
    WriteProgram(Dir() + "firebird", "echo $$ > " + Dir() + "started\n");
    db->bStartLocalIB = true;
    EXPECT_THROW(db->Open(), EIBError);
    EXPECT_TRUE(Started());
    EXPECT_EQ(startedEvents, 1);
    // The noted process has already ended, and its number may belong to another one by now, so
    // TearDown must not find it.
    std::filesystem::remove(Dir() + "started");
}

// The shared server is running and refuses the login. Only an unavailable server may lead to a
// start, so neither the event nor the script's file may appear, although starting is switched on.
TEST(RunningServer, WrongPasswordNeverStartsServer)
{
    ScopedSettingsFolder settings;
    TempDir dir;
    SetServerDirectory(dir.Path() + "/");
    WriteProgram(dir.Path() + "/firebird", "touch " + dir.Path() + "/started\n");
    auto& server = testdb::FirebirdServer::Shared();
    TIBDatabaseStart db(nullptr);
    db.bStartLocalIB = true;
    db.SetDatabaseName(server.ConnectionString(server.DatabaseFolder() + "/nothing.fdb"));
    db.Params().Add("user_name=" + server.User());
    db.Params().Add("password=wrong");
    int events = 0;
    db.OnStartedIB = [&](TObject*) { ++events; };
    EXPECT_THROW(db.Open(), EIBError);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/started"));
}

TEST(Version, Report)
{
    TIBDatabaseStart db(nullptr);
    EXPECT_EQ(db.asVersion(), "1.08.050");
    EXPECT_EQ(db.asVersionName(), "IBDatabaseStart");
    EXPECT_EQ(db.asVersionDate(), "15.06.2007");
}

}  // namespace
