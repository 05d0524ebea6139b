#include "db/record/RawFolderSweep.h"

#include <filesystem>
#include <system_error>

#include "db/record/UnfinishedRawFile.h"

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

int SweepRawFolder(const std::string& folder, std::chrono::system_clock::time_point now)
{
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(kUnfinishedRawFileExt))
            continue;
        const auto unfinished = ParseUnfinishedRawFileName(name);
        std::error_code fileError;
        if (!unfinished || !it->is_regular_file(fileError) || it->is_symlink(fileError))
            continue;
        if (OwnerGone(unfinished->owner, it->path(), now) && fs::remove(it->path(), fileError))
            ++removed;
    }
    return removed;
}
