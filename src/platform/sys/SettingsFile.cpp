#include "platform/sys/SettingsFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/RestoredSaves.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"

namespace {

std::atomic<uint64_t> stats{0}, opens{0}, locks{0}, fsyncs{0}, parses{0};
std::atomic<bool> inMemoryOnly{false};
std::atomic<uint64_t> generation{0};

TSettingsFileVersion VersionFrom(const struct statx& st)
{
    TSettingsFileVersion v;
    v.exists = true;
    v.device = (uint64_t(st.stx_dev_major) << 32) | st.stx_dev_minor;
    v.inode = st.stx_ino;
    v.size = st.stx_size;
    v.mtimeSec = st.stx_mtime.tv_sec;
    v.mtimeNsec = st.stx_mtime.tv_nsec;
    v.ctimeSec = st.stx_ctime.tv_sec;
    v.ctimeNsec = st.stx_ctime.tv_nsec;
    return v;
}

// statx of path relative to dirFd (or of dirFd itself with AT_EMPTY_PATH);
// false when the file does not exist.
bool Stat(int dirFd, const std::string& path, int flags, const std::string& fileName,
          struct statx& st)
{
    ++stats;
    if (::statx(dirFd, path.c_str(), flags | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &st) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    throw EFOpenError(Format("Die Einstellungsdatei %s kann nicht geprüft werden: %s",
                             fileName.c_str(), std::strerror(errno)));
}

const std::string& CountLock(const std::string& path)
{
    ++opens;
    ++locks;
    return path;
}

// Later than both now and the previous version's time.
timespec NextModificationTime(const TSettingsFileVersion& previous)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (!previous.exists || now.tv_sec > previous.mtimeSec ||
        (now.tv_sec == previous.mtimeSec && now.tv_nsec > long(previous.mtimeNsec)))
        return now;
    timespec next{previous.mtimeSec, long(previous.mtimeNsec) + 1};
    if (next.tv_nsec >= 1000000000L) {
        ++next.tv_sec;
        next.tv_nsec = 0;
    }
    return next;
}

}  // namespace

TSettingsFileVersion SettingsFileVersion(const std::string& path)
{
    struct statx st {};
    return Stat(AT_FDCWD, path, 0, path, st) ? VersionFrom(st) : TSettingsFileVersion{};
}

namespace {

// The text of the settings file open at fd and the version read, given to
// take; false where a save cut off while it wrote the file over where it
// is left it keeping its last whole content (PutBackForReader takes text,
// its bytes). ESaveCutOff where it keeps none. No load offers a copy of a
// settings file back: read whole and taken so, the file holds what each of
// this workstation's copies keeps, or what was saved over it since, and
// they go.
bool ReadOpen(int fd, const std::string& path, TSettingsFileVersion& version, std::string& text,
              const TContentTaken& take)
{
    // The version of what is read: the file may have been replaced since.
    struct statx st {};
    Stat(fd, "", AT_EMPTY_PATH, path, st);
    if (!S_ISREG(st.stx_mode))
        throw EFOpenError("Die Einstellungsdatei " + path + " ist keine Datei");
    version = VersionFrom(st);
    if (!ReadAll(fd, text))
        throw EReadError(Format("Die Einstellungsdatei %s kann nicht gelesen werden: %s", path,
                                std::strerror(errno)));
    return TakeReaderContent(path, text, take);
}

// The text a read gives take, returned.
std::string Taken(const std::string& text, const TContentTaken& take)
{
    take(text);
    return text;
}

std::string ReadWhole(const std::string& path, TSettingsFileVersion& version,
                      const TContentTaken& take)
{
    version = SettingsFileVersion(path);
    if (!version.exists)
        return Taken({}, take);
    ++opens;
    std::string text;
    {
        // Shared: a write over the file where it is is waited for.
        TFileStream f(path, fmOpenRead | fmShareDenyWrite);
        if (ReadOpen(f.Handle(), path, version, text, take))
            return text;
    }
    text = PutBackForReader(path, text);
    version = SettingsFileVersion(path);
    return Taken(text, take);
}

// read, where it raises that the file keeps nothing from before a write
// cut off, once more after this workstation's copy from before that write
// was written back (noted once it reads back so), where it keeps one that
// checks whole: without a question, as a write killed before its rename
// leaves the file as it was. Another copy, damaged, cut short, or one of
// an earlier version that nothing checks, is written back only where its
// user is asked (the facade's start). A file saved since is read as it
// is. canWrite tells that this user may write the file, through heldFd
// where the caller holds its lock on it.
template <class Read>
std::string WithKeptCopy(const Read& read, bool canWrite, int heldFd)
{
    try {
        return read();
    } catch (const ESaveCutOff& e) {
        if (e.Save().keptCopy.empty() || e.Save().copyCheck != TCopyCheck::kWhole || !canWrite)
            throw;
        bool restored = false;
        try {
            restored = RestoreKeptCopy(e.Save(), heldFd);
        } catch (const EKeptCopyKept&) {
            // Written back: the copy, which cannot be removed, holds the
            // file's content now and is offered no more.
            restored = true;
        }
        if (restored)
            NoteRestoredSave({e.Save().file, e.Save().mark, true, {}});
    }
    return read();
}

}  // namespace

std::string ReadSettingsFile(const std::string& path, TSettingsFileVersion& version,
                             const TContentTaken& take)
{
    return WithKeptCopy([&] { return ReadWhole(path, version, take); }, true, -1);
}

void BeginSettingsFileAnew(const std::string& path, std::string_view text,
                           const std::string& setAside)
{
    TSettingsFileLock(path).ReplaceCutOff(text, setAside);
}

bool TakeBackSettingsCopy(const std::string& path, const TPendingCopy& pending,
                          const std::string& seen, TTakeBack how, const TContentCheck& check)
{
    return TSettingsFileLock(path).TakeBack(pending, seen, how, check);
}

TSettingsChangeCount::TSettingsChangeCount(int lockFd)
{
    struct stat st {};
    if (::fstat(lockFd, &st) != 0)
        return;
    // Only ever extended, so that no mapping reaches past the end.
    if (st.st_size < off_t(sizeof(uint64_t)) && ::ftruncate(lockFd, sizeof(uint64_t)) != 0)
        return;
    void* p = ::mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, lockFd, 0);
    if (p != MAP_FAILED)
        count_ = static_cast<uint64_t*>(p);
}

TSettingsChangeCount TSettingsChangeCount::ForFile(const std::string& path)
{
    ++opens;
    int fd = ::open(LockFileName(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return {};
    TSettingsChangeCount count(fd);
    ::close(fd);
    return count;
}

TSettingsChangeCount::~TSettingsChangeCount()
{
    if (count_)
        ::munmap(count_, sizeof(uint64_t));
}

TSettingsChangeCount::TSettingsChangeCount(TSettingsChangeCount&& other) noexcept
    : count_(std::exchange(other.count_, nullptr))
{
}

TSettingsChangeCount& TSettingsChangeCount::operator=(TSettingsChangeCount&& other) noexcept
{
    if (this != &other) {
        if (count_)
            ::munmap(count_, sizeof(uint64_t));
        count_ = std::exchange(other.count_, nullptr);
    }
    return *this;
}

uint64_t TSettingsChangeCount::Value() const
{
    return count_ ? std::atomic_ref<uint64_t>(*count_).load(std::memory_order_acquire) : 0;
}

void TSettingsChangeCount::Increment()
{
    if (count_)
        std::atomic_ref<uint64_t>(*count_).fetch_add(1, std::memory_order_acq_rel);
}

// The count is mapped through an open file of its own: a mapping keeps its
// open file, and with it any lock taken on that, alive.
TSettingsFileLock::TSettingsFileLock(const std::string& path)
    : path_(path), lock_(CountLock(path), true), count_(TSettingsChangeCount::ForFile(path))
{
}

std::string TSettingsFileLock::Read(TSettingsFileVersion& version, const TContentTaken& take)
{
    if (lock_.FileFd() < 0)
        return ReadSettingsFile(path_, version, take);
    return WithKeptCopy([&] { return ReadLocked(version, take); }, lock_.FileWritable(),
                        lock_.FileFd());
}

// Locked on the file itself: read through that lock, which a second one on
// the file would wait for.
std::string TSettingsFileLock::ReadLocked(TSettingsFileVersion& version, const TContentTaken& take)
{
    std::string text;
    if (ReadOpen(lock_.FileFd(), path_, version, text, take))
        return text;
    text = PutBackForReader(path_, text, lock_.FileFd(), lock_.FileWritable());
    version = SettingsFileVersion(path_);
    return Taken(text, take);
}

TReplaceOptions TSettingsFileLock::Options(const timespec* mtime) const
{
    TReplaceOptions options;
    options.newFileMode = 0600;  // settings may hold passwords
    options.mtime = mtime;
    options.heldFd = lock_.FileWritable() ? lock_.FileFd() : -1;
    return options;
}

TSettingsFileVersion TSettingsFileLock::Replace(std::string_view text,
                                                const TSettingsFileVersion& previous)
{
    const timespec mtime = NextModificationTime(previous);
    ++opens;
    ++fsyncs;
    ReplaceFile(path_, text, Options(&mtime));
    count_.Increment();
    return SettingsFileVersion(path_);
}

void TSettingsFileLock::ReplaceCutOff(std::string_view text, const std::string& setAside)
{
    ++opens;
    ++fsyncs;
    TReplaceOptions options = Options(nullptr);
    options.overCutOff = true;
    options.setAside = setAside;
    ReplaceFile(path_, text, options);
    count_.Increment();
}

bool TSettingsFileLock::TakeBack(const TPendingCopy& pending, const std::string& seen,
                                 TTakeBack how, const TContentCheck& check)
{
    ++opens;
    ++fsyncs;
    // Locked on the file itself: written through that lock.
    const bool taken = TakeBackKeptCopy(path_, pending, seen, how, check,
                                        lock_.FileWritable() ? lock_.FileFd() : -1);
    count_.Increment();
    return taken;
}

TSettingsFileCounters SettingsFileCounters()
{
    return {stats.load(), opens.load(), locks.load(), fsyncs.load(), parses.load()};
}

void CountSettingsParse()
{
    ++parses;
}

void SetSettingsInMemoryOnly(bool on)
{
    inMemoryOnly = on;
    ++generation;
}

bool SettingsInMemoryOnly()
{
    return inMemoryOnly;
}

uint64_t SettingsCacheGeneration()
{
    return generation;
}
