#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/sys/FileLock.h"

// File work of the settings store. Files are replaced atomically where
// their folder takes a new file, else written over where they are under
// the file's own lock, which a reader takes shared (waiting a few seconds
// for a write in progress). A file's version (one stat) tells whether what
// was read before is still current.

// Identifies one version of a settings file; a missing file is a version too.
struct TSettingsFileVersion {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t mtimeSec = 0;
    uint32_t mtimeNsec = 0;
    int64_t ctimeSec = 0;
    uint32_t ctimeNsec = 0;

    bool operator==(const TSettingsFileVersion&) const = default;
};

// The version on disk now. On a network file system the attributes are
// fetched from the server, so that another workstation's write is seen.
TSettingsFileVersion SettingsFileVersion(const std::string& path);

// The file's text ("" when it does not exist) and the version read, the
// text given to take, which parses it, raising where it is no whole
// settings text: this workstation's copies of the file go only once take
// took a text read whole under the file's lock. Where a write over the
// file where it is was cut off, the content the file kept from before it
// is put back and read (CutOffSave.h); where it keeps none, this
// workstation's copy from before that write is written back without a
// question where it checks whole (CopyCheckOf); ESaveCutOff otherwise.
std::string ReadSettingsFile(const std::string& path, TSettingsFileVersion& version,
                             const TContentTaken& take);

// Begins the settings file a write cut off anew with text, under the
// file's lock as a write of the store: the file names not the save whose
// copy its user sets aside (setAside, its id). Raises as a write does.
void BeginSettingsFileAnew(const std::string& path, std::string_view text,
                           const std::string& setAside);

// Deals with this workstation's copy of the settings file offered back as
// its user answered (TakeBackKeptCopy), under the file's lock as a write of
// the store: no write of the store comes between the file's bytes judged
// and the copy's content written.
bool TakeBackSettingsCopy(const std::string& path, const TPendingCopy& pending,
                          const std::string& seen, TTakeBack how, const TContentCheck& check);

// How many times the store replaced a settings file, shared by the processes
// of this host through a mapping of the file's lock file. While it stays the
// same, no process of this host wrote the file through the store.
class TSettingsChangeCount {
public:
    TSettingsChangeCount() = default;  // none: the file must be checked on disk
    // Opens (creates) the lock file of a settings file to map its count;
    // none when that fails.
    static TSettingsChangeCount ForFile(const std::string& path);
    ~TSettingsChangeCount();
    TSettingsChangeCount(TSettingsChangeCount&& other) noexcept;
    TSettingsChangeCount& operator=(TSettingsChangeCount&& other) noexcept;

    bool Valid() const { return count_ != nullptr; }
    uint64_t Value() const;  // 0 when none
    void Increment();

private:
    explicit TSettingsChangeCount(int lockFd);

    uint64_t* count_ = nullptr;
};

// Exclusive lock on a settings file for a read-modify-write; other writers
// wait for it (TFileLock: on the file itself where no lock file can be made).
class TSettingsFileLock {
public:
    explicit TSettingsFileLock(const std::string& path);

    // The file's text and version under this lock, given to take, as
    // ReadSettingsFile: a write cut off is undone here, as a replacement
    // killed before its rename is.
    std::string Read(TSettingsFileVersion& version, const TContentTaken& take);
    // Replaces the file (ReplaceFile: a new one is owner-only; synced once)
    // and counts the change. Its modification time is later than that of
    // previous, so that no two versions look alike, even with a reused
    // inode and the same size. Returns the version written. Raises, naming
    // the file and why, where it cannot be written.
    TSettingsFileVersion Replace(std::string_view text, const TSettingsFileVersion& previous);
    // Replaces the file a write cut off (BeginSettingsFileAnew).
    void ReplaceCutOff(std::string_view text, const std::string& setAside);
    // Deals with a copy offered back (TakeBackSettingsCopy).
    bool TakeBack(const TPendingCopy& pending, const std::string& seen, TTakeBack how,
                  const TContentCheck& check);
    TSettingsChangeCount& ChangeCount() { return count_; }

private:
    TReplaceOptions Options(const timespec* mtime) const;
    std::string ReadLocked(TSettingsFileVersion& version, const TContentTaken& take);

    std::string path_;
    TFileLock lock_;
    TSettingsChangeCount count_;
};

// What the store did with its files since the program started.
struct TSettingsFileCounters {
    uint64_t stats = 0;  // version checks
    uint64_t opens = 0;  // settings, lock and temporary files opened
    uint64_t locks = 0;
    uint64_t fsyncs = 0;
    uint64_t parses = 0;
};
TSettingsFileCounters SettingsFileCounters();
void CountSettingsParse();

// Test hook for benchmarks, no setting: while on, the store keeps what it
// has read and never looks at the files again; writes stay in memory.
void SetSettingsInMemoryOnly(bool on);
bool SettingsInMemoryOnly();
// Changes with each switch of the hook: what was kept before is dropped.
uint64_t SettingsCacheGeneration();
