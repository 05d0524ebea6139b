#include "db/setup/ServicesFile.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "db/datamodule/ServerProcess.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/KeptCopyOffer.h"
#include "platform/ui/MessageBox.h"

namespace {

// Texts of the database configuration form and its services line.
const StringTable kDBConfigTexts{
    {17505, "Fehler"},
    {17506, "Hinweis"},
    {17508, "Datenbankfile (aus Sicht dieses Computers) nicht gefunden!"},
    {17509, "Alt-D oder Click zum Durchsuchen"},
    {17510, "Verbindung erfolgreich!"},
    {17511,
     "Das Verzeichnis für die LZEKG-Rohdaten ist kein Unterverzeichnis des Datenbankverzeichnisses "
     "(aus Sicht dieses Computers).\n Soll das Verzeichnis für die LZEKG-Rohdaten angepasst werden?"},
    {17512, "Der Firebird-Netzwerk-Port konnte nicht gesetzt werden!"},
};

constexpr int kPortColumns = 21;
constexpr int kCommentBlanks = 27;
constexpr int kMaxPort = 65535;

using TLines = std::vector<std::string>;

TLines Lines(const std::string& bytes)
{
    TLines lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// The file's lines (ReadSavedFile: a save cut off while it wrote the file
// over where it is is undone); ESaveCutOff where the file keeps nothing
// from before it.
TLines ReadLines(const std::string& path)
{
    return Lines(ReadSavedFile(path));
}

// Writes the lines with LF ends over the file (its target, when it is a
// link), keeping its permissions. Nothing changes when this user may not
// write the file.
void WriteLines(const std::string& path, const TLines& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\n";
    ReplaceFile(path, bytes);
}

// Whether a trimmed line is the line of the service.
bool IsServiceLine(const std::string& trimmed, const std::string& service)
{
    return trimmed.compare(0, service.size(), service) == 0 &&
           (trimmed.size() == service.size() ||
            static_cast<unsigned char>(trimmed[service.size()]) <= ' ');
}

// The port a trimmed line of the service names (-1 for no number), none
// without a "/".
std::optional<int> LinePort(const std::string& trimmed, const std::string& service)
{
    const std::string rest = TrimLeft(trimmed.substr(service.size()));
    const auto slash = rest.find('/');
    if (slash == std::string::npos)
        return std::nullopt;
    return StrToIntDef(Trim(rest.substr(0, slash)), -1);
}

// The port of the last line of the service that names one; -1 when none.
int PortOfService(const TLines& lines, const std::string& service)
{
    int port = -1;
    for (const std::string& line : lines) {
        const std::string trimmed = Trim(line);
        if (IsServiceLine(trimmed, service))
            port = LinePort(trimmed, service).value_or(port);
    }
    return port;
}

// Whether the service has a line and every line of it names port.
bool ServiceHasPort(const TLines& lines, const std::string& service, int port)
{
    bool found = false;
    for (const std::string& line : lines) {
        const std::string trimmed = Trim(line);
        if (!IsServiceLine(trimmed, service))
            continue;
        if (LinePort(trimmed, service) != port)
            return false;
        found = true;
    }
    return found;
}

void ShowServicesError(const std::exception& e)
{
    Application->MessageBox(e.what(), LoadStr(17505), MB_OK | MB_ICONERROR);
}

}  // namespace

std::string GetServicesFileName()
{
    return ReadZuzOVString("ServicesFile", "/etc/services");
}

std::string FbServicesLine(int port)
{
    const std::string number = std::to_string(port);
    const int name = static_cast<int>(std::strlen(kFbServiceName));
    const int blanks = std::max(1, kPortColumns - name - static_cast<int>(number.size()));
    return kFbServiceName + std::string(blanks, ' ') + number + "/tcp" +
           std::string(kCommentBlanks, ' ') + "# Kestrel";
}

int GetFbPortFromServices()
{
    try {
        const std::optional<std::string> bytes = LoadSavedFile(GetServicesFileName());
        return bytes ? PortOfService(Lines(*bytes), kFbServiceName) : -1;
    } catch (const std::exception& e) {
        ShowServicesError(e);
        return -1;
    }
}

bool SetFbPortToServices(int port)
{
    if (port <= 0 || port > kMaxPort)
        return false;
    try {
        const std::string path = GetServicesFileName();
        TLines lines = ReadLines(path);
        ShowRestoredSaves();
        if (ServiceHasPort(lines, kFbServiceName, port))
            return true;
        const std::string line = FbServicesLine(port);
        bool found = false;
        for (std::string& l : lines) {
            if (IsServiceLine(Trim(l), kFbServiceName)) {
                l = line;
                found = true;
            }
        }
        if (!found)
            lines.push_back(line);
        WriteLines(path, lines);
        ShowUncopiedSaves();
        return true;
    } catch (const std::exception&) {
        return false;  // the caller names the file
    }
}

std::string ResolveServiceName(const std::string& databaseName)
{
    std::string host, service, path;
    if (!SplitServerName(databaseName, host, service, path) || service.empty() ||
        service.find_first_not_of("0123456789") == std::string::npos)
        return databaseName;
    try {
        const int port = PortOfService(ReadLines(GetServicesFileName()), service);
        if (port > 0 && port <= kMaxPort)
            return host + "/" + std::to_string(port) + ":" + path;
    } catch (const std::exception&) {
        // the client library tries the name itself
    }
    return databaseName;
}
