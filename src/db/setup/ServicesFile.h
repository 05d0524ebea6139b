#pragma once
// The services file that the database client resolves service names with:
// the line of the database server's service "kr_fb" holds its TCP port.

#include <string>

inline constexpr const char* kFbServiceName = "kr_fb";
inline constexpr int kFbStandardPort = 3050;
inline constexpr int kKestrelPort = 30500;

// The setting "ServicesFile" under HKEY_LOCAL_MACHINE "\SOFTWARE\Kestrel\ZuzOV";
// "/etc/services" when it is missing.
std::string GetServicesFileName();

// "kr_fb", blanks up to column 21 (at least one), the port, "/tcp",
// 27 blanks, "# Kestrel".
std::string FbServicesLine(int port);

// The port of the last "kr_fb" line that names one; -1 when there is none.
// An unreadable file is reported (caption 17505) and gives -1; so does a
// file a save cut off (LoadSavedFile: its kept copy offered back where
// this workstation has it).
int GetFbPortFromServices();
// Replaces every "kr_fb" line by the line for port, or appends it; the file
// is written whole with LF line ends, through a temporary file beside it,
// keeping its permissions. A file whose "kr_fb" lines all name the port
// already is left alone. False for a port outside 1..65535 (nothing is
// touched) and when the file cannot be read (a save cut off it too) or
// written; nothing is shown.
bool SetFbPortToServices(int port);

// A database name "host/service:path" whose service is a name the services
// file holds, with the service's port in its place; any other name as it
// is. Never raises.
std::string ResolveServiceName(const std::string& databaseName);
