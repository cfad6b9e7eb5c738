#pragma once

// What the frequency graph tests share: the classes a graph of counts is
// read and drawn with, a series of counts over its slice edges, and the
// two analyses of the count documents the graph objects show.

#include "chart/model/ChartClasses.h"
#include "chart/model/GraphClasses.h"
#include "chart/model/GraphParamArray.h"
#include "common/tank/DblDataTank.h"
#include "frequency/graph/HistGraphDraw.h"
#include "frequency/model/HistCountArray.h"
#include "frequency/model/HistTables.h"
#include "tests/frequency/views/HistWindowFixture.h"
#include "tests/support/TestSupport.h"

#include <memory>
#include <numeric>
#include <vector>

namespace histgraph_test {

inline void RegisterHistGraphClasses()
{
    kivtest::RegisterAllClasses();
    RegisterChartClasses();
    RegisterGraphClasses();
    fw::RegisterClass(FW_RUNTIME_CLASS(CHistGraphDraw));
}

// A series of `counts` over the slice edges `x`.
inline void AddCountSeries(CHistGraphDraw& draw, const std::vector<double>& x, const std::vector<double>& counts)
{
    CGraphParamArray* series = draw.AddSeries(false);
    auto* tx = new CDblDataTank;
    auto* ty = new CDblDataTank;
    for (size_t i = 0; i < x.size(); ++i) {
        tx->SetValue(static_cast<int>(i), x[i]);
        ty->SetValue(static_cast<int>(i), counts[i]);
    }
    series->AppendItem(0, 0, tx);
    series->AppendItem(0, 1, ty);
    series->SetDrawRange(0, static_cast<int>(x.size()) - 1);
    ReleaseTank(tx);
    ReleaseTank(ty);
}

// "DN_1", a peak/valley count of 20 rising counts, and "DN_2", an
// amplitude count of 12 sevens.
inline std::unique_ptr<CHistCountArray> TwoAnalyses()
{
    auto analyses = std::make_unique<CHistCountArray>();
    std::vector<double> peak(20);
    std::iota(peak.begin(), peak.end(), 1.0);
    analyses->Add(histview_test::MakeAnalysis("DN_1", kHistPeakValley, 3, 2, 1000.0f, peak));
    analyses->Add(histview_test::MakeAnalysis("DN_2", kHistAmp, 2, 2, 100.0f, std::vector<double>(12, 7.0)));
    return analyses;
}

} // namespace histgraph_test
