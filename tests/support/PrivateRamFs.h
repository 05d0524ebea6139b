#pragma once
// A file system that cannot reserve room for a file (ramfs): the C library
// then writes a reservation as zero bytes, as it does on network shares
// without one. Mounted on a fresh folder that this process alone sees, for
// as long as it lives; Path() is empty where the system lets no mount.

#include <string>

#include "support/TempDir.h"

class PrivateRamFs {
public:
    PrivateRamFs();
    ~PrivateRamFs();
    PrivateRamFs(const PrivateRamFs&) = delete;
    PrivateRamFs& operator=(const PrivateRamFs&) = delete;

    const std::string& Path() const { return path_; }

private:
    TempDir dir_;
    std::string path_;
};
