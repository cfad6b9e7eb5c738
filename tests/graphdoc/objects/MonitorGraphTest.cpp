// A live graph of a project reads the monitor tanks the measurement panel
// fills at every poll, grows with them, and keeps the channels it reads
// evaluated while it lives.

#include "chart/model/GraphClasses.h"
#include "chart/model/GraphDocumentLookup.h"
#include "chart/model/GraphParamArray.h"
#include "common/calc/CalcuDataTank.h"
#include "common/calc/MoniSPTankData.h"
#include "common/resources/UpdateHintIds.h"
#include "framework/core/ServiceSlot.h"
#include "docbase/doc/UpdateHints.h"
#include "graphdoc/model/GraphDocClasses.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/ProfileTanks.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "project/model/KIV5980Doc.h"
#include "tests/support/TestSupport.h"
#include "tests/support/chart/GraphDocumentLookupStub.h"
#include "tests/support/data/DataDocHostScope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Holds a project with one evaluated channel, made reachable through the lookup, and the two steps
// the tests combine: Plot sets up a graph of that channel, and Poll adds one sample to the monitor
// tanks the graph reads.
class MonitorGraph : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        kivtest::RegisterAllClasses();
        RegisterGraphClasses();
        RegisterGraphDocClasses();
    }

    MonitorGraph() : scope(lookup)
    {
        project.SetDocIdent(CDocIdent(9, 99));
        lookup.Add(project.GetDocIdent(), &project);
        // Creates the channel up front, since the tests compare its use count and name. The
        // pointer is checked in the tests, because a fatal assertion cannot be used in a
        // constructor.
        CKivSPTankData& channels = project.GetBoxArray().GetTankList();
        channel = channels.GetOrCreateChannel(kChannel);
    }

    // The time-course monitor of the channel over the elapsed time.
    void Plot(CSimpleGraphObj& graph)
    {
        graph.SetCreationKind(10);
        graph.GraphDraw().m_dataMode = 1;
        CSimpleGraphPrfList list;
        list.m_creationKind = 10;
        // The list starts with a plain entry that yields no series; the profile added after it is
        // the one that gives the graph its single series.
        list.Add(new CGraphPrf);
        auto* profile = new CGraphPrf;
        profile->m_docIdent = project.GetDocIdent();
        // The x and y sides each name a channel and the list it comes from. Both use the monitor
        // list, so time and values are taken from the same polls.
        profile->m_xChannels = {CKivSPTankData::kTimeIndex};
        profile->m_xListKinds = {profilelist::kMonitorChannels};
        profile->m_yChannels = {kChannel};
        profile->m_yListKinds = {profilelist::kMonitorChannels};
        list.Add(profile);
        graph.SetPrfList(list);
    }

    // What one poll's handler stores.
    void Poll()
    {
        // The time is stamped first, then the value is stored, which completes one point of the
        // curve.
        project.GetMonitorChannelSet().StampTime();
        project.GetMonitorChannelSet().StoreValues(project.GetBoxArray().GetTankList(), {kChannel});
    }

    static constexpr int kChannel = 3;
    kivtest::DataDocHostScope documents;
    CKIV5980Doc project;
    // Declared after the project, so the lookup and its installation are gone before the project
    // they point to is destroyed.
    kivtest::GraphDocumentLookupStub lookup;
    fw::ScopedInstall<IGraphDocumentLookup> scope;
    CCalcuDataTank* channel = nullptr;
};

TEST_F(MonitorGraph, SeriesReadTheMonitorTanksAndGrowWithEachPoll)
{
    ASSERT_NE(channel, nullptr);
    CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 0, 1);
    Plot(graph);
    ASSERT_EQ(graph.GraphDraw().GetSeriesCount(), 1);
    CGraphParamArray& series = *graph.GraphDraw().GetSeries(0);
    CMoniSPTankData& monitor = project.GetMonitorChannelSet();
    ASSERT_GT(monitor.GetSize(), kChannel);
    // Compares addresses, not contents: the series refers to the monitor tanks themselves, so new
    // samples reach it without another SetPrfList. Item 0 is x, item 1 is y.
    EXPECT_EQ(series.GetItemTank(1), monitor.GetObjectAt(kChannel));
    EXPECT_EQ(series.GetItemTank(0), monitor.GetTimeTank());
    EXPECT_EQ(series.GetUsableCount(), 0) << "nothing polled yet";

    graph.OnUpdate(kHintPollListsIdle, nullptr);
    for (int poll = 0; poll < 3; ++poll) {
        // The sample has to be in the tanks before the hint goes out, as in a real poll. Three
        // rounds from an empty start give three usable points.
        Poll();
        graph.OnUpdate(kHintCurrentValues, nullptr);
    }
    EXPECT_EQ(series.GetUsableCount(), 3);
    // The live scaling reads the newest sample through the current value.
    EXPECT_TRUE(std::isfinite(series.GetXCurrent()));
    EXPECT_EQ(series.GetItemTank(1)->GetName(), channel->GetName()) << "a monitor tank presents its channel";
}

TEST_F(MonitorGraph, TheGraphKeepsItsChannelsPolledWhileItLives)
{
    ASSERT_NE(channel, nullptr);
    // Counted relative to the start, so the test does not depend on uses the project itself may
    // hold.
    const int before = channel->GetUseCount();
    {
        CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 0, 1);
        Plot(graph);
        EXPECT_EQ(channel->GetUseCount(), before + 1);
        // A second Plot replaces the series. If the new one took a use without the old one giving
        // its own back, the count would be before + 2.
        Plot(graph);
        EXPECT_EQ(channel->GetUseCount(), before + 1) << "rebuilding the series keeps one use";
    }
    // The graph's destructor ran at the end of the block and must have returned its use, or the
    // channel would go on being evaluated for nobody.
    EXPECT_EQ(channel->GetUseCount(), before);
}

// A data change marks the page when it changes what the page keeps: a
// recorded-data graph's plot, a live graph's titles; the values under a live
// line move the line only.
struct DataChangeCase {
    const char* name;
    // 1 is a live graph, 0 one of recorded data.
    int dataMode;
    // For a live graph only 0x10 and 0x40 among the listed flags mark the page. A recorded graph
    // marks it even with no flag set.
    int32_t flags;
    bool modified;
};

class MonitorGraphDataChange : public MonitorGraph, public ::testing::WithParamInterface<DataChangeCase> {};

TEST_P(MonitorGraphDataChange, MarksThePageOnlyForWhatItKeeps)
{
    const DataChangeCase& c = GetParam();
    CGraphViewDoc page;
    page.m_pageSize = fw::CSize(2000, 1500);
    auto* graph = new CSimpleGraphObj(fw::CRect(0, 0, 2000, 1500), 0, 1);
    // The graph must belong to the page, because the modified mark is read from there.
    page.AddObject(graph);
    Plot(*graph);
    // Has to follow Plot, which sets the mode to 1 itself.
    graph->GraphDraw().m_dataMode = c.dataMode;
    // Cleared right before the hint, so that the check sees only what the hint does and not the
    // marks of building the page.
    page.SetModifiedFlag(false);
    CUpdateKivData changed(&project);
    changed.m_changeFlags = c.flags;
    graph->OnUpdate(kHintDataChanged, &changed);
    EXPECT_EQ(page.IsModified(), c.modified);
}

// The last argument names each test after its case, so the names must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorGraphDataChange,
    ::testing::Values(DataChangeCase{"LiveValues", 1, 0x01, false}, DataChangeCase{"LiveCalibration", 1, 0x04, false},
                      DataChangeCase{"LiveNoFlags", 1, 0, false}, DataChangeCase{"LiveChannelName", 1, 0x10, true},
                      DataChangeCase{"LiveUnit", 1, 0x40, true}, DataChangeCase{"RecordedValues", 0, 0x01, true},
                      DataChangeCase{"RecordedNoFlags", 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
