#include "platform/rtl/WriteInPlace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FileDescriptor.h"
#include "platform/rtl/SaveErrors.h"
#include "platform/rtl/Strings.h"

namespace {

// Reserves the file's blocks up to size. Where the file system cannot,
// the C library writes a zero into each block that reads as zero, which
// needs the file open for reading too. A file the reservation lengthened
// and then failed is cut back, whole as before.
void MakeRoom(int fd, const std::string& shown, off_t size)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        ThrowWriteError(shown, errno);
    if (size == 0)
        return;
    int err;
    while ((err = ::posix_fallocate(fd, 0, size)) == EINTR) {}
    if (err == 0)
        return;
    while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {}
    ThrowWriteError(shown, err);
}

}  // namespace

void WriteInPlace(int fd, const std::string& shown, std::string_view bytes)
{
    // A lock the file system does not offer keeps no one out.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw EFCreateError(
            Format("Datei %s ist von einem anderen Prozess gesperrt", shown.c_str()));
    const off_t size = off_t(bytes.size());
    MakeRoom(fd, shown, size);
    if (!WriteAll(fd, bytes) || ::ftruncate(fd, size) != 0 || ::fsync(fd) != 0)
        ThrowWriteError(shown, errno);
}
