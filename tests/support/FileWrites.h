#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

// Counts the writes that reach a file, as the kernel reports them for its
// folder: a file renamed onto its name, or the file closed after writing
// (a new file closed after its rename is the same write). Sees every
// process's writes.
class FileWrites {
public:
    explicit FileWrites(const std::string& path)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          name_(std::filesystem::path(path).filename().string())
    {
        const std::string folder = std::filesystem::path(path).parent_path().string();
        if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) >= 0)
            return;
        const std::string error = std::strerror(errno);
        if (fd_ >= 0)
            ::close(fd_);
        throw std::runtime_error("inotify on " + folder + ": " + error);
    }
    ~FileWrites() { ::close(fd_); }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    // The writes since the last call.
    int Count()
    {
        int n = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t len;
        while ((len = ::read(fd_, buffer, sizeof buffer)) > 0)
            for (ssize_t i = 0; i < len;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + i);
                if (e->len > 0 && name_ == e->name) {
                    if (!(e->mask & IN_CLOSE_WRITE) || !renamed_)
                        ++n;
                    renamed_ = (e->mask & IN_MOVED_TO) != 0;
                }
                i += ssize_t(sizeof(inotify_event) + e->len);
            }
        return n;
    }

private:
    int fd_;
    std::string name_;
    bool renamed_ = false;  // the last event on the name was a rename onto it
};
