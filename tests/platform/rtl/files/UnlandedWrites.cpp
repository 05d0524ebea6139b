/*
 * Defines pwrite and ftruncate in the program itself, so calls linked against them come here
 * instead of to the C library. The constructor notes a file's device and inode, and both functions
 * compare every descriptor with that pair. On a match, the mode decides what is faked or altered;
 * other calls go on to the kernel.
 */
#include "UnlandedWrites.h"

#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool armed = false;
UnlandedWrites::TMode mode = UnlandedWrites::kNothing;
dev_t device = 0;
ino_t inode = 0;

// Whether fd is open on the file whose writes do not land.
bool Unlanded(int fd)
{
    struct stat st {};
    return armed && ::fstat(fd, &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

}  // namespace

UnlandedWrites::UnlandedWrites(const std::string& path, TMode how)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return;
    device = st.st_dev;
    inode = st.st_ino;
    mode = how;
    armed = true;
}

UnlandedWrites::~UnlandedWrites()
{
    armed = false;
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t at)
{
    if (!Unlanded(fd) || count == 0)
        return ::syscall(SYS_pwrite64, fd, buffer, count, at);
    if (mode == UnlandedWrites::kNothing)
        return ssize_t(count);
    std::string other(static_cast<const char*>(buffer), count);
    // Flipping one bit always changes the byte: 'a' lands as 'A', with the length unchanged.
    other[0] = char(other[0] ^ 0x20);
    return ::syscall(SYS_pwrite64, fd, other.data(), count, at);
}

extern "C" int ftruncate(int fd, off_t length) noexcept
{
    if (Unlanded(fd) && mode == UnlandedWrites::kNothing)
        return 0;
    return int(::syscall(SYS_ftruncate, fd, length));
}
