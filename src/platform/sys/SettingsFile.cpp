#include "platform/sys/SettingsFile.h"

#include <cerrno>
#include <sys/stat.h>

#include "platform/rtl/Exception.h"

#include "platform/sys/FileLock.h"
#include "platform/sys/Files.h"

namespace {
std::string ReadIfExists(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT)
        return {};
    if (!S_ISREG(st.st_mode))
        throw EFOpenError("Die Einstellungsdatei " + path + " ist keine Datei");
    return ReadFileBytes(path);
}
} // namespace

std::string ReadSettingsFile(const std::string& path)
{
    TFileLock lock(path, false);
    return ReadIfExists(path);
}

void UpdateSettingsFile(const std::string& path, const std::function<void(std::string&)>& change)
{
    TFileLock lock(path, true);
    const std::string before = ReadIfExists(path);
    std::string text = before;
    change(text);
    if (text != before || !FileExists(path))
        WriteFileAtomic(path, text, 0600);  // settings may hold passwords
}
