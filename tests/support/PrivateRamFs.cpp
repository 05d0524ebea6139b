#include "support/PrivateRamFs.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

PrivateRamFs::PrivateRamFs()
{
    // Its own view of the mounts: the new one is seen by no other process,
    // and goes with this one.
    const std::string folder = dir_.File("ramfs");
    if (::chmod(dir_.Path().c_str(), 0711) != 0 || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mkdir(folder.c_str(), 0755) != 0 ||
        ::mount("orvano-test", folder.c_str(), "ramfs", 0, "mode=0755") != 0)
        return;
    path_ = folder;
}

PrivateRamFs::~PrivateRamFs()
{
    if (!path_.empty())
        ::umount2(path_.c_str(), MNT_DETACH);
}
