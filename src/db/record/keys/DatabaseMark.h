#pragma once
// Which database a raw file's store went to (UnfinishedRawFile.h), as every
// workstation works it out alike from its connection: a mark over the
// database file as its server expands the name and that server's host
// name, however the workstation names the database.

#include <cstddef>
#include <string>
#include <string_view>

class TIBDatabase;

// 16 lower-case hex digits.
inline constexpr std::size_t kDatabaseMarkDigits = 16;

// The mark of the connected database; a lost connection is attached again
// first. Raises EIBError when the database cannot be asked. The server is
// asked once per attachment.
std::string RawFileDatabaseMark(TIBDatabase& db);
// The mark of a server's host name and database file.
std::string DatabaseMarkOf(std::string_view site, std::string_view file);
// Whether text has the form of a mark.
bool IsDatabaseMark(std::string_view text);
