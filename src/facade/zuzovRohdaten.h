#pragma once
// A Holter recording's raw-data file copied between two raw-data folders.

#include <memory>
#include <string>

class TUnfinishedRawFile;

// Both name the same directory (paths resolved; letter case counts).
bool GleicherOrdner(const std::string& a, const std::string& b);

// Copies source to target without overwriting. The copy this call makes is
// handed back in copy, unfinished (UnfinishedRawFile.h), its name recording
// the database of that mark (none when empty): it has the target's name
// only once published, and goes with the object unless published. An
// existing target with the source's size and content counts as copied, with
// no copy handed back. False when the source is missing or unreadable, the
// copy fails or a different target exists; EFCreateError (naming the
// target and why) when the target's folder takes no new file.
bool KopiereRohdatei(const std::string& source, const std::string& target,
                     std::shared_ptr<TUnfinishedRawFile>& copy, const std::string& database);
