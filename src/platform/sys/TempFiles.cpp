#include "platform/sys/TempFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/rtl/Exception.h"

#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/sys/Guid.h"

std::string TempDirectory()
{
    const char* dir = std::getenv("TMPDIR");
    return IncludeTrailingPathDelimiter(dir && *dir ? dir : "/tmp");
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
