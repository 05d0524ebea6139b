#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <time.h>

#include "platform/rtl/files/AtomicFile.h"

// Anything but a folder is there (a fifo, a device too).
bool FileExists(const std::string& path);
// A regular file is there (symbolic links followed).
bool RegularFileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates the folder and its parents; false on failure.
bool ForceDirectories(const std::string& path);
bool DeleteFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);
// Moves a file; false when it fails or to exists already.
bool MoveFileNoReplace(const std::string& from, const std::string& to);
// Copies a file; false when it fails or to exists and failIfExists.
bool CopyFile(const std::string& from, const std::string& to, bool failIfExists);
// Copies a file to a new file that only its owner may read and write
// (0600), replacing a file of that name; EFCreateError, EFOpenError or
// EWriteError on failure, leaving no partial copy.
void CopyFileOwnerOnly(const std::string& from, const std::string& to);
int64_t FileSize(const std::string& path);  // -1 when missing

// Path parts; both '/' and '\' count as delimiters.
std::string ExtractFilePath(std::string_view path);  // with trailing delimiter
std::string ExtractFileDir(std::string_view path);   // without
std::string ExtractFileName(std::string_view path);
std::string ExtractFileExt(std::string_view path);  // with dot
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);

// Reads or writes a whole file; EFOpenError / EFCreateError on failure.
std::string ReadFileBytes(const std::string& path);
// Reads a whole data file that another process may be saving: waits a few
// seconds for a save in progress (it holds the file's lock) and reads the
// file as that save left it; EFOpenError on failure or a lock still held.
// Where a save was cut off while it wrote the file over where it is, the
// content the file kept from before that save is put back and read, and
// noted to be told (CutOffSave.h); ESaveCutOff where the file keeps none.
std::string ReadSavedFile(const std::string& path);
// The same; where the file is read whole as it is, pending takes the
// copies this workstation keeps of it that hold data it lacks, judged
// under the read's lock as PendingCopiesOf judges them (each copy read
// once); else it stays empty.
struct TPendingCopies;
std::string ReadSavedFile(const std::string& path, std::optional<TPendingCopies>& pending);
