#pragma once
// A raw file while it is written, analysed and stored. Until it is settled
// it lives in the raw-data folder as
//     <final name>~<owner's process mark>~<database's mark>.part
// where the mark (DatabaseMark.h) is of the database its rows go to: from
// its creation on where the owner knows that database, else from its
// publishing for the commit of that database's rows on; until then as
//     <final name>~<owner's process mark>.part
// Its modification time is the owner's sign of life,
// renewed while the object lives. Only such files are ever swept
// (RawFolderSweep.h); the rows of the database name the final name alone,
// so a file they name is found by its database even when the mark it
// records has changed (a database moved or renamed).
//
// Storing one: the rows that name the file are inserted, the file gets its
// final name as a second name (Publish), the rows are committed, and the
// unfinished name goes (Finish). Where the store's outcome is open (its
// commit lost the connection, its process ended), the unfinished name
// stays, and whether a row names the final name settles the file later:
// finished when one does, removed under both names when none does.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/sys/ProcessMark.h"

inline constexpr std::string_view kUnfinishedRawFileExt = ".part";
// How often the owner renews its sign of life, and after how long without
// it a file of another host counts as left behind.
inline constexpr std::chrono::minutes kRawFileMarkRenewal{10};
inline constexpr std::chrono::hours kRawFileMarkStale{24};

// "<final name>~<mark>.part", with a database mark
// "<final name>~<mark>~<database>.part".
std::string UnfinishedRawFileName(std::string_view finalName, const TProcessMark& owner,
                                  std::string_view database = {});

struct TUnfinishedRawFileName {
    std::string finalName;
    TProcessMark owner;
    // The database the rows naming the file went to; empty for a file never
    // published and for one named before the database was recorded.
    std::string database;
};
// The parts of a name made by UnfinishedRawFileName; nothing for any other.
std::optional<TUnfinishedRawFileName> ParseUnfinishedRawFileName(std::string_view name);

// Set by a test to have the no-replace rename report that the file system
// does not support it, as some network shares do.
bool& NoReplaceRenameUnsupported();
// Set by a test to have publishing find no hard links, as on such shares.
bool& HardLinksUnsupported();

// Whether a row names the file of that final name (bare); raises when the
// database cannot be asked.
using TRawFileRowCheck = std::function<bool(const std::string& finalName)>;

// The final name becomes the only name of the unfinished file at path (it
// may carry it already as a second name), never over another file; false
// with errno set when that fails.
bool FinishUnfinishedRawFile(const std::string& path, const std::string& finalPath);
// Both names go, the final one only while it names the same file; false
// when the unfinished name could not be removed.
bool DiscardUnfinishedRawFile(const std::string& path, const std::string& finalPath) noexcept;
// Finishes the file when rowNamesFile says a row names its final name,
// discards it when none does; the answer, or nothing when the question
// raised (the file is left as it is) or settling failed.
std::optional<bool> SettleUnfinishedRawFile(const std::string& path, const std::string& finalPath,
                                            const TRawFileRowCheck& rowNamesFile);

class TUnfinishedRawFile {
public:
    // Creates the file, empty, beside its final path, its name recording the
    // database of that mark (none when empty); EFCreateError naming the raw
    // file (its final path) and why when it cannot be made,
    // std::invalid_argument for a database that is no mark.
    explicit TUnfinishedRawFile(std::string finalPath, const std::string& database = {},
                                std::chrono::milliseconds renewal = kRawFileMarkRenewal);
    // A file never published goes; a published one not settled stays as it
    // is, for its store's outcome is open (a sweep settles it once this
    // process has ended).
    ~TUnfinishedRawFile();
    TUnfinishedRawFile(const TUnfinishedRawFile&) = delete;
    TUnfinishedRawFile& operator=(const TUnfinishedRawFile&) = delete;

    // Where the file can be opened now.
    const std::string& Path() const;
    const std::string& FinalPath() const { return finalPath_; }
    bool Finished() const { return state_ == TState::Finished; }
    // Published and not yet settled.
    bool Pending() const { return state_ == TState::Published; }
    // Before the commit of rows that name the file into the database of
    // that mark: the unfinished name records that database (renamed where
    // it recorded none or another), and the final
    // name becomes a second name of the file (never over an existing
    // file), so that a reader finds the file once the rows are committed.
    // Where the file system has no hard links, the file keeps its unfinished
    // name alone until Finish. EFCreateError when a name is taken or cannot
    // be made (the file stays unfinished and unpublished).
    void Publish(const std::string& database);
    // The final name becomes the file's only name, never over another file;
    // EFCreateError when that fails (the file stays as it was).
    void Finish();
    // The rows naming the file are not stored: it goes under both names.
    void Discard() noexcept;
    // Settles a published file as SettleUnfinishedRawFile does.
    std::optional<bool> Settle(const TRawFileRowCheck& rowNamesFile);
    // Renews the sign of life now.
    void Renew();

private:
    enum class TState { Open, Published, Finished, Discarded };
    // The unfinished path recording that database (none when empty).
    std::string UnfinishedPath(const std::string& database) const;
    void StopRenewing();

    std::string finalPath_;
    TProcessMark owner_;
    std::string path_;  // changed under lock_: the renewer uses it
    TState state_ = TState::Open;
    bool linked_ = false;  // the final name is a second name of the file
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::jthread renewer_;
};

// The last steps of storing a new raw file, in their order; a test may stop
// the work at each of them.
enum class TRawFileStep {
    Analysed,      // the file is complete, nothing is stored
    RowsInserted,  // the rows are inserted, not committed
    Named,         // the file is published, the rows are not committed
    Committed,     // the rows are committed, the unfinished name is still there
};
std::function<void(TRawFileStep)>& RawFileStepObserver();
void ReportRawFileStep(TRawFileStep step);
