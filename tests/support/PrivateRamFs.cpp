/*
 * Mounts a file system in a mount namespace of the process's own and can fill it to the last byte.
 * The path is set only once every step has worked. An empty path therefore tells the destructor,
 * the filling and the check for a missing mount that there is nothing to use.
 */
#include "support/PrivateRamFs.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/rtl/files/FileDescriptor.h"
#include "support/OtherUser.h"

PrivateMount::PrivateMount(const char* type, const char* options)
{
    // Its own view of the mounts: the new one is seen by no other process,
    // and goes with this one.
    const std::string folder = dir_.File("mount");
    // The order matters: unshare copies the mounts, and making them private stops the new mount
    // from spreading back to the original namespace.
    if (::chmod(dir_.Path().c_str(), 0711) != 0 || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mkdir(folder.c_str(), 0755) != 0 ||
        ::mount("orvano-test", folder.c_str(), type, 0, options) != 0)
        return;
    path_ = folder;
}

PrivateMount::~PrivateMount()
{
    // MNT_DETACH unmounts even while files are open, before dir_ is destroyed.
    if (!path_.empty())
        ::umount2(path_.c_str(), MNT_DETACH);
}

FullFolder::FullFolder() : PrivateMount("tmpfs", "size=256k,mode=1777")
{
    if (Path().empty())
        return;
    const TFd fd(::open((Path() + "/belegt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    const std::vector<char> block(4096, 'x');
    while (fd.Get() >= 0 && ::write(fd.Get(), block.data(), block.size()) > 0) {}
    // The last page may take a byte or a few more.
    while (fd.Get() >= 0 && ::write(fd.Get(), block.data(), 1) > 0) {}
}

const char* FullFolder::Missing() const
{
    // Asked first, as without root the mount fails too.
    if (!CanActAsOtherUser())
        return kNeedsRoot;
    return Path().empty() ? "this system lets the test mount no file system" : nullptr;
}

void UseFoldersIn(const std::string& folder, uid_t uid)
{
    const std::string data = folder + "/" + std::to_string(uid);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("TMPDIR", folder.c_str(), 1);
}
