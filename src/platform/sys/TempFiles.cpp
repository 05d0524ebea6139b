#include "platform/sys/TempFiles.h"

#include <cstdlib>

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
