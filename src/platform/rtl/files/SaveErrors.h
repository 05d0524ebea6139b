#pragma once
// What a user is told when a file cannot be saved: the file as the user
// named it and why, never the name of a file written on the way.

#include <string>

// Whether a file could not be made because the folder refuses this user.
bool FolderRefuses(int err);
// Why no file can be made in the folder of path.
std::string NoNewFileReason(int err, const std::string& path);
// Why this user cannot write a file.
std::string NotWritableReason(int err);
// What happened where a save's new file beside target was removed while it
// was written: by another machine's sweep that did not see its lock.
std::string RemovedWhileWrittenText(const std::string& shown, const std::string& target);
// EWriteError: the file shown cannot be written (err).
[[noreturn]] void ThrowWriteError(const std::string& shown, int err);
