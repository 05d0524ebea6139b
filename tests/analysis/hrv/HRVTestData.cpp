/*
 * Builds synthetic beat series and hands them to a calculator the way a recording would arrive, as
 * rows of positions, intervals and section ends.
 */
#include "HRVTestData.h"

#include <cmath>

#include "analysis/HRVCalculator.h"

Beats Tachogram(double seconds, const std::function<double(double)>& nn)
{
    Beats b;
    double t = 0;
    // A beat's position is the end of its interval, so the first lies at 800 ms, not 0. nn must
    // round to a positive interval, or t never reaches the end.
    while (t < seconds) {
        const int interval = static_cast<int>(std::lround(nn(t)));
        t += interval / 1000.0;
        b.Add(static_cast<int>(std::lround(t * 1000)), interval);
    }
    return b;
}

std::function<double(double)> Sines(std::vector<std::pair<double, double>> components)
{
    return [components](double t) {
        double v = 800;
        for (const auto& [f, a] : components)
            v += a * std::sin(2 * M_PI * f * t);
        return v;
    };
}

void AssignBeats(THRVCalculator& calc, const Beats& beats, int sectionSeconds)
{
    std::vector<int> pos = beats.pos, nn = beats.nn, ends;
    for (int k = 0; k < beats.Count(); ++k) {
        const bool lastOfSection =
            k + 1 == beats.Count() ||
            beats.pos[k + 1] / (sectionSeconds * 1000) != beats.pos[k] / (sectionSeconds * 1000);
        if (lastOfSection)
            ends.push_back(k);
    }
    int* rows[3] = {pos.data(), nn.data(), ends.data()};
    const TDateTime end = kStart + beats.pos.back() / 86400000.0;
    calc.AssignNNArray(rows, beats.Count(), kStart, end);
    calc.AssignRRArray(rows, beats.Count(), sectionSeconds, static_cast<int>(ends.size()), kStart,
                       end);
}
