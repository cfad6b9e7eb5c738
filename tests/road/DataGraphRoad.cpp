// What a user arranges in a data window and on graph pages: a column of the
// channel table widened by dragging its header border stays wide after
// saving and opening the file again; a text of a graph page copied with
// Ctrl+C pastes into the same page and, cut with Ctrl+X, into another page,
// while its legend stays off the clipboard;
// a new page's graph draws its plot across the object.

#include "tests/road/RoadDriver.h"
#include "tests/road/RoadFiles.h"
#include "tests/road/RoadRun.h"

#include "data/views/KivDataChView.h"
#include "docview/graphpage/ZELGraphView.h"
#include "framework/ui/MDIFrameWnd.h"
#include "framework/ui/WinApp.h"
#include "graphdoc/model/DrawTextObj.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/objects/DrawLegObj.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "grid/model/GridArray.h"
#include "grid/model/GridStyle.h"
#include "grid/views/Grid.h"
#include "grid/views/GridPane.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <utility>

namespace road {
namespace {

constexpr int kWiden = 40;

CKivDataChView* ChannelTable()
{
    fw::CMDIChildWnd* child = ActiveChild();
    return child ? dynamic_cast<CKivDataChView*>(child->GetActiveView()) : nullptr;
}

int NameColumnWidth()
{
    return OnGui([] {
        CKivDataChView* view = ChannelTable();
        CZELGridStyle* style = view ? view->GetGrid()->GetStyle() : nullptr;
        return style && style->GetColumnWidths() ? int(style->GetColumnWidths()->GetAt(CKivDataChView::kKindName)) : -1;
    });
}

// The right border of the name column in the column header, global.
QPoint NameBorderPoint()
{
    return OnGui([] {
        CKivDataChView* view = ChannelTable();
        if (!view)
            return QPoint();
        CZELGridPane* header = view->GetGrid()->GetPane(kIndexColumnHeader);
        const fw::CRect r = header->GetCellRect(CCellRange::Cell({0, CKivDataChView::kKindName}));
        return header->Widget()->mapToGlobal(QPoint(r.right - 1, (r.top + r.bottom) / 2));
    });
}

void Drag(QPoint from, QPoint to)
{
    Xdo("mousemove --sync " + std::to_string(from.x()) + " " + std::to_string(from.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Xdo("mousedown 1");
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        Xdo("mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y()));
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    Xdo("mouseup 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

void WidenSaveAndReopen(const std::string& file)
{
    const int before = NameColumnWidth();
    ASSERT_GT(before, 0) << "the channel table's name column";
    const QPoint border = NameBorderPoint();
    Drag(border, border + QPoint(kWiden, 0));
    // The border is grabbed a pixel or two inside the column.
    const auto widened = [before] { return std::abs(NameColumnWidth() - (before + kWiden)) <= 2; };
    WaitFor(widened, 5, "the name column " + std::to_string(kWiden) + " px wider after the drag (was " +
                            std::to_string(before) + ", now " + std::to_string(NameColumnWidth()) + ")");
    const int wide = NameColumnWidth();
    Key("ctrl+s");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Key("ctrl+F4");
    if (!WaitFor([] { return ChildCount() == 0; }, 10, "the data window to close after saving"))
        return;
    OnGui([file] { fw::AfxGetApp()->OpenDocumentFile(fw::CString(file)); });
    if (WaitFor([] { return ActiveChildClass() == "CKivDataFrame"; }, 20, "the data window again"))
        WaitFor([wide] { return NameColumnWidth() == wide; }, 5,
                "the widened name column after opening the file again (now " + std::to_string(NameColumnWidth()) +
                    ")");
}

CZELGraphView* GraphView()
{
    fw::CMDIChildWnd* child = ActiveChild();
    return child ? dynamic_cast<CZELGraphView*>(child->GetActiveView()) : nullptr;
}

template <class Object> int CountOf()
{
    return OnGui([] {
        CZELGraphView* view = GraphView();
        int count = 0;
        if (view && view->GetDocument())
            for (CDrawObj* object : view->GetDocument()->GetObjects())
                count += dynamic_cast<Object*>(object) != nullptr ? 1 : 0;
        return view ? count : -1;
    });
}

int LegendCount() { return CountOf<CDrawLegObj>(); }
int TextCount() { return CountOf<CDrawTextObj>(); }

// The middle of the page's last object of the kind on the screen.
template <class Object> QPoint PointOf()
{
    return OnGui([] {
        CZELGraphView* view = GraphView();
        if (!view || !view->GetDocument() || !view->Widget())
            return QPoint();
        QPoint point;
        for (CDrawObj* object : view->GetDocument()->GetObjects())
            if (dynamic_cast<Object*>(object)) {
                const fw::CRect r = object->GetPosition();
                point = view->Widget()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            }
        return point;
    });
}

// A text laid over the middle of the page's graph, as 文字の追加 lays one
// where the page was last clicked: the page's objects that go to the
// clipboard are texts and monitors, never its graph or legend.
void AddTextOverTheGraph()
{
    OnGui([] {
        CZELGraphView* view = GraphView();
        if (!view || !view->GetDocument())
            return;
        for (CDrawObj* object : view->GetDocument()->GetObjects())
            if (auto* graph = dynamic_cast<CSimpleGraphObj*>(object)) {
                const fw::CRect r = graph->GetPosition();
                auto* text = new CDrawTextObj(fw::CRect(r.CenterPoint(), r.CenterPoint()), "ROAD");
                text->ResetSize();
                view->GetDocument()->AddObject(text);
                view->Invalidate();
                return;
            }
    });
}

// The new page's graph: its plot spans most of the object.
void PlotFillsTheGraph()
{
    const auto [plot, place] = OnGui([] {
        CZELGraphView* view = GraphView();
        if (view && view->GetDocument())
            for (CDrawObj* object : view->GetDocument()->GetObjects())
                if (auto* graph = dynamic_cast<CSimpleGraphObj*>(object))
                    return std::pair{graph->GraphDraw().Record().m_plotRect, graph->GetPosition()};
        return std::pair{fw::CRect(), fw::CRect()};
    });
    ASSERT_GT(place.Width(), 0) << "the new page's graph";
    EXPECT_GT(plot.Width(), place.Width() / 2) << "the plot's width in a graph " << place.Width() << " wide";
    EXPECT_GT(plot.Height(), std::abs(place.Height()) / 2) << "the plot's height";
}

void CopyCutAndPaste()
{
    const QPoint legend = PointOf<CDrawLegObj>();
    ASSERT_FALSE(legend.isNull()) << "the new graph page's legend";
    // A legend belongs to its graph: Ctrl+C leaves it off the clipboard.
    Click(legend);
    Key("ctrl+c");
    Key("ctrl+v");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(LegendCount(), 1) << "Ctrl+C, Ctrl+V on the legend pasted one";
    const int texts = TextCount();
    AddTextOverTheGraph();
    const QPoint text = PointOf<CDrawTextObj>();
    ASSERT_FALSE(text.isNull()) << "the text laid on the page";
    Click(text);
    Key("ctrl+c");
    Key("ctrl+v");
    if (!WaitFor([texts] { return TextCount() == texts + 2; }, 5, "Ctrl+C, Ctrl+V to paste a second text into the page"))
        return;
    const int selected = OnGui([] { return GraphView() ? int(GraphView()->GetSelection().size()) : -1; });
    EXPECT_EQ(selected, 1) << "the pasted text is the selection";
    Key("ctrl+x");
    if (!WaitFor([texts] { return TextCount() == texts + 1; }, 5, "Ctrl+X to take the pasted text off the page"))
        return;
    const std::string first = ActiveChildTitle().toStdString();
    // The next page is made from a project of its own.
    if (!OpenGraphWindowFromANewProject())
        return;
    const int own = TextCount();
    Key("ctrl+v");
    WaitFor([own] { return TextCount() == own + 1; }, 5,
            "Ctrl+V to paste the text cut from " + first + " into the second page");
}

TEST(DataGraphRoad, ColumnWidthKeptAndObjectsPastedAcrossPages)
{
    const std::string file = MakeDataFile(HomeFolder());
    ASSERT_FALSE(file.empty());
    const int code = RunRoad({file}, [file] {
        if (!WaitFor([] { return ActiveChildClass() == "CKivDataFrame"; }, 30, "the data window"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        WidenSaveAndReopen(file);
        if (OpenGraphWindowFromANewProject()) {
            PlotFillsTheGraph();
            CopyCutAndPaste();
        }
    });
    EXPECT_EQ(code, 0) << "exit code";
}

} // namespace
} // namespace road
