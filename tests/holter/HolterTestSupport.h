#pragma once
// Shared by the Holter tests: items that count their living instances (to
// see that lists free exactly what they own), a host for the analysis
// parts, and one settings folder per suite.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "holter/LZEKGHost.h"
#include "holter/edcEreignis.h"
#include "holter/edcPacerSpike.h"
#include "platform/rtl/Component.h"
#include "support/SettingsFixture.h"

struct ZaehlEreignis : TEKGEreignis {
    ZaehlEreignis(_TEKGEreignisArt art, int nBeginn, int nEnde, int nHF, int nDauer)
        : TEKGEreignis(art, std::string(), nBeginn, nEnde, nEnde - nBeginn + 1, nHF, nDauer, true, false, 0)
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

// A component that owns a data module and supplies the analysis parts.
struct TestHost : TComponent, ILZEKGHost {
    TestHost() : TComponent(nullptr) {}
    TEKGAnalyse* GetekgaEKGAnalyse() const override { return ekga; }
    TEKGAnalyse* GetekgaEKGAnalyseReferenz() const override { return referenz; }
    TEKGAnalyse* GetekgaPlaus1() const override { return plaus[0]; }
    TEKGAnalyse* GetekgaPlaus2() const override { return plaus[1]; }
    TEKGAnalyse* GetekgaPlaus3() const override { return plaus[2]; }
    TSignalFilter* GetsfLZEKGK() const override { return sfK; }
    TSignalFilter* GetsfLZEKGTP() const override { return sfTP; }
    THESInterpretation* GethlsAnalyse() const override { return hls; }
    bool GetbLZEKGStatOrgSave() const override { return true; }
    bool GetbLZEKGEStatOrgSave() const override { return false; }
    TEKGAnalyse* ekga = nullptr;
    TEKGAnalyse* referenz = nullptr;
    TEKGAnalyse* plaus[3] = {};
    THESInterpretation* hls = nullptr;
    TSignalFilter* sfK = nullptr;
    TSignalFilter* sfTP = nullptr;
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
