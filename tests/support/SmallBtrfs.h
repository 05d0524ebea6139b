#pragma once
// A small btrfs, the copy-on-write file system of many NAS boxes, made from
// an image file and mounted on a fresh folder that this process alone
// sees, for as long as it lives. Making it needs root, mkfs.btrfs
// (btrfs-progs, which scripts/install-deps installs) and a loop device;
// where one is missing, Path() is empty and Missing() tells which.

#include <string>

#include "support/TempDir.h"

class SmallBtrfs {
public:
    // Data and metadata apart, as on a NAS box, where the free room the
    // system tells is the room files get: 128 MB at least.
    explicit SmallBtrfs(int megabytes = 128);
    ~SmallBtrfs();
    SmallBtrfs(const SmallBtrfs&) = delete;
    SmallBtrfs& operator=(const SmallBtrfs&) = delete;

    const std::string& Path() const { return path_; }
    const std::string& Missing() const { return missing_; }

private:
    TempDir dir_;
    std::string path_;
    std::string missing_;
};
