#include "platform/rtl/files/KeptCopy.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/KeptCopyRecord.h"
#include "platform/rtl/files/SaveTemp.h"
#include "platform/rtl/Strings.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "Sicherungskopien";

// FNV-1a: enough to tell paths apart, never to guard against intent.
std::string Hash(std::string_view bytes)
{
    uint64_t h = 14695981039346656037ULL;
    for (const unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ULL;
    return Format("%016llx", static_cast<unsigned long long>(h));
}

std::string DataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (data && *data)
        return std::string(data) + "/orvano/" + kFolderName;
    return std::string(home ? home : "") + "/.local/share/orvano/" + kFolderName;
}

// The user's own folder in the temporary folder, which others may share.
std::string TemporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/var/tmp") + "/orvano-" + std::to_string(::geteuid()) +
           "/" + kFolderName;
}

// The folders a copy may be in, the first choice first.
std::vector<std::string> Folders()
{
    return {DataFolder(), TemporaryFolder()};
}

// Makes folder, and the folders it is in, for this user alone. A folder
// another user made or may enter is none to keep a copy in.
bool MakeOwnFolder(const std::string& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path own =
        folder == TemporaryFolder() ? fs::path(folder).parent_path() : fs::path(folder);
    for (const fs::path& f : {own, fs::path(folder)}) {
        ::chmod(f.c_str(), 0700);
        struct stat st {};
        if (::lstat(f.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
            (st.st_mode & 077) != 0)
            return false;
    }
    return true;
}

// The start of the names of file's copies: its name and its whole path's
// hash; the save's id follows.
std::string Prefix(const std::string& file)
{
    std::error_code ec;
    fs::path whole = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec)
        whole = fs::absolute(file, ec).lexically_normal();
    return whole.filename().string() + "." + Hash(whole.string()) + ".";
}

struct TFound {
    std::string path;
    std::string id;
};

// The copies kept of file; what killed writes of copies left is removed.
std::vector<TFound> Copies(const std::string& file)
{
    const std::string prefix = Prefix(file);
    std::vector<TFound> found;
    for (const std::string& folder : Folders()) {
        RemoveSaveLeftovers(folder, prefix);
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const std::string id = name.compare(0, prefix.size(), prefix) == 0
                                       ? name.substr(prefix.size())
                                       : std::string();
            if (IsSaveId(id))
                found.push_back({it->path().string(), id});
        }
    }
    return found;
}

// Writes keep as the copy in the first folder that takes it; its path, ""
// where none does, why telling then what each folder answered.
std::string WriteCopy(const std::string& name, std::string_view keep, std::string& why)
{
    for (const std::string& folder : Folders()) {
        if (!MakeOwnFolder(folder)) {
            why += Format(
                " Der Ordner %s kann nicht angelegt oder nur von diesem Benutzer "
                "betreten werden.",
                folder);
            continue;
        }
        try {
            WriteFileAtomic(folder + "/" + name, keep, 0600);
            return folder + "/" + name;
        } catch (const Exception& e) {
            why += " " + e.Message();
            if (why.back() != '.')
                why += '.';
        }
    }
    return {};
}

// The copy at path, kept for the save id, as it tells of itself; none
// where it cannot be read. Where its start holds the content named, that
// is its content, whole.
std::optional<TKeptCopyRecord> RecordOf(const std::string& path, const std::string& id,
                                        const std::optional<TFileStretch>& named = {})
{
    std::optional<std::string> bytes = ContentOf(path);
    if (!bytes)
        return std::nullopt;
    TKeptCopyRecord copy;
    copy.path = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        copy.written = st.st_mtim;
    // Without what it tells: an earlier version's copy, whose bytes are
    // its content.
    std::optional<TKeptCopyTold> told = KeptCopyToldIn(*bytes);
    if (told) {
        copy.mark = std::move(told->mark);
        copy.saved = told->saved;
        copy.told = true;
        copy.damaged = told->damaged;
    }
    std::size_t length = told ? told->content.size() : bytes->size();
    if ((!told || told->damaged) && named)
        if (const std::optional<std::string_view> whole = NamedContentIn(*bytes, *named)) {
            length = whole->size();
            copy.damaged = false;
        }
    bytes->resize(length);
    // Where it tells no time: when it was written.
    if (!copy.mark.time)
        copy.mark.time = copy.written.tv_sec;
    copy.mark.id = id;
    copy.mark.copy = path;
    copy.content = std::move(*bytes);
    return copy;
}

// The content a reader takes of bytes; none where it takes none.
std::optional<std::string_view> ReaderContent(std::string_view bytes)
{
    return WholeContentOf(bytes, FileStateOf(bytes));
}

// The copies this workstation keeps of file, as they tell of themselves;
// what killed writes of copies left is removed.
std::vector<TKeptCopyRecord> KeptCopiesOf(const std::string& file)
{
    std::vector<TKeptCopyRecord> copies;
    for (const TFound& found : Copies(file))
        if (std::optional<TKeptCopyRecord> copy = RecordOf(found.path, found.id))
            copies.push_back(std::move(*copy));
    return copies;
}

}  // namespace

TKeptCopy::TKeptCopy(const std::string& file, std::string_view old, const std::string& oldHash,
                     const TFileStretch& saved)
    : mark_(NewSaveMark())
{
    mark_.copy =
        WriteCopy(Prefix(file) + mark_.id, KeptCopyBytes(old, oldHash, mark_, saved), why_);
}

void TKeptCopy::Remove()
{
    if (!mark_.copy.empty())
        ::unlink(mark_.copy.c_str());
}

TCopyCheck CopyCheckOf(const TKeptCopyRecord& copy, const std::optional<TFileStretch>& named)
{
    if (copy.damaged)
        return TCopyCheck::kDamaged;
    if (copy.told)
        return TCopyCheck::kWhole;
    if (!named)
        return TCopyCheck::kUnchecked;
    return copy.content.size() == named->length &&
                   HoldsStretch(copy.content, {0, named->length, named->hash})
               ? TCopyCheck::kWhole
               : TCopyCheck::kDamaged;
}

std::string KeptCopyAsideName(const std::string& path)
{
    return path + ".beiseitegelegt";
}

void SetKeptCopyAside(const std::string& path)
{
    if (!MoveNoReplace(path, KeptCopyAsideName(path)))
        throw EWriteError(
            Format("Die Sicherungskopie %s kann nicht in die Datei %s verschoben "
                   "werden: %s. Sie bleibt, wo sie ist.",
                   path, KeptCopyAsideName(path), std::strerror(errno)));
}

void TakeKeptCopyBack(const std::string& path)
{
    if (!MoveNoReplace(KeptCopyAsideName(path), path))
        throw EWriteError(
            Format("Die Sicherungskopie %s kann nicht an ihren Platz %s zurückgelegt werden: "
                   "%s. Sie bleibt in der Datei %s erhalten.",
                   KeptCopyAsideName(path), path, std::strerror(errno), KeptCopyAsideName(path)));
}

void RemoveKeptCopy(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw EKeptCopyKept(
            Format("Die Sicherungskopie %s kann nicht gelöscht werden: %s. Sie bleibt "
                   "erhalten.",
                   path, std::strerror(errno)));
}

bool KeepsCopiesOf(const std::string& file)
{
    return !Copies(file).empty();
}

std::optional<TKeptCopyRecord> KeptCopyAt(const std::string& path,
                                          const std::optional<TFileStretch>& named)
{
    const std::string name = fs::path(path).filename().string();
    return RecordOf(path, name.substr(name.rfind('.') + 1), named);
}

std::string KeptCopyOf(const std::string& file, std::string_view id)
{
    for (const TFound& copy : Copies(file))
        if (copy.id == id)
            return copy.path;
    return {};
}

std::vector<TKeptCopyRecord> UnspentKeptCopies(const std::string& file, std::string_view stored)
{
    std::vector<TKeptCopyRecord> left;
    const std::optional<std::string_view> content = ReaderContent(stored);
    std::optional<std::string> hash;
    for (TKeptCopyRecord& copy : KeptCopiesOf(file)) {
        const std::optional<std::string_view> held = ReaderContent(copy.content);
        const auto saved = [&] {
            if (!copy.saved || copy.saved->length != content->size())
                return false;
            if (!hash)
                hash = ContentHash(*content);
            return copy.saved->hash == *hash;
        };
        if (copy.content == stored || !held || (content && (*held == *content || saved())))
            ::unlink(copy.path.c_str());
        else
            left.push_back(std::move(copy));
    }
    return left;
}

void RemoveKeptCopiesOf(const std::string& file, const std::vector<std::string>& keep)
{
    for (const TFound& copy : Copies(file))
        if (std::find(keep.begin(), keep.end(), copy.id) == keep.end())
            ::unlink(copy.path.c_str());
}
