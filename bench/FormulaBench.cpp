// One formula, "=CH(1)*2+CH(2)", over 10^7 data steps: step by step as the
// channel list calculates a live step, in blocks as a whole recalculation
// can, and the same arithmetic as a plain loop for comparison.

#include "bench/support/BenchMain.h"
#include "common/formula/DataCalcuOrder.h"
#include "common/formula/FormulaChannelList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Length of both inputs and of the output, and the stored count that Channels reports, so a block
// from 0 to kSteps stays inside the vectors.
constexpr int32_t kSteps = 10'000'000;

// The sines and cosines are worked out once here, so that no benchmark times them. The benchmarks
// share out, and each overwrites it whole.
struct Data {
    std::vector<double> a;
    std::vector<double> b;
    std::vector<double> out;
    Data() : a(kSteps), b(kSteps), out(kSteps)
    {
        for (int32_t i = 0; i < kSteps; ++i) {
            a[static_cast<size_t>(i)] = std::sin(i * 1e-3);
            b[static_cast<size_t>(i)] = std::cos(i * 1e-3);
        }
    }
};

// Built on the first call and kept until the program ends: three vectors of 10^7 doubles, 240 MB.
// The benchmarks call it before their loops, which keeps the filling out of the timing.
Data& Shared()
{
    static Data data;
    return data;
}

// Two measured channels held in memory, as the tanks hand them out.
class Channels : public IFormulaChannelList {
public:
    explicit Channels(Data& d) : m_d(d) {}
    // Indexes count from 0: index 0 is ch1 with the values of a, index 1 is ch2 with those of b.
    CDataCalcuOrder* GetOrder(int16_t index) override { return index == 0 ? &ch1 : index == 1 ? &ch2 : nullptr; }
    bool HasChannelTank(int16_t index) override { return index == 0 || index == 1; }
    int32_t GetStoredCount(int16_t) override { return kSteps; }
    double GetStoredValue(int16_t index, int32_t i) override
    {
        return (index == 0 ? m_d.a : m_d.b)[static_cast<size_t>(i)];
    }
    // Nothing is checked here, so first + count must not exceed kSteps.
    bool ReadStoredValues(int16_t index, int32_t first, int32_t count, double* out) override
    {
        const std::vector<double>& v = index == 0 ? m_d.a : m_d.b;
        std::memcpy(out, v.data() + first, static_cast<size_t>(count) * sizeof(double));
        return true;
    }
    CDataCalcuOrder ch1;
    CDataCalcuOrder ch2;

private:
    Data& m_d;
};

// Compiles the formula, then gives each CH operation a pointer to its channel's order inside
// channels. Callers declare channels before order, so that it is destroyed after the order that
// was given those pointers.
void Compile(CDataCalcuOrder& order, Channels& channels)
{
    order.SetReferenceLimits(16, -1);
    if (order.Compile(500, "=CH(1)*2+CH(2)") != 0)
        std::abort();
    for (int i = 0; i < order.GetOperationCount(); ++i) {
        CDataCalcu* op = order.GetOperation(i);
        if (op->IsRoutine(CalcRoutine::Ch))
            op->SetOrderContext(channels.GetOrder(op->GetChannelIndex()));
    }
}

void BM_PlainLoop(benchmark::State& state)
{
    Data& d = Shared();
    for (auto _ : state) {
        for (size_t i = 0; i < kSteps; ++i)
            d.out[i] = d.a[i] * 2.0 + d.b[i];
        // Nothing reads out afterwards; these two calls keep the compiler from dropping the
        // stores.
        benchmark::DoNotOptimize(d.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_FormulaPerStep(benchmark::State& state)
{
    Data& d = Shared();
    Channels channels(d);
    CDataCalcuOrder order;
    Compile(order, channels);
    for (auto _ : state) {
        for (int32_t i = 0; i < kSteps; ++i) {
            // Both channel results must be set before Evaluate. Step i = 0 has a = 0 and b = 1, so
            // out[0] = 0 * 2 + 1 = 1.
            channels.ch1.SetResult(d.a[static_cast<size_t>(i)]);
            channels.ch2.SetResult(d.b[static_cast<size_t>(i)]);
            // Evaluate is given steps counted from 1, while the vectors count from 0.
            order.Evaluate(2, i + 1);
            d.out[static_cast<size_t>(i)] = order.GetResult();
        }
        benchmark::DoNotOptimize(d.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_FormulaBlocks(benchmark::State& state)
{
    Data& d = Shared();
    Channels channels(d);
    CDataCalcuOrder order;
    Compile(order, channels);
    for (auto _ : state) {
        // One call covers all steps. It gets the channel list itself, so no SetResult is needed
        // for each step.
        order.EvaluateBlock(channels, 0, kSteps, d.out.data());
        benchmark::DoNotOptimize(d.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

} // namespace

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaPerStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaBlocks)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv);
}
