// The spectrum of a channel of 10^6 and 10^7 samples held in a cache tank,
// end to end (read in blocks, mean removal, Hanning window, transform,
// spectrum written to its tank), and the transform alone against a plain
// radix-2 complex transform and FFTW's real-input transform (where the
// build found it) of the same length in the same run, and once more in
// turns with FFTW_ESTIMATE in one loop for their ratio.
//
// Working memory is counted by this program's allocator: the end-to-end
// run reports the largest amount it held beyond what was allocated before
// it started (the tanks' windows included) per padded sample, and fails
// when that exceeds the padded signal as doubles (and a sixteenth more for
// the transform's tables) plus the tanks' bounded windows.
//
// The tank files live in KIV_BENCH_DIR (default: the system's temporary
// folder): 4 and 40 MB.

#include "bench/support/BenchMain.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheTanks.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/tank/TimeDataTank.h"
#include "graphdoc/model/objects/ChannelFft.h"
#include "graphdoc/model/objects/FftMath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#ifdef KIV_BENCH_FFTW
#include <fftw3.h>
#endif

namespace {

std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};

void Note(int64_t delta)
{
    const int64_t now = g_live.fetch_add(delta) + delta;
    int64_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

} // namespace

// Every allocation carries its size in front, so frees can be counted.
void* operator new(size_t size)
{
    void* p = std::malloc(size + 16);
    if (!p)
        throw std::bad_alloc();
    *static_cast<size_t*>(p) = size;
    Note(static_cast<int64_t>(size));
    return static_cast<char*>(p) + 16;
}
void* operator new[](size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    if (!p)
        return;
    char* base = static_cast<char*>(p) - 16;
    Note(-static_cast<int64_t>(*reinterpret_cast<size_t*>(base)));
    std::free(base);
}
void operator delete[](void* p) noexcept
{
    operator delete(p);
}
void operator delete(void* p, size_t) noexcept
{
    operator delete(p);
}
void operator delete[](void* p, size_t) noexcept
{
    operator delete(p);
}

namespace {

constexpr double kPi = 3.14159265358979323846;

double SampleAt(int i)
{
    return 3.0 * std::sin(2.0 * kPi * 50.0 * i / 1000.0) + 0.5 * std::sin(i * 0.37) + 1.0;
}

void UseBenchFolder()
{
    static const bool done = [] {
        if (const char* folder = std::getenv("KIV_BENCH_DIR"))
            SetCacheTankFolder(folder);
        return true;
    }();
    (void)done;
}

// A calculated float channel of n samples in its cache file, written once.
CCashCalcuDataTank& Channel(int n)
{
    static std::map<int, std::unique_ptr<CCashCalcuDataTank>> channels;
    auto& slot = channels[n];
    if (!slot) {
        UseBenchFolder();
        slot = std::make_unique<CCashCalcuDataTank>();
        slot->SetKind(-1);
        slot->CreateCacheFile();
        auto* result = dynamic_cast<CCacheFltDataTank*>(slot->GetResultTank());
        result->ResizeArray(n);
        result->SetDataCount(n);
        std::vector<float> block(65536);
        for (int done = 0; done < n; done += 65536) {
            const int count = std::min(65536, n - done);
            for (int i = 0; i < count; ++i)
                block[i] = static_cast<float>(SampleAt(done + i));
            result->WriteValues(done, count, block.data());
        }
        result->CloseCacheFile();
    }
    return *slot;
}

void BM_SpectrumEndToEnd(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    CCashCalcuDataTank& channel = Channel(n);
    CCacheFltDataTank spectrum;
    spectrum.CreateCacheFile();
    CTimeDataTank frequency;
    SpectrumChoices choices;
    choices.window = spectrum::windowHanning;
    const int length = SpectrumLength(n, choices.countMode);
    int32_t peak = -1;
    int64_t worst = 0;
    for (auto _ : state) {
        const int64_t before = g_live.load();
        g_peak.store(before);
        const SpectrumOutcome outcome =
            ComputeChannelSpectrum(SpectrumSource{&channel, 1.0, false}, choices, spectrum, frequency, peak);
        worst = std::max(worst, g_peak.load() - before);
        if (outcome != SpectrumOutcome::computed || std::abs(peak - 0.05 * length) > 1.0) {
            state.SkipWithError("wrong spectrum");
            return;
        }
    }
    const double doubles = static_cast<double>(worst) / sizeof(double) / length;
    state.counters["extra_doubles_per_sample"] = doubles;
    const int64_t windows = 2 * int64_t(CCacheDataTank<float>::kMaxWindowBytes);
    if (worst > int64_t(sizeof(double)) * (length + length / 16) + windows)
        state.SkipWithError("working memory above the signal and its tables");
    state.SetItemsProcessed(state.iterations() * n);
}

// The signal the transforms take, padded to a power of two.
std::vector<double> Signal(int length)
{
    std::vector<double> v(length, 0.0);
    for (int i = 0; i < length; ++i)
        v[i] = SampleAt(i);
    return v;
}

// The program's power spectrum of the padded signal: transform, split and power.
void BM_TransformProgram(benchmark::State& state)
{
    const int length = SpectrumLength(static_cast<int>(state.range(0)), spectrum::countZeroPad);
    const std::vector<double> signal = Signal(length);
    std::vector<double> v(length);
    for (auto _ : state) {
        std::copy(signal.begin(), signal.end(), v.begin());
        if (!PowerSpectrum(v.data(), length)) {
            state.SkipWithError("no memory");
            return;
        }
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * length);
}

// The textbook radix-2 transform of n complex values (n a power of two),
// forward and scaled by 1/n: the indexes put in bit-reversed order, then
// butterflies of spans 1, 2, 4 ... with their twiddles turned on by one
// rotation a step.
void TextbookFft(double* re, double* im, int n)
{
    for (int i = 0, j = 0; i < n - 1; ++i) {
        if (i <= j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        int k = n / 2;
        for (; k <= j; k /= 2)
            j -= k;
        j += k;
    }
    double angle = kPi;
    for (int span = 1; span <= n / 2; span *= 2, angle *= 0.5) {
        const double c = std::cos(angle);
        const double s = -std::sin(angle);
        double ur = 1.0, ui = 0.0;
        for (int first = 0; first < span; ++first) {
            for (int k = first; k < n; k += 2 * span) {
                const double tr = re[k + span] * ur - im[k + span] * ui;
                const double ti = re[k + span] * ui + im[k + span] * ur;
                re[k + span] = re[k] - tr;
                im[k + span] = im[k] - ti;
                re[k] += tr;
                im[k] += ti;
            }
            const double next = ur * c - ui * s;
            ui = ur * s + ui * c;
            ur = next;
        }
    }
    for (int k = 0; k < n; ++k) {
        re[k] /= n;
        im[k] /= n;
    }
}

// Whether `power` holds the program's one-sided power spectrum of `signal`
// (to rounding), so that the baseline is known to do the same work.
bool SameSpectrum(const std::vector<double>& signal, const std::vector<double>& power)
{
    std::vector<double> program(signal);
    if (!PowerSpectrum(program.data(), static_cast<int>(program.size())))
        return false;
    const double peak = *std::max_element(program.begin(), program.begin() + program.size() / 2);
    for (size_t k = 0; k < program.size() / 2; ++k)
        if (std::abs(program[k] - power[k]) > peak * 1e-9)
            return false;
    return true;
}

// The baseline: the textbook radix-2 transform over two arrays, then the
// same one-sided power.
void BM_TransformRadix2(benchmark::State& state)
{
    const int length = SpectrumLength(static_cast<int>(state.range(0)), spectrum::countZeroPad);
    const std::vector<double> signal = Signal(length);
    std::vector<double> re(length), im(length);
    for (auto _ : state) {
        std::copy(signal.begin(), signal.end(), re.begin());
        std::fill(im.begin(), im.end(), 0.0);
        TextbookFft(re.data(), im.data(), length);
        re[0] = re[0] * re[0] + im[0] * im[0];
        for (int k = 1; k < length / 2; ++k)
            re[k] = 4.0 * (re[k] * re[k] + im[k] * im[k]);
        benchmark::DoNotOptimize(re.data());
    }
    if (!SameSpectrum(signal, re))
        state.SkipWithError("the textbook transform's spectrum is not the program's");
    state.SetItemsProcessed(state.iterations() * length);
}

#ifdef KIV_BENCH_FFTW
// The baseline: FFTW's real-input transform planned with FFTW_ESTIMATE (or
// FFTW_MEASURE, planned once outside the timing), then the same one-sided
// power from its half-complex bins. Its buffers are touched once before any
// timing, as the spectrum's signal is, so that neither pays for first page
// faults.
class FftwPower {
public:
    FftwPower(int length, unsigned flags)
        : m_length(length), m_in(fftw_alloc_real(size_t(length))), m_out(fftw_alloc_complex(size_t(length / 2 + 1))),
          m_plan(fftw_plan_dft_r2c_1d(length, m_in, m_out, flags))
    {
        std::fill(m_in, m_in + length, 0.0);
        fftw_execute(m_plan);
    }
    ~FftwPower()
    {
        fftw_destroy_plan(m_plan);
        fftw_free(m_out);
        fftw_free(m_in);
    }
    FftwPower(const FftwPower&) = delete;
    FftwPower& operator=(const FftwPower&) = delete;

    void Run(const std::vector<double>& signal, std::vector<double>& v)
    {
        std::copy(signal.begin(), signal.end(), m_in);
        fftw_execute(m_plan);
        const double scale = 1.0 / (double(m_length) * m_length);
        v[0] = m_out[0][0] * m_out[0][0] * scale;
        for (int k = 1; k < m_length / 2; ++k)
            v[k] = 4.0 * (m_out[k][0] * m_out[k][0] + m_out[k][1] * m_out[k][1]) * scale;
    }

private:
    int m_length;
    double* m_in;
    fftw_complex* m_out;
    fftw_plan m_plan;
};

void FftwTransform(benchmark::State& state, unsigned flags)
{
    const int length = SpectrumLength(static_cast<int>(state.range(0)), spectrum::countZeroPad);
    const std::vector<double> signal = Signal(length);
    FftwPower fftw(length, flags);
    std::vector<double> v(length);
    for (auto _ : state) {
        fftw.Run(signal, v);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * length);
}

void BM_TransformFftwEstimate(benchmark::State& state) { FftwTransform(state, FFTW_ESTIMATE); }
void BM_TransformFftwMeasure(benchmark::State& state) { FftwTransform(state, FFTW_MEASURE); }

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The program's power spectrum and FFTW_ESTIMATE's in turns within one loop,
// so that a busy machine slows both alike: the counter is the median of the
// per-iteration ratios (program time / FFTW time), and the iteration time is
// the program's.
void BM_TransformAgainstFftwEstimate(benchmark::State& state)
{
    const int length = SpectrumLength(static_cast<int>(state.range(0)), spectrum::countZeroPad);
    const std::vector<double> signal = Signal(length);
    FftwPower fftw(length, FFTW_ESTIMATE);
    std::vector<double> v(length);
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        fftw.Run(signal, v);
        benchmark::DoNotOptimize(v.data());
        const auto middle = std::chrono::steady_clock::now();
        std::copy(signal.begin(), signal.end(), v.begin());
        if (!PowerSpectrum(v.data(), length)) {
            state.SkipWithError("no memory");
            return;
        }
        benchmark::DoNotOptimize(v.data());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(middle, end));
        ratios.push_back(Seconds(middle, end) / Seconds(start, middle));
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["x_fftw_estimate"] = ratios[ratios.size() / 2];
    state.SetItemsProcessed(state.iterations() * length);
}
#endif

} // namespace

BENCHMARK(BM_SpectrumEndToEnd)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformProgram)->Arg(1 << 20)->Arg(1'000'000)->Arg(10'000'000)->Arg(1 << 24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformRadix2)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
#ifdef KIV_BENCH_FFTW
BENCHMARK(BM_TransformFftwEstimate)->Arg(1 << 20)->Arg(1'000'000)->Arg(10'000'000)->Arg(1 << 24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformFftwMeasure)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformAgainstFftwEstimate)->Arg(1 << 20)->Arg(1 << 24)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv);
}
