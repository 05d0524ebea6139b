/*
 * Builds the file system step by step; a step that fails names what it lacked in missing_ and
 * returns, so path_ stays empty unless the mount worked. The destructor unmounts only where path_
 * is set, and does so in its body, before dir_ is destroyed.
 */
#include "support/SmallBtrfs.h"

#include <cstdlib>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

SmallBtrfs::SmallBtrfs(int megabytes)
{
    const std::string image = dir_.File("btrfs.img");
    const std::string folder = dir_.File("btrfs");
    if (::geteuid() != 0) {
        missing_ = "root, to mount it";
        return;
    }
    if (std::system("mkfs.btrfs --version >/dev/null 2>&1") != 0) {
        missing_ = "mkfs.btrfs (btrfs-progs; scripts/install-deps installs it)";
        return;
    }
    // truncate makes a sparse file, so the image takes up disk space only where something is
    // written to it.
    const std::string make = "truncate -s " + std::to_string(megabytes) + "M '" + image +
                             "' && mkfs.btrfs -q -f '" + image + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
        missing_ = "a btrfs made by mkfs.btrfs";
        return;
    }
    // Its own view of the mounts: the new one is seen by no other process.
    if (::chmod(dir_.Path().c_str(), 0711) != 0 || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mkdir(folder.c_str(), 0755) != 0) {
        missing_ = "a mount namespace of its own";
        return;
    }
    // The shell inherits the namespace unshared above, so its mount shows up in this process's
    // view.
    const std::string mount = "mount -o loop '" + image + "' '" + folder + "' >/dev/null 2>&1";
    if (std::system(mount.c_str()) != 0) {
        missing_ = "a loop device to mount the image on";
        return;
    }
    ::chmod(folder.c_str(), 0755);
    path_ = folder;
}

SmallBtrfs::~SmallBtrfs()
{
    // The loop device goes with the mount.
    if (!path_.empty())
        ::umount2(path_.c_str(), 0);
}
