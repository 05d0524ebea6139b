#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "support/db/DbTempFolder.h"

namespace testdb {

// A Firebird server of the tests' own on a free loopback port: a private
// root (links to the installed files, its own copy of the security database
// with a test user that may create databases, its port and 127.0.0.1 in its
// firebird.conf), started as "/usr/sbin/firebird", checked to listen on
// 127.0.0.1 alone, and stopped and removed at the end. It neither needs nor
// touches a system server.
class FirebirdServer {
public:
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    int Port() const { return port_; }
    const std::string& User() const { return user_; }
    const std::string& Password() const { return password_; }
    // SYSDBA's password on this server, for databases created elsewhere.
    const std::string& SysdbaPassword() const { return sysdbaPassword_; }
    // "127.0.0.1/PORT:" + path.
    std::string ConnectionString(const std::string& path) const;
    // A folder the server may create database files in.
    std::string DatabaseFolder() const { return root_.Path(); }
    bool Running() const { return pid_ > 0; }
    // Kills the server at once (clients lose their connection).
    void Kill();
    void Stop();
    // Starts the server (again, after Kill or Stop) on its port.
    void Start();

    // One server shared by a test binary, started on first use and stopped
    // at exit.
    static FirebirdServer& Shared();

private:
    void PrepareRoot();
    void CreateUser();
    void WaitUntilListening();
    // Throws (and stops the server) when it listens beyond the loopback address.
    void CheckLoopbackOnly();

    DbTempFolder root_{"orvano-fbserver"};
    int port_ = 0;
    pid_t pid_ = -1;
    std::string user_ = "ORVTEST";
    std::string password_ = "orvtest1";
    std::string sysdbaPassword_ = "orvsys1";
};

}  // namespace testdb
