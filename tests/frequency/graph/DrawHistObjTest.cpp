// The frequency graph object: slice edges per series from the chosen
// analyses, the count column by the profile's count type, surplus series
// dropped, and a page drawn the same after its record was stored and read.
#ifdef KIV_FREQUENCY_VIEWS

#include "chart/model/ChartClasses.h"
#include "chart/model/GraphClasses.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/SeriesStyle.h"
#include "common/tank/DblDataTank.h"
#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"
#include "framework/core/testing/ServiceScope.h"
#include "frequency/document/HistDoc.h"
#include "frequency/graph/DrawHistObj.h"
#include "frequency/model/HistTables.h"
#include "tests/frequency/views/HistWindowFixture.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/frequency/graph/HistGraphTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/data/DataDocHostScope.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using histview_test::MakeAnalysis;

// Checks a frequency graph object from profile to drawn page. The fixture builds a count document
// with two known analyses and puts its identity into the profile; each test then applies the
// profile with SetGraphPrf and reads back series, X tanks and sample ranges, or the log of a
// recording sink. Values copies an X tank into a vector for comparison as a whole, and a null tank
// gives an empty one. The last test loads a stored graph into a new object that is never given a
// document.
std::vector<double> Values(CDblDataTank* tank)
{
    std::vector<double> out;
    for (int i = 0; tank && i < tank->GetDataCount(); ++i)
        out.push_back(tank->GetValue(i));
    return out;
}

class DrawHistObjTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        histgraph_test::RegisterHistGraphClasses();
        ASSERT_TRUE(doc.CreateNewContents());
        // release() ends the unique_ptr's hold, so the array passes to the document. DN_1 is
        // analysis 0 and DN_2 analysis 1 in the m_analyses lists below.
        ASSERT_TRUE(doc.CreateFile({}, {}, "t", histgraph_test::TwoAnalyses().release(), "c"));
        profile.m_docIdent = doc.GetDocIdent();
        profile.m_strTitle = "REC";
        profile.m_projectSource = 0;
    }

    // The scopes are declared before the document and the graph, so they are built first and
    // destroyed last.
    fw::test::ServiceScope services;
    kivtest::DataDocHostScope documents;
    CHistDoc doc;
    CHistGraphPrf profile;
    CDrawHistObj graph{fw::CRect(0, 0, 1000, 800)};
};

TEST_F(DrawHistObjTest, SeriesTakeTheSliceEdgesOfTheirAnalysis)
{
    profile.m_analyses = {0, 1};
    ASSERT_EQ(graph.SetGraphPrf(profile, &doc), 2);
    ASSERT_EQ(graph.GraphDraw().GetSeriesCount(), 2);
    const double third = 1000.0 / 3;
    // The minus side of full scale 1000 has 2 slices, a step of 500; the plus side has 3, a step
    // of 333.3. One count type is these 5 edges, and the 20 counts of DN_1 repeat them for 4 count
    // types.
    std::vector<double> block = {-1000, -500, third, 2 * third, 1000};
    std::vector<double> expected;
    for (int i = 0; i < 4; ++i)
        expected.insert(expected.end(), block.begin(), block.end());
    const std::vector<double> peak = Values(graph.XTank(0));
    ASSERT_EQ(peak.size(), expected.size());
    for (size_t i = 0; i < peak.size(); ++i)
        EXPECT_NEAR(peak[i], expected[i], 1e-9) << i;
    // Count type 2 of PEAK/V: the sum column, rows 10..14.
    EXPECT_EQ(graph.GraphDraw().GetSeries(0)->GetSampleIndex(0), 10);
    EXPECT_EQ(graph.GraphDraw().GetSeries(0)->GetSampleIndex(1), 14);
    // AMP counts both sides: the step of full scale 100 over 2 slices is 100.
    EXPECT_EQ(Values(graph.XTank(1)),
              (std::vector<double>{-200, -100, 100, 200, -200, -100, 100, 200, -200, -100, 100, 200}));
    // The graph shares the analysis instead of copying it: the document holds one reference and
    // the graph the other.
    EXPECT_EQ(graph.Analyses().GetAt(0)->GetRefCount(), 2);

    profile.m_analyses = {1};
    ASSERT_EQ(graph.SetGraphPrf(profile, &doc), 1);
    EXPECT_EQ(graph.GraphDraw().GetSeriesCount(), 1);
    EXPECT_EQ(graph.XTank(1), nullptr);
}

// A new Peak/Valley graph's columns are solid black, the first free column
// style; the colours the plot-line dialog sets are those the columns take.
TEST_F(DrawHistObjTest, ColumnsTakeTheFillAndLineColoursOfTheirSeries)
{
    profile.m_analyses = {0};
    ASSERT_EQ(graph.SetGraphPrf(profile, &doc), 1);
    CGraphParamArray* series = graph.GraphDraw().GetSeries(0);
    ASSERT_NE(series, nullptr);
    // Draws the graph into a fresh log and keeps, from "pen=" on, the rectangles that are columns;
    // a pen of width 0, a null brush or white marks the others.
    auto columns = [&] {
        fw::RecordingSink sink(fw::kDisplayWidthPx, fw::kDisplayHeightPx, fw::kDisplayDpi, true);
        fw::CDC dc(&sink);
        graph.Draw(&dc);
        std::vector<std::string> out;
        for (const std::string& line : sink.Log())
            // The frame is drawn with a pen of no width.
            if (line.rfind("rect ", 0) == 0 && line.find("pen=solid 0 ") == std::string::npos &&
                line.find("brush=null") == std::string::npos && line.find("#FFFFFF") == std::string::npos)
                out.push_back(line.substr(line.find("pen=")));
        return out;
    };
    const std::vector<std::string> fresh = columns();
    ASSERT_EQ(fresh.size(), 5u) << "the five sums of Peak/Valley";
    for (const std::string& c : fresh)
        EXPECT_EQ(c.substr(0, c.find(" clip")), "pen=solid 1 #000000 brush=solid #000000");

    // The style is a copy, so the series changes only with SetStyle. Fill colour 1 comes out as
    // the red brush, line colour 2 as the green pen and fill 3 as the cross hatch.
    tSeriesStyle style = series->GetStyle();
    style.fillColor = 1;
    style.lineColor = 2;
    style.fill = 3;
    series->SetStyle(style);
    const std::vector<std::string> edited = columns();
    ASSERT_EQ(edited.size(), 5u);
    for (const std::string& c : edited)
        EXPECT_EQ(c.substr(0, c.find(" clip")), "pen=solid 1 #00FF00 brush=hatch" +
                                                    std::to_string(fw::HS_CROSS) + " #FF0000");
}

TEST_F(DrawHistObjTest, ClosedDocumentLeavesTheGraphAsItWas)
{
    profile.m_analyses = {0};
    ASSERT_EQ(graph.SetGraphPrf(profile, &doc), 1);
    CHistGraphPrf other = profile;
    other.m_analyses = {0, 1};
    // Without a document SetGraphPrf returns 0 and the one series stays, yet the new profile is
    // taken over: its analysis list has 2 entries.
    EXPECT_EQ(graph.SetGraphPrf(other, nullptr), 0);
    EXPECT_EQ(graph.GraphDraw().GetSeriesCount(), 1);
    EXPECT_EQ(graph.GetGraphPrf()->m_analyses.size(), 2u);
}

TEST_F(DrawHistObjTest, StoredPageDrawsTheSameWithoutItsDocument)
{
    profile.m_analyses = {0, 1};
    graph.SetGraphPrf(profile, &doc);
    fw::RecordingSink before(fw::kDisplayWidthPx, fw::kDisplayHeightPx, fw::kDisplayDpi, true);
    fw::CDC beforeDc(&before);
    graph.Draw(&beforeDc);
    const auto bytes = kivtest::StoreBody(graph);
    CDrawHistObj loaded;
    kivtest::LoadBody(loaded, bytes);
    EXPECT_EQ(loaded.GetGraphPrf()->m_analyses, profile.m_analyses);
    EXPECT_EQ(loaded.GetGraphPrf()->m_countTypes, profile.m_countTypes);
    fw::RecordingSink after(fw::kDisplayWidthPx, fw::kDisplayHeightPx, fw::kDisplayDpi, true);
    fw::CDC afterDc(&after);
    loaded.Draw(&afterDc);
    // Five PEAK/V columns and four AMP columns over the frame and grid.
    int rects = 0;
    for (const std::string& line : before.Log())
        rects += line.rfind("rect ", 0) == 0;
    // Keeps the log comparison below from passing on two pages without columns: 5 + 4 = 9, and
    // other rectangles may add to that.
    EXPECT_GE(rects, 9);

    EXPECT_EQ(after.Log(), before.Log());
}

} // namespace

#endif
