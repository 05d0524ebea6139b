/*
 * Gives libzip two kinds of source: an input file read through a stdio buffer, and an archive file
 * served through callbacks. libzip drives the second by sending commands to Call, which passes
 * them to Command and turns exceptions into error codes. An open must come before reads and a
 * begin-write before writes, since reading_ and writing_ exist only from there to their closing
 * commands. Writes go straight to path_, with no temporary file.
 */
#include "db/record/blob/ZipFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"

namespace blobzip {

TBufferedInput::TBufferedInput(const std::string& path) : file_(std::fopen(path.c_str(), "rb"))
{
    if (!file_) {
        // The constructor has no zip_error_t to fill, so errno waits here until Source reports it.
        openError_ = errno;
        return;
    }
    // Without a size of its own the stream keeps the C library's buffer.
    if (const std::size_t size = FileBufferSize()) {
        buffer_ = std::make_unique_for_overwrite<char[]>(size);
        // setvbuf must come before the first read, and buffer_ must live until the file is closed.
        std::setvbuf(file_, buffer_.get(), _IOFBF, size);
    }
}

TBufferedInput::~TBufferedInput()
{
    if (file_)
        std::fclose(file_);
}

zip_source_t* TBufferedInput::Source(zip_error_t* error)
{
    if (!file_) {
        zip_error_set(error, ZIP_ER_OPEN, openError_);
        return nullptr;
    }
    zip_source_t* source = zip_source_filep_create(file_, 0, -1, error);
    // The source closes the file from now on; if its creation failed, the destructor still does.
    if (source)
        file_ = nullptr;
    return source;
}

TArchiveFile::TArchiveFile(std::string path) : path_(std::move(path))
{
    zip_error_init(&error_);
}

TArchiveFile::~TArchiveFile()
{
    zip_error_fini(&error_);
}

zip_source_t* TArchiveFile::Source(zip_error_t* error)
{
    return zip_source_function_create(&TArchiveFile::Call, this, error);
}

namespace {

int ErrorOf(zip_source_cmd_t cmd)
{
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_BEGIN_WRITE: return ZIP_ER_OPEN;
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL: return ZIP_ER_READ;
    default: return ZIP_ER_WRITE;
    }
}

}  // namespace

zip_int64_t TArchiveFile::Call(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto& archive = *static_cast<TArchiveFile*>(self);
    // An exception must not unwind through the C library. libzip sees -1 and fetches error_ with
    // ZIP_SOURCE_ERROR, while fault_ keeps the stream's wording for Fault.
    try {
        return archive.Command(data, len, cmd);
    } catch (const std::exception& e) {
        archive.fault_ = e.what();
        zip_error_set(&archive.error_, ErrorOf(cmd), 0);
        return -1;
    }
}

zip_int64_t TArchiveFile::Command(void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
            ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
            ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE,
            ZIP_SOURCE_ACCEPT_EMPTY, -1);
    case ZIP_SOURCE_ACCEPT_EMPTY: return 0;  // an empty file is no archive
    case ZIP_SOURCE_STAT: return Stat(data, len);
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&error_, data, len);
    // Nothing to free, as this object belongs to the caller and not to the source.
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_OPEN:
        reading_ = std::make_unique<TFileStream>(path_, fmOpenRead | fmShareDenyWrite);
        readSize_ = reading_->Size();
        return 0;
    case ZIP_SOURCE_READ: return zip_int64_t(reading_->Read(data, len));
    case ZIP_SOURCE_CLOSE: reading_.reset(); return 0;
    case ZIP_SOURCE_SEEK: return Seek(*reading_, readSize_, data, len);
    case ZIP_SOURCE_TELL: return reading_->Position();
    case ZIP_SOURCE_BEGIN_WRITE:
        // Replaces an existing file at once, so a rollback can only delete it, not bring the
        // former one back.
        writing_ = std::make_unique<TFileStream>(path_, fmCreate);
        return 0;
    case ZIP_SOURCE_WRITE: writing_->WriteBuffer(data, len); return zip_int64_t(len);
    case ZIP_SOURCE_SEEK_WRITE: return Seek(*writing_, writing_->Size(), data, len);
    case ZIP_SOURCE_TELL_WRITE: return writing_->Position();
    case ZIP_SOURCE_COMMIT_WRITE:
        // Flushed before the stream goes, so that an error thrown by Flush still reaches Call and
        // fails the commit.
        writing_->Flush();
        writing_.reset();
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE: writing_.reset(); [[fallthrough]];
    case ZIP_SOURCE_REMOVE: ::unlink(path_.c_str()); return 0;
    default: zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

zip_int64_t TArchiveFile::Seek(TFileStream& stream, int64_t size, void* data, zip_uint64_t len)
{
    // Resolves an offset from the start, position or end: with size 1000, -22 from the end gives
    // 978. A target outside 0..size fails with error_ set.
    const zip_int64_t to = zip_source_seek_compute_offset(zip_uint64_t(stream.Position()),
                                                          zip_uint64_t(size), data, len, &error_);
    if (to < 0)
        return -1;
    stream.SetPosition(to);
    return 0;
}

zip_int64_t TArchiveFile::Stat(void* data, zip_uint64_t len)
{
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        // The library takes a read error ENOENT for an archive yet to be made.
        zip_error_set(&error_, ZIP_ER_READ, errno);
        return -1;
    }
    zip_stat_t* zs = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error_);
    // Null when len cannot hold a zip_stat_t; the macro has set error_ by then.
    if (!zs)
        return -1;
    zip_stat_init(zs);
    zs->size = zip_uint64_t(st.st_size);
    zs->mtime = st.st_mtime;
    zs->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
}

}  // namespace blobzip
