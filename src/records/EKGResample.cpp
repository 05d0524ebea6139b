/*
 * Converts ECG samples to another rate or amplitude in floating point and brings the results back
 * to 16 bits through one saturating step. ResampleEKG has ResampledCount work out the output
 * length, compares it with the room given and only then writes. Both take sample times from the
 * same function, so count and loop agree to the last output.
 */
#include "records/EKGResample.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"

namespace {

int16_t Saturate(double y)
{
    // NaN fails both limit comparisons below and would reach the cast.
    if (std::isnan(y))
        throw Exception("Ungültiger Abtastwert bei der Umrechnung des EKG-Signals.");
    // Cuts toward zero: 2.9 to 2 and -2.9 to -2. The limits are tested before the cast, as casting
    // a double outside the target's range is undefined.
    const double t = std::trunc(y);
    if (t <= std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    if (t >= std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(t);
}

void RequirePositive(int value, const char* what)
{
    if (value <= 0)
        throw Exception(std::string("Ungültige ") + what + " " + std::to_string(value) +
                        ": sie muss größer als 0 sein.");
}

double TimeMs(int64_t index, int rate)
{
    return double(index) * 1000.0 / double(rate);
}

void CheckRates(int sourceCount, int sourceRate, int destRate)
{
    RequirePositive(sourceRate, "Quell-Abtastrate");
    RequirePositive(destRate, "Ziel-Abtastrate");
    if (sourceCount < 0)
        throw Exception("Ungültige Anzahl Abtastwerte " + std::to_string(sourceCount) + ".");
}

}  // namespace

int64_t ResampledCount(int sourceCount, int sourceRate, int destRate)
{
    CheckRates(sourceCount, sourceRate, destRate);
    if (sourceCount == 0)
        return 0;
    // The last m with m * 1000 / destRate <= last, computed as the loop below
    // computes its times.
    const double last = TimeMs(sourceCount - 1, sourceRate);
    // Three samples at 500 Hz end at 4 ms; at 1000 Hz that gives m = 4, so 5 outputs. Rounding can
    // leave the floor slightly off, which the two loops correct.
    auto m = static_cast<int64_t>(std::floor(last * destRate / 1000.0));
    while (m > 0 && TimeMs(m, destRate) > last)
        --m;
    while (TimeMs(m + 1, destRate) <= last)
        ++m;
    return m + 1;
}

int ResampleEKG(int16_t* dest, int destCapacity, int destRate, const int16_t* source,
                int sourceCount, int channels, int sourceRate)
{
    RequirePositive(channels, "Kanalanzahl");
    const int64_t needed = ResampledCount(sourceCount, sourceRate, destRate);
    if (needed > destCapacity)
        throw Exception("Das Ziel fasst " + std::to_string(destCapacity) +
                        " Abtastwerte je Kanal, die Umrechnung ergibt " + std::to_string(needed) +
                        ".");
    const auto n = static_cast<std::size_t>(channels);
    std::vector<int> previous(n, 0);
    std::vector<int> current(n, 0);
    std::size_t m = 0;
    double tOut = 0.0;
    for (int j = 0; j < sourceCount; ++j) {
        const double tCur = TimeMs(j, sourceRate);
        const double tPrev = j >= 1 ? TimeMs(j - 1, sourceRate) : 0.0;
        for (std::size_t c = 0; c < n; ++c) {
            previous[c] = current[c];
            current[c] = source[std::size_t(j) * n + c];
        }
        // Emits the output times up to this input. Samples 0 and 10 at 0 and 2 ms give slope 5, so
        // the output at 1 ms is 5. For the first input dt is 0 and its value is taken as it is.
        while (tOut <= tCur) {
            const double dt = tCur - tPrev;
            for (std::size_t c = 0; c < n; ++c) {
                const double slope = dt != 0.0 ? (current[c] - previous[c]) / dt : 0.0;
                const double intercept = dt != 0.0 ? previous[c] - slope * tPrev : current[c];
                dest[m * n + c] = Saturate(slope * tOut + intercept);
            }
            ++m;
            // Computed from the index, not added up, so rounding errors do not accumulate.
            tOut = TimeMs(int64_t(m), destRate);
        }
    }
    return int(m);
}

void RescaleEKG(int16_t* samples, int count, double num, double den, int sourceRes, int targetRes,
                int sourceOffset, int targetOffset)
{
    if (count < 0)
        throw Exception("Ungültige Anzahl Abtastwerte " + std::to_string(count) + ".");
    if (!std::isfinite(num) || !std::isfinite(den))
        throw Exception("Ungültiger Skalierungsfaktor.");
    for (int i = 0; i < count; ++i) {
        // The offsets apply on the scale between the two resolutions: x = 1000 with sourceRes 10,
        // sourceOffset 0, num / den = 1 / 2, targetOffset 5 and targetRes 4 runs through 100, 100,
        // 50, 55 to 220.
        double y = double(samples[i]) / double(sourceRes);
        y = y - double(sourceOffset);
        y = y * num / den;
        y = double(targetOffset) + y;
        y = double(targetRes) * y;
        samples[i] = Saturate(y);
    }
}
