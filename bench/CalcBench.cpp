// Whole recalculations of a data set's calculated channels over cache tanks,
// beside the floor of the same work: a plain loop that preads the source
// channels' files and pwrites each result file in blocks of 64 Ki values
// with the same arithmetic, and the same loop over arrays in memory.
// One formula "=CH(1)*2+CH(2)" over 10^7 steps, and 50 formulas over 10^6.
// Every run checks its answer against the in-memory loop, bit for bit.
//
// The tanks' files live in KIV_BENCH_DIR (default: the system's temporary
// folder).

#include "bench/support/BenchMain.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheDataTank.h"
#include "common/calc/CalcClasses.h"
#include "common/calc/CalcuDataTank.h"
#include "common/calc/KivSPTankData.h"
#include "common/resources/ProgramStrings.h"
#include "framework/core/Object.h"
#include "framework/core/testing/ServiceScope.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// CH(1) to CH(3) are list channels 0 to 2. Compute takes exactly three sources, so a different
// count also needs its signature and the formulas changed.
constexpr int kMeasured = 3;
// In values, not bytes: 65,536 floats are 262,144 bytes. 10^7 steps make 152 full blocks and a
// last one of 38,528 values.
constexpr int kPlainBlock = 0x10000;

// Owns a uniquely named folder for one Bench: made and set as the cache tank folder on
// construction, deleted with its contents on destruction.
class Folder {
public:
    Folder()
    {
        const char* base = std::getenv("KIV_BENCH_DIR");
        std::string pattern =
            ((base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) / "kiv-calcbench-XXXXXX")
                .string();
        // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own
        // writable buffer, and m_path may be set only afterwards.
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
        SetCacheTankFolder(m_path.string());
    }
    ~Folder()
    {
        // With an error code, a file that can't be removed doesn't throw a filesystem_error out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

private:
    std::filesystem::path m_path;
};

// The float cache behind a channel's calculated tank, for sources and results alike. A result tank
// of another type aborts the run, as its values could not be compared as floats.
CCacheDataTank<float>& CacheOf(CKivSPTankData& list, int index)
{
    auto* cache = dynamic_cast<CCacheDataTank<float>*>(list.GetCalcTank(index)->GetResultTank());
    if (!cache)
        std::abort();
    return *cache;
}

// Depends on channel (from 0) and step alone, so the tanks and the in-memory arrays get identical
// values.
float Source(int channel, int step) { return static_cast<float>(std::sin(step * 1e-3 * (channel + 1))); }

// The shape of the work: NO(k) = CH(1)*k+CH(2) for the first half of the
// formulas (CH(1)*2+CH(2) for a single one), NO(k) = NO(k-h)*2-CH(3) for
// the second half.
struct Shape {
    int steps;
    int formulas;
    // Goes with formulas == 1. Otherwise formulas must be even: with 51, half is 25 and formula 51
    // would read NO(26), itself of the second half, which Compute doesn't reproduce.
    bool single;
    std::string Formula(int k) const
    {
        const int half = formulas / 2;
        if (single)
            return "=CH(1)*2+CH(2)";
        // With 50 formulas, k = 5 gives "=CH(1)*5+CH(2)" and k = 30 gives "=NO(5)*2-CH(3)".
        return k <= half ? "=CH(1)*" + std::to_string(k) + "+CH(2)" : "=NO(" + std::to_string(k - half) + ")*2-CH(3)";
    }
    // Results of one block of n steps into r[k-1], from the sources. A
    // formula reads another formula's result as computed, before it is
    // stored as a float.
    void Compute(const float* a, const float* b, const float* c, int n, std::vector<std::vector<float>>& r) const
    {
        const int half = formulas / 2;
        for (int k = 1; k <= formulas; ++k) {
            float* out = r[size_t(k - 1)].data();
            if (single) {
                for (int j = 0; j < n; ++j)
                    out[j] = static_cast<float>(double(a[j]) * 2.0 + double(b[j]));
            } else if (k <= half) {
                for (int j = 0; j < n; ++j)
                    out[j] = static_cast<float>(double(a[j]) * double(k) + double(b[j]));
            } else {
                const int m = k - half;
                for (int j = 0; j < n; ++j) {
                    // Worked out again in double instead of read from r[m-1], which is already
                    // rounded to float; using that could change the last bits and fail the
                    // comparison. For k = 30, m is 5 and s is a*5+b.
                    const double s = double(a[j]) * double(m) + double(b[j]);
                    out[j] = static_cast<float>(s * 2.0 - double(c[j]));
                }
            }
        }
    }
};

// One data set with its sources, compiled formulas and expected answer. Member order matters:
// folder is built before list, so the tanks' folder is set first, and list is destroyed before the
// folder is deleted.
struct Bench {
    fw::test::ServiceScope services;
    Folder folder;
    Shape shape;
    std::unique_ptr<CKivSPTankData> list;
    std::vector<std::vector<float>> sources;  // in memory, for the in-memory loop
    std::vector<std::vector<float>> expected; // the answer
    // The tanks' files, found before the floor is timed: it opens them by name.
    std::vector<std::string> sourceFiles, resultFiles;

    explicit Bench(Shape s) : shape(s)
    {
        RegisterCacheClasses();
        RegisterCalcClasses();
        InstallProgramStrings();
        list = std::make_unique<CKivSPTankData>();
        list->SetDataCount(shape.steps, false);
        list->SetChannelCount(kMeasured);
        list->UpdateAllChannels();
        sources.assign(kMeasured, std::vector<float>(size_t(shape.steps)));
        for (int c = 0; c < kMeasured; ++c) {
            for (int i = 0; i < shape.steps; ++i)
                sources[size_t(c)][size_t(i)] = Source(c, i);
            // The same array feeds the tank and the in-memory loop, so both start from the same
            // bits.
            if (!CacheOf(*list, c).WriteValues(0, shape.steps, sources[size_t(c)].data()))
                std::abort();
        }
        for (int k = 1; k <= shape.formulas; ++k) {
            // NO(k) lives in list channel 499 + k, so NO(1) is channel 500, well clear of the
            // sources at 0 to 2.
            list->GetOrCreateChannel(499 + k);
            if (!list->CompileChannel(shape.Formula(k).c_str(), 499 + k, kMeasured, -1))
                std::abort();
        }
        list->OrderPasses();
        expected.assign(size_t(shape.formulas), std::vector<float>(size_t(shape.steps)));
        InMemoryLoop(expected);
    }

    void InMemoryLoop(std::vector<std::vector<float>>& out) const
    {
        std::vector<std::vector<float>> r(size_t(shape.formulas), std::vector<float>(kPlainBlock));
        for (int i = 0; i < shape.steps; i += kPlainBlock) {
            // The last block is shorter when steps is no multiple of the block size; the buffers
            // stay at full size.
            const int n = std::min(kPlainBlock, shape.steps - i);
            shape.Compute(sources[0].data() + i, sources[1].data() + i, sources[2].data() + i, n, r);
            for (int k = 0; k < shape.formulas; ++k)
                std::memcpy(out[size_t(k)].data() + i, r[size_t(k)].data(), size_t(n) * sizeof(float));
        }
    }

    // The floor over files: the same tank files, pread and pwrite.
    void PlainFileLoop()
    {
        std::vector<int> in;
        // Opening and closing the files counts in the measured time. A failed open leaves -1 here,
        // and the first pread or pwrite on it aborts.
        for (const std::string& path : sourceFiles)
            in.push_back(::open(path.c_str(), O_RDONLY));
        std::vector<int> out;
        // Opened without O_CREAT, so the result files must exist already; Run calls Clear and
        // FindFiles first.
        for (const std::string& path : resultFiles)
            out.push_back(::open(path.c_str(), O_RDWR));
        std::vector<std::vector<float>> src(kMeasured, std::vector<float>(kPlainBlock));
        std::vector<std::vector<float>> r(size_t(shape.formulas), std::vector<float>(kPlainBlock));
        // The single formula has no CH(3), so its file isn't read; src[2] is still passed, but
        // that branch of Compute leaves it alone.
        const int reads = shape.single ? 2 : 3;
        for (int i = 0; i < shape.steps; i += kPlainBlock) {
            const int n = std::min(kPlainBlock, shape.steps - i);
            const size_t bytes = size_t(n) * sizeof(float);
            // Values are taken to start at byte 0 of each file: step 65,536 lies at byte 262,144.
            // Widening before multiplying keeps the offset out of int range limits.
            const off_t at = off_t(i) * off_t(sizeof(float));
            for (int c = 0; c < reads; ++c)
                if (::pread(in[size_t(c)], src[size_t(c)].data(), bytes, at) != ssize_t(bytes))
                    std::abort();
            shape.Compute(src[0].data(), src[1].data(), src[2].data(), n, r);
            for (int k = 0; k < shape.formulas; ++k)
                if (::pwrite(out[size_t(k)], r[size_t(k)].data(), bytes, at) != ssize_t(bytes))
                    std::abort();
        }
        for (int fd : in)
            ::close(fd);
        for (int fd : out)
            ::close(fd);
    }

    // The result files against the answer.
    bool Check()
    {
        std::vector<float> got(size_t(shape.steps));
        for (int k = 1; k <= shape.formulas; ++k) {
            if (!CacheOf(*list, 499 + k).ReadValues(0, shape.steps, got.data()))
                return false;
            // Compares bytes, so even 0.0 against -0.0 counts as a difference.
            if (std::memcmp(got.data(), expected[size_t(k - 1)].data(), got.size() * sizeof(float)) != 0)
                return false;
        }
        return true;
    }

    // Overwrites all results with zeros, so a run that writes nothing can't pass Check on values
    // left from before.
    void Clear()
    {
        std::vector<float> zero(size_t(shape.steps), 0.0f);
        for (int k = 1; k <= shape.formulas; ++k)
            CacheOf(*list, 499 + k).WriteValues(0, shape.steps, zero.data());
    }

    // Where the tanks keep their values, once every result has been written.
    void FindFiles()
    {
        sourceFiles.clear();
        for (int c = 0; c < kMeasured; ++c)
            sourceFiles.push_back(CacheOf(*list, c).GetFilePath().str());
        resultFiles.clear();
        for (int k = 1; k <= shape.formulas; ++k)
            resultFiles.push_back(CacheOf(*list, 499 + k).GetFilePath().str());
    }
};

enum class Way { Recalculate, PlainFiles, InMemory };

void Run(benchmark::State& state, Shape shape, Way way)
{
    // Building the data set, compiling and clearing happen before the timed loop, and anew on
    // every call, so runs share no results.
    Bench bench(shape);
    std::vector<std::vector<float>> memory(size_t(shape.formulas), std::vector<float>(size_t(shape.steps)));
    if (way != Way::InMemory) {
        bench.Clear();
        bench.FindFiles();
    }
    for (auto _ : state) {
        switch (way) {
        case Way::Recalculate:
            bench.list->RecalculateAll();
            break;
        case Way::PlainFiles:
            bench.PlainFileLoop();
            break;
        case Way::InMemory:
            bench.InMemoryLoop(memory);
            break;
        }
        // Makes the compiler treat the written results as observed, so it can't drop the stores.
        benchmark::ClobberMemory();
    }
    // Outside the timing, and once after the loop, so it sees the results of the last iteration.
    const bool right = way == Way::InMemory ? memory == bench.expected : bench.Check();
    if (!right)
        state.SkipWithError("the results differ from the answer");
    // Matching numbers aren't enough: a prompt raised at any time since the Bench was built also
    // marks the run as failed.
    if (!bench.services.prompt.Prompts().empty())
        state.SkipWithError("the recalculation told the user of a problem");
    // One item is one formula at one step. The cast comes first because 50 formulas over 10^6
    // steps are 5*10^7 items an iteration, which would overflow an int after 42 iterations.
    state.SetItemsProcessed(int64_t(state.iterations()) * shape.steps * shape.formulas);
}

// Steps, formulas, single: 10^7 results an iteration here, against 5*10^7 for the fifty.
constexpr Shape kOne{10'000'000, 1, true};
constexpr Shape kFifty{1'000'000, 50, false};

void BM_OneFormula_InMemoryLoop(benchmark::State& s) { Run(s, kOne, Way::InMemory); }
void BM_OneFormula_PreadPwriteLoop(benchmark::State& s) { Run(s, kOne, Way::PlainFiles); }
void BM_OneFormula_Recalculate(benchmark::State& s) { Run(s, kOne, Way::Recalculate); }
void BM_FiftyFormulas_InMemoryLoop(benchmark::State& s) { Run(s, kFifty, Way::InMemory); }
void BM_FiftyFormulas_PreadPwriteLoop(benchmark::State& s) { Run(s, kFifty, Way::PlainFiles); }
void BM_FiftyFormulas_Recalculate(benchmark::State& s) { Run(s, kFifty, Way::Recalculate); }

// Each repetition calls Run again with a fresh Bench; the report gives aggregates such as mean and
// median in place of the three separate times.
BENCHMARK(BM_OneFormula_InMemoryLoop)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_OneFormula_PreadPwriteLoop)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_OneFormula_Recalculate)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_FiftyFormulas_InMemoryLoop)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_FiftyFormulas_PreadPwriteLoop)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_FiftyFormulas_Recalculate)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv);
}
