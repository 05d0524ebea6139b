/*
 * Keeps the variable's earlier value before overwriting it, so that the destructor can tell an
 * unset variable from an empty one.
 */
#include "support/SettingsFixture.h"

#include <cstdlib>

ScopedSettingsFolder::ScopedSettingsFolder()
{
    if (const char* old = std::getenv("ORVANO_CONFIG_DIR"))
        previous_ = old;
    ::setenv("ORVANO_CONFIG_DIR", dir_.Path().c_str(), 1);
}

ScopedSettingsFolder::~ScopedSettingsFolder()
{
    if (previous_)
        ::setenv("ORVANO_CONFIG_DIR", previous_->c_str(), 1);
    else
        ::unsetenv("ORVANO_CONFIG_DIR");
}
