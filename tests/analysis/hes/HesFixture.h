#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/HESInterpretation.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"

// A driver over a fresh folder, with private settings and lock folders and
// the stand-in libraries of the build.
class HesFixture : public ::testing::Test {
protected:
    HesFixture();
    ~HesFixture() override;

    // Writes a recording with the 1024-byte header and three interleaved
    // channels; the first carries normal beats at 75 per minute. Returns the
    // R positions in samples.
    std::vector<long> WriteRecording(const std::string& path, long seconds);
    // Sets working dir, file name and ECG file for an LTE run.
    void PrepareRun(const std::string& dir, long seconds = 30);

    static std::string ReadText(const std::string& path);
    // Rows of the beat table: time, code.
    static std::vector<std::pair<long, int>> BeatRows(const std::string& path);

    ScopedSettingsFolder settings_;
    TempDir dir_;
    TempDir runtime_;
    std::string previousRuntime_;
    std::unique_ptr<THESInterpretation> hes_;
};
