/*
 * Works in two passes: it first collects the unfinished files whose owners are gone, then asks for
 * each whether a row names it. The answer decides between finishing and discarding, both done by
 * the path functions that the owning process uses too. A failure concerns one file only, which is
 * then left out of the count.
 */
#include "db/record/rawfile/RawFolderSweep.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool OwnerGone(const TProcessMark& owner, const fs::path& file,
               std::chrono::system_clock::time_point now)
{
    switch (MarkOwner(owner)) {
    case TMarkOwner::ThisProcess:
    case TMarkOwner::Running: return false;
    case TMarkOwner::Gone: return true;
    // The process cannot be looked up from here, so the age of the file decides below.
    case TMarkOwner::EarlierBoot:
    case TMarkOwner::OtherHost: break;
    }
    std::error_code ec;
    const auto renewed = fs::last_write_time(file, ec);
    // Without a readable time the owner counts as alive and the file stays.
    if (ec)
        return false;
    const auto renewedAt = std::chrono::file_clock::to_sys(renewed);
    // A file time ahead of now gives a negative age, which is never stale.
    return now - renewedAt > kRawFileMarkStale;
}

}  // namespace

int SweepRawFolder(const std::string& folder, const TRawFileDatabaseMark& database,
                   const TRawFileRowCheck& rowNamesFile, std::chrono::system_clock::time_point now)
{
    // Listed first: settling renames and removes entries of the folder.
    std::vector<std::pair<fs::path, TUnfinishedRawFileName>> left;
    std::error_code ec;
    // An error while listing ends the loop, but the files collected so far are still settled.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(kUnfinishedRawFileExt))
            continue;
        auto unfinished = ParseUnfinishedRawFileName(name);
        std::error_code fileError;
        if (unfinished && it->is_regular_file(fileError) && !it->is_symlink(fileError) &&
            OwnerGone(unfinished->owner, it->path(), now))
            left.emplace_back(it->path(), std::move(*unfinished));
    }
    std::optional<std::string> asked;  // the mark of the database asked, once known
    const auto askedDatabase = [&]() -> const std::string& {
        if (!asked) {
            try {
                asked = database();
            } catch (const std::exception&) {
                // Storing the empty mark also keeps the failed question from being repeated for
                // the next file.
                asked = std::string();  // matches no recorded database
            }
        }
        return *asked;
    };
    int settled = 0;
    for (const auto& [path, unfinished] : left) {
        bool stored = false;
        try {
            stored = rowNamesFile(unfinished.finalName);
        } catch (const std::exception&) {
            // Without an answer about the rows, neither finishing nor discarding is justified.
            continue;
        }
        const std::string finalPath = (path.parent_path() / unfinished.finalName).string();
        // Finishing loses nothing, whatever database the name records;
        // removing is for the files of the database asked alone.
        if (stored ? FinishUnfinishedRawFile(path.string(), finalPath)
                   : !unfinished.database.empty() && unfinished.database == askedDatabase() &&
                         DiscardUnfinishedRawFile(path.string(), finalPath))
            ++settled;
    }
    return settled;
}
