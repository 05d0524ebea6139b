#pragma once
// A file layer whose writes to one file do not land, though each reports
// success: they write nothing (nor cut the file), or other bytes (each
// write's first byte changed). For the binary that links
// UnlandedWrites.cpp, which takes the place of the C library's pwrite and
// ftruncate; other files are written as ever.

#include <string>

class UnlandedWrites {
public:
    enum TMode { kNothing, kOtherBytes };
    // From now on, until destroyed, for the file at path.
    UnlandedWrites(const std::string& path, TMode mode);
    ~UnlandedWrites();
    UnlandedWrites(const UnlandedWrites&) = delete;
    UnlandedWrites& operator=(const UnlandedWrites&) = delete;
};
