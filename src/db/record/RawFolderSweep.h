#pragma once
// Settles in a raw-data folder the unfinished raw files (UnfinishedRawFile.h)
// whose owners are certainly gone: on this host and boot, when the owning
// process no longer runs; otherwise when the owner's sign of life (the
// file's modification time) is older than kRawFileMarkStale. Whether a row
// names a file's final name decides: then the file is finished, else it
// goes (under its final name too where that names the same file); while the
// database cannot be asked, the file stays for a later sweep. A file whose
// name records another database than the one asked (databases may share a
// folder) stays for a sweep that asks that one; a file that records none is
// settled by the database asked. A file with any other name, the final
// names the database rows refer to among them, is never touched on its own.

#include <chrono>
#include <functional>
#include <string>

#include "db/record/UnfinishedRawFile.h"

// The mark (DatabaseMark.h) of the database that rowNamesFile asks; asked
// once, and only for a file that records a database. It raises when the
// database cannot be asked: such files then stay.
using TRawFileDatabaseMark = std::function<std::string()>;

// The number of files settled; errors (a folder that cannot be read, a file
// another workstation settled first) are passed over.
int SweepRawFolder(const std::string& folder, const TRawFileDatabaseMark& database,
                   const TRawFileRowCheck& rowNamesFile,
                   std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
