#pragma once

#include <string>
#include <vector>

// Reader for reference records: header, two-channel 212-format signal and
// the beat annotations.
struct TMitAnnotation {
    long time;  // sample number at the record's own rate
    int code;
};

struct TMitRecord {
    int frequency = 0;
    std::vector<int> zeros;       // ADC zero per channel
    std::vector<short> channel0;  // first channel, baseline removed
    std::vector<short> channel1;  // second channel, baseline removed
    std::vector<TMitAnnotation> annotations;
};

// Reads dir/name.hea, .dat and .atr; throws std::runtime_error on a missing
// or malformed file.
TMitRecord ReadMitRecord(const std::string& dir, const std::string& name);

// Annotation codes that mark a beat; 5 and 10 are ventricular.
bool IsBeatCode(int code);
bool IsVentricularCode(int code);

// Linear interpolation from rate `from` to rate `to`.
std::vector<short> Resample(const std::vector<short>& in, int from, int to);
