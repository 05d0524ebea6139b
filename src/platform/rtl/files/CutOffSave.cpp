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
#include "platform/rtl/files/RestoredSaves.h"
#include "platform/rtl/files/WriteInPlace.h"
#include "platform/rtl/Strings.h"

namespace {

// Where the content before lies, as far as this workstation can tell.
std::string WhereBefore(const TCutOffSave& save)
{
    std::string text = save.keptDamaged ? " Der Stand davor, den sie enthält, ist beschädigt."
                                        : " Den Stand davor enthält sie nicht.";
    if (!save.keptCopy.empty())
        return text +
               Format(" An diesem Arbeitsplatz ist er in der Datei %s gesichert.", save.keptCopy);
    if (SavedByThisUserHere(save.mark))
        return text + " Auch an diesem Arbeitsplatz ist keine Sicherungskopie mehr vorhanden.";
    if (!save.mark.copy.empty())
        text += Format(
            " Der Benutzer %s hat ihn am Arbeitsplatz %s zusätzlich in der Datei %s gesichert; "
            "solange diese Kopie besteht, kann er dort beim Laden der Datei wiederhergestellt "
            "werden.",
            save.mark.user, save.mark.workstation, save.mark.copy);
    return text;
}

std::string CutOffText(const TCutOffSave& save)
{
    return Format(
               "Das Speichern der Datei %s%s wurde unterbrochen. Die Datei ist unvollständig "
               "und wird nicht gelesen.",
               save.file, SaveWhoText(save.mark)) +
           WhereBefore(save);
}

// The content the file keeps, taken by a user who may not write the file
// back: read, and noted so.
std::string ReadOnly(const std::string& file, std::string_view raw, const std::string& why)
{
    const TFileState state = FileStateOf(raw);
    const std::optional<std::string_view> content = WholeContentOf(raw, state);
    if (!content)
        throw ESaveCutOff(CutOffSaveOf(file, state));
    if (state.CutOff())
        NoteRestoredSave({file, state.mark, false, why});
    return std::string(*content);
}

bool CannotWrite(int err)
{
    return err == EACCES || err == EPERM || err == EROFS;
}

// Puts back the content the file open at fd (its exclusive lock held)
// keeps, where it was cut off still; its content.
std::string PutBackAt(const std::string& file, int fd)
{
    std::string raw;
    if (!ReadAll(fd, raw))
        throw EReadError(
            Format("Datei %s kann nicht gelesen werden: %s", file, std::strerror(errno)));
    const TFileState state = FileStateOf(raw);
    if (!state.CutOff())
        return std::string(*WholeContentOf(raw, state));
    if (!state.keptWhole)
        throw ESaveCutOff(CutOffSaveOf(file, state));
    std::string kept(*WholeContentOf(raw, state));
    try {
        PutBackKept(fd, raw, state, file);
    } catch (const Exception& e) {
        // The file keeps it still: the next read tries again.
        NoteRestoredSave({file, state.mark, false, e.Message()});
        return kept;
    }
    RemoveRedundantKeptCopies(file, kept);
    NoteRestoredSave({file, state.mark, true, {}});
    return kept;
}

}  // namespace

ESaveCutOff::ESaveCutOff(TCutOffSave save) : EReadError(CutOffText(save)), save_(std::move(save)) {}

std::string SaveWhoText(const TSaveMark& mark)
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

std::string SaveTimeText(std::time_t time)
{
    struct tm local {};
    char text[32] = "";
    if (localtime_r(&time, &local))
        std::strftime(text, sizeof text, "%d.%m.%Y um %H:%M", &local);
    return text;
}

TCutOffSave CutOffSaveOf(const std::string& file, const TFileState& state)
{
    TCutOffSave save{file, state.mark, {}, state.trailer.has_value() && !state.keptWhole};
    if (!save.mark.id.empty())
        save.keptCopy = KeptCopyOf(file, save.mark.id);
    return save;
}

bool TakeReaderContent(const std::string& file, std::string& raw)
{
    const TFileState state = FileStateOf(raw);
    if (state.CutOff() && !state.keptWhole)
        throw ESaveCutOff(CutOffSaveOf(file, state));
    if (state.CutOff())
        return false;
    raw.resize(state.length);
    RemoveRedundantKeptCopies(file, raw);
    return true;
}

std::string PutBackForReader(const std::string& file, std::string_view raw, int heldFd,
                             bool heldWritable)
{
    if (heldFd >= 0)
        return heldWritable ? PutBackAt(file, heldFd)
                            : ReadOnly(file, raw, "keine Schreibrechte für die Datei");
    // Replaced whole meanwhile: the file now there is read.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const TFd fd(::open(file.c_str(), O_RDWR | O_CLOEXEC));
        if (fd.Get() < 0 && CannotWrite(errno))
            return ReadOnly(file, raw, std::strerror(errno));
        if (fd.Get() < 0)
            throw EFOpenError(
                Format("Datei %s kann nicht geöffnet werden: %s", file, std::strerror(errno)));
        if (!LockFileWithin(fd.Get(), LOCK_EX) && errno == EWOULDBLOCK)
            throw EFOpenError(StillLockedText(file));
        if (PathNamesFile(file, fd.Get()))
            return PutBackAt(file, fd.Get());
    }
    throw EFOpenError(StillLockedText(file));
}

std::string NotOverCutOffText(const std::string& shown, const TSaveMark& mark)
{
    return Format(
        "Datei %s wird nicht überschrieben: Das Speichern%s wurde unterbrochen, und sie ist "
        "seitdem nicht vollständig geladen worden. Sie wird erst wieder überschrieben, wenn "
        "ihr Laden gelingt.",
        shown, SaveWhoText(mark));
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
    const TFileState state = FileStateOf(now);
    if (!state.CutOff() || state.mark.id != save.mark.id)
        return false;
    TInPlace how{save.file, save.file};
    how.locked = true;
    how.overCutOff = true;
    WriteInPlace(fd, *copy, how);
    // The write kept the copy's content anew for itself, and let it go.
    ::unlink(save.keptCopy.c_str());
    return true;
}
