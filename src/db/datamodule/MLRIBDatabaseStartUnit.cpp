/*
 * Connects a database and, if its server is unavailable, starts the local server and tries once
 * more. DoConnect judges the first error with ServerUnavailable; StartLocalIB then gets the
 * program from GetIBServer, starts it and waits for its port. The second attempt stands outside
 * the try block, so its error goes straight to the caller.
 */
#include "db/datamodule/MLRIBDatabaseStartUnit.h"

#include "db/datamodule/ServerProcess.h"
#include "db/setup/ServicesFile.h"
#include "platform/ib/IBError.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"

namespace {

constexpr const char* kServerKey = "SOFTWARE\\Borland\\InterBase\\CurrentVersion";
constexpr int kStartWaitMs = 5000;

bool ServerUnavailable(const EIBError& e)
{
    if (e.IBErrorCode() == kErrUnavailable)
        return true;
    const auto* ib = dynamic_cast<const EIBInterBaseError*>(&e);
    return ib && ib->HasCode(kErrUnavailable);
}

}  // namespace

TIBDatabaseStart::TIBDatabaseStart(TComponent* owner)
    : TIBDatabase(owner), version_("IBDatabaseStart", VersionNumber(1, 8, 50), "15.06.2007")
{
}

void TIBDatabaseStart::DoConnect()
{
    try {
        TIBDatabase::DoConnect();
        return;
    } catch (const EIBError& e) {
        // Evaluated left to right: the server is started only with the flag set and a fitting
        // error. Otherwise the first error goes on unchanged.
        if (!bStartLocalIB || !ServerUnavailable(e) || !StartLocalIB(ConnectName()))
            throw;
    }
    if (OnStartedIB)
        OnStartedIB(this);
    TIBDatabase::DoConnect();
}

std::string TIBDatabaseStart::ConnectName() const
{
    return ResolveServiceName(DatabaseName());
}

bool GetIBServer(std::string& path)
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKeyReadOnly(kServerKey) || !reg.ValueExists("ServerDirectory"))
            return false;
        const std::string dir = reg.ReadString("ServerDirectory");
        // The setting must end in a separator: "/x/" gives "/x/fbguard", "/x" would give
        // "/xfbguard".
        path = dir + "fbguard";
        if (!FileExists(path))
            path = dir + "firebird";
        return FileExists(path);
    } catch (const ERegistryException&) {
        return false;
    }
}

bool StartLocalIB(const std::string& databaseName)
{
    std::string path;
    if (!GetIBServer(path))
        return false;
    StartDetachedProgram(path);
    std::string host = "localhost";
    int port = 3050;
    // For a local name host and port keep the defaults above, as they are written only on success.
    ServerAddressOf(databaseName, host, port);
    WaitForListener(host, port, kStartWaitMs);
    return true;
}
