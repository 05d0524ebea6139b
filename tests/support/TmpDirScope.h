/*
 * Swaps $TMPDIR for the given path and puts the old value back at the end; where none was set, it
 * becomes /tmp.
 */
#pragma once

#include <cstdlib>
#include <string>

// Points $TMPDIR at a folder while it lives.
class TmpDirScope {
public:
    explicit TmpDirScope(const std::string& path)
    {
        if (const char* old = std::getenv("TMPDIR"))
            old_ = old;
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~TmpDirScope() { setenv("TMPDIR", old_.c_str(), 1); }
    TmpDirScope(const TmpDirScope&) = delete;
    TmpDirScope& operator=(const TmpDirScope&) = delete;

private:
    std::string old_ = "/tmp";
};
