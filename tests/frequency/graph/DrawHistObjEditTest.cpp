// The frequency graph on its page: the page's axis, grid and label
// commands, copies that draw like their original, and the hints of the
// measurement panel and of the reference file.
#ifdef KIV_FREQUENCY_VIEWS

#include "chart/model/ChartClasses.h"
#include "chart/model/GraphClasses.h"
#include "chart/model/GraphDocumentLookup.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/GraphUpdateHints.h"
#include "chart/model/Oblique3D.h"
#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"
#include "docview/graphpage/QtBitmap.h"
#include "common/tank/DblDataTank.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "frequency/document/HistDoc.h"
#include "frequency/graph/DrawHistObj.h"
#include "frequency/model/HistTables.h"
#include "tests/support/chart/GraphDocumentLookupStub.h"
#include "tests/support/graphdoc/GraphDocDialogsStub.h"
#include "graphdoc/model/GraphPrf.h"
#include "graphdoc/model/objects/ObjectDialogs.h"
#include "graphdoc/views/ScaleDlg.h"
#include "instrument/ADSetPrf.h"
#include "instrument/MeterInterfacePrf.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectHost.h"
#include "tests/frequency/views/HistWindowFixture.h"
#include "tests/frequency/graph/HistGraphTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/project/ProjectHostStub.h"
#include "tests/support/data/DataDocHostScope.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <numeric>

namespace {

using histview_test::MakeAnalysis;

// Stands in for the grid and label dialogs. It writes its changes before it returns the answer,
// also when the answer is false, so a cancelled call shows whether the graph works on a copy or
// lets the dialog touch the drawer directly.
class GridDialog final : public kivtest::GraphDocDialogsStub {
public:
    bool EditGrid(GrFrameRec& frame) override
    {
        frame.m_xGridMajorWidth = 3;
        return answer;
    }
    bool EditLabels(CKivGraphDraw& draw) override
    {
        draw.SetAxisTitle('Y', "Counts", {});
        return answer;
    }
    bool answer = true;
};

// Stands in for the plot line dialog: it notes what it was offered and edits the entry at index 1,
// the first series, since index 0 holds a placeholder. As above, the edits are made even when the
// answer is false.
class BarDialog final : public IGraphObjectDialogs {
public:
    bool EditPlotLines(CGraphPrfList& list, bool asBars, bool showInterval) override
    {
        bars = asBars;
        profiles = list.GetSize();
        if (profiles > 1) {
            source = list.GetAt(1)->m_strSourceName;
            list.GetAt(1)->m_fillColor = 5;
            list.GetAt(1)->m_lineWidth = 3;
        }
        return answer;
    }
    bool answer = true;
    bool bars = false;
    int profiles = 0;
    fw::CString source;
};

using PanelHost = kivtest::ProjectHostStub;

// The log of drawing calls on a display of fixed size and resolution; two graphs draw alike when
// their logs are equal, with no pixels compared.
std::vector<std::string> Drawn(CDrawHistObj& graph)
{
    fw::RecordingSink sink(fw::kDisplayWidthPx, fw::kDisplayHeightPx, fw::kDisplayDpi, true);
    fw::CDC dc(&sink);
    graph.Draw(&dc);
    return sink.Log();
}

class DrawHistObjEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        histgraph_test::RegisterHistGraphClasses();
        fw::RegisterClass(FW_RUNTIME_CLASS(CDrawHistObj));
        ASSERT_TRUE(doc.CreateNewContents());
        ASSERT_TRUE(doc.CreateFile({}, {}, "t", histgraph_test::TwoAnalyses().release(), "c"));
        // The graph finds its document through the installed lookup by the identity in the
        // profile, so the document must be known there before SetGraphPrf runs.
        lookup.Add(doc.GetDocIdent(), &doc);
        profile.m_docIdent = doc.GetDocIdent();
        profile.m_strTitle = "REC";
        // 0 marks analyses of a frequency data file, 1 those of a project; the panel hints below
        // depend on it.
        profile.m_projectSource = 0;
        profile.m_analyses = {0, 1};
        ASSERT_EQ(graph.SetGraphPrf(profile), 2);
    }

    fw::test::ServiceScope services;
    kivtest::DataDocHostScope documents;
    fw::test::ScriptedDialogs dialogs;
    CHistDoc doc;
    kivtest::GraphDocumentLookupStub lookup;
    fw::ScopedInstall<IGraphDocumentLookup> installed{lookup};
    CHistGraphPrf profile;
    // Declared last, so it is destroyed first, while the lookup and the document still exist.
    CDrawHistObj graph{fw::CRect(0, 0, 1000, 800)};
};

TEST_F(DrawHistObjEditTest, AxisDialogOffersLinearOrLogarithmicCountsOnly)
{
    // The dialog object lives only while EditScales runs, so the handler copies out what the test
    // checks afterwards.
    bool twoStyles = false;
    dialogs.On(CScaleDlg::IDD, [&](fw::CDialog& d) {
        auto& dlg = static_cast<CScaleDlg&>(d);
        twoStyles = dlg.m_settings.TwoStyles();
        dlg.m_settings.style = 1;
        dlg.EndDialog(fw::IDOK);
        return fw::IDOK;
    });
    EXPECT_TRUE(graph.EditScales());
    EXPECT_TRUE(twoStyles);
    // Style 1 must reach three places: the graph type, the column plot and the Y grid lines.
    EXPECT_EQ(graph.GraphDraw().Info().m_graphType, CHistGraphDraw::kLogType);
    EXPECT_NE(dynamic_cast<CHistLogColumnPlot*>(graph.GraphDraw().GetColumnPlot()), nullptr);
    EXPECT_NE(dynamic_cast<CYLogGridLine3D*>(graph.GraphDraw().GetGridLines('Y')), nullptr);
    EXPECT_TRUE(graph.NeedsRedraw());

    // Replaces the handler above; the cancelled dialog must leave the logarithmic type from the
    // first pass in place.
    dialogs.On(CScaleDlg::IDD, [](fw::CDialog& d) {
        d.EndDialog(fw::IDCANCEL);
        return fw::IDCANCEL;
    });
    EXPECT_FALSE(graph.EditScales());
    EXPECT_EQ(graph.GraphDraw().Info().m_graphType, CHistGraphDraw::kLogType);
    EXPECT_EQ(dialogs.Problems(), "");
}

TEST_F(DrawHistObjEditTest, GridAndLabelDialogsChangeTheDrawerOnlyOnOk)
{
    GridDialog dialog;
    fw::ScopedInstall<IGraphDocDialogs> scoped(dialog);
    dialog.answer = false;
    const int16_t width = graph.GraphDraw().Frame().m_xGridMajorWidth;
    EXPECT_FALSE(graph.EditGrid());
    // The dialog has already written 3 into the frame it was given; the old width shows that the
    // change was dropped.
    EXPECT_EQ(graph.GraphDraw().Frame().m_xGridMajorWidth, width);
    dialog.answer = true;
    EXPECT_TRUE(graph.EditGrid());
    EXPECT_EQ(graph.GraphDraw().Frame().m_xGridMajorWidth, 3);
    EXPECT_TRUE(graph.EditLabels());
    fw::CString text, unit;
    tTextAttributes attributes;
    int16_t side = 0;
    int colour = 0;
    graph.GraphDraw().GetAxisTitle('Y')->GetLabel(text, unit, attributes, side, colour);
    EXPECT_EQ(text, fw::CString("Counts"));
}

TEST_F(DrawHistObjEditTest, PlotLinesEditOutlineAndFillOfEachSeries)
{
    BarDialog dialog;
    fw::ScopedInstall<IGraphObjectDialogs> scoped(dialog);
    CGraphParamArray* first = graph.GraphDraw().GetSeries(0);
    ASSERT_NE(first, nullptr);
    // A copy taken before the edits, since the series' own style changes below.
    const tSeriesStyle before = first->GetStyle();
    dialog.answer = false;
    EXPECT_FALSE(graph.EditPlotLines());
    EXPECT_EQ(first->GetStyle().fillColor, before.fillColor);

    dialog.answer = true;
    EXPECT_TRUE(graph.EditPlotLines());
    EXPECT_TRUE(dialog.bars);
    // A placeholder, then one profile per series named by its source.
    EXPECT_EQ(dialog.profiles, 3);
    EXPECT_EQ(dialog.source, fw::CString("REC"));
    EXPECT_EQ(first->GetStyle().fillColor, 5);
    EXPECT_EQ(first->GetStyle().lineWidth, 3);
    // The dialog sets fill and line width alone, so the draw type must come through the edit
    // unchanged.
    EXPECT_EQ(first->GetStyle().drawType, before.drawType);
    // The second series had its own entry in the list, which the dialog left alone.
    EXPECT_EQ(graph.GraphDraw().GetSeries(1)->GetStyle().fillColor, before.fillColor);
}

TEST_F(DrawHistObjEditTest, CopyDrawsLikeItsOriginalAlsoWithoutItsDocument)
{
    // A changed setting, so that the copy has to carry over the drawer's state and cannot match by
    // defaults.
    graph.GraphDraw().Frame().m_xGridMajorWidth = 3;
    graph.GraphDraw().CreatePlot();
    std::unique_ptr<CDrawObj> open(graph.Clone(nullptr));
    auto* copy = dynamic_cast<CDrawHistObj*>(open.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetGraphPrf()->m_analyses, profile.m_analyses);
    EXPECT_EQ(copy->GraphDraw().GetSeriesCount(), 2);
    // Shared with the document, not copied, while it is open.
    EXPECT_EQ(copy->Analyses().GetAt(0), doc.GetHistCountArray()->GetAt(0));
    EXPECT_EQ(Drawn(*copy), Drawn(graph));

    // An empty lookup stands for a closed document. The copy made under it cannot find the
    // analyses by their identity, so it must bring its own to show two series and draw the same.
    kivtest::GraphDocumentLookupStub closedLookup;
    fw::ScopedInstall<IGraphDocumentLookup> none(closedLookup);
    std::unique_ptr<CDrawObj> closed(graph.Clone(nullptr));
    auto* orphan = dynamic_cast<CDrawHistObj*>(closed.get());
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->GraphDraw().GetSeriesCount(), 2);
    EXPECT_EQ(Drawn(*orphan), Drawn(graph));
}

TEST_F(DrawHistObjEditTest, RepaintCopiesThePictureUntilTheGraphIsMarked)
{
    CQtBitmapMaker maker;
    fw::ScopedInstall<IBitmapMaker> bitmaps(maker);
    // The image is larger than the 1000 by 800 graph and starts out white, so pixels the graph
    // does not touch are equal in each picture. The inner block ends the device context before the
    // painter it draws with is ended.
    auto render = [&] {
        QImage image(1100, 900, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        {
            CPainterDC dc(&painter);
            graph.Draw(&dc);
        }
        painter.end();
        return image;
    };
    // With a bitmap maker installed the first drawing also fills the picture that later repaints
    // copy.
    const QImage first = render();
    // The counts change without a word to the graph: a repaint shows the
    // picture it keeps.
    CDblDataTank* counts = graph.Analyses().GetAt(1)->GetCountTank();
    // The tank is changed directly, which sends no hint; the kept picture is then out of step with
    // the counts.
    for (int i = 0; i < counts->GetDataCount(); ++i)
        counts->SetValue(i, 3.0);
    EXPECT_TRUE(render() == first);
    // Told that the page changed the graph, it draws the new counts.
    graph.OnUpdate(kHintAxisReset, nullptr);
    EXPECT_FALSE(render() == first);
}

TEST_F(DrawHistObjEditTest, PanelHintsFollowTheDocumentAndStopFollowing)
{
    // The return value 1 says that the hint concerned the graph, 0 that it did not. Polling turns
    // the highlight on, new values ask for a redraw, and the stop turns the highlight off again.
    EXPECT_EQ(graph.OnUpdate(kHintPollListsIdle, nullptr), 1);
    EXPECT_EQ(graph.GraphDraw().GetHighlightMode(), 1);
    graph.OnUpdate(kHintCurrentValues, nullptr);
    EXPECT_TRUE(graph.NeedsRedraw());
    EXPECT_EQ(graph.OnUpdate(kHintPollStopped, nullptr), 1);
    EXPECT_EQ(graph.GraphDraw().GetHighlightMode(), 0);
    // The panel's project is no source of a frequency-data graph.
    CUpdateDataDoc panel(&doc);
    EXPECT_EQ(graph.OnUpdate(kHintPanelOpened, &panel), 0);
    EXPECT_EQ(graph.GetGraphPrf()->m_docIdent, doc.GetDocIdent());
}

TEST_F(DrawHistObjEditTest, OpenedPanelRetargetsOnlyAGraphOfProjectAnalyses)
{
    PanelHost host;
    // Installed before the project is built and removed after it is destroyed, as locals go in
    // reverse order. It hides the fixture's member of the same name, whose lookup stays in force.
    fw::ScopedInstall<IProjectHost> installed(host);
    CKIV5980Doc project;
    CUpdateDataDoc panel(&project);
    EXPECT_EQ(graph.OnUpdate(kHintPanelOpened, &panel), 0);
    EXPECT_EQ(graph.GetGraphPrf()->m_docIdent, doc.GetDocIdent());
    // The same profile apart from its source, and still with the identity of the data document.
    // The same hint that was ignored above now moves the graph to the project.
    CHistGraphPrf fromProject = profile;
    fromProject.m_projectSource = 1;
    graph.SetGraphPrf(fromProject);
    EXPECT_EQ(graph.OnUpdate(kHintPanelOpened, &panel), 1);
    EXPECT_EQ(graph.GetGraphPrf()->m_docIdent, project.GetDocIdent());
}

TEST_F(DrawHistObjEditTest, ReferenceFileHintRetargetsOnlyAGraphOfTheOldDocument)
{
    CUpdateGraph other;
    // The first identity is the document being replaced, the second its successor. Neither belongs
    // to this graph, so its profile must stay as it is.
    other.m_firstDoc = CDocIdent(99, 99);
    other.m_secondDoc = CDocIdent(98, 98);
    EXPECT_EQ(graph.OnUpdate(kHintReferenceFile, &other), 0);
    EXPECT_EQ(graph.GetGraphPrf()->m_docIdent, doc.GetDocIdent());

    CUpdateGraph moved;
    // Now the first identity matches: the graph takes the second one and uses the path as its
    // title.
    moved.m_firstDoc = doc.GetDocIdent();
    moved.m_secondDoc = CDocIdent(7, 8);
    moved.m_path = "NEW.KIVH";
    EXPECT_EQ(graph.OnUpdate(kHintReferenceFile, &moved), 1);
    EXPECT_EQ(graph.GetGraphPrf()->m_docIdent, CDocIdent(7, 8));
    EXPECT_EQ(graph.GetGraphPrf()->m_strTitle, fw::CString("NEW.KIVH"));
    // The new document is not open: the graph keeps what it shows.
    EXPECT_EQ(graph.GraphDraw().GetSeriesCount(), 2);
}

} // namespace

#endif
