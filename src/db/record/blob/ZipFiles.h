#pragma once
// libzip sources on files that read and write through buffers of
// FileBufferSize(): the library's own file source moves a few KB per call
// and seeks the descriptor before each read of an archive's member.

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class TFileStream;

namespace blobzip {

// A file read through a stdio buffer, as the library's file source reads it
// (same size, time and attributes).
class TBufferedInput {
public:
    explicit TBufferedInput(const std::string& path);
    ~TBufferedInput();
    TBufferedInput(const TBufferedInput&) = delete;
    TBufferedInput& operator=(const TBufferedInput&) = delete;

    // A source that takes over the file; null with error set (also when the
    // file could not be opened). This object keeps the buffer and must
    // outlive the source.
    zip_source_t* Source(zip_error_t* error);

private:
    std::unique_ptr<char[]> buffer_;
    std::FILE* file_ = nullptr;
    int openError_ = 0;
};

// An archive read or written anew through file streams: the source an
// archive is opened on. It must outlive the archive.
class TArchiveFile {
public:
    explicit TArchiveFile(std::string path);
    ~TArchiveFile();
    TArchiveFile(const TArchiveFile&) = delete;
    TArchiveFile& operator=(const TArchiveFile&) = delete;

    // Null with error set.
    zip_source_t* Source(zip_error_t* error);
    // Why the last command failed, as the file stream told it; empty when
    // none did.
    const std::string& Fault() const { return fault_; }

private:
    static zip_int64_t Call(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd);
    zip_int64_t Command(void* data, zip_uint64_t len, zip_source_cmd_t cmd);
    zip_int64_t Seek(TFileStream& stream, int64_t size, void* data, zip_uint64_t len);
    zip_int64_t Stat(void* data, zip_uint64_t len);

    std::string path_;
    std::unique_ptr<TFileStream> reading_, writing_;
    int64_t readSize_ = 0;  // of the archive read, which does not change meanwhile
    zip_error_t error_;
    std::string fault_;
};

}  // namespace blobzip
