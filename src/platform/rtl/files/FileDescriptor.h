#pragma once
// An open file descriptor, closed with its owner, and the reads, writes and
// times on one; a move of a file that replaces none.

#include <optional>
#include <string>
#include <string_view>
#include <time.h>
#include <unistd.h>

class TFd {
public:
    explicit TFd(int fd = -1) : fd_(fd) {}
    ~TFd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    TFd(TFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    int Get() const { return fd_; }
    // Closes the descriptor held and takes fd in its place.
    void Reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes now; false when the close reports an error.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Writes all of bytes at the descriptor's offset; false with errno on
// failure (EIO where the file takes no more).
bool WriteAll(int fd, std::string_view bytes);
// Writes all of bytes from offset at, in stretches of 64 KiB each at its
// own offset; false with errno on failure.
bool WriteAllAt(int fd, std::string_view bytes, off_t at);
// The same from the file's start.
bool WriteAllFromStart(int fd, std::string_view bytes);
// The whole file from its start; false with errno on failure.
bool ReadAll(int fd, std::string& bytes);
// The whole file at path; none with errno on failure.
std::optional<std::string> ContentOf(const std::string& path);
// Whether path (a link's target) is the file open at fd.
bool PathNamesFile(const std::string& path, int fd);
// Moves the file at from to to; false with errno where that fails or to
// is there already.
bool MoveNoReplace(const std::string& from, const std::string& to);
// Sets the file's modification time to t, or, where the file system keeps
// coarser times and would cut t down, to the next full second; false with
// errno on failure.
bool SetModificationTimeAtLeast(int fd, const timespec& t);
