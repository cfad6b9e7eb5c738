/*
 * Drives a simple graph object through storing, polling, drawing, profile lists and cloning,
 * without a window. Drawing goes to a recording sink, whose log or the graph's own record then
 * shows where the plot landed. Profile lists name a document by its identifier, and an installed
 * lookup stub resolves that identifier to a small in-memory document, so the stub must be in place
 * before a list is set. The tests then compare tank pointers, which proves that a series plots the
 * document's own data.
 */
#include "graphdoc/model/objects/SimpleGraphObj.h"

#include "chart/model/GraphClasses.h"
#include "common/resources/UpdateHintIds.h"
#include "framework/core/RecordingSink.h"
#include "graphdoc/model/GraphDocClasses.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/TestSupport.h"
#include "tests/support/chart/GraphDocumentLookupStub.h"
#include "tests/support/data/DataDocHostScope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The classes are registered once, before the first test of the suite runs, while the document
// host is built anew for each test.
class SimpleGraphTest : public ::testing::Test {
protected:
    kivtest::DataDocHostScope documents;
    static void SetUpTestSuite()
    {
        kivtest::RegisterAllClasses();
        RegisterGraphClasses();
        RegisterGraphDocClasses();
    }
};

TEST_F(SimpleGraphTest, RecordEndsWithTheCreationKind)
{
    CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 0, 1);
    graph.SetCreationKind(9);
    const kivtest::Bytes stored = kivtest::StoreBody(graph);
    ASSERT_GE(stored.size(), 4u);
    // The creation kind is the last thing in the stored body, as a 32-bit integer. The size check
    // before this keeps the step back of four bytes inside the buffer.
    EXPECT_EQ(kivtest::Bytes(stored.end() - 4, stored.end()), kivtest::ByteBuilder().I32(9).Get());
    CSimpleGraphObj loaded;
    kivtest::LoadBody(loaded, stored);
    EXPECT_EQ(loaded.GetCreationKind(), 9);
    // A loaded graph has to ask for a whole drawing, even though the stored body came from another
    // object.
    EXPECT_EQ(loaded.GetRedrawState(), CDrawGraphObj::kRedrawAll);
}

// A monitor graph tracks the measurement from the poll start and marks each
// poll's samples for appending, until the polling stops.
TEST_F(SimpleGraphTest, MonitorGraphAppendsEachPoll)
{
    CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 0, 1);
    graph.SetCreationKind(9);
    // Data mode 1 is what lets the idle hint start the tracking. A graph left in its initial mode
    // ignores the same hint, as RecordedDataGraphsDoNotTrack shows.
    graph.GraphDraw().m_dataMode = 1;
    graph.OnUpdate(kHintPollListsIdle, nullptr);
    EXPECT_TRUE(graph.IsTracking());

    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    // A full redraw already pending stays one.
    graph.OnUpdate(kHintCurrentValues, nullptr);
    EXPECT_EQ(graph.GetRedrawState(), CDrawGraphObj::kRedrawAll);
    // After a rendered picture, a poll only appends.
    graph.SetRedrawState(CDrawGraphObj::kCopyPicture);
    graph.OnUpdate(kHintCurrentValues, nullptr);
    EXPECT_EQ(graph.GetRedrawState(), CSimpleGraphObj::kAppendData);
    // Without a picture (no window system here) the graph is drawn whole.
    graph.Draw(&dc);
    EXPECT_EQ(graph.GetRedrawState(), CDrawGraphObj::kRedrawAll);

    // The draw above left a full redraw pending, which would hide the effect of a further poll.
    // Going back to the copy state makes the last check meaningful: current values arriving after
    // the stop must leave that state alone.
    graph.SetRedrawState(CDrawGraphObj::kCopyPicture);
    graph.OnUpdate(kHintPollStopped, nullptr);
    EXPECT_FALSE(graph.IsTracking());
    graph.OnUpdate(kHintCurrentValues, nullptr);
    EXPECT_EQ(graph.GetRedrawState(), CDrawGraphObj::kCopyPicture);
}

// The plot takes the object's room less a margin and the labels' room,
// wherever the object stands on the page.
TEST_F(SimpleGraphTest, DrawnPlotFillsTheObject)
{
    const fw::CRect place(100, 80, 900, 600);
    CSimpleGraphObj graph(place, 0, 1);
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    graph.Draw(&dc);
    const fw::CRect plot = graph.GraphDraw().Record().m_plotRect;
    // The margin is at least 10 units on each side, so for this place the plot has to stay within
    // 110..890 across and 90..590 down.
    EXPECT_GE(plot.left, place.left + 10);
    EXPECT_GE(plot.top, place.top + 10);
    EXPECT_LE(plot.right, place.right - 10);
    EXPECT_LE(plot.bottom, place.bottom - 10);
    // The edge checks alone would pass for a plot shrunk to nothing. Asking for more than half of
    // the object's 800 by 520 units rules that out.
    EXPECT_GT(plot.Width(), place.Width() / 2) << "plot " << plot.left << ".." << plot.right;
    EXPECT_GT(plot.Height(), place.Height() / 2) << "plot " << plot.top << ".." << plot.bottom;
}

TEST_F(SimpleGraphTest, RecordedDataGraphsDoNotTrack)
{
    CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 0, 1);
    // Both hints arrive with the data mode untouched, so neither the idle poll lists nor the start
    // of a measurement may switch tracking on.
    graph.OnUpdate(kHintPollListsIdle, nullptr);
    graph.OnUpdate(kHintMeasureStarted, nullptr);
    EXPECT_FALSE(graph.IsTracking());
}

} // namespace

#include "chart/model/GraphDocumentLookup.h"
#include "chart/model/GraphParamArray.h"
#include "common/tank/DataTankList.h"
#include "common/tank/FltDataTank.h"
#include "docbase/doc/KivDocBase.h"

namespace {

// A document of three channels with ten values each. Channel c holds c * 100 + i, so channel 2
// runs from 200 to 209 and no two channels share a value.
class TenSamples : public CKivDocBase {
public:
    TenSamples()
    {
        // This must equal the identifier that FillList writes into its profile, or the lookup
        // would not lead back to this document.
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
    // The base class reaches the tanks through this override. The list stays a member of the
    // document, so the pointer is good as long as the document lives.
    CDataTankList* GetChannelTankList() override { return &m_list; }
    CDataTankList m_list;
};

// Builds the shape SetPrfList expects: entry 0 is a head that carries the line style for the list,
// and the real profiles start at entry 1. The one profile here plots channel 2 over channel 0,
// both from list kind 2. The profiles are made with new and handed to the list.
void FillList(CSimpleGraphPrfList& list, int kind, int16_t lineFlag)
{
    list.m_creationKind = kind;
    auto* head = new CGraphPrf;
    head->m_lineStyle = lineFlag;
    list.Add(head);
    auto* profile = new CGraphPrf;
    profile->m_docIdent = CDocIdent(6, 66);
    profile->m_strSourceName = "data";
    profile->m_xChannels = {0};
    profile->m_xListKinds = {2};
    profile->m_yChannels = {2};
    profile->m_yListKinds = {2};
    list.Add(profile);
}

TEST_F(SimpleGraphTest, ProfilesBecomeSeriesOfTheDocumentsTanks)
{
    TenSamples doc;
    kivtest::GraphDocumentLookupStub lookup(doc.GetDocIdent(), &doc);
    // The document and the stub are declared before this installation, so at the end of the test
    // the lookup is taken out before either of them is destroyed.
    fw::ScopedInstall<IGraphDocumentLookup> installed(lookup);

    CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 0, 1);
    CSimpleGraphPrfList list;
    FillList(list, 1, 0);
    graph.SetPrfList(list);
    ASSERT_EQ(graph.GraphDraw().GetSeriesCount(), 1);
    CGraphParamArray* series = graph.GraphDraw().GetSeries(0);
    // Item 0 of a series is the x side and item 1 the y side. Comparing pointers rather than
    // values shows that the series refers to the document's tank and not to a copy.
    EXPECT_EQ(series->GetItemTank(0), doc.GetChannelTank(0, 2));
    EXPECT_EQ(series->GetItemTank(1), doc.GetChannelTank(2, 2));
    EXPECT_EQ(series->GetStyle().linePattern, 0);
    EXPECT_EQ(graph.GetCreationKind(), 1);

    // The list the graph gives back rebuilds the same graph; with the
    // document closed the series keep their tanks.
    CSimpleGraphPrfList again;
    ASSERT_TRUE(graph.GetPrfList(again));
    // The returned list has the same shape as the one given: the head at 0 and one profile at 1.
    ASSERT_EQ(again.GetSize(), 2);
    EXPECT_EQ(again.GetAt(1)->m_yChannels, std::vector<int32_t>{2});
    EXPECT_EQ(again.GetAt(1)->m_docIdent, CDocIdent(6, 66));
    // From here the identifier leads to no document, so the tanks can come only from what the
    // graph or the returned list still holds.
    lookup.Clear();
    graph.SetPrfList(again);
    ASSERT_EQ(graph.GraphDraw().GetSeriesCount(), 1);
    EXPECT_EQ(graph.GraphDraw().GetSeries(0)->GetItemTank(1), doc.GetChannelTank(2, 2));
}

TEST_F(SimpleGraphTest, AProfileWithoutChannelsIsRefused)
{
    TenSamples doc;
    kivtest::GraphDocumentLookupStub lookup(doc.GetDocIdent(), &doc);
    fw::ScopedInstall<IGraphDocumentLookup> installed(lookup);
    CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 0, 1);
    CSimpleGraphPrfList list;
    FillList(list, 0, -1);
    // The identifier, the x channel and the list kinds stay valid, so the missing y channel is the
    // sole reason for the exception.
    list.GetAt(1)->m_yChannels.clear();
    EXPECT_THROW(graph.SetPrfList(list), std::exception);
}

// A line monitor's plot fills its frame, whatever size the frame has, on
// paper as on the screen: axes, labels and titles are laid out inside the
// frame rather than kept at the size of a new graph.
TEST_F(SimpleGraphTest, TheLineMonitorsPlotFillsItsFrame)
{
    TenSamples doc;
    kivtest::GraphDocumentLookupStub lookup(doc.GetDocIdent(), &doc);
    fw::ScopedInstall<IGraphDocumentLookup> installed(lookup);
    // Two page sizes are tried because a plot kept at one fixed size could satisfy the limits of
    // one frame but not those of the other.
    for (const fw::CRect page : {fw::CRect(0, 0, 2000, 1500), fw::CRect(0, 0, 900, 600)}) {
        CSimpleGraphObj graph(page, 0, 1);
        // The data mode is set before the profile list, so the series are built for a graph that
        // is already a monitor.
        graph.GraphDraw().m_dataMode = 1;
        CSimpleGraphPrfList list;
        FillList(list, 9, -1);
        graph.SetPrfList(list);
        const fw::CRect frame = graph.GetFrameRect();
        SCOPED_TRACE(frame.Width());
        for (const bool printing : {true, false}) {
            SCOPED_TRACE(printing ? "printed" : "drawn");
            // Both passes use the same pixel size and resolution, so the printing flag is the one
            // thing that differs between paper and screen.
            fw::RecordingSink sink(fw::kDisplayWidthPx, fw::kDisplayHeightPx, fw::kDisplayDpi, printing);
            fw::CDC dc(&sink);
            // The same graph is drawn twice, so a whole drawing is requested each time instead of
            // relying on the state the previous pass left.
            graph.MarkRedraw();
            graph.Draw(&dc);
            int plots = 0;
            for (const std::string& line : sink.Log()) {
                fw::CRect plot;
                // The sink logs one text line per drawing call. A line that does not yield all
                // four coordinates is some other call and is passed over.
                if (std::sscanf(line.c_str(), "rect %d,%d,%d,%d", &plot.left, &plot.top, &plot.right,
                                &plot.bottom) != 4)
                    continue;
                // The object's own outline on the screen.
                if (plot.left == frame.left && plot.top == frame.top && plot.right == frame.right &&
                    plot.bottom == frame.bottom)
                    continue;
                ++plots;
                EXPECT_GE(plot.left, frame.left + CDrawGraphObj::kPlotInset) << line;
                EXPECT_GE(plot.top, frame.top + CDrawGraphObj::kPlotInset) << line;
                EXPECT_LE(plot.right, frame.right - CDrawGraphObj::kPlotInset) << line;
                EXPECT_LE(plot.bottom, frame.bottom - CDrawGraphObj::kPlotInset) << line;
                // The multiplication comes first because these are integers: 7 / 10 alone would be
                // 0 and the check would accept nearly anything. A frame 900 wide asks for a plot
                // wider than 630.
                EXPECT_GT(plot.Width(), frame.Width() * 7 / 10) << line;
                EXPECT_GT(plot.Height(), frame.Height() * 7 / 10) << line;
            }
            // The limits above are tested only for rectangles found in the log. Without this
            // count, a drawing with no plot at all would pass.
            EXPECT_EQ(plots, 1);
        }
    }
}

} // namespace

namespace {

TEST_F(SimpleGraphTest, AClonePlotsTheSameTanks)
{
    TenSamples doc;
    kivtest::GraphDocumentLookupStub lookup(doc.GetDocIdent(), &doc);
    fw::ScopedInstall<IGraphDocumentLookup> installed(lookup);
    CSimpleGraphObj graph(fw::CRect(0, 0, 2000, 1500), 0, 1);
    CSimpleGraphPrfList list;
    FillList(list, 2, -1);
    graph.SetPrfList(list);
    // The caller owns the clone, so it is held here and freed at the end of the test, before the
    // source graph goes.
    std::unique_ptr<CDrawObj> copy(graph.Clone(nullptr));
    auto* clone = dynamic_cast<CSimpleGraphObj*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetCreationKind(), 2);
    ASSERT_EQ(clone->GraphDraw().GetSeriesCount(), 1);
    EXPECT_EQ(clone->GraphDraw().GetSeries(0)->GetItemTank(1), doc.GetChannelTank(2, 2));
    // Cloning must leave the source with its own series, not move it into the copy.
    EXPECT_EQ(graph.GraphDraw().GetSeriesCount(), 1);
}

} // namespace
