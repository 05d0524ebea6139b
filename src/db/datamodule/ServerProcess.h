#pragma once
// Starting a server program detached from this process and waiting until
// it accepts connections.

#include <string>

// Starts the program without arguments in its own folder, in a new session,
// with no open handles but the standard ones; it is not a child of this
// process. EOSError when it cannot be started.
void StartDetachedProgram(const std::string& path);

// Parts of a database name "host:path" or "host/service:path" (service a
// port number or a service name); false for a local path.
bool SplitServerName(const std::string& databaseName, std::string& host, std::string& service,
                     std::string& path);

// Host and TCP port of a database name "host:path" or "host/port:path";
// false for a local path. A name without port uses defaultPort.
bool ServerAddressOf(const std::string& databaseName, std::string& host, int& port,
                     int defaultPort = 3050);

// Whether a TCP connection to host:port is accepted within timeoutMs.
bool WaitForListener(const std::string& host, int port, int timeoutMs);
