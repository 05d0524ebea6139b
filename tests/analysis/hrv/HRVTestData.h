#pragma once
// Interval series for the HRV tests.

#include <functional>
#include <vector>

#include "platform/rtl/DateTime.h"

class THRVCalculator;

struct Beats {
    std::vector<int> pos;  // ms from the recording start
    std::vector<int> nn;   // ms

    void Add(int position, int interval)
    {
        pos.push_back(position);
        nn.push_back(interval);
    }
    int Count() const { return static_cast<int>(pos.size()); }
};

// Beats of a tachogram nn(t) (t in seconds) over the given duration: each
// beat follows the previous one by its own interval.
Beats Tachogram(double seconds, const std::function<double(double)>& nn);

// 800 ms plus sines of the given frequencies (Hz) and amplitudes (ms).
std::function<double(double)> Sines(std::vector<std::pair<double, double>> components);

// Hands beats to the calculator as its NN array and as its RR array, cut
// into sections of sectionSeconds.
void AssignBeats(THRVCalculator& calc, const Beats& beats, int sectionSeconds = 3600);

constexpr TDateTime kStart = 46000.5;
