#include "platform/sys/TempFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"

#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/sys/Guid.h"
#include "platform/sys/ProcessMark.h"

namespace {

// A folder of this user's own, mode 0700, made when missing. EFCreateError
// when it belongs to someone else or is a link. A folder that cannot be made
// (no $TMPDIR) lets the file operations fail later, as they would in a
// missing temporary folder.
void OwnFolder(const std::string& dir)
{
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return;
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw EFCreateError("Der temporäre Ordner " + dir + " gehört nicht diesem Benutzer");
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        throw EFCreateError("Der temporäre Ordner " + dir +
                            " kann nicht geschützt werden: " + std::strerror(errno));
}

// The user folders this process has swept.
struct TSweptFolders {
    std::mutex lock;
    int pid = 0;
    std::set<std::string> folders;

    // True the first time for a folder in this process (a forked child
    // sweeps again).
    bool First(const std::string& folder)
    {
        const std::lock_guard guard(lock);
        if (pid != ::getpid()) {
            pid = ::getpid();
            folders.clear();
        }
        return folders.insert(folder).second;
    }
};

}  // namespace

std::string UserTempDirectory()
{
    // Temporary files hold patient data: they live in a folder of this user's
    // own below the shared temporary folder, readable by nobody else.
    const char* base = std::getenv("TMPDIR");
    const std::string dir = IncludeTrailingPathDelimiter(base && *base ? base : "/tmp") +
                            "orvano-" + std::to_string(::getuid());
    OwnFolder(dir);
    return dir + "/";
}

std::string TempDirectory()
{
    const std::string user = UserTempDirectory();
    static TSweptFolders swept;
    if (swept.First(user))
        RemoveTempLeftovers(user);
    // A process's folder stays to its end; the next start removes it.
    const std::string own = user + ThisProcessMark().Text();
    OwnFolder(own);
    return own + "/";
}

void RemoveTempLeftovers(const std::string& userFolder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(userFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<TProcessMark> mark = ParseProcessMark(it->path().filename().string());
        std::error_code entryError;
        if (!mark || it->is_symlink(entryError) || !it->is_directory(entryError))
            continue;
        const TMarkOwner owner = MarkOwner(*mark);
        if (owner == TMarkOwner::Gone || owner == TMarkOwner::EarlierBoot)
            fs::remove_all(it->path(), entryError);
    }
}

std::string TimeStampDigits(TDateTime dt)
{
    return FormatDateTime("yyyymmddhhnnsszzz", dt);
}

std::string MakeTempFileName(std::string_view prefix, std::string_view ext,
                             std::string_view timeStamp)
{
    std::string stamp = timeStamp.empty() ? TimeStampDigits(Now()) : std::string(timeStamp);
    std::string digits;
    for (char c : stamp)
        if (c >= '0' && c <= '9' && digits.size() < 14)
            digits += c;
    std::string guid = LowerCase(GUIDToString(CreateGUID()).substr(1, 8));
    return TempDirectory() + std::string(prefix) + digits + guid + std::string(ext);
}

TPrivateTempFolder::TPrivateTempFolder(std::string_view prefix)
{
    std::string pattern = TempDirectory() + std::string(prefix) + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        throw EFCreateError("Der Ordner " + pattern +
                            " kann nicht angelegt werden: " + std::strerror(errno));
    path_ = std::string(buffer.data()) + "/";
}

TPrivateTempFolder::~TPrivateTempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
