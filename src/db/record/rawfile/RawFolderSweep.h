#pragma once
// Settles in a raw-data folder the unfinished raw files (UnfinishedRawFile.h)
// whose owners are certainly gone: on this host and boot, when the owning
// process no longer runs; otherwise when the owner's sign of life (the
// file's modification time) is older than kRawFileMarkStale. A file whose
// final name a row of the database asked names is finished, whatever
// database its name records (the database may since have been moved,
// renamed or reached under another host name). A file no row names goes
// (under its final name too where that names the same file) only when its
// name records the database asked; one of another database (databases may
// share a folder) or one that records none stays. While the database
// cannot be asked, every file stays for a later sweep. A file with any
// other name, the final names the database rows refer to among them, is
// never touched on its own.

#include <chrono>
#include <functional>
#include <string>

#include "db/record/rawfile/UnfinishedRawFile.h"

// The mark (DatabaseMark.h) of the database that rowNamesFile asks; asked
// once, and only for a file that records a database and that no row names.
// It raises when the database cannot be asked: such files then stay.
using TRawFileDatabaseMark = std::function<std::string()>;

// The number of files settled; errors (a folder that cannot be read, a file
// another workstation settled first) are passed over.
int SweepRawFolder(const std::string& folder, const TRawFileDatabaseMark& database,
                   const TRawFileRowCheck& rowNamesFile,
                   std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
