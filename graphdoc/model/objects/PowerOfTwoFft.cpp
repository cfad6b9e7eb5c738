#include "graphdoc/model/objects/PowerOfTwoFft.h"

#include "framework/core/VectorWidth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

// The vector helpers are always inlined, so the ABI of passing vectors
// between functions built for different instruction sets never arises.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace fft {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Blocks of this many values (256 KiB) stay in the core's second-level
// cache while all their remaining stages run.
constexpr int kBlockLog = 14;

int Log2(int64_t m)
{
    int l = 0;
    while ((int64_t(1) << l) < m)
        ++l;
    return l;
}

Complex Root(int64_t k, int64_t length)
{
    const double angle = -2.0 * kPi * double(k) / double(length);
    return {std::cos(angle), std::sin(angle)};
}

} // namespace

UnitRoots::UnitRoots(int64_t length)
{
    const int l = Log2(length);
    m_shift = (l + 1) / 2;
    m_mask = (int64_t(1) << m_shift) - 1;
    m_fine.resize(size_t(m_mask + 1));
    for (int64_t k = 0; k <= m_mask; ++k)
        m_fine[size_t(k)] = Root(k, length);
    m_coarse.resize(size_t(std::max<int64_t>(length >> m_shift, 1)));
    for (size_t i = 0; i < m_coarse.size(); ++i)
        m_coarse[i] = Root(int64_t(i) << m_shift, length);
}

namespace {

#define FFT_INLINE inline __attribute__((always_inline))

// The butterflies work on a few neighbouring bins at once, real and
// imaginary parts in separate vectors: four bins where the machine has
// 256-bit registers, two on a plain 128-bit one.
struct Lanes4 {
    typedef double V __attribute__((vector_size(32)));
    static constexpr int kWidth = 4;
    static FFT_INLINE V Broadcast(double x) { return V{x, x, x, x}; }
    static FFT_INLINE V Even(const V& a, const V& b) { return __builtin_shufflevector(a, b, 0, 2, 4, 6); }
    static FFT_INLINE V Odd(const V& a, const V& b) { return __builtin_shufflevector(a, b, 1, 3, 5, 7); }
    static FFT_INLINE V Low(const V& re, const V& im) { return __builtin_shufflevector(re, im, 0, 4, 1, 5); }
    static FFT_INLINE V High(const V& re, const V& im) { return __builtin_shufflevector(re, im, 2, 6, 3, 7); }
    static FFT_INLINE V Reverse(const V& x) { return __builtin_shufflevector(x, x, 3, 2, 1, 0); }
};

struct Lanes2 {
    typedef double V __attribute__((vector_size(16)));
    static constexpr int kWidth = 2;
    static FFT_INLINE V Broadcast(double x) { return V{x, x}; }
    static FFT_INLINE V Even(const V& a, const V& b) { return __builtin_shufflevector(a, b, 0, 2); }
    static FFT_INLINE V Odd(const V& a, const V& b) { return __builtin_shufflevector(a, b, 1, 3); }
    static FFT_INLINE V Low(const V& re, const V& im) { return __builtin_shufflevector(re, im, 0, 2); }
    static FFT_INLINE V High(const V& re, const V& im) { return __builtin_shufflevector(re, im, 1, 3); }
    static FFT_INLINE V Reverse(const V& x) { return __builtin_shufflevector(x, x, 1, 0); }
};

template <class L> FFT_INLINE typename L::V Load(const double* p)
{
    typename L::V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class L> FFT_INLINE void Store(double* p, const typename L::V& v)
{
    std::memcpy(p, &v, sizeof v);
}

template <class L> struct Split {
    typename L::V re;
    typename L::V im;
};

template <class L> FFT_INLINE Split<L> LoadSplit(const Complex* p)
{
    const double* d = reinterpret_cast<const double*>(p);
    const auto a = Load<L>(d);
    const auto b = Load<L>(d + L::kWidth);
    return {L::Even(a, b), L::Odd(a, b)};
}

template <class L> FFT_INLINE void StoreSplit(Complex* p, const Split<L>& x)
{
    double* d = reinterpret_cast<double*>(p);
    Store<L>(d, L::Low(x.re, x.im));
    Store<L>(d + L::kWidth, L::High(x.re, x.im));
}

template <class L> FFT_INLINE Split<L> Mul(const Split<L>& x, const Split<L>& w)
{
    return {x.re * w.re - x.im * w.im, x.re * w.im + x.im * w.re};
}

template <class L> FFT_INLINE Split<L> Broadcast(Complex c)
{
    return {L::Broadcast(c.real()), L::Broadcast(c.imag())};
}

// One radix-4 butterfly on the bins at p, p + s, p + 2s, p + 3s with the
// twiddles w, w^2, w^3. The outputs stand where two radix-2 stages would put
// them, so that the whole transform ends in bit-reversed order.
template <class L>
FFT_INLINE void Butterfly(Complex* p, int64_t s, const Split<L>& w1, const Split<L>& w2, const Split<L>& w3)
{
    using S = Split<L>;
    const S x0 = LoadSplit<L>(p);
    const S x1 = LoadSplit<L>(p + s);
    const S x2 = LoadSplit<L>(p + 2 * s);
    const S x3 = LoadSplit<L>(p + 3 * s);
    const S a0{x0.re + x2.re, x0.im + x2.im};
    const S a1{x0.re - x2.re, x0.im - x2.im};
    const S b0{x1.re + x3.re, x1.im + x3.im};
    const S b1{x1.re - x3.re, x1.im - x3.im};
    StoreSplit<L>(p, S{a0.re + b0.re, a0.im + b0.im});
    StoreSplit<L>(p + s, Mul<L>(S{a0.re - b0.re, a0.im - b0.im}, w2));
    StoreSplit<L>(p + 2 * s, Mul<L>(S{a1.re + b1.im, a1.im - b1.re}, w1));
    StoreSplit<L>(p + 3 * s, Mul<L>(S{a1.re - b1.im, a1.im + b1.re}, w3));
}

// A stage of span s >= 4 over the whole array, its twiddles made as it goes
// from the roots of 4s (no table the size of the array).
template <class L> FFT_INLINE void SweepStage(Complex* z, int64_t m, int64_t s, const UnitRoots& roots)
{
    const int shift = roots.Shift();
    const int64_t mask = (int64_t(1) << shift) - 1;
    for (int64_t base = 0; base < m; base += 4 * s) {
        for (int64_t j = 0; j < s; j += L::kWidth) {
            const Split<L> w1 = Mul<L>(LoadSplit<L>(roots.Fine() + (j & mask)), Broadcast<L>(roots.Coarse(j >> shift)));
            const Split<L> w2 = Mul<L>(w1, w1);
            const Split<L> w3 = Mul<L>(w1, w2);
            Butterfly<L>(z + base + j, s, w1, w2, w3);
        }
    }
}

// Twiddles of the in-block stages, exact, per span s = 4, 8, ... up to a
// quarter block: for every four j the real and imaginary parts of w^j,
// w^2j and w^3j (w = exp(-2 pi i / 4s)), 24 doubles.
class BlockTwiddles {
public:
    BlockTwiddles()
    {
        const int64_t largest = int64_t(1) << (kBlockLog - 2);
        m_values.resize(size_t(6 * (2 * largest - 4)));
        for (int64_t s = 4; s <= largest; s *= 2) {
            double* t = m_values.data() + 6 * (s - 4);
            for (int64_t j = 0; j < s; ++j) {
                double* group = t + 24 * (j / 4) + j % 4;
                for (int q = 1; q <= 3; ++q) {
                    const Complex w = Root(q * j, 4 * s);
                    group[8 * (q - 1)] = w.real();
                    group[8 * (q - 1) + 4] = w.imag();
                }
            }
        }
    }
    const double* ForSpan(int64_t s) const { return m_values.data() + 6 * (s - 4); }

private:
    std::vector<double> m_values;
};

const BlockTwiddles& TheBlockTwiddles()
{
    static const BlockTwiddles twiddles;
    return twiddles;
}

template <class L> FFT_INLINE void TableStage(Complex* z, int64_t length, int64_t s, const double* table)
{
    for (int64_t base = 0; base < length; base += 4 * s) {
        for (int64_t j = 0; j < s; j += L::kWidth) {
            const double* t = table + 24 * (j / 4) + j % 4;
            Butterfly<L>(z + base + j, s, Split<L>{Load<L>(t), Load<L>(t + 4)}, Split<L>{Load<L>(t + 8), Load<L>(t + 12)},
                         Split<L>{Load<L>(t + 16), Load<L>(t + 20)});
        }
    }
}

// The last stages, whose spans are shorter than a vector: plain doubles.
FFT_INLINE void Span1Radix4(Complex* z, int64_t length)
{
    double* d = reinterpret_cast<double*>(z);
    for (int64_t i = 0; i < 2 * length; i += 8) {
        double* p = d + i;
        const double a0r = p[0] + p[4], a0i = p[1] + p[5];
        const double a1r = p[0] - p[4], a1i = p[1] - p[5];
        const double b0r = p[2] + p[6], b0i = p[3] + p[7];
        const double b1r = p[2] - p[6], b1i = p[3] - p[7];
        p[0] = a0r + b0r;
        p[1] = a0i + b0i;
        p[2] = a0r - b0r;
        p[3] = a0i - b0i;
        p[4] = a1r + b1i;
        p[5] = a1i - b1r;
        p[6] = a1r - b1i;
        p[7] = a1i + b1r;
    }
}

FFT_INLINE void Span2Radix4(Complex* z, int64_t length)
{
    constexpr double h = 0.70710678118654752440;
    double* d = reinterpret_cast<double*>(z);
    for (int64_t i = 0; i < 2 * length; i += 16) {
        double* p = d + i;
        // j = 0: twiddles 1; j = 1: exp(-i pi / 4), -i, exp(-3 i pi / 4).
        for (int j = 0; j < 2; ++j) {
            double* q = p + 2 * j;
            const double a0r = q[0] + q[8], a0i = q[1] + q[9];
            const double a1r = q[0] - q[8], a1i = q[1] - q[9];
            const double b0r = q[4] + q[12], b0i = q[5] + q[13];
            const double b1r = q[4] - q[12], b1i = q[5] - q[13];
            const double y1r = a0r - b0r, y1i = a0i - b0i;
            const double y2r = a1r + b1i, y2i = a1i - b1r;
            const double y3r = a1r - b1i, y3i = a1i + b1r;
            q[0] = a0r + b0r;
            q[1] = a0i + b0i;
            if (j == 0) {
                q[4] = y1r;
                q[5] = y1i;
                q[8] = y2r;
                q[9] = y2i;
                q[12] = y3r;
                q[13] = y3i;
            } else {
                q[4] = y1i;
                q[5] = -y1r;
                q[8] = h * (y2r + y2i);
                q[9] = h * (y2i - y2r);
                q[12] = h * (y3i - y3r);
                q[13] = -h * (y3r + y3i);
            }
        }
    }
}

FFT_INLINE void Span1Radix2(Complex* z, int64_t length)
{
    double* d = reinterpret_cast<double*>(z);
    for (int64_t i = 0; i < 2 * length; i += 4) {
        double* p = d + i;
        const double r = p[0] - p[2], m = p[1] - p[3];
        p[0] += p[2];
        p[1] += p[3];
        p[2] = r;
        p[3] = m;
    }
}

// Every stage of span s and below within one block of 4s values.
template <class L> FFT_INLINE void FinishBlock(Complex* z, int64_t s, int log)
{
    const int64_t length = 4 * s;
    for (; s >= 4; s /= 4)
        TableStage<L>(z, length, s, TheBlockTwiddles().ForSpan(s));
    if (s == 2)
        Span2Radix4(z, length);
    else if (s == 1)
        Span1Radix4(z, length);
    if (log % 2 == 1)
        Span1Radix2(z, length);
}

int64_t Reversed(int64_t x, int bits)
{
    int64_t r = 0;
    for (int b = 0; b < bits; ++b, x >>= 1)
        r = (r << 1) | (x & 1);
    return r;
}

// The bit-reversal permutation of 2^log values, a tile at a time: with
// i = (a, b, c), a and c of q bits each, reversal maps the tile of middle
// bits b (rows a of 2^q neighbours c) onto the tile of reversed b, so each
// pair of tiles goes through two small buffers, read and written row by row
// instead of one value per cache line.
void BitReverse(Complex* z, int log)
{
    const int q = std::min(5, log / 2);
    const int64_t side = int64_t(1) << q;
    const int middle = log - 2 * q;
    const int64_t rowStride = int64_t(1) << (log - q);
    int64_t rev[32];
    for (int64_t x = 0; x < side; ++x)
        rev[x] = Reversed(x, q);
    Complex first[32 * 32];
    Complex second[32 * 32];
    const auto load = [&](int64_t b, Complex* buffer) {
        for (int64_t a = 0; a < side; ++a)
            std::memcpy(buffer + a * side, z + a * rowStride + (b << q), size_t(side) * sizeof(Complex));
    };
    // Row a of tile b receives, at c, the value at (rev c, rev a) of the other.
    const auto store = [&](int64_t b, const Complex* other) {
        for (int64_t a = 0; a < side; ++a) {
            Complex* row = z + a * rowStride + (b << q);
            for (int64_t c = 0; c < side; ++c)
                row[c] = other[rev[c] * side + rev[a]];
        }
    };
    for (int64_t b = 0; b < (int64_t(1) << middle); ++b) {
        const int64_t mirror = Reversed(b, middle);
        if (mirror < b)
            continue;
        load(b, first);
        if (mirror == b) {
            store(b, first);
            continue;
        }
        load(mirror, second);
        store(b, second);
        store(mirror, first);
    }
}

template <class L> FFT_INLINE void Transform(Complex* z, int64_t m, const std::vector<UnitRoots>& sweepRoots)
{
    const int log = Log2(m);
    int64_t s = m >> 2;
    for (const UnitRoots& roots : sweepRoots) {
        SweepStage<L>(z, m, s, roots);
        s /= 4;
    }
    if (s == 0) {
        Span1Radix2(z, m);
        return;
    }
    for (int64_t block = 0; block < m; block += 4 * s)
        FinishBlock<L>(z + block, s, log);
}

template <class L> FFT_INLINE Split<L> Reverse(const Split<L>& x)
{
    return {L::Reverse(x.re), L::Reverse(x.im)};
}

// Bins k and m - k of the real signal from those of its complex half:
// fe = (a + conj b) / 2, fo = -i (a - conj b) / 2, t = w^k fo, then
// X[k] = fe + t and X[m - k] = conj(fe - t).
FFT_INLINE void SplitPair(Complex* a, Complex* b, Complex w)
{
    const double fer = 0.5 * (a->real() + b->real());
    const double fei = 0.5 * (a->imag() - b->imag());
    const double fOr = 0.5 * (a->imag() + b->imag());
    const double fOi = -0.5 * (a->real() - b->real());
    const double tr = w.real() * fOr - w.imag() * fOi;
    const double ti = w.real() * fOi + w.imag() * fOr;
    *a = {fer + tr, fei + ti};
    *b = {fer - tr, ti - fei};
}

// z holds the transform of the m complex values that are the 2m real ones;
// roots are those of 2m.
template <class L> FFT_INLINE void SplitReal(Complex* z, int64_t m, const UnitRoots& roots)
{
    using S = Split<L>;
    constexpr int w = L::kWidth;
    const Complex z0 = z[0];
    z[0] = {z0.real() + z0.imag(), z0.real() - z0.imag()};
    const int64_t quarter = m / 2;
    if (quarter == 0)
        return;
    z[quarter] = std::conj(z[quarter]);
    const int64_t scalarEnd = std::min<int64_t>(w, quarter);
    for (int64_t k = 1; k < scalarEnd; ++k)
        SplitPair(z + k, z + m - k, roots(k));
    const int shift = roots.Shift();
    const int64_t mask = (int64_t(1) << shift) - 1;
    for (int64_t k = w; k < quarter; k += w) {
        const S a = LoadSplit<L>(z + k);
        const S b = Reverse<L>(LoadSplit<L>(z + m - k - (w - 1)));
        const S fe{0.5 * (a.re + b.re), 0.5 * (a.im - b.im)};
        const S fo{0.5 * (a.im + b.im), -0.5 * (a.re - b.re)};
        const S t = Mul<L>(fo, Mul<L>(LoadSplit<L>(roots.Fine() + (k & mask)), Broadcast<L>(roots.Coarse(k >> shift))));
        StoreSplit<L>(z + k, S{fe.re + t.re, fe.im + t.im});
        StoreSplit<L>(z + m - k - (w - 1), Reverse<L>(S{fe.re - t.re, t.im - fe.im}));
    }
}

// What the transforms need besides the array: the roots of every stage that
// sweeps the whole array, and the block twiddles made once.
std::vector<UnitRoots> SweepRoots(int64_t m)
{
    std::vector<UnitRoots> roots;
    for (int64_t s = m >> 2; 4 * s > (int64_t(1) << kBlockLog); s /= 4)
        roots.emplace_back(4 * s);
    TheBlockTwiddles();
    return roots;
}

template <class L> FFT_INLINE void Complete(Complex* z, int64_t m, const std::vector<UnitRoots>& sweepRoots)
{
    Transform<L>(z, m, sweepRoots);
    BitReverse(z, Log2(m));
}

template <class L>
FFT_INLINE void CompleteReal(Complex* z, int64_t m, const std::vector<UnitRoots>& sweepRoots, const UnitRoots& realRoots)
{
    if (m >= 2)
        Complete<L>(z, m, sweepRoots);
    SplitReal<L>(z, m, realRoots);
}

__attribute__((target("avx2,fma"))) void CompleteAvx2(Complex* z, int64_t m, const std::vector<UnitRoots>& roots)
{
    Complete<Lanes4>(z, m, roots);
}

void CompletePlain(Complex* z, int64_t m, const std::vector<UnitRoots>& roots)
{
    Complete<Lanes2>(z, m, roots);
}

__attribute__((target("avx2,fma"))) void CompleteRealAvx2(Complex* z, int64_t m,
                                                          const std::vector<UnitRoots>& roots,
                                                          const UnitRoots& realRoots)
{
    CompleteReal<Lanes4>(z, m, roots, realRoots);
}

void CompleteRealPlain(Complex* z, int64_t m, const std::vector<UnitRoots>& roots, const UnitRoots& realRoots)
{
    CompleteReal<Lanes2>(z, m, roots, realRoots);
}

} // namespace

void ForwardFft(Complex* z, int64_t m)
{
    if (m < 2)
        return;
    const std::vector<UnitRoots> roots = SweepRoots(m);
    if (fw::WideVectorsUsable())
        CompleteAvx2(z, m, roots);
    else
        CompletePlain(z, m, roots);
}

void RealForwardFft(double* v, int64_t n)
{
    if (n < 2)
        return;
    const int64_t m = n / 2;
    const std::vector<UnitRoots> roots = SweepRoots(m);
    const UnitRoots realRoots(n);
    Complex* z = reinterpret_cast<Complex*>(v);
    if (fw::WideVectorsUsable())
        CompleteRealAvx2(z, m, roots, realRoots);
    else
        CompleteRealPlain(z, m, roots, realRoots);
}

} // namespace fft
