#include "db/record/RawFolderSweep.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool OwnerGone(const TProcessMark& owner, const fs::path& file,
               std::chrono::system_clock::time_point now)
{
    switch (MarkOwner(owner)) {
    case TMarkOwner::ThisProcess:
    case TMarkOwner::Running:
        return false;
    case TMarkOwner::Gone:
        return true;
    case TMarkOwner::EarlierBoot:
    case TMarkOwner::OtherHost:
        break;
    }
    std::error_code ec;
    const auto renewed = fs::last_write_time(file, ec);
    if (ec)
        return false;
    const auto renewedAt = std::chrono::file_clock::to_sys(renewed);
    return now - renewedAt > kRawFileMarkStale;
}

}  // namespace

int SweepRawFolder(const std::string& folder, const TRawFileRowCheck& rowNamesFile,
                   std::chrono::system_clock::time_point now)
{
    // Listed first: settling renames and removes entries of the folder.
    std::vector<fs::path> left;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(kUnfinishedRawFileExt))
            continue;
        const auto unfinished = ParseUnfinishedRawFileName(name);
        std::error_code fileError;
        if (unfinished && it->is_regular_file(fileError) && !it->is_symlink(fileError) &&
            OwnerGone(unfinished->owner, it->path(), now))
            left.push_back(it->path());
    }
    int settled = 0;
    for (const fs::path& path : left) {
        const fs::path finalPath =
            path.parent_path() / ParseUnfinishedRawFileName(path.filename().string())->finalName;
        if (SettleUnfinishedRawFile(path.string(), finalPath.string(), rowNamesFile))
            ++settled;
    }
    return settled;
}
