/*
 * Wraps file queries, moves, copies and whole-file reads, and cuts paths into parts. Simple
 * operations report failure by their result, while the owner-only copy and the reads throw. The
 * functions that extract path parts work on text alone and rest on one search for where the name
 * starts. Reading a saved file takes a shared lock through the stream, has the bytes judged, and
 * turns to putting back earlier content only once that lock is gone.
 */
#include "platform/sys/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

namespace fs = std::filesystem;

namespace {
bool IsDelimiter(char c)
{
    return c == '/' || c == '\\';
}

// Index just past the last delimiter, 0 without one: 4 for "a/b/c.txt", and the full length for a
// path ending in a delimiter, whose name is then empty.
std::size_t NameStart(std::string_view path)
{
    std::size_t i = path.find_last_of("/\\");
    return i == std::string_view::npos ? 0 : i + 1;
}
}  // namespace

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool RegularFileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path)
{
    // The error is ignored because the check below decides: a folder that exists already, or was
    // made meanwhile by another process, counts as success.
    std::error_code ec;
    fs::create_directories(ExcludeTrailingPathDelimiter(path), ec);
    return DirectoryExists(path);
}

bool DeleteFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool MoveFileNoReplace(const std::string& from, const std::string& to)
{
    return MoveNoReplace(from, to);
}

bool CopyFile(const std::string& from, const std::string& to, bool failIfExists)
{
    std::error_code ec;
    auto opt = failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    return fs::copy_file(from, to, opt, ec) && !ec;
}

namespace {

// Copies what remains of in to out; false with errno on failure.
bool CopyBytes(int in, int out)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // 0 is the end of the file and the only success; a read broken off by a signal was tried
        // again above.
        if (got <= 0)
            return got == 0;
        if (!WriteAll(out, std::string_view(buffer, std::size_t(got))))
            return false;
    }
}

}  // namespace

void CopyFileOwnerOnly(const std::string& from, const std::string& to)
{
    const TFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0)
        throw EFOpenError(
            Format("Datei %s kann nicht geöffnet werden: %s", from.c_str(), std::strerror(errno)));
    // A new file of our own: never one that someone else placed there.
    ::unlink(to.c_str());
    TFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.Get() < 0)
        throw EFCreateError(
            Format("Datei %s kann nicht erstellt werden: %s", to.c_str(), std::strerror(errno)));
    // fchmod sets the exact mode, as the umask may have taken bits from the 0600 given to open.
    bool ok = ::fchmod(out.Get(), 0600) == 0 && CopyBytes(in.Get(), out.Get());
    int err = errno;
    // Close runs even after a failed copy, but its errno counts only if the copy went well: the
    // first error is the one told.
    if (!out.Close() && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(to.c_str());
        throw EWriteError(
            Format("Datei %s kann nicht geschrieben werden: %s", to.c_str(), std::strerror(err)));
    }
}

int64_t FileSize(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

std::string ExtractFilePath(std::string_view path)
{
    return std::string(path.substr(0, NameStart(path)));
}

std::string ExtractFileDir(std::string_view path)
{
    std::size_t start = NameStart(path);
    // The delimiter is dropped unless it is the root's: "/a/b" gives "/a", "/a" gives "/".
    if (start > 1)
        --start;
    return std::string(path.substr(0, start));
}

std::string ExtractFileName(std::string_view path)
{
    return std::string(path.substr(NameStart(path)));
}

std::string ExtractFileExt(std::string_view path)
{
    std::size_t start = NameStart(path);
    std::size_t dot = path.rfind('.');
    // A dot in a folder name does not count: in "a.b/c" the dot is at 1 and the name starts at 4.
    return dot == std::string_view::npos || dot < start ? std::string()
                                                        : std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext)
{
    std::size_t start = NameStart(path);
    std::size_t dot = path.rfind('.');
    // Only the last extension goes, and ext brings its own dot: "a.tar.gz" with ".zip" gives
    // "a.tar.zip".
    std::string_view stem =
        dot == std::string_view::npos || dot < start ? path : path.substr(0, dot);
    return std::string(stem) + std::string(ext);
}

std::string IncludeTrailingPathDelimiter(std::string_view path)
{
    if (!path.empty() && IsDelimiter(path.back()))
        return std::string(path);
    return std::string(path) + "/";
}

std::string ExcludeTrailingPathDelimiter(std::string_view path)
{
    // Stops at one character, so "/" stays the root, while "a//" becomes "a".
    while (path.size() > 1 && IsDelimiter(path.back()))
        path.remove_suffix(1);
    return std::string(path);
}

std::string ReadFileBytes(const std::string& path)
{
    TFileStream f(path, fmOpenRead | fmShareDenyNone);
    return f.ReadBytes(f.Size());
}

namespace {

std::string ReadSaved(const std::string& path, std::optional<TPendingCopies>* pending)
{
    std::string bytes;
    {
        // The judgement runs inside this block, while the stream's lock still keeps savers out, so
        // it is about the same file state the bytes came from.
        TFileStream f(path, fmOpenRead | fmShareDenyWrite);
        bytes = f.ReadBytes(f.Size());
        if (TakeReaderContent(path, bytes, {}, pending))
            return bytes;
    }
    // Its shared lock let go: the content is put back under the exclusive one.
    return PutBackForReader(path, bytes);
}

}  // namespace

std::string ReadSavedFile(const std::string& path)
{
    return ReadSaved(path, nullptr);
}

std::string ReadSavedFile(const std::string& path, std::optional<TPendingCopies>& pending)
{
    return ReadSaved(path, &pending);
}
