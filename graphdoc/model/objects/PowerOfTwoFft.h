#pragma once

// The forward transforms of the spectra: complex or real doubles, lengths
// that are powers of two, in place. Decimation in frequency with radix-4 butterflies:
// the first stages sweep the whole array, the rest finish one cache-sized
// block at a time, then a bit-reversal swap puts the bins in order. The
// only working memory is a few short tables (about the square root of the
// length), so a transform of 2^23 values needs no second copy of them.

#include <complex>
#include <cstdint>
#include <vector>

namespace fft {

using Complex = std::complex<double>;

// exp(-2 pi i k / length) for 0 <= k < length (a power of two), each the
// product of one entry of a coarse and one of a fine table, both taken
// from cos and sin directly: a few units in the last place, where a running
// rotation drifts over millions of steps. Throws std::bad_alloc.
class UnitRoots {
public:
    explicit UnitRoots(int64_t length);
    Complex operator()(int64_t k) const
    {
        const Complex& c = m_coarse[size_t(k >> m_shift)];
        const Complex& f = m_fine[size_t(k & m_mask)];
        return {c.real() * f.real() - c.imag() * f.imag(), c.real() * f.imag() + c.imag() * f.real()};
    }
    int Shift() const { return m_shift; }
    const Complex& Coarse(int64_t i) const { return m_coarse[size_t(i)]; }
    const Complex* Fine() const { return m_fine.data(); }

private:
    int m_shift = 0;
    int64_t m_mask = 0;
    std::vector<Complex> m_coarse;
    std::vector<Complex> m_fine;
};

// X[k] = sum over j of z[j] exp(-2 pi i j k / m), unscaled, for m a power of
// two (m < 2 leaves z alone). Throws std::bad_alloc when its short tables
// cannot be had; z is then untouched.
void ForwardFft(Complex* z, int64_t m);

// The transform of n real values (n a power of two) in place, through the
// complex transform of n/2 values: v ends as X[0 .. n/2 - 1], interleaved
// real and imaginary parts, except that the imaginary part of X[0] (always
// 0) holds the real X[n/2]. Unscaled; n < 2 leaves v alone. Throws
// std::bad_alloc as ForwardFft does, v untouched.
void RealForwardFft(double* v, int64_t n);

// The transforms run on 256-bit vectors where the processor has AVX2 and
// FMA, else on 128-bit ones (fw::AllowWideVectors).

} // namespace fft
