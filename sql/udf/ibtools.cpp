// Server-side functions that the database engine loads (module "ibtools").
// Declared in the database by sql/functions/ibtools.sql.
#include <fcntl.h>
#include <ibase.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "RawDataFolder.h"
#include "RawFileReference.h"

namespace {

// Results of IBDeleteRawFileBlob.
constexpr ISC_LONG kDeleted = 1;
constexpr ISC_LONG kNothingToDelete = 0;
constexpr ISC_LONG kRefused = -1;
constexpr ISC_LONG kNoRawDataFolder = -2;
constexpr ISC_LONG kDeleteFailed = -3;

std::string ReadHead(BLOBCALLBACK blob)
{
    std::string bytes;
    if (!blob || !blob->blob_handle || !blob->blob_get_segment)
        return bytes;
    unsigned char buffer[4096];
    while (bytes.size() < orvano::udf::kMaxRawFileReferenceSize) {
        ISC_USHORT got = 0;
        const short state = blob->blob_get_segment(blob->blob_handle, buffer, sizeof buffer, &got);
        bytes.append(reinterpret_cast<const char*>(buffer), got);
        if (state == blb_got_eof || got == 0)
            break;
    }
    return bytes;
}

class DirectoryHandle {
public:
    explicit DirectoryHandle(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~DirectoryHandle()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

extern "C" {

// Deletes the raw file that a blob's raw-file reference record names. Only a
// bare file name inside the configured raw-data folder is ever removed.
// 1 deleted, 0 no reference or no such file, -1 refused name,
// -2 no raw-data folder configured, -3 delete failed.
__attribute__((visibility("default"))) ISC_LONG IBDeleteRawFileBlob(BLOBCALLBACK blob)
{
    const auto name = orvano::udf::ParseRawFileReference(ReadHead(blob));
    if (!name)
        return kNothingToDelete;
    if (!orvano::udf::IsBareFileName(*name))
        return kRefused;
    const auto folder = orvano::udf::RawDataFolder();
    if (!folder)
        return kNoRawDataFolder;
    DirectoryHandle dir(*folder);
    if (dir.fd() < 0)
        return kDeleteFailed;
    if (::unlinkat(dir.fd(), name->c_str(), 0) == 0)
        return kDeleted;
    return errno == ENOENT ? kNothingToDelete : kDeleteFailed;
}

// Free space in megabytes of the file system that holds the path (or, when
// the path does not exist, its folder); -1 when neither can be examined.
__attribute__((visibility("default"))) ISC_LONG IBGetFreeDiskSpaceMB(const char* path)
{
    if (!path || !*path)
        return -1;
    std::string probe(path);
    struct statvfs info {};
    if (::statvfs(probe.c_str(), &info) != 0) {
        const auto slash = probe.find_last_of('/');
        if (slash == std::string::npos)
            return -1;
        probe.resize(slash == 0 ? 1 : slash);
        if (::statvfs(probe.c_str(), &info) != 0)
            return -1;
    }
    const unsigned long long mb =
        static_cast<unsigned long long>(info.f_bavail) * info.f_frsize / (1024ULL * 1024ULL);
    return mb > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<ISC_LONG>(mb);
}

}  // extern "C"
