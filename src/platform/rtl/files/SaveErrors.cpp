/*
 * Turns error numbers into the reasons a user reads. The two reason functions give refused
 * permission a German sentence of its own, NoNewFileReason a missing folder too, and other errors
 * fall back to the system's strerror text. The number is passed in and errno not read here, so
 * calls made in between cannot change the reason.
 */
#include "platform/rtl/files/SaveErrors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/rtl/Exception.h"
#include "platform/rtl/files/SaveTemp.h"
#include "platform/rtl/Strings.h"

namespace fs = std::filesystem;

bool FolderRefuses(int err)
{
    return err == EACCES || err == EPERM;
}

std::string NoNewFileReason(int err, const std::string& path)
{
    std::error_code ec;
    // The error code overload keeps a failing lookup from throwing, and lexically_normal works on
    // the text alone, so a folder that does not exist can still be named.
    const std::string folder = fs::absolute(FolderOf(path), ec).lexically_normal().string();
    if (FolderRefuses(err))
        return Format("Der Ordner %s erlaubt diesem Benutzer nicht, Dateien anzulegen.", folder);
    if (err == ENOENT || err == ENOTDIR)
        return Format("Der Ordner %s ist nicht vorhanden.", folder);
    return std::strerror(err);
}

std::string RemovedWhileWrittenText(const std::string& shown, const std::string& target)
{
    std::error_code ec;
    const std::string folder = fs::absolute(FolderOf(target), ec).lexically_normal().string();
    return Format(
        "Datei %s kann nicht geschrieben werden: Die neue Fassung wurde während des "
        "Speicherns aus dem Ordner %s entfernt, wohl von einem anderen Arbeitsplatz, der "
        "sie für den Rest eines abgebrochenen Speicherns hielt. Die Datei ist "
        "unverändert; bitte erneut speichern.",
        shown, folder);
}

std::string NotWritableReason(int err)
{
    if (err == EACCES || err == EPERM)
        return "Dieser Benutzer darf die Datei nicht ändern.";
    return std::strerror(err);
}

void ThrowWriteError(const std::string& shown, int err)
{
    throw EWriteError(
        Format("Datei %s kann nicht geschrieben werden: %s", shown.c_str(), std::strerror(err)));
}
