#pragma once
// File systems mounted for a test on a fresh folder that this process
// alone sees (and its children), for as long as it lives; Path() is empty
// where the system lets no mount.

#include <string>

#include <sys/types.h>

#include "support/TempDir.h"

class PrivateMount {
public:
    PrivateMount(const char* type, const char* options);
    ~PrivateMount();
    PrivateMount(const PrivateMount&) = delete;
    PrivateMount& operator=(const PrivateMount&) = delete;

    const std::string& Path() const { return path_; }

private:
    TempDir dir_;
    std::string path_;
};

// A file system that cannot reserve room for a file (ramfs): the C library
// then writes a reservation as zero bytes, as it does on network shares
// without one.
class PrivateRamFs : public PrivateMount {
public:
    PrivateRamFs() : PrivateMount("ramfs", "mode=0755") {}
};

// A folder that takes no byte more, as a full disk or a used-up quota
// leaves a user's home and temporary folder: a small tmpfs, filled, that
// every user may make folders in (mode 1777).
class FullFolder : public PrivateMount {
public:
    FullFolder();
    // Why a test of a user whose folders are in it cannot run here (it
    // acts as another user, and needs the mount); nullptr where it can.
    const char* Missing() const;
};

// Makes folder/<uid> this process's data folder and folder its temporary
// folder: those of a user whose home and temporary folder are in folder.
void UseFoldersIn(const std::string& folder, uid_t uid);
