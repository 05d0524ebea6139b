#pragma once
// Database component that starts the local database server when connecting
// finds it unavailable, then tries once more. A service name in the database
// name ("srv/kr_fb:file") is resolved through the services file first.

#include <functional>
#include <string>

#include "platform/ib/IBDatabase.h"
#include "platform/rtl/Version.h"

class TIBDatabaseStart : public TIBDatabase {
public:
    using TNotifyEvent = std::function<void(TObject* sender)>;

    explicit TIBDatabaseStart(TComponent* owner);

    // Start the local server when the server is unavailable.
    bool bStartLocalIB = false;
    // Fired after the server was started, before the second attempt.
    TNotifyEvent OnStartedIB;

    const std::string& asVersion() const { return version_.asVersion(); }
    const std::string& asVersionDate() const { return version_.asVersionDate(); }
    const std::string& asVersionName() const { return version_.asVersionName(); }
    std::string asVersionString() const { return version_.asVersionString(); }

protected:
    void DoConnect() override;
    std::string ConnectName() const override;

private:
    TVersionInfo version_;
};

// The server program to start: the settings value "ServerDirectory" followed
// directly by "fbguard", or by "firebird" when there is no guard. Returns
// whether that file exists.
bool GetIBServer(std::string& path);

// Starts the server program and waits up to 5000 ms until the server of
// databaseName (a local name: localhost) accepts connections. False when no
// server program is configured; EOSError when it cannot be started.
bool StartLocalIB(const std::string& databaseName = "");
