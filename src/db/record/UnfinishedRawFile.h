#pragma once
// A raw file while it is written, analysed and stored. Until it has its
// final name it lives in the raw-data folder as
//     <final name>~<owner's process mark>.part
// and its modification time is the owner's sign of life, renewed while the
// object lives. Only such files are ever swept (RawFolderSweep.h); the rows
// of the database name the final name alone.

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

// "<final name>~<mark>.part"
std::string UnfinishedRawFileName(std::string_view finalName, const TProcessMark& owner);

struct TUnfinishedRawFileName {
    std::string finalName;
    TProcessMark owner;
};
// The parts of a name made by UnfinishedRawFileName; nothing for any other.
std::optional<TUnfinishedRawFileName> ParseUnfinishedRawFileName(std::string_view name);

// Set by a test to have the no-replace rename report that the file system
// does not support it, as some network shares do.
bool& NoReplaceRenameUnsupported();

class TUnfinishedRawFile {
public:
    // Creates the file, empty, beside its final path; EFCreateError when it
    // cannot be made.
    explicit TUnfinishedRawFile(std::string finalPath,
                                std::chrono::milliseconds renewal = kRawFileMarkRenewal);
    // A file never finished goes.
    ~TUnfinishedRawFile();
    TUnfinishedRawFile(const TUnfinishedRawFile&) = delete;
    TUnfinishedRawFile& operator=(const TUnfinishedRawFile&) = delete;

    // Where the file is now.
    const std::string& Path() const { return finished_ ? finalPath_ : path_; }
    const std::string& FinalPath() const { return finalPath_; }
    bool Finished() const { return finished_; }
    // Gives the file its final name, never over an existing file;
    // EFCreateError when that fails (the file stays unfinished).
    void Finish();
    // Renews the sign of life now.
    void Renew();

private:
    void StopRenewing();

    std::string finalPath_, path_;
    bool finished_ = false;
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::jthread renewer_;
};

// The last steps of storing a new raw file, in their order; a test may stop
// the work at each of them.
enum class TRawFileStep {
    Analysed,      // the file is complete, nothing is stored
    RowsInserted,  // the rows are inserted, not committed
    Named,         // the file has its final name, the rows are not committed
    Committed,
};
std::function<void(TRawFileStep)>& RawFileStepObserver();
void ReportRawFileStep(TRawFileStep step);
