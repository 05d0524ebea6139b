/*
 * Works out the folders for settings and runtime files from environment variables, where an empty
 * variable counts as unset. SettingsFolderPath computes a path without touching the disk,
 * SettingsFolder also creates it, and RuntimeFolder creates its folder and then checks who owns
 * it. Failures are thrown as EOSError.
 */
#include "platform/sys/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

void MakeFolder(const std::string& path, std::filesystem::perms perms)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec || !std::filesystem::is_directory(path))
        throw EOSError(
            Format("Ordner %s kann nicht angelegt werden: %s", path.c_str(), ec.message().c_str()));
    if (perms != std::filesystem::perms::unknown)
        std::filesystem::permissions(path, perms, ec);
}

}  // namespace

std::string SettingsFolderPath()
{
    std::string dir = Env("ORVANO_CONFIG_DIR");
    if (dir.empty()) {
        std::string xdg = Env("XDG_CONFIG_HOME");
        if (!xdg.empty())
            dir = xdg + "/orvano";
        else
            dir = Env("HOME") + "/.config/orvano";
    }
    // "/cfg//" becomes "/cfg", so callers can append "/" and a name; a lone "/" stays.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string SettingsFolder()
{
    std::string dir = SettingsFolderPath();
    MakeFolder(dir, std::filesystem::perms::unknown);
    return dir;
}

std::string RuntimeFolder()
{
    std::string xdg = Env("XDG_RUNTIME_DIR");
    std::string dir =
        !xdg.empty() ? xdg + "/orvano" : Format("/tmp/orvano-%u", unsigned(::getuid()));
    MakeFolder(dir, std::filesystem::perms::owner_all);
    struct stat st {};
    // MakeFolder accepts a folder that already exists, hence the owner check. lstat does not
    // follow links, so a symbolic link in the folder's place is refused too.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw EOSError("Laufzeitordner " + dir + " gehört nicht diesem Benutzer");
    return dir;
}
