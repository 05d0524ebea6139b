#include "platform/rtl/files/WriteInPlace.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/FileLockWait.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/files/SaveTrailer.h"
#include "platform/rtl/files/UncopiedSaves.h"
#include "platform/rtl/Strings.h"

namespace {

constexpr const char* kUnchanged = " Die Datei ist unverändert.";

// The file's start, written last in one write: the whole mark.
constexpr std::size_t kStartSize = kSaveMarkMax;

// Where a save puts what: the new content from the start; the content
// kept from room on, past the new one, the one at the start and the mark;
// the block at the next sector after it, which ends the file meanwhile.
struct TLayout {
    uint64_t room = 0;
    uint64_t trailerAt = 0;
    uint64_t end = 0;
};

TLayout LayoutFor(std::size_t newSize, std::size_t keptSize, std::size_t startSize)
{
    TLayout at;
    at.room = std::max({newSize, keptSize, startSize, kStartSize});
    at.trailerAt = SaveTrailerOffset(at.room + keptSize);
    at.end = at.trailerAt + kSaveTrailerSize;
    return at;
}

// File systems known to write a block over where it is. Any other may copy
// what is written over (copy-on-write, as on many NAS boxes, behind a
// network share too), so that each block written over needs a new one,
// once for the new content and again to write the old one back.
bool WritesOverInPlace(int fd)
{
    struct statfs s {};
    if (::fstatfs(fd, &s) != 0)
        return false;
    switch (static_cast<unsigned long>(s.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4
    case XFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC: return true;
    default: return false;
    }
}

// The room a save needs: what the file grows by while it keeps its last
// whole content; where blocks may be copied, also the new content written
// over the old one and the old one written back. One that tells nothing of
// its room (no blocks at all) is left to the reservation.
void CheckRoom(int fd, const std::string& shown, const TLayout& at, std::size_t fileSize,
               std::size_t newSize, std::size_t keptSize)
{
    struct statvfs v {};
    if (::fstatvfs(fd, &v) != 0 || v.f_blocks == 0)
        return;
    const unsigned long long free = static_cast<unsigned long long>(v.f_bavail) * v.f_frsize;
    const bool inPlace = WritesOverInPlace(fd);
    const unsigned long long grows = at.end - fileSize;
    const unsigned long long need =
        inPlace ? grows : grows + std::min(newSize, fileSize) + keptSize;
    if (free < need)
        throw EWriteError(Format(
            "Datei %s kann nicht geschrieben werden: Auf dem Datenträger sind nur %llu Bytes "
            "frei, das Speichern braucht %llu (für die neue Fassung und die bisherige, die die "
            "Datei behält, bis die neue geschrieben ist%s).%s",
            shown, free, need,
            inPlace ? ""
                    : ", auch für das Zurückschreiben der bisherigen, falls das Schreiben "
                      "scheitert",
            kUnchanged));
}

// Reserves the file's blocks up to size. Where the file system cannot,
// the C library writes a zero into each block that reads as zero.
bool MakeRoom(int fd, off_t size)
{
    int err;
    while ((err = ::posix_fallocate(fd, 0, size)) == EINTR) {}
    errno = err;
    return err == 0;
}

bool Sync(int fd)
{
    return ::fsync(fd) == 0;
}

bool Cut(int fd, std::size_t size)
{
    return ::ftruncate(fd, off_t(size)) == 0;
}

std::string ReadOld(int fd, const std::string& shown)
{
    std::string raw;
    if (!ReadAll(fd, raw))
        throw EFCreateError(
            Format("Datei %s wird nicht überschrieben: Der bisherige Inhalt kann "
                   "nicht gelesen und so nicht gesichert werden (%s).",
                   shown, std::strerror(errno)));
    return raw;
}

// Whether the file's start bears a save's mark.
bool MarkedAtStart(int fd)
{
    char start[kSaveMarkMax];
    const ssize_t n = ::pread(fd, start, sizeof start, 0);
    return n > 0 && StartsWithSaveMark(std::string_view(start, std::size_t(n)));
}

// Writes content under the mark the file's start bears: its rest, synced;
// then the block, with the further fields more, synced; then its start in
// one write, synced; then the file cut to it, synced. A user who does not
// own the file may not give it a time of their choice: the write's own
// time stands then. False with errno on failure.
bool WriteUnderMark(int fd, std::string_view content, const TSaveTrailer& trailer,
                    uint64_t trailerAt, const timespec* mtime, std::string_view more = {})
{
    const std::size_t start = std::min(kStartSize, content.size());
    return WriteAllAt(fd, content.substr(start), off_t(start)) && Sync(fd) &&
           WriteAllAt(fd, SaveTrailerBytes(trailer, more), off_t(trailerAt)) && Sync(fd) &&
           WriteAllAt(fd, content.substr(0, start), 0) && Sync(fd) && Cut(fd, content.size()) &&
           (!mtime || SetModificationTimeAtLeast(fd, *mtime) || errno == EPERM) && Sync(fd);
}

// Writes kept, the content the file keeps by trailer, back over its start
// in place of the save of mark: a start that bears no mark takes one
// first; the block then names kept as the start's content, and that save
// as put back, until the cut. False with errno on failure.
bool PutBack(int fd, std::string_view kept, TSaveTrailer trailer, const TSaveMark& mark)
{
    if (!MarkedAtStart(fd)) {
        TSaveMark marked;
        marked.id = trailer.id;
        if (!WriteAllAt(fd, SaveMarkBytes(marked), 0) || !Sync(fd))
            return false;
    }
    trailer.newAtStart = false;
    trailer.atStart = {0, kept.size(), trailer.kept.hash};
    return WriteUnderMark(fd, kept, trailer,
                          SaveTrailerOffset(trailer.kept.offset + trailer.kept.length), nullptr,
                          PutBackFields(mark, SaveTrailerRoom(trailer)));
}

// The file's last whole content, and where this workstation keeps it: of
// a file cut off that keeps none, the copy this workstation keeps for that
// save, where it checks whole (CopyCheckOf); else the file as it is.
struct TLastWhole {
    std::string content;
    std::string copy;
};

TLastWhole LastWholeContent(const std::string& file, const std::string& raw,
                            const TFileState& state)
{
    if (!state.CutOff() || state.mark.id.empty())
        return {raw, {}};
    const std::string copy = KeptCopyOf(file, state.mark.id);
    if (std::optional<TKeptCopyRecord> kept =
            copy.empty() ? std::nullopt : KeptCopyAt(copy, state.mark.kept);
        kept && CopyCheckOf(*kept, state.mark.kept) == TCopyCheck::kWhole)
        return {std::move(kept->content), copy};
    return {raw, {}};
}

// The content a reader takes of bytes, which written names whole.
TFileStretch SavedStretch(std::string_view bytes, const TFileStretch& written)
{
    const std::string_view content = WholeContentOf(bytes, FileStateOf(bytes)).value_or(bytes);
    return content.size() == bytes.size() ? written
                                          : TFileStretch{0, content.size(), ContentHash(content)};
}

// Where this workstation keeps the old content as well.
std::string CopyText(const TKeptCopy& copy)
{
    if (copy.Path().empty())
        return " An diesem Arbeitsplatz konnte keine Kopie angelegt werden." + copy.Why();
    return Format(" Eine Kopie liegt an diesem Arbeitsplatz in %s.", copy.Path());
}

}  // namespace

void PutBackKept(int fd, std::string_view raw, const TFileState& state, const std::string& shown)
{
    if (!PutBack(fd, *StoredContentOf(raw, state), *state.trailer, state.mark))
        throw EWriteError(
            Format("Datei %s kann nicht wiederhergestellt werden: %s. Sie behält den Stand "
                   "davor; das nächste Laden der Datei versucht es erneut.",
                   shown, std::strerror(errno)));
}

void WriteInPlace(int fd, std::string_view given, const TInPlace& how)
{
    // A lock the file system does not offer keeps no one out.
    if (!how.locked && !LockFileWithin(fd, LOCK_EX) && errno == EWOULDBLOCK)
        throw EFCreateError(StillLockedText(how.shown));
    std::string raw = ReadOld(fd, how.shown);
    TFileState state = FileStateOf(raw);
    if (state.CutOff() && !how.overCutOff)
        throw EFCreateError(NotOverCutOffText(how.shown, state.mark));
    if (state.CutOff() && state.keptWhole) {
        PutBackKept(fd, raw, state, how.shown);
        raw = ReadOld(fd, how.shown);
        state = FileStateOf(raw);
    }
    // What a save left after the content goes first; the replaced saves'
    // names stay with it. Over a file cut off: those a save over it names.
    TReplacedSaves replaced = ReplacedSavesOver(raw, state);
    if (const std::size_t keep = replaced.empty() ? state.length : NamingLength(replaced);
        state.kind == TFileState::kLeftOver && keep < raw.size()) {
        if (!Cut(fd, keep) || !Sync(fd))
            throw EWriteError(Format("Datei %s kann nicht geschrieben werden: %s.%s", how.shown,
                                     std::strerror(errno), kUnchanged));
        raw.resize(keep);
    }
    const TLastWhole last = LastWholeContent(how.file, raw, state);
    // This workstation's copy from before the save cut off is what this
    // save keeps, and goes with it: that save is named no more; nor is one
    // whose copy its user sets aside.
    std::erase_if(replaced, [&](const TReplacedSave& cut) {
        return (!last.copy.empty() && cut.mark.id == state.mark.id) ||
               (!how.setAside.empty() && cut.mark.id == how.setAside);
    });
    const std::optional<std::string> carried =
        how.namesReplaced ? std::nullopt : CarriedReplacedSaves(replaced, given);
    const std::string_view bytes = carried ? *carried : given;
    const std::string& old = last.content;
    const TLayout at = LayoutFor(bytes.size(), old.size(), raw.size());
    CheckRoom(fd, how.shown, at, raw.size(), bytes.size(), old.size());
    const std::string oldHash = ContentHash(old);
    const TFileStretch written{0, bytes.size(), ContentHash(bytes)};
    // Where no copy can be made, the file alone keeps the old content.
    TKeptCopy copy(how.file, old, oldHash, SavedStretch(bytes, written));
    TSaveMark mark = copy.Mark();
    mark.kept = TFileStretch{at.room, old.size(), oldHash};
    const std::string rawHash = old == raw ? oldHash : ContentHash(raw);
    TSaveTrailer trailer{mark.id, false, {0, raw.size(), rawHash}, written, *mark.kept};
    // Until the mark is written, the start is as it was: the block says so.
    std::string why;
    if (!WriteAllAt(fd, SaveTrailerBytes(trailer), off_t(at.trailerAt)) ||
        !MakeRoom(fd, off_t(at.end)) || !WriteAllAt(fd, old, off_t(at.room)) || !Sync(fd))
        why = std::strerror(errno);
    if (!why.empty()) {
        // Where the cut fails, the block still names the start as it was.
        if (Cut(fd, raw.size()))
            Sync(fd);
        copy.Remove();
        throw EWriteError(
            Format("Datei %s kann nicht geschrieben werden: %s.%s", how.shown, why, kUnchanged));
    }
    if (WriteAllAt(fd, SaveMarkBytes(mark), 0) && Sync(fd)) {
        // The earlier save's copy: the file and this save's copy keep it.
        if (!last.copy.empty() && !how.copyLeft)
            ::unlink(last.copy.c_str());
        trailer.newAtStart = true;
        if (WriteUnderMark(fd, bytes, trailer, at.trailerAt, how.mtime)) {
            copy.Remove();
            if (copy.Path().empty())
                NoteUncopiedSave({how.shown, copy.Why()});
            return;
        }
    }
    why = std::strerror(errno);
    trailer.newAtStart = false;
    if (PutBack(fd, old, trailer, mark)) {
        copy.Remove();
        throw EWriteError(
            Format("Datei %s kann nicht geschrieben werden: %s. Der bisherige "
                   "Inhalt ist wiederhergestellt.",
                   how.shown, why));
    }
    throw EWriteError(
        Format("Datei %s kann nicht geschrieben werden: %s. Der bisherige Inhalt konnte nicht "
               "wiederhergestellt werden (%s); er ist in der Datei selbst gesichert, und das "
               "nächste Laden der Datei stellt ihn wieder her, an jedem Arbeitsplatz.%s",
               how.shown, why, std::strerror(errno), CopyText(copy)));
}
