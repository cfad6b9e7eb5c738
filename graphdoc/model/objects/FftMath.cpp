/*
 * Prepares a sampled signal and turns it into a one-sided spectrum, all in the caller's array.
 * SpectrumLength gives the transform length, the trend and window routines condition the samples,
 * and SpectrumOfKind picks the power, dB or amplitude form. The last two rescale what
 * PowerSpectrum leaves in the first n/2 places; the rest of the array holds no result. ComplexFft
 * stands apart and is not called by the spectrum routines here.
 */
#include "graphdoc/model/objects/FftMath.h"

#include "chart/model/Regress.h"
#include "graphdoc/model/objects/PowerOfTwoFft.h"

#include <cmath>
#include <complex>
#include <new>

namespace {

using Complex = std::complex<double>;

constexpr double kPi = 3.14159265358979323846;

// Short signals: the sums themselves.
void SmallPower(double* v, int n)
{
    const int half = n / 2;
    // Every bin needs all the samples, so results wait here until the last sum is done; n below 16
    // means at most 7 bins.
    double power[8] = {};
    for (int k = 0; k < half; ++k) {
        Complex x;
        for (int m = 0; m < n; ++m)
            x += v[m] * std::polar(1.0, -2.0 * kPi * k * m / n);
        const double mag = std::norm(x) / (double(n) * n);
        // A real sine of amplitude A splits into two mirrored bins of A/2 each. Their power is
        // A*A/4, and the factor 4 restores A*A; bin 0 has no mirror.
        power[k] = k == 0 ? mag : 4.0 * mag;
    }
    for (int k = 0; k < half; ++k)
        v[k] = power[k];
}

// The transform runs in the signal's own memory; the power of bin k then
// moves down from the complex value k.
bool LargePower(double* v, int n)
{
    try {
        fft::RealForwardFft(v, n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const double scale = 1.0 / (double(n) * n);
    v[0] = v[0] * v[0] * scale;
    // Ascending order matters: bin k is written at v[k] but read from v[2k] and v[2k + 1], which
    // no earlier step has overwritten.
    for (int k = 1; k < n / 2; ++k) {
        const double re = v[2 * size_t(k)];
        const double im = v[2 * size_t(k) + 1];
        v[k] = 4.0 * (re * re + im * im) * scale;
    }
    return true;
}

} // namespace

// Counts the halvings down to zero: 1000 takes 10, so the result is 9.
int IntLog2(int a)
{
    int halvings = 0;
    while (a > 0) {
        a /= 2;
        ++halvings;
    }
    return halvings - 1;
}

int SpectrumLength(int n, int countMode)
{
    const int k = IntLog2(n);
    int length = k > 0 ? (1 << k) : 0;
    if (countMode == spectrum::countZeroPad && n != length && n > 0) {
        // A shift by 31 would overflow int, so a count above 2^30 cannot be padded and yields 0.
        // Otherwise 1000 becomes 1024, against 512 when truncating, and 1024 stays as it is.
        if (k + 1 > 30)
            return 0;
        length = 1 << (k + 1);
    }
    return length;
}

void RemoveMean(double* v, int n)
{
    if (n <= 0)
        return;
    // The sum is kept in long double to limit rounding over long signals.
    long double sum = 0.0L;
    for (int i = 0; i < n; ++i)
        sum += v[i];
    const double mean = static_cast<double>(sum / n);
    for (int i = 0; i < n; ++i)
        v[i] -= mean;
}

void RemoveLinearTrend(double* v, int n)
{
    if (n <= 0)
        return;
    CRegress fit;
    fit.SetDegree(1);
    for (int i = 0; i < n; ++i)
        fit.AddPoint(i, v[i]);
    double c[2] = {0.0, 0.0};
    fit.Solve(c);
    for (int i = 0; i < n; ++i)
        v[i] -= c[0] + c[1] * i;
}

namespace {

void ApplyCosineWindow(double* v, int n, double a, double b)
{
    if (n <= 0)
        return;
    const double step = 2.0 * kPi / n;
    // At i = 0 the factor is a - b, which is 0.08 for Hamming and 0 for Hanning; at i = n/2 it is
    // 1 for both.
    for (int i = 0; i < n; ++i)
        v[i] *= a - b * std::cos(step * i);
}

} // namespace

void ApplyHammingWindow(double* v, int n)
{
    ApplyCosineWindow(v, n, 0.54, 0.46);
}

void ApplyHanningWindow(double* v, int n)
{
    ApplyCosineWindow(v, n, 0.5, 0.5);
}

void ComplexFft(double* re, double* im, int n, double sign)
{
    int j = 0;
    // Puts the values in bit-reversed order, j being the reversed i; for n = 8 it swaps 1 with 4
    // and 3 with 6. The test i <= j keeps a pair from being swapped back. The loop must stop
    // before n - 1, where the inner while would reach k = 0 and never end.
    for (int i = 0; i < n - 1; ++i) {
        if (i <= j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    double angle = kPi;
    // Each pass merges blocks of le values into blocks of 2 * le, with angle equal to pi / le. The
    // factor (ur, ui) is turned by that angle step by step instead of calling cos and sin for each
    // jj.
    for (int le = 1; le <= n / 2; le *= 2) {
        const double c = std::cos(angle);
        const double s = std::sin(sign * angle);
        double ur = 1.0;
        double ui = 0.0;
        for (int jj = 0; jj < le; ++jj) {
            for (int k = jj; k < n; k += 2 * le) {
                const double tr = re[k + le] * ur - im[k + le] * ui;
                const double ti = re[k + le] * ui + im[k + le] * ur;
                re[k + le] = re[k] - tr;
                im[k + le] = im[k] - ti;
                re[k] += tr;
                im[k] += ti;
            }
            const double next = ur * c - ui * s;
            ui = ur * s + ui * c;
            ur = next;
        }
        angle *= 0.5;
    }
    if (sign < 0) {
        for (int k = 0; k < n; ++k) {
            re[k] /= n;
            im[k] /= n;
        }
    }
}

bool PowerSpectrum(double* v, int n)
{
    if (n < 2)
        return true;
    if (n < 16) {
        SmallPower(v, n);
        return true;
    }
    return LargePower(v, n);
}

bool PowerSpectrumDb(double* v, int n)
{
    if (!PowerSpectrum(v, n))
        return false;
    for (int k = 0; k < n / 2; ++k)
        v[k] = 10.0 * std::log10(v[k]);
    return true;
}

bool AmplitudeSpectrum(double* v, int n)
{
    if (!PowerSpectrum(v, n))
        return false;
    for (int k = 0; k < n / 2; ++k)
        v[k] = std::sqrt(v[k]);
    return true;
}

bool SpectrumOfKind(double* v, int n, int kind)
{
    switch (kind) {
    case spectrum::kindPowerDb:
        return PowerSpectrumDb(v, n);
    case spectrum::kindAmplitude:
        return AmplitudeSpectrum(v, n);
    default:
        return PowerSpectrum(v, n);
    }
}

int FindSpectrumPeak(const double* v, int count)
{
    double maximum = 0.0;
    int peak = -1;
    for (int i = 0; i < count; ++i) {
        // The strict comparison keeps the first of equal maxima, so 0, 3, 5, 5 gives index 2, and
        // NaN is passed over.
        if (v[i] > maximum) {
            maximum = v[i];
            peak = i;
        }
    }
    return peak;
}
