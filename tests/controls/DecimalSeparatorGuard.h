#pragma once

#include "platform/ui/DecimalSeparator.h"

// Sets the user's decimal separator for a test and restores it afterwards.
class DecimalSeparatorGuard {
public:
    explicit DecimalSeparatorGuard(char separator) : previous_(DecimalSeparator())
    {
        SetDecimalSeparator(separator);
    }
    ~DecimalSeparatorGuard() { SetDecimalSeparator(previous_); }
    DecimalSeparatorGuard(const DecimalSeparatorGuard&) = delete;
    DecimalSeparatorGuard& operator=(const DecimalSeparatorGuard&) = delete;

private:
    char previous_;
};
