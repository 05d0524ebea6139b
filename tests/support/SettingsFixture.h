#pragma once

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/TempDir.h"

// Points $ORVANO_CONFIG_DIR at a fresh folder while it lives and restores
// the previous value afterwards.
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder();
    ~ScopedSettingsFolder();
    ScopedSettingsFolder(const ScopedSettingsFolder&) = delete;
    ScopedSettingsFolder& operator=(const ScopedSettingsFolder&) = delete;

    const std::string& Path() const { return dir_.Path(); }

private:
    TempDir dir_;
    std::optional<std::string> previous_;
};

// Test fixture with a fresh settings folder for each test.
class SettingsFixture : public ::testing::Test {
protected:
    const std::string& SettingsDir() const { return folder_.Path(); }

private:
    ScopedSettingsFolder folder_;
};
