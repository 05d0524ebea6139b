/*
 * Computes filter gains straight from coefficients and gives a test its own settings directory.
 * The gain functions evaluate the transfer function on the unit circle, so no samples need to be
 * run. SettingsFolder redirects a process-wide environment variable, so it must exist before the
 * filter that is to read from it.
 */
#include "FilterTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/rtl/Component.h"

namespace filtertest {

namespace {
constexpr double kPi = 3.141592653589793;
}

double FirGainDb(std::span<const double> taps, double f, double fs)
{
    std::complex<double> h = 0.0;
    for (std::size_t j = 0; j < taps.size(); ++j)
        h += taps[j] * std::polar(1.0, -2.0 * kPi * f * double(j) / fs);
    return 20.0 * std::log10(std::abs(h));
}

double BiquadGain(const std::array<float, 5>& q, double f, double fs)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    const std::complex<double> num = double(q[0]) + double(q[1]) * z1 + double(q[2]) * z1 * z1;
    // The signs are negative because q[3] and q[4] are added in the recurrence, as in y = ... +
    // q[3] y1 + q[4] y2.
    const std::complex<double> den = 1.0 - double(q[3]) * z1 - double(q[4]) * z1 * z1;
    return std::abs(num / den);
}

SettingsFolder::SettingsFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "filtertest-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a settings folder");
    path_ = pattern;
    if (const char* old = std::getenv("ORVANO_CONFIG_DIR")) {
        previous_ = old;
        hadPrevious_ = true;
    }
    setenv("ORVANO_CONFIG_DIR", path_.c_str(), 1);
}

SettingsFolder::~SettingsFolder()
{
    if (hadPrevious_)
        setenv("ORVANO_CONFIG_DIR", previous_.c_str(), 1);
    else
        unsetenv("ORVANO_CONFIG_DIR");
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::unique_ptr<TSignalFilter> NewFilter()
{
    return MakeComponent<TSignalFilter>();
}

}  // namespace filtertest
