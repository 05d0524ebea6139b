/*
 * Finds the Firebird root the tool works with and explains failures that come from the settings of
 * a root. ChooseFirebirdRoot has to run before the first call into the client library, since it
 * may set FIREBIRD for the process. The folder it returns is later given to WithRootHint, which
 * adds advice to an error message that speaks of the function library.
 */
#include "schema/ToolFirebirdRoot.h"

#include <cstdlib>
#include <filesystem>

#include "platform/sys/System.h"
#include "schema/CreateQuillstoreDatabase.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNeeds =
    "FIREBIRD must name a Firebird root whose firebird.conf lets the engine load the "
    "function library ibtools (\"UdfAccess = Restrict <folder of ibtools.so>\")";
// A database on a server: its engine loads the library, the tool's own root plays no part.
constexpr const char* kServerNeeds =
    "the firebird.conf of the server's Firebird root must let its engine load it "
    "(\"UdfAccess = Restrict <folder of ibtools.so>\", the folder absolute unless it "
    "lies in that root)";

// "host:path" or "host/port:path"; a file without colon, with a drive
// letter or with a leading slash.
bool IsServerDatabase(const std::string& database)
{
    // "srv:/data/a.fdb" has its colon at 3 and lies on a server; "C:\a.fdb" has it at 1, after a
    // drive letter; "/data/a:b.fdb" starts with a slash and is a local file.
    const auto colon = database.find(':');
    return colon != std::string::npos && colon >= 2 && database[0] != '/';
}

}  // namespace

std::string ChooseFirebirdRoot(const std::vector<std::string>& candidates)
{
    // A value that is already set is taken as it is, with no look for a firebird.conf in it.
    if (const char* root = std::getenv("FIREBIRD"); root && *root)
        return root;
    const fs::path dir = ProgramDir();
    std::string looked;
    for (const std::string& candidate : candidates) {
        // With the program in /opt/tool/bin the candidate "../fb" gives /opt/tool/fb; the ".." is
        // resolved in the text alone.
        const fs::path root = (dir / candidate).lexically_normal();
        // With ec a candidate that cannot be examined counts as not found instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(root / "firebird.conf", ec)) {
            // Overwriting is on because FIREBIRD may exist here with an empty value.
            setenv("FIREBIRD", root.c_str(), 1);
            return root.string();
        }
        looked += (looked.empty() ? "" : ", ") + root.string();
    }
    throw ESchemaError(std::string("no Firebird root found (looked in ") + looked + "); " + kNeeds);
}

std::string WithRootHint(const std::string& message, const std::string& root,
                         const std::string& database)
{
    if (message.find("IB_DELRAWFILE") == std::string::npos &&
        message.find("ibtools") == std::string::npos)
        return message;
    if (IsServerDatabase(database))
        return message +
               "\nThe server could not use the function library ibtools: " + kServerNeeds + ".";
    return message +
           "\nThe engine could not use the function library ibtools under the Firebird root " +
           root + ": " + kNeeds + ".";
}
