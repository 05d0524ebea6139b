#pragma once

#include <cstdint>
#include <vector>

// Synthetic single-lead ECG at 200 samples per second, 200 units per mV.
enum class TBeatShape { Normal, Ventricular };

class TSyntheticEcg {
public:
    static constexpr int kRate = 200;
    static constexpr double kUnitsPerMv = 200.0;

    explicit TSyntheticEcg(long length);

    // Adds a beat whose R peak lies at sample r, scaled in amplitude.
    void AddBeat(long r, TBeatShape shape, double scale = 1.0);
    // Beats every 60/bpm seconds from `from` while before `to`; returns their R positions.
    std::vector<long> AddTrain(long from, long to, double bpm,
                               TBeatShape shape = TBeatShape::Normal);
    // Adds mv from sample `at` to the end.
    void AddStep(long at, double mv);
    // Uniform noise of +-mv between from and to (deterministic for a seed).
    void AddNoise(long from, long to, double mv, uint32_t seed);

    std::vector<short> Samples() const;
    long Length() const { return long(signal_.size()); }

private:
    std::vector<double> signal_;
};
