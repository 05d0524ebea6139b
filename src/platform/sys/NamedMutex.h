#pragma once

#include <string>

#include "platform/rtl/Exception.h"

ORVANO_DECLARE_EXCEPTION(EMutexError, Exception);

// Named system-wide mutex: an exclusive lock on a file named after the mutex
// in the runtime folder. The lock is released on Release, destruction or the
// end of the process. Not recursive within one object.
class TNamedMutex {
public:
    explicit TNamedMutex(std::string name);
    ~TNamedMutex();
    TNamedMutex(const TNamedMutex&) = delete;
    TNamedMutex& operator=(const TNamedMutex&) = delete;

    const std::string& Name() const { return name_; }
    bool TryLock();
    // Waits up to ms milliseconds (negative: without limit); true when held.
    bool Wait(int ms);
    void Release();
    bool Held() const { return held_; }
    // The lock file's path.
    std::string FileName() const;

private:
    std::string name_;
    int fd_ = -1;
    bool held_ = false;
};
