#include "platform/sys/TempFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"

#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/sys/Guid.h"

std::string TempDirectory()
{
    // Temporary files hold patient data: they live in a folder of this user's
    // own below the shared temporary folder, readable by nobody else.
    const char* base = std::getenv("TMPDIR");
    const std::string dir = IncludeTrailingPathDelimiter(base && *base ? base : "/tmp") +
                            "orvano-" + std::to_string(::getuid());
    // A folder that cannot be made (no $TMPDIR) lets the file operations fail
    // later, as they would in a missing temporary folder.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return dir + "/";
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw EFCreateError("Der temporäre Ordner " + dir + " gehört nicht diesem Benutzer");
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        throw EFCreateError("Der temporäre Ordner " + dir + " kann nicht geschützt werden: " +
                            std::strerror(errno));
    return dir + "/";
}

std::string TimeStampDigits(TDateTime dt)
{
    return FormatDateTime("yyyymmddhhnnsszzz", dt);
}

std::string MakeTempFileName(std::string_view prefix, std::string_view ext, std::string_view timeStamp)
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
        throw EFCreateError("Der Ordner " + pattern + " kann nicht angelegt werden: " +
                            std::strerror(errno));
    path_ = std::string(buffer.data()) + "/";
}

TPrivateTempFolder::~TPrivateTempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}
