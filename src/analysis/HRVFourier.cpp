/*
 * Transforms complex or real float arrays in place between samples and frequency bins. The real
 * transform treats n samples as n/2 complex values, so it needs a half-length complex transform
 * plus a pass over mirrored bins. That pass follows the complex transform going forward and
 * precedes it going back. Rotation factors are kept in double and advanced by recurrence, while
 * the data stay in single precision.
 */
#include "analysis/HRVFourier.h"

#include <cmath>
#include <utility>

namespace hrv {

namespace {

// Twiddle recurrence for angle theta: w <- w * e^(i theta).
struct Twiddle {
    explicit Twiddle(double theta)
    {
        // wpr equals cos(theta) - 1; the half-angle sine avoids the digits lost when a cosine near
        // 1 is subtracted.
        const double s = std::sin(0.5 * theta);
        wpr = -2.0 * s * s;
        wpi = std::sin(theta);
    }
    void Advance(double& wr, double& wi) const
    {
        // The old real part is kept because the next line overwrites it and the imaginary part
        // still needs it.
        const double wtemp = wr;
        wr = wtemp * wpr - wi * wpi + wr;
        wi = wi * wpr + wtemp * wpi + wi;
    }
    double wpr;
    double wpi;
};

void BitReverse(float* data, int n)
{
    int j = 1;
    for (int i = 1; i < n; i += 2) {
        // Swapping only when j > i exchanges a pair once; with n = 8 just the values at 3 and 5
        // change places.
        if (j > i) {
            std::swap(data[j], data[i]);
            std::swap(data[j + 1], data[i + 1]);
        }
        int m = n >> 1;
        while (m >= 2 && j > m) {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
}

}  // namespace

void four(float* data, int nn, int isign)
{
    const int n = nn << 1;
    BitReverse(data, n);
    int mmax = 2;
    while (n > mmax) {
        const int istep = mmax << 1;
        const Twiddle tw(isign * (6.28318530717959 / mmax));
        double wr = 1.0;
        double wi = 0.0;
        for (int m = 1; m < mmax; m += 2) {
            for (int i = m; i <= n; i += istep) {
                const int j = i + mmax;
                const float tempr = static_cast<float>(wr * data[j] - wi * data[j + 1]);
                const float tempi = static_cast<float>(wr * data[j + 1] + wi * data[j]);
                data[j] = data[i] - tempr;
                data[j + 1] = data[i + 1] - tempi;
                data[i] += tempr;
                data[i + 1] += tempi;
            }
            tw.Advance(wr, wi);
        }
        mmax = istep;
    }
}

void realft(float* data, int n, int isign)
{
    double theta = 3.141592653589793 / static_cast<double>(n >> 1);
    const float c1 = 0.5f;
    float c2;
    if (isign == 1) {
        c2 = -0.5f;
        four(data, n >> 1, 1);
    } else {
        c2 = 0.5f;
        theta = -theta;
    }
    const Twiddle tw(theta);
    double wr = 1.0 + tw.wpr;
    double wi = tw.wpi;
    const int np3 = n + 3;
    // Bin i - 1 is combined with its mirror: for n = 16, i = 2 joins data[3..4] with data[15..16].
    // The middle bin, data[9..10], maps to itself and is left out.
    for (int i = 2; i <= (n >> 2); ++i) {
        const int i1 = i + i - 1;
        const int i2 = 1 + i1;
        const int i3 = np3 - i2;
        const int i4 = 1 + i3;
        const float h1r = c1 * (data[i1] + data[i3]);
        const float h1i = c1 * (data[i2] - data[i4]);
        const float h2r = -c2 * (data[i2] + data[i4]);
        const float h2i = c2 * (data[i1] - data[i3]);
        data[i1] = static_cast<float>(h1r + wr * h2r - wi * h2i);
        data[i2] = static_cast<float>(h1i + wr * h2i + wi * h2r);
        data[i3] = static_cast<float>(h1r - wr * h2r + wi * h2i);
        data[i4] = static_cast<float>(-h1i + wr * h2i + wi * h2r);
        tw.Advance(wr, wi);
    }
    const float h1r = data[1];
    if (isign == 1) {
        data[1] = h1r + data[2];
        data[2] = h1r - data[2];
    } else {
        data[1] = c1 * (h1r + data[2]);
        data[2] = c1 * (h1r - data[2]);
        four(data, n >> 1, -1);
    }
}

}  // namespace hrv
