// A simple graph's editing commands against recording dialog stubs: the
// plot-data dialog's list rebuilds the series under paused polling, the
// plot-line dialog's styles reach the series, bar graphs take the bar-line
// dialog, distributions hide the symbol interval, and a time axis takes
// the time-axis dialog.

#include "chart/model/GraphClasses.h"
#include "chart/model/GraphDocumentLookup.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/GrScaleRec.h"
#include "common/tank/DataTankList.h"
#include "common/tank/FltDataTank.h"
#include "docbase/doc/KivDocBase.h"
#include "framework/core/RecordingSink.h"
#include "framework/core/ServiceSlot.h"
#include "graphdoc/model/GraphDocClasses.h"
#include "graphdoc/model/objects/DrawPowObj.h"
#include "graphdoc/model/objects/ObjectDialogs.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "project/model/ProjectHost.h"
#include "tests/support/project/PollingPauseSpy.h"
#include "tests/support/TestSupport.h"
#include "tests/support/chart/GraphDocumentLookupStub.h"
#include "tests/support/project/ProjectHostStub.h"
#include "tests/support/data/DataDocHostScope.h"

#include <gtest/gtest.h>

namespace {

// Holds three float channels of ten samples, where sample i of channel c is c * 100 + i, so
// channel 2 runs from 200 to 209. The operation-data list starts empty, and a test that needs it
// fills it by hand.
class ThreeChannels : public CKivDocBase {
public:
    ThreeChannels()
    {
        // Profiles name their document by this identifier and the fixture registers the lookup
        // under the same one, so both sides read it from here through GetDocIdent().
        m_docIdent = CDocIdent(6, 66);
        SetTitle("data");
        for (int c = 0; c < 3; ++c) {
            auto* tank = new CFltDataTank;
            tank->SetName(c == 0 ? "T" : "V");
            for (int i = 0; i < 10; ++i)
                tank->SetValue(i, c * 100 + i);
            m_list.AddTank(tank, false);
        }
    }
    CDataTankList* GetChannelTankList() override { return &m_list; }
    CDataTankList* GetOpDataList() override { return &m_opData; }
    CDataTankList m_list;
    CDataTankList m_opData;
};

// Project host whose polling panel writes a word for each pause and each restart, so one string
// comparison checks both their number and their order.
class Polling : public kivtest::ProjectHostStub {
public:
    CMeterInterfacePrf& MeterProfile() override { return *meter; }
    CADSetPrf& AdDefaults() override { return ad; }
    CMeterInterfacePrf* meter = nullptr;
    CADSetPrf ad;
    std::string log;
    // The callbacks capture this and append to log. The log is declared earlier, so it exists
    // before the spy and outlives it.
    kivtest::PollingPauseSpy panel{[this] { log += "stop "; }, [this] { log += "restart "; }};
};

// Records what each dialog was asked and answers with the scripted edit.
class Dialogs : public IGraphObjectDialogs {
public:
    // Plays the user choosing channel 1 for the series. Entry 0 is left alone, and a list without
    // a second entry is not touched. The edit is made even when answer is false, so a caller that
    // is told "cancelled" must throw the changed list away.
    bool EditPlotData(CSimpleGraphPrfList& list, int xAxisKind, int graphType, int dataMode,
                      bool projectOnly) override
    {
        log += "data ";
        seenProjectOnly = projectOnly;
        if (list.GetSize() > 1)
            list.GetAt(1)->m_yChannels = {1};
        return answer;
    }
    // Logs which variant was asked for. The bars flag wins: with it set, the interval flag leaves
    // no trace in the log. As with the plot data, symbol 7 is written before the answer is given,
    // cancelled or not.
    bool EditPlotLines(CGraphPrfList& list, bool bars, bool showInterval) override
    {
        log += bars ? "bars " : (showInterval ? "lines " : "lines-no-interval ");
        if (list.GetSize() > 1)
            list.GetAt(1)->m_symbol = 7;
        return answer;
    }
    bool EditTimeScales(CKivGraphDraw&) override
    {
        log += "time ";
        return answer;
    }
    // Stands for the OK button; false stands for Cancel in all three dialogs.
    bool answer = true;
    bool seenProjectOnly = false;
    std::string log;
};

// Installs the document lookup, the polling host and the dialog stubs for the length of one test.
// The install scopes are declared last, so they are destroyed before the objects they refer to.
class SimpleGraphEditTest : public ::testing::Test {
protected:
    kivtest::DataDocHostScope documents;
    static void SetUpTestSuite()
    {
        kivtest::RegisterAllClasses();
        RegisterGraphClasses();
        RegisterGraphDocClasses();
    }
    // Members are initialised in declaration order, not in the order of this list. The document
    // has to stay declared above the lookup, because its identifier is read here.
    SimpleGraphEditTest() : lookup(doc.GetDocIdent(), &doc), lookupScope(lookup), pollingScope(polling), dialogScope(dialogs) {}

    // Gives the graph one series with channel 0 on x and channel 2 on y. Channel 2 differs from
    // the channel 1 that the data dialog picks, so an edit that had no effect would show.
    void Build(CSimpleGraphObj& graph, int creationKind)
    {
        CSimpleGraphPrfList list;
        list.m_creationKind = creationKind;
        // A default profile leads the list and yields no series of its own: two entries give a
        // series count of one. List entry 1 is therefore series 0 of the graph, which is why the
        // stubs edit entry 1.
        list.Add(new CGraphPrf);
        auto* profile = new CGraphPrf;
        profile->m_docIdent = doc.GetDocIdent();
        profile->m_xChannels = {0};
        profile->m_xListKinds = {2};
        profile->m_yChannels = {2};
        profile->m_yListKinds = {2};
        list.Add(profile);
        graph.SetPrfList(list);
    }

    ThreeChannels doc;
    kivtest::GraphDocumentLookupStub lookup;
    Polling polling;
    Dialogs dialogs;
    fw::ScopedInstall<IGraphDocumentLookup> lookupScope;
    fw::ScopedInstall<IProjectHost> pollingScope;
    fw::ScopedInstall<IGraphObjectDialogs> dialogScope;
};

TEST_F(SimpleGraphEditTest, PropertiesRebuildTheSeriesWithPollingPaused)
{
    CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 0, 1);
    // Creation kind 7 is what makes the dialog open for project data only; the tests of the other
    // commands build with 0.
    Build(graph, 7);
    graph.OnEditProperties();
    EXPECT_EQ(dialogs.log, "data ");
    EXPECT_TRUE(dialogs.seenProjectOnly);
    // One stop followed by one restart: the series change their tanks inside a single pause, and
    // polling is running again afterwards.
    EXPECT_EQ(polling.log, "stop restart ");
    ASSERT_EQ(graph.GraphDraw().GetSeriesCount(), 1);
    // Item 0 is the x channel and item 1 the first y channel, so this tank moved from channel 2 to
    // channel 1.
    EXPECT_EQ(graph.GraphDraw().GetSeries(0)->GetItemTank(1), doc.GetChannelTank(1, 2));

    // A cancelled dialog must not pause polling at all, so the log still holds only the words of
    // the first call.
    dialogs.answer = false;
    graph.OnEditProperties();
    EXPECT_EQ(polling.log, "stop restart ");
}

// The graph type alone selects the variant of the dialog, and in every variant the chosen symbol
// has to travel from the edited profile into the style of the drawn series.
TEST_F(SimpleGraphEditTest, PlotLineDialogByGraphType)
{
    struct Row {
        const char* name;
        int type;
        const char* dialog;
    };
    const Row rows[] = {
        {"line", 1, "lines "},
        {"history", 10, "lines "},
        {"x distribution", 31, "lines-no-interval "},
        {"vertical bars", 33, "bars "},
    };
    for (const Row& r : rows) {
        // The stub's log grows with each call and the stub is shared by all rows, so it is emptied
        // to compare one row at a time.
        dialogs.log.clear();
        CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 0, r.type);
        Build(graph, 0);
        // Starts from a state other than a full redraw, so that kRedrawAll below can only come
        // from the edit and not from building the graph.
        graph.SetRedrawState(CDrawGraphObj::kCopyPicture);
        EXPECT_TRUE(graph.EditPlotLines()) << r.name;
        EXPECT_EQ(dialogs.log, r.dialog) << r.name;
        ASSERT_EQ(graph.GraphDraw().GetSeriesCount(), 1) << r.name;
        EXPECT_EQ(graph.GraphDraw().GetSeries(0)->GetStyle().symbolType, 7) << r.name;
        EXPECT_EQ(graph.GetRedrawState(), CDrawGraphObj::kRedrawAll) << r.name;
    }
    dialogs.answer = false;
    CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 0, 1);
    Build(graph, 0);
    // The stub still writes 7 into the list before it answers no. Comparing with the value read
    // beforehand shows that the edited list was dropped.
    const int16_t before = graph.GraphDraw().GetSeries(0)->GetStyle().symbolType;
    EXPECT_FALSE(graph.EditPlotLines());
    EXPECT_EQ(graph.GraphDraw().GetSeries(0)->GetStyle().symbolType, before);
}

TEST_F(SimpleGraphEditTest, ATimeAxisTakesTheTimeAxisDialog)
{
    CSimpleGraphObj timed(fw::CRect(0, 0, 2000, 1500), 2, 10);
    EXPECT_TRUE(timed.EditAxes());
    EXPECT_EQ(dialogs.log, "time ");
    CSimpleGraphObj other(fw::CRect(0, 0, 2000, 1500), 3, 1);
    EXPECT_FALSE(other.EditAxes());
    // Still a single "time ": the second graph returned false without opening the dialog, rather
    // than opening it and being refused.
    EXPECT_EQ(dialogs.log, "time ");
}

// The spectrum object has its series from construction on, so Build is not called. The stub sets
// the symbol only in a list of two or more entries, so the list passed here also needs an entry
// ahead of the series.
TEST_F(SimpleGraphEditTest, SpectrumPlotLinesReachItsSeries)
{
    CDrawPowObj spectrum(fw::CRect(0, 0, 2000, 1500));
    ASSERT_EQ(spectrum.GraphDraw().GetSeriesCount(), 1);
    spectrum.SetRedrawState(CDrawGraphObj::kCopyPicture);
    EXPECT_TRUE(spectrum.EditPlotLines());
    EXPECT_EQ(dialogs.log, "lines ");
    EXPECT_EQ(spectrum.GraphDraw().GetSeries(0)->GetStyle().symbolType, 7);
    EXPECT_EQ(spectrum.GetRedrawState(), CDrawGraphObj::kRedrawAll);
}

// Bar and distribution graphs draw (they drew nothing before) and a poll
// redraws them whole instead of appending.
TEST_F(SimpleGraphEditTest, BarGraphsDrawAndRedrawWholeOnAPoll)
{
    for (int type : {31, 32, 33, 34}) {
        CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 1, type);
        Build(graph, 0);
        graph.GraphDraw().m_dataMode = 2;
        fw::RecordingSink sink;
        fw::CDC dc(&sink);
        graph.Draw(&dc);
        EXPECT_FALSE(sink.Log().empty()) << type;
        // Asks by hand for the state that a poll would request. After the draw the graph must have
        // left it, whatever state it chose instead.
        graph.SetRedrawState(CSimpleGraphObj::kAppendData);
        graph.Draw(&dc);
        EXPECT_NE(graph.GetRedrawState(), CSimpleGraphObj::kAppendData) << type;
    }
}

// A distribution takes its positions from the operation-data tank of its
// base channel and its values from the chosen channels.
TEST_F(SimpleGraphEditTest, DistributionsPutTheOperationDataFirst)
{
    // Positions 0, 10 and 20. As the first tank in the operation-data list it has index 0, which
    // matches base channel 0.
    auto* positions = new CFltDataTank;
    for (int i = 0; i < 3; ++i)
        positions->SetValue(i, 10.0 * i);
    doc.m_opData.AddTank(positions, false);
    // The two types mirror each other: 31 has the base channel on x and the values on y, 34 has
    // them the other way round. Both must arrive at the same item order.
    for (int type : {31, 34}) {
        CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 1, type);
        CSimpleGraphPrfList list;
        list.Add(new CGraphPrf);
        auto* profile = new CGraphPrf;
        profile->m_docIdent = doc.GetDocIdent();
        profile->m_rangeEnd = 10;
        const std::vector<int32_t> base{0};
        const std::vector<int32_t> values{1, 2};
        profile->m_xChannels = type == 31 ? base : values;
        profile->m_yChannels = type == 31 ? values : base;
        list.Add(profile);
        graph.SetPrfList(list);
        ASSERT_EQ(graph.GraphDraw().GetSeriesCount(), 1) << type;
        CGraphParamArray& series = *graph.GraphDraw().GetSeries(0);
        // One item for the positions and two for the value channels. The base channel's own
        // samples are not an item; it only selects the positions.
        ASSERT_EQ(series.GetItemCount(), 3) << type;
        EXPECT_EQ(series.GetItemTank(0), positions) << type;
        EXPECT_EQ(series.GetItemTank(1), doc.GetChannelTank(1, 2)) << type;
        EXPECT_EQ(series.GetItemTank(2), doc.GetChannelTank(2, 2)) << type;
        fw::RecordingSink sink;
        fw::CDC dc(&sink);
        graph.Draw(&dc);
        EXPECT_FALSE(sink.Log().empty()) << type;
    }
}

// Turning on auto scroll removes the logarithm from x and keeps the one on y: log-log becomes log
// y, log x becomes linear, and log y stays as it is.
TEST_F(SimpleGraphEditTest, AutoScrollDropsTheLogXAxisInTheScaleRecordToo)
{
    struct Case {
        int16_t before;
        int16_t after;
    } const cases[] = {
        {GrScaleRec::kLogXY, GrScaleRec::kLogY},
        {GrScaleRec::kLogX, GrScaleRec::kLinear},
        {GrScaleRec::kLogY, GrScaleRec::kLogY},
    };
    for (const Case& c : cases) {
        CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 0, c.before);
        // The type is held in two places, the scale record and the graph info. Both are set to the
        // old value so that each expectation below proves its own copy was changed.
        graph.GraphDraw().Scale().m_scaleType = c.before;
        graph.GraphDraw().SetGraphType(c.before);
        CSimpleGraphPrfList list;
        list.m_autoScroll = 1;
        // The leading entry is enough, because the axis change needs no series.
        list.Add(new CGraphPrf);
        graph.SetPrfList(list);
        EXPECT_EQ(graph.GraphDraw().Scale().m_scaleType, c.after) << c.before;
        EXPECT_EQ(graph.GraphDraw().Info().m_graphType, c.after) << c.before;
    }
}

} // namespace
