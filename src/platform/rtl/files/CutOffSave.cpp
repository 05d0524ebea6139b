#include "platform/rtl/files/CutOffSave.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/FileLockWait.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/files/WriteInPlace.h"

namespace {

std::string Who(const TSaveMark& mark)
{
    std::string who;
    if (!mark.user.empty())
        who += " durch den Benutzer " + mark.user;
    if (!mark.workstation.empty())
        who += " am Arbeitsplatz " + mark.workstation;
    if (mark.time)
        who += " am " + SaveTimeText(mark.time);
    return who;
}

std::string CutOffText(const TCutOffSave& save)
{
    const std::string where =
        save.mark.copy.empty()
            ? "Der Stand vor dem Speichern ist an dem Arbeitsplatz gesichert, der gespeichert "
              "hat,"
            : Format(
                  "Der Stand vor dem Speichern ist an jenem Arbeitsplatz in der Datei %s "
                  "gesichert",
                  save.mark.copy);
    return Format(
        "Das Speichern der Datei %s%s wurde unterbrochen. Die Datei ist unvollständig "
        "und wird nicht gelesen. %s und wird dort beim nächsten Laden der Datei zum "
        "Wiederherstellen angeboten.",
        save.file, Who(save.mark), where);
}

}  // namespace

ESaveCutOff::ESaveCutOff(TCutOffSave save) : EReadError(CutOffText(save)), save_(std::move(save)) {}

std::optional<TCutOffSave> CutOffSaveOf(const std::string& file, std::string_view content)
{
    RemoveStaleKeptCopies(file, content);
    std::optional<TSaveMark> mark = SaveMarkOf(content);
    if (!mark)
        return std::nullopt;
    TCutOffSave save{file, std::move(*mark), {}};
    if (!save.mark.id.empty())
        save.keptCopy = KeptCopyOf(file, save.mark.id);
    return save;
}

void RequireWholeFile(const std::string& file, std::string_view content)
{
    if (std::optional<TCutOffSave> save = CutOffSaveOf(file, content))
        throw ESaveCutOff(std::move(*save));
}

std::string SaveTimeText(std::time_t time)
{
    struct tm local {};
    char text[32] = "";
    if (localtime_r(&time, &local))
        std::strftime(text, sizeof text, "%d.%m.%Y um %H:%M", &local);
    return text;
}

bool RestoreKeptCopy(const TCutOffSave& save, int heldFd)
{
    const std::optional<std::string> copy = ContentOf(save.keptCopy);
    if (!copy)
        throw EFOpenError(Format("Die Sicherungskopie %s kann nicht gelesen werden: %s",
                                 save.keptCopy, std::strerror(errno)));
    TFd own(heldFd < 0 ? ::open(save.file.c_str(), O_RDWR | O_CLOEXEC) : -1);
    const int fd = heldFd < 0 ? own.Get() : heldFd;
    if (fd < 0)
        throw EFCreateError(
            Format("Datei %s kann nicht geschrieben werden: %s", save.file, std::strerror(errno)));
    if (heldFd < 0 && !LockFileWithin(fd, LOCK_EX) && errno == EWOULDBLOCK)
        throw EFCreateError(StillLockedText(save.file));
    // Replaced whole since it was opened: the file now there is another's.
    if (!PathNamesFile(save.file, fd))
        return false;
    std::string now;
    if (!ReadAll(fd, now))
        throw EReadError(
            Format("Datei %s kann nicht gelesen werden: %s", save.file, std::strerror(errno)));
    if (!BearsSaveMarkOf(now, save.mark.id)) {
        RemoveStaleKeptCopies(save.file, now);
        return false;
    }
    WriteInPlace(fd, *copy, {save.file, save.file, nullptr, true});
    // The write kept the copy's content anew for itself, and let it go.
    ::unlink(save.keptCopy.c_str());
    return true;
}
