// Reading and writing a file stream through its buffer.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

// Repeats short reads, so a result below count means the end of the file. Neither pos_ nor the
// buffer is touched.
std::size_t TFileStream::ReadAt(char* buffer, std::size_t count, int64_t at)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, buffer + done, count - done, at + int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ReadError(errno);
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return done;
}

// Loads the buffer from start_ and returns the byte count, 0 at the end of the file. MoveBuffer
// has to run first, as it allocates the buffer and sets start_.
std::size_t TFileStream::Fill()
{
    // One call: a short read is the end of the file, or a later read asks again.
    for (;;) {
        const ssize_t n = ::pread(fd_, buffer_.get(), capacity_, start_);
        if (n >= 0)
            return std::size_t(n);
        if (errno != EINTR)
            ReadError(errno);
    }
}

void TFileStream::WriteAt(const char* buffer, std::size_t count, int64_t at)
{
    for (std::size_t done = 0; done < count;) {
        const ssize_t n = ::pwrite(fd_, buffer + done, count - done, at + int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            WriteError(errno);
        done += std::size_t(n);
    }
}

void TFileStream::ReadError(int error) const
{
    throw EReadError(Format("Lesefehler in %s: %s", name_.c_str(), std::strerror(error)));
}

void TFileStream::WriteError(int error) const
{
    throw EWriteError(Format("Schreibfehler in %s: %s", name_.c_str(), std::strerror(error)));
}

// Writes the changed span of the buffer to the file. valid_ stays, so the bytes can still be read
// from memory.
void TFileStream::WriteOut()
{
    if (dirtyBegin_ == dirtyEnd_)
        return;
    // On failure the bytes stay unwritten for another attempt.
    WriteAt(buffer_.get() + dirtyBegin_, dirtyEnd_ - dirtyBegin_, start_ + int64_t(dirtyBegin_));
    dirtyBegin_ = dirtyEnd_ = 0;
}

void TFileStream::Flush()
{
    WriteOut();
    // Forgetting the buffered bytes makes the next read ask the file again.
    valid_ = 0;
}

int64_t TFileStream::Buffered() const
{
    const int64_t end = start_ + int64_t(valid_);
    return pos_ >= start_ && pos_ < end ? end - pos_ : 0;
}

void TFileStream::MoveBuffer()
{
    // Has to precede the change of start_, from which WriteOut computes the file position.
    WriteOut();
    if (!buffer_)
        buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    start_ = pos_;
    valid_ = 0;
}

std::size_t TFileStream::Read(void* buffer, std::size_t count)
{
    if (!readable_ && count > 0)
        ReadError(EBADF);
    char* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (pos_ >= start_ && pos_ < start_ + int64_t(valid_)) {
            const std::size_t at = std::size_t(pos_ - start_);
            const std::size_t n = std::min(count - done, valid_ - at);
            std::memcpy(out + done, buffer_.get() + at, n);
            pos_ += int64_t(n);
            done += n;
            continue;
        }
        // A request of at least a full buffer is read straight into the caller's memory, saving a
        // copy.
        if (count - done >= capacity_) {
            // What was written comes first: the file must hold it.
            WriteOut();
            const std::size_t n = ReadAt(out + done, count - done, pos_);
            pos_ += int64_t(n);
            done += n;
            // ReadAt comes back short just at the end of the file, so another round would gain
            // nothing.
            break;
        }
        MoveBuffer();
        valid_ = Fill();
        if (valid_ == 0)
            break;
    }
    return done;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return 0;
    if (!writable_)
        WriteError(EBADF);
    const char* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (count - done >= capacity_) {
            WriteOut();
            // The direct write may overlap the buffered range, whose bytes would then be out of
            // date.
            valid_ = 0;
            WriteAt(in + done, count - done, pos_);
            pos_ += int64_t(count - done);
            break;
        }
        // Into the buffer where the bytes join what it holds.
        if (!buffer_ || pos_ < start_ || pos_ > start_ + int64_t(valid_) ||
            pos_ >= start_ + int64_t(capacity_))
            MoveBuffer();
        // Here at is no greater than valid_ and below capacity_, so no gap arises and n is at
        // least 1. With start_ 0 and valid_ 100, a write at 100 joins the buffer, while one at 150
        // has moved it.
        const std::size_t at = std::size_t(pos_ - start_);
        const std::size_t n = std::min(count - done, capacity_ - at);
        std::memcpy(buffer_.get() + at, in + done, n);
        if (dirtyBegin_ == dirtyEnd_) {
            dirtyBegin_ = at;
            dirtyEnd_ = at + n;
        } else {
            // One span covers separate writes: 10 to 20 and 50 to 60 become 10 to 60. The bytes
            // between lie within valid_ and hold known content, so writing them along changes
            // nothing.
            dirtyBegin_ = std::min(dirtyBegin_, at);
            dirtyEnd_ = std::max(dirtyEnd_, at + n);
        }
        valid_ = std::max(valid_, at + n);
        pos_ += int64_t(n);
        done += n;
    }
    // A failure arrives as EWriteError, never as a smaller count.
    return count;
}
