#include "platform/sys/SettingsFile.h"

#include <atomic>
#include <cerrno>
#include <sys/stat.h>

#include "platform/rtl/Exception.h"

#include "platform/sys/FileLock.h"
#include "platform/sys/Files.h"

namespace {
std::atomic<uint64_t> opens{0}, locks{0}, fsyncs{0}, parses{0};

std::string ReadIfExists(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT)
        return {};
    if (!S_ISREG(st.st_mode))
        throw EFOpenError("Die Einstellungsdatei " + path + " ist keine Datei");
    ++opens;
    return ReadFileBytes(path);
}
} // namespace

std::string ReadSettingsFile(const std::string& path)
{
    opens += 1;
    locks += 1;
    TFileLock lock(path, false);
    parses += 1;
    return ReadIfExists(path);
}

void UpdateSettingsFile(const std::string& path, const std::function<void(std::string&)>& change)
{
    opens += 1;
    locks += 1;
    TFileLock lock(path, true);
    parses += 1;
    const std::string before = ReadIfExists(path);
    std::string text = before;
    change(text);
    if (text != before || !FileExists(path)) {
        opens += 1;
        fsyncs += 1;
        WriteFileAtomic(path, text, 0600);  // settings may hold passwords
    }
}

TSettingsFileCounters SettingsFileCounters()
{
    return {opens.load(), locks.load(), fsyncs.load(), parses.load()};
}
