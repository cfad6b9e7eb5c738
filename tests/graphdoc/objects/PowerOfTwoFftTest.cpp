#include "graphdoc/model/objects/PowerOfTwoFft.h"

#include "framework/core/VectorWidth.h"
#include "graphdoc/model/objects/FftMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using fft::Complex;

constexpr long double kPiL = 3.141592653589793238462643383279502884L;

std::vector<Complex> RandomSignal(int64_t m, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<Complex> z(static_cast<size_t>(m));
    for (Complex& x : z)
        x = {value(random), value(random)};
    return z;
}

// Bins by the definition, in long double, with the roots taken exactly.
class DirectSums {
public:
    explicit DirectSums(const std::vector<Complex>& z) : m_z(z)
    {
        const int64_t m = int64_t(z.size());
        for (int64_t j = 0; j < m; ++j) {
            const long double angle = -2.0L * kPiL * static_cast<long double>(j) / m;
            m_cos.push_back(std::cos(angle));
            m_sin.push_back(std::sin(angle));
        }
    }
    Complex Bin(int64_t k) const
    {
        const int64_t m = int64_t(m_z.size());
        long double re = 0.0L;
        long double im = 0.0L;
        for (int64_t j = 0; j < m; ++j) {
            const size_t r = size_t((j * k) % m);
            re += m_z[size_t(j)].real() * m_cos[r] - m_z[size_t(j)].imag() * m_sin[r];
            im += m_z[size_t(j)].real() * m_sin[r] + m_z[size_t(j)].imag() * m_cos[r];
        }
        return {double(re), double(im)};
    }

private:
    const std::vector<Complex>& m_z;
    std::vector<long double> m_cos;
    std::vector<long double> m_sin;
};

// Each test runs on the vectors this processor takes and on the 128-bit
// ones every x86-64 has.
class PowerOfTwoFft : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { fw::AllowWideVectors(GetParam()); }
    void TearDown() override { fw::AllowWideVectors(true); }
};

INSTANTIATE_TEST_SUITE_P(Vectors, PowerOfTwoFft, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Wide" : "Narrow"; });

// Every length up to the block size and past it, where the first stages
// sweep the whole array, with odd and even powers of two; on the long ones a
// sample of bins.
TEST_P(PowerOfTwoFft, ComplexTransformMatchesTheDirectSums)
{
    for (int log = 0; log <= 17; ++log) {
        const int64_t m = int64_t(1) << log;
        const std::vector<Complex> z = RandomSignal(m, unsigned(log) + 1);
        const DirectSums direct(z);
        std::vector<Complex> x = z;
        fft::ForwardFft(x.data(), m);
        // Random values of size 1 give bins of size sqrt(m).
        const double tolerance = 1e-14 * std::sqrt(double(m)) * (log + 1);
        const int64_t step = m <= 512 ? 1 : m / 31 + 1;
        for (int64_t k = 0; k < m; k += step) {
            const Complex expected = direct.Bin(k);
            EXPECT_NEAR(x[size_t(k)].real(), expected.real(), tolerance) << "m " << m << " bin " << k;
            EXPECT_NEAR(x[size_t(k)].imag(), expected.imag(), tolerance) << "m " << m << " bin " << k;
        }
        if (m > 1) {
            const Complex last = direct.Bin(m - 1);
            EXPECT_NEAR(x[size_t(m - 1)].real(), last.real(), tolerance) << "m " << m;
            EXPECT_NEAR(x[size_t(m - 1)].imag(), last.imag(), tolerance) << "m " << m;
        }
    }
}

// The textbook radix-2 transform the spectra used to run, over whole
// arrays of the long lengths.
TEST_P(PowerOfTwoFft, ComplexTransformMatchesTheTextbookOne)
{
    for (int log : {13, 14, 15, 16, 19}) {
        const int n = 1 << log;
        const std::vector<Complex> z = RandomSignal(n, unsigned(log) + 100);
        std::vector<double> re(static_cast<size_t>(n)), im(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            re[size_t(i)] = z[size_t(i)].real();
            im[size_t(i)] = z[size_t(i)].imag();
        }
        ComplexFft(re.data(), im.data(), n, -1.0);
        std::vector<Complex> x = z;
        fft::ForwardFft(x.data(), n);
        double worst = 0.0;
        for (int k = 0; k < n; ++k) {
            worst = std::max(worst, std::abs(x[size_t(k)] - Complex(re[size_t(k)], im[size_t(k)]) * double(n)));
        }
        EXPECT_LT(worst, 1e-11 * n) << "n " << n;
    }
}

// The real transform against the complex one of the same values, every
// bin, the Nyquist bin in the imaginary slot of bin 0.
TEST_P(PowerOfTwoFft, RealTransformMatchesTheComplexOne)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int log : {1, 2, 3, 4, 5, 6, 10, 15, 16, 21}) {
        const int64_t n = int64_t(1) << log;
        std::vector<double> v(static_cast<size_t>(n));
        std::vector<Complex> z(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i) {
            v[size_t(i)] = value(random);
            z[size_t(i)] = v[size_t(i)];
        }
        fft::ForwardFft(z.data(), n);
        fft::RealForwardFft(v.data(), n);
        const double tolerance = 1e-14 * std::sqrt(double(n)) * (log + 1);
        EXPECT_NEAR(v[0], z[0].real(), tolerance) << "n " << n;
        EXPECT_NEAR(v[1], z[size_t(n / 2)].real(), tolerance) << "n " << n;
        double worst = 0.0;
        for (int64_t k = 1; k < n / 2; ++k) {
            const Complex got(v[size_t(2 * k)], v[size_t(2 * k + 1)]);
            worst = std::max(worst, std::abs(got - z[size_t(k)]));
        }
        EXPECT_LT(worst, tolerance) << "n " << n;
    }
}

// Within a few units in the last place, as far out as the longest transform.
TEST(PowerOfTwoFftRoots, StayWithinAFewUnitsInTheLastPlace)
{
    for (int64_t length : {int64_t(8), int64_t(1) << 15, int64_t(1) << 24, int64_t(1) << 30}) {
        const fft::UnitRoots roots(length);
        for (int64_t k = 0; k < length; k += length / 4096 + 1) {
            const long double angle = -2.0L * kPiL * k / length;
            const Complex w = roots(k);
            EXPECT_NEAR(w.real(), double(std::cos(angle)), 1e-15) << length << " " << k;
            EXPECT_NEAR(w.imag(), double(std::sin(angle)), 1e-15) << length << " " << k;
        }
    }
}

} // namespace
