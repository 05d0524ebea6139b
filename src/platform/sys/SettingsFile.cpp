#include "platform/sys/SettingsFile.h"

#include "platform/sys/FileLock.h"
#include "platform/sys/Files.h"

namespace {
std::string ReadIfExists(const std::string& path)
{
    return FileExists(path) ? ReadFileBytes(path) : std::string();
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
