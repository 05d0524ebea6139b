#pragma once
// Mean and sample standard deviation of the Holter checks.

#include <cmath>

// Mean and sample standard deviation of n values; with one value both are
// that value, with none both are 0.
template <class T>
void MittelStdAbw(const T* v, int n, double& mittel, double& sd)
{
    mittel = sd = 0.0;
    if (n <= 0)
        return;
    if (n == 1) {
        mittel = sd = double(v[0]);
        return;
    }
    double summe = 0.0;
    for (int i = 0; i < n; ++i)
        summe += double(v[i]);
    mittel = summe / n;
    double quadrate = 0.0;
    for (int i = 0; i < n; ++i)
        quadrate += (double(v[i]) - mittel) * (double(v[i]) - mittel);
    sd = std::sqrt(quadrate / (n - 1));
}
