#include "platform/rtl/files/CutOffSave.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <tuple>
#include <unistd.h>
#include <utility>

#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/FileLockWait.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/KeptCopyRecord.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/RestoredSaves.h"
#include "platform/rtl/files/WriteInPlace.h"
#include "platform/rtl/Strings.h"

namespace {

constexpr std::string_view kPutBack = " zurueck=1";

// What the cut-off box adds of this workstation's copy as checked.
std::string CopyCheckText(TCopyCheck check)
{
    switch (check) {
    case TCopyCheck::kWhole: return {};
    case TCopyCheck::kDamaged: return " Diese Sicherungskopie ist beschädigt.";
    case TCopyCheck::kUnchecked:
        return " Ob diese Sicherungskopie vollständig ist, lässt sich nicht prüfen.";
    }
    return {};
}

// Where the content before lies, as far as this workstation can tell.
std::string WhereBefore(const TCutOffSave& save)
{
    std::string text = save.keptDamaged ? " Der Stand davor, den sie enthält, ist beschädigt."
                                        : " Den Stand davor enthält sie nicht.";
    if (!save.keptCopy.empty())
        return text +
               Format(" An diesem Arbeitsplatz ist er in der Datei %s gesichert.", save.keptCopy) +
               CopyCheckText(save.copyCheck);
    if (SavedByThisUserHere(save.mark))
        return text + " Auch an diesem Arbeitsplatz ist keine Sicherungskopie mehr vorhanden.";
    // Whether that copy is whole only its workstation can tell.
    if (!save.mark.copy.empty())
        text += Format(
            " Der Benutzer %s hat ihn am Arbeitsplatz %s zusätzlich in der Datei %s gesichert; "
            "solange diese Kopie besteht und unversehrt ist, kann er dort beim Laden der Datei "
            "wiederhergestellt werden.",
            save.mark.user, save.mark.workstation, save.mark.copy);
    return text;
}

// Who saved where and when: this workstation as this workstation.
std::string CutOffWhoText(const TCutOffSave& save)
{
    if (!SavedByThisUserHere(save.mark))
        return Format("Das Speichern der Datei %s%s wurde unterbrochen.", save.file,
                      SaveWhoText(save.mark));
    return Format("Das Speichern der Datei %s wurde an diesem Arbeitsplatz%s unterbrochen.",
                  save.file, save.mark.time ? " am " + SaveTimeText(save.mark.time) : "");
}

std::string CutOffText(const TCutOffSave& save)
{
    return CutOffWhoText(save) + " Die Datei ist unvollständig und wird nicht gelesen." +
           WhereBefore(save);
}

// The content the file keeps, taken by a user who may not write the file
// back (why): read, and noted so. Where what it keeps is a file cut off
// itself, that file is judged.
std::string ReadOnly(const std::string& file, std::string_view raw, const std::string& why)
{
    const TFileState state = FileStateOf(raw);
    if (const std::optional<std::string_view> kept = KeptCutOffFile(raw, state))
        return ReadOnly(file, *kept, why);
    const std::optional<std::string_view> content = WholeContentOf(raw, state);
    if (!content)
        throw ESaveCutOff(CutOffSaveOf(file, state));
    if (state.CutOff())
        NoteRestoredSave({file, state.mark, false, why});
    else if (const std::optional<TSaveMark> lost = UnfinishedPutBack(raw, state))
        NoteRestoredSave({file, *lost, false, why});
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
    if (const std::optional<TSaveMark> lost = UnfinishedPutBack(raw, state)) {
        // Its start is back: the cut ends it, and its loss is told once.
        const bool cut =
            ::ftruncate(fd, off_t(state.trailer->atStart.length)) == 0 && ::fsync(fd) == 0;
        NoteRestoredSave({file, *lost, cut, cut ? std::string() : std::strerror(errno)});
    }
    if (!state.CutOff())
        return std::string(*WholeContentOf(raw, state));
    if (!state.keptWhole)
        throw ESaveCutOff(CutOffSaveOf(file, state));
    try {
        PutBackKept(fd, raw, state, file);
    } catch (const Exception& e) {
        // The file keeps it still: the next read tries again.
        return ReadOnly(file, raw, e.Message());
    }
    UnspentKeptCopies(file, *StoredContentOf(raw, state));
    // What it kept was a file cut off itself, which it is again: no restore.
    if (KeptCutOffFile(raw, state))
        return PutBackAt(file, fd);
    NoteRestoredSave({file, state.mark, true, {}});
    return std::string(*WholeContentOf(raw, state));
}

}  // namespace

std::string PutBackFields(const TSaveMark& mark, std::size_t room)
{
    TSaveMark who = mark;
    who.kept.reset();
    return std::string(kPutBack) + SaveMarkFields(who, room - kPutBack.size());
}

std::optional<TSaveMark> UnfinishedPutBack(std::string_view raw, const TFileState& state)
{
    if (state.kind != TFileState::kLeftOver || state.trailer->newAtStart)
        return std::nullopt;
    const std::string_view more = SaveTrailerMore(raw, *state.trailer);
    if (more.substr(0, kPutBack.size()) != kPutBack)
        return std::nullopt;
    TSaveMark mark = SaveMarkFieldsOf(more);
    mark.id = state.trailer->id;
    return mark;
}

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

namespace {

std::string TimeText(std::time_t time, const char* format)
{
    struct tm local {};
    char text[32] = "";
    if (localtime_r(&time, &local))
        std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

std::string SaveTimeText(std::time_t time)
{
    return TimeText(time, "%d.%m.%Y um %H:%M");
}

std::string SaveSecondText(std::time_t time)
{
    return TimeText(time, "%d.%m.%Y um %H:%M:%S");
}

TCutOffSave CutOffSaveOf(const std::string& file, const TFileState& state)
{
    TCutOffSave save{file, state.mark, {}, state.trailer.has_value() && !state.keptWhole};
    if (!save.mark.id.empty())
        save.keptCopy = KeptCopyOf(file, save.mark.id);
    if (!save.keptCopy.empty())
        if (const std::optional<TKeptCopyRecord> copy = KeptCopyAt(save.keptCopy, save.mark.kept))
            save.copyCheck = CopyCheckOf(*copy, save.mark.kept);
    return save;
}

namespace {

// The copies left (UnspentKeptCopies) of the file whose bytes raw, judged
// state, a reader takes whole: as the loads offer them, the newest first;
// none, the file not judged, where none is left.
TPendingCopies PendingIn(std::string_view raw, const TFileState& state,
                         std::vector<TKeptCopyRecord> left)
{
    TPendingCopies pending;
    if (left.empty())
        return pending;
    pending.content = *WholeContentOf(raw, state);
    pending.seen = ContentHash(raw);
    const TReplacedSaves named = ReplacedSavesIn(raw, state);
    for (TKeptCopyRecord& copy : left) {
        const auto name = std::find_if(named.begin(), named.end(), [&](const TReplacedSave& s) {
            return s.mark.id == copy.mark.id;
        });
        pending.copies.push_back(
            {std::move(copy), name == named.end() ? std::nullopt : std::optional(*name)});
    }
    // The newest save first; of those begun in the same second, the copy
    // written last.
    const auto when = [](const TKeptCopyRecord& c) {
        return std::tuple(c.mark.time, c.written.tv_sec, c.written.tv_nsec);
    };
    std::sort(
        pending.copies.begin(), pending.copies.end(),
        [&](const TPendingCopy& a, const TPendingCopy& b) { return when(a.copy) > when(b.copy); });
    return pending;
}

}  // namespace

bool TakeReaderContent(const std::string& file, std::string& raw, const TContentTaken& taken,
                       std::optional<TPendingCopies>* pending)
{
    const TFileState state = FileStateOf(raw);
    if (state.CutOff() && !state.keptWhole) {
        // Copies of the file as it is, or of none a reader takes, go.
        UnspentKeptCopies(file, raw);
        throw ESaveCutOff(CutOffSaveOf(file, state));
    }
    if (state.CutOff() || UnfinishedPutBack(raw, state))
        return false;
    if (taken) {
        taken(std::string_view(raw).substr(0, state.length));
        // Taken whole: the file holds what each copy of a save it no
        // longer names keeps, or what was saved over it since.
        std::vector<std::string> named;
        for (const TReplacedSave& save : ReplacedSavesIn(raw, state))
            named.push_back(save.mark.id);
        RemoveKeptCopiesOf(file, named);
        if (named.empty()) {
            raw.resize(state.length);
            return true;
        }
    }
    std::vector<TKeptCopyRecord> left =
        UnspentKeptCopies(file, std::string_view(raw).substr(0, state.length));
    if (pending)
        *pending = PendingIn(raw, state, std::move(left));
    raw.resize(state.length);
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

namespace {

// The file's bytes, read under its exclusive lock through fd (taken here
// into own, or held by the caller through heldFd); false where it was
// replaced whole since it was opened: the file now there is another's.
bool LockedBytes(const std::string& file, int heldFd, TFd& own, int& fd, std::string& now)
{
    own.Reset(heldFd < 0 ? ::open(file.c_str(), O_RDWR | O_CLOEXEC) : -1);
    fd = heldFd < 0 ? own.Get() : heldFd;
    if (fd < 0)
        throw EFCreateError(
            Format("Datei %s kann nicht geschrieben werden: %s", file, std::strerror(errno)));
    if (heldFd < 0 && !LockFileWithin(fd, LOCK_EX) && errno == EWOULDBLOCK)
        throw EFCreateError(StillLockedText(file));
    if (!PathNamesFile(file, fd))
        return false;
    if (!ReadAll(fd, now))
        throw EReadError(
            Format("Datei %s kann nicht gelesen werden: %s", file, std::strerror(errno)));
    return true;
}

// The content the copy at path writes back, as it keeps it (of a copy kept
// for a save whose file's mark names what it kept, named: KeptCopyAt):
// where the file layer takes it (CopyLayerTakes) and the reader's check
// takes what a reader takes of it whole. Raises, naming the copy, where it
// does not.
std::string CopyContent(const std::string& path, const TContentCheck& check,
                        const std::optional<TFileStretch>& named = {})
{
    std::optional<TKeptCopyRecord> copy = KeptCopyAt(path, named);
    if (!copy)
        throw EFOpenError(Format("Die Sicherungskopie %s kann nicht gelesen werden: %s", path,
                                 std::strerror(errno)));
    if (!CopyLayerTakes(copy->content) ||
        (check && !check(std::string(*WholeContentOf(copy->content, FileStateOf(copy->content))))))
        throw EReadError(
            Format("Die Sicherungskopie %s ist beschädigt: Die Datei kann aus ihr nicht "
                   "vollständig gelesen werden. Sie wird nicht zurückgeschrieben; die Datei "
                   "bleibt, wie sie ist, und die Sicherungskopie bleibt erhalten.",
                   path));
    return std::move(copy->content);
}

// Lets the copy at path go as how says (removed, or set aside) once the
// file open at fd (its exclusive lock held) reads back as bytes do, as a
// reader takes them. Raises where it does not, the copy kept; and where
// the copy cannot be moved or removed (EKeptCopyKept then, saying what
// the file holds).
void RemoveOnceReadBack(const std::string& file, int fd, std::string_view bytes,
                        const std::string& path, TTakeBack how)
{
    std::string now;
    const bool read = ReadAll(fd, now);
    const std::optional<std::string_view> back = WholeContentOf(now, FileStateOf(now));
    if (!read || !back || *back != WholeContentOf(bytes, FileStateOf(bytes)))
        throw EWriteError(
            Format("Die Datei %s enthält nach dem Zurückschreiben nicht den Stand der "
                   "Sicherungskopie %s; die Sicherungskopie bleibt erhalten.",
                   file, path));
    if (how == TTakeBack::kSetAside)
        return SetKeptCopyAside(path);
    try {
        RemoveKeptCopy(path);
    } catch (const EKeptCopyKept& e) {
        throw EKeptCopyKept(
            (how == TTakeBack::kRestore
                 ? Format("Die Datei %s enthält wieder den Stand der Sicherungskopie. ", file)
                 : Format("Die Datei %s bleibt, wie sie ist. ", file)) +
            e.Message());
    }
}

}  // namespace

bool CopyLayerTakes(std::string_view content)
{
    return WholeContentOf(content, FileStateOf(content)) && !KeptCopyToldIn(content);
}

bool RestoreKeptCopy(const TCutOffSave& save, int heldFd, const TContentCheck& check)
{
    const std::string copy = CopyContent(save.keptCopy, check, save.mark.kept);
    TFd own;
    int fd = -1;
    std::string now;
    if (!LockedBytes(save.file, heldFd, own, fd, now))
        return false;
    const TFileState state = FileStateOf(now);
    if (!state.CutOff() || state.mark.id != save.mark.id)
        return false;
    // The copy's content names what the file still names, but that save.
    TReplacedSaves named = ReplacedSavesOver(now, state);
    std::erase_if(named, [&](const TReplacedSave& cut) { return cut.mark.id == save.mark.id; });
    const std::string bytes = CarriedReplacedSaves(named, copy).value_or(copy);
    TInPlace how{save.file, save.file};
    how.locked = true;
    how.overCutOff = true;
    how.namesReplaced = true;
    how.copyLeft = true;
    WriteInPlace(fd, bytes, how);
    RemoveOnceReadBack(save.file, fd, bytes, save.keptCopy, TTakeBack::kRestore);
    return true;
}

namespace {

// The file's bytes read under its shared lock, held through fd, judged;
// false where they cannot be read.
bool SharedBytes(const std::string& file, TFd& fd, std::string& raw, TFileState& state)
{
    fd.Reset(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0 || (!LockFileWithin(fd.Get(), LOCK_SH) && errno == EWOULDBLOCK) ||
        !ReadAll(fd.Get(), raw))
        return false;
    state = FileStateOf(raw);
    return true;
}

// Judged so, the file's content and fingerprint into pending; false where
// it is cut off.
bool PendingFileIn(std::string_view raw, const TFileState& state, TPendingCopies& pending)
{
    const std::optional<std::string_view> content = WholeContentOf(raw, state);
    if (state.CutOff() || !content)
        return false;
    pending.content = *content;
    pending.seen = ContentHash(raw);
    return true;
}

}  // namespace

bool PendingFileOf(const std::string& file, TPendingCopies& pending)
{
    TFd fd;
    std::string raw;
    TFileState state;
    return SharedBytes(file, fd, raw, state) && PendingFileIn(raw, state, pending);
}

TPendingCopies PendingCopiesOf(const std::string& file)
{
    // Most loads find none: the file is not read again for them.
    if (!KeepsCopiesOf(file))
        return {};
    TFd fd;
    std::string raw;
    TFileState state;
    TPendingCopies pending;
    if (!SharedBytes(file, fd, raw, state) || !PendingFileIn(raw, state, pending))
        return {};
    std::vector<TKeptCopyRecord> left = UnspentKeptCopies(file, *StoredContentOf(raw, state));
    return left.empty() ? pending : PendingIn(raw, state, std::move(left));
}

bool TakeBackKeptCopy(const std::string& file, const TPendingCopy& pending, const std::string& seen,
                      TTakeBack how, const TContentCheck& check, int heldFd)
{
    const bool restore = how == TTakeBack::kRestore;
    const std::string before = restore ? CopyContent(pending.copy.path, check) : std::string();
    TFd own;
    int fd = -1;
    std::string now;
    if (!LockedBytes(file, heldFd, own, fd, now) || ContentHash(now) != seen)
        return false;
    const TFileState state = FileStateOf(now);
    TReplacedSaves named = ReplacedSavesIn(now, state);
    const bool wasNamed = std::erase_if(named, [&](const TReplacedSave& save) {
                              return save.mark.id == pending.copy.mark.id;
                          }) != 0;
    const std::string& taken = restore ? before : now;
    const std::optional<std::string_view> content = WholeContentOf(taken, FileStateOf(taken));
    // A copy of a file cut off holds nothing to write back.
    if (!content)
        return false;
    const std::string bytes = WithReplacedSaves(*content, named);
    if (restore || wasNamed) {
        TInPlace how{file, file};
        how.locked = true;
        how.namesReplaced = true;
        WriteInPlace(fd, bytes, how);
    }
    // Only once what takes its place is whole on the disk.
    RemoveOnceReadBack(file, fd, bytes, pending.copy.path, how);
    return true;
}
