#pragma once
// Shared by the Holter tests: items that count their living instances (to
// see that lists free exactly what they own), a host for the analysis
// parts, and one settings folder per suite.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "LZEKGTestHost.h"
#include "holter/edcEreignis.h"
#include "holter/edcPacerSpike.h"
#include "platform/rtl/Component.h"
#include "support/SettingsFixture.h"

struct ZaehlEreignis : TEKGEreignis {
    ZaehlEreignis(_TEKGEreignisArt art, int nBeginn, int nEnde, int nHF, int nDauer)
        : TEKGEreignis(art, std::string(), nBeginn, nEnde, nEnde - nBeginn + 1, nHF, nDauer, true,
                       false, 0)
    {
        ++lebend;
    }
    ~ZaehlEreignis() override { --lebend; }
    static inline int lebend = 0;
};

struct ZaehlSpike : TPacerSpike {
    explicit ZaehlSpike(int nPosition) : TPacerSpike(40, nPosition) { ++lebend; }
    ~ZaehlSpike() override { --lebend; }
    static inline int lebend = 0;
};

// One settings folder for a suite: the first examination writes the
// defaults, the others only read them.
class SuiteSettings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { settings_ = std::make_unique<ScopedSettingsFolder>(); }
    static void TearDownTestSuite() { settings_.reset(); }
    static const std::string& SuiteSettingsDir() { return settings_->Path(); }

private:
    static inline std::unique_ptr<ScopedSettingsFolder> settings_;
};
