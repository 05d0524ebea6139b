/*
 * Keeps a file's old bytes during an overwrite, under a name built from the file's path and a hash
 * of the bytes to be written. A TKeptCopy must be built before the file is touched, and Remove
 * called once the write is done. If a copy is still there later, DamagedByAKilledWrite compares
 * the file with it, and RestoreKeptCopy takes that result. Only the names in the folder link these
 * steps, so each derives them through Prefix and Hash.
 */
#include "platform/rtl/KeptCopy.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileDescriptor.h"
#include "platform/rtl/SaveTemp.h"
#include "platform/rtl/Strings.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a: enough to tell contents apart, never to guard against intent.
std::string Hash(std::string_view bytes)
{
    uint64_t h = 14695981039346656037ULL;
    for (const unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ULL;
    // Zero-padded to 16 digits, a width Find relies on; empty input gives cbf29ce484222325.
    return Format("%016llx", static_cast<unsigned long long>(h));
}

std::string KeptCopiesFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data && *data)
        return std::string(data) + "/orvano/Sicherungskopien";
    return std::string(home ? home : "") + "/.local/share/orvano/Sicherungskopien";
}

// The start of the names of file's copies: its name and its whole path's
// hash; the new content's hash follows.
std::string Prefix(const std::string& file)
{
    // Symbolic links are resolved so that a file reached by different paths finds the same copy;
    // where that fails, the path is only tidied as text. For /data/a.dat the prefix is "a.dat.",
    // 16 hex digits and a dot: 23 characters.
    std::error_code ec;
    fs::path whole = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec)
        whole = fs::absolute(file, ec).lexically_normal();
    return whole.filename().string() + "." + Hash(whole.string()) + ".";
}

struct TFound {
    std::string path;
    std::string newHash;  // of the content the write was to give the file
};

// The copy kept for file; what killed writes of copies left is removed.
std::optional<TFound> Find(const std::string& file)
{
    const std::string prefix = Prefix(file);
    RemoveSaveLeftovers(KeptCopiesFolder(), prefix);
    std::error_code ec;
    for (fs::directory_iterator it(KeptCopiesFolder(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // With a 23-character prefix only a 39-character name ending in 16 lowercase hex digits
        // counts; other files are passed over.
        if (name.size() == prefix.size() + 16 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos)
            return TFound{it->path().string(), name.substr(prefix.size())};
    }
    return std::nullopt;
}

std::optional<std::string> Content(const std::string& path)
{
    const TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string bytes;
    // An empty file gives an empty string, so callers can tell it from an unreadable one.
    if (fd.Get() < 0 || !ReadAll(fd.Get(), bytes))
        return std::nullopt;
    return bytes;
}

// Whether content is what the file held before the write that found is
// the copy of, or what it was to hold after it.
bool Whole(const TFound& found, std::string_view content, const std::string& copy)
{
    // A matching hash means the write finished; equal bytes mean it never changed the file or was
    // undone.
    return Hash(content) == found.newHash || content == copy;
}

}  // namespace

TKeptCopy::TKeptCopy(const std::string& file, const std::string& shown, std::string_view old,
                     std::string_view neu)
{
    const std::string folder = KeptCopiesFolder();
    std::string keep(old);
    const std::optional<TFound> earlier = Find(file);
    // If the file is already damaged, old holds the damaged bytes, so the earlier copy's content
    // is carried over instead.
    if (earlier)
        if (const std::optional<std::string> copy = Content(earlier->path))
            if (!Whole(*earlier, old, *copy))
                keep = *copy;
    path_ = folder + "/" + Prefix(file) + Hash(neu);
    try {
        std::error_code ec;
        fs::create_directories(folder, ec);
        fs::permissions(folder, fs::perms::owner_all, ec);
        WriteFileAtomic(path_, keep, 0600);
    } catch (const Exception& e) {
        throw EFCreateError(
            Format("Datei %s wird nicht überschrieben: Für den bisherigen Inhalt "
                   "kann keine Sicherungskopie angelegt werden. %s",
                   shown, e.Message()));
    }
    // Removed only after the new copy is written. The same new content gives the same name, and
    // unlinking it would then delete the copy just made.
    if (earlier && earlier->path != path_)
        ::unlink(earlier->path.c_str());
}

void TKeptCopy::Remove()
{
    ::unlink(path_.c_str());
}

std::optional<TDamagedFile> DamagedByAKilledWrite(const std::string& file)
{
    const std::optional<TFound> found = Find(file);
    if (!found)
        return std::nullopt;
    const std::optional<std::string> content = Content(file);
    const std::optional<std::string> copy = Content(found->path);
    // Without both contents nothing can be judged, so the copy stays for a later call.
    if (!content || !copy)
        return std::nullopt;
    if (Whole(*found, *content, *copy)) {
        ::unlink(found->path.c_str());
        return std::nullopt;
    }
    TDamagedFile damaged{file, found->path};
    struct stat st {};
    if (::stat(found->path.c_str(), &st) == 0)
        damaged.interrupted = st.st_mtime;
    if (::stat(file.c_str(), &st) == 0)
        damaged.changed = st.st_mtime;
    return damaged;
}

void RestoreKeptCopy(const TDamagedFile& damaged, const TReplaceOptions& options)
{
    const std::optional<std::string> copy = Content(damaged.copy);
    if (!copy)
        throw EFOpenError(Format("Die Sicherungskopie %s kann nicht gelesen werden: %s",
                                 damaged.copy, std::strerror(errno)));
    ReplaceFile(damaged.file, *copy, options);
    // Replaced whole, the copy was left alone.
    ::unlink(damaged.copy.c_str());
}
