// The channel table of a data window under the user's hands: a click on a
// unit or format cell shows its drop-down button and a click on the button
// opens the cell's menu; the format comes from the right-click menu too;
// a second window of the same data carries ":2" in its title. On a graph
// page made from the data, a deleted legend comes back from the graph menu
// at the page's upper right, and Alt+Enter opens the selected object's
// properties.

#include "tests/road/RoadDriver.h"
#include "tests/road/RoadFiles.h"
#include "tests/road/RoadRun.h"

#include "data/views/KivDataChView.h"
#include "docview/graphpage/ZELGraphView.h"
#include "framework/ui/MDIFrameWnd.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/objects/DrawLegObj.h"
#include "grid/model/CellFormat.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"

#include <QSize>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace road {
namespace {

CKivDataChView* ChannelTable()
{
    fw::CMDIChildWnd* child = ActiveChild();
    return child ? dynamic_cast<CKivDataChView*>(child->GetActiveView()) : nullptr;
}

// The global point of a sheet cell of the channel table: its middle, or
// its right edge less `fromRight` pixels.
QPoint CellPoint(int32_t row, int32_t col, int fromRight = -1)
{
    return OnGui([=] {
        CKivDataChView* view = ChannelTable();
        if (!view)
            return QPoint();
        CZELGridPane* sheet = view->GetGrid()->GetSheetPane();
        const fw::CRect r = sheet->GetCellRect(CCellRange::Cell({row, col}));
        const int x = fromRight < 0 ? (r.left + r.right) / 2 : r.right - fromRight;
        return sheet->Widget()->mapToGlobal(QPoint(x, (r.top + r.bottom) / 2));
    });
}

std::string CellText(int32_t row, int32_t col)
{
    return OnGui([=] {
        fw::CString text;
        if (CKivDataChView* view = ChannelTable())
            view->GetSheetText(text, col, row, 0);
        return text.str();
    });
}

bool DropButtonShown()
{
    return OnGui([] {
        CKivDataChView* view = ChannelTable();
        return view && (view->GetGrid()->GetStyle()->GetPane(kPaneSheet).m_format.nFlags & kCellDropButton) != 0;
    });
}

// Clicks the item of the visible popup whose caption is `caption`.
bool ChoosePopupItem(const QString& caption)
{
    for (const MenuItem& item : PopupItems())
        if (PlainCaption(item.caption) == caption && item.enabled) {
            Click(item.centre);
            return WaitFor([] { return !PopupShown(); }, 5, "the menu to close after " + caption.toStdString());
        }
    ADD_FAILURE() << "the menu offers no " << caption.toStdString();
    Key("Escape");
    return false;
}

// The legend of the active graph page, or null.
CDrawLegObj* Legend()
{
    fw::CMDIChildWnd* child = ActiveChild();
    auto* view = child ? dynamic_cast<CZELGraphView*>(child->GetActiveView()) : nullptr;
    if (!view || !view->GetDocument())
        return nullptr;
    for (CDrawObj* object : view->GetDocument()->GetObjects())
        if (auto* legend = dynamic_cast<CDrawLegObj*>(object))
            return legend;
    return nullptr;
}

// The middle of the legend on the screen (the page maps one to one onto
// the unscrolled view); null without a legend.
QPoint LegendPoint()
{
    return OnGui([] {
        fw::CMDIChildWnd* child = ActiveChild();
        auto* view = child ? dynamic_cast<CZELGraphView*>(child->GetActiveView()) : nullptr;
        CDrawLegObj* legend = Legend();
        if (!view || !legend || !view->Widget())
            return QPoint();
        const fw::CRect r = legend->GetPosition();
        return view->Widget()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    });
}

void LegendFromTheGraphMenu()
{
    const QPoint legend = LegendPoint();
    if (legend.isNull()) {
        ADD_FAILURE() << "the graph page made from the data has no legend";
        return;
    }
    Click(legend);
    Key("ctrl+b");
    if (!WaitFor([] { return !OnGui([] { return Legend() != nullptr; }); }, 5, "Ctrl+B to delete the legend"))
        return;
    if (!ChooseMenu({"グラフ", "凡例の追加"}))
        return;
    if (!WaitFor([] { return OnGui([] { return Legend() != nullptr; }); }, 5, "凡例の追加 to add a legend"))
        return;
    const auto [at, page] = OnGui([] {
        CDrawLegObj* legend = Legend();
        fw::CMDIChildWnd* child = ActiveChild();
        auto* view = child ? dynamic_cast<CZELGraphView*>(child->GetActiveView()) : nullptr;
        const fw::CRect pos = legend ? legend->GetPosition() : fw::CRect();
        const fw::CSize size = view && view->GetDocument() ? view->GetDocument()->GetPageSize() : fw::CSize();
        return std::pair{QPoint(pos.left, pos.top), QSize(size.cx, size.cy)};
    });
    EXPECT_NEAR(at.x(), 0.8 * page.width(), 2) << "the new legend's left edge";
    EXPECT_NEAR(at.y(), 0.08 * page.height(), 2) << "the new legend's top edge";
    Click(LegendPoint());
    Key("alt+Return");
    if (WaitFor([] { return !ModalTitle().isEmpty(); }, 5, "Alt+Enter to open the legend's properties"))
        Key("Escape");
}

TEST(DataCellRoad, DropDownsFormatsSecondWindowAndLegend)
{
    const std::string file = MakeDataFile(HomeFolder());
    ASSERT_FALSE(file.empty());
    const int code = RunRoad({file}, [] {
        if (!WaitFor([] { return ActiveChildClass() == "CKivDataFrame"; }, 30, "the data window"))
            return;
        DoubleClick(ChildTitlePoint());
        WaitFor(ActiveChildMaximized, 5, "the data window to maximise");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));

        Click(CellPoint(0, CKivDataChView::kKindName));
        WaitFor([] { return !DropButtonShown(); }, 5, "a name cell without a drop-down button");
        Click(CellPoint(0, CKivDataChView::kKindUnit));
        if (WaitFor(DropButtonShown, 5, "the unit cell's drop-down button after a click")) {
            Click(CellPoint(0, CKivDataChView::kKindUnit, 4));
            if (WaitFor(PopupShown, 5, "the unit menu from the cell's drop-down button"))
                ChoosePopupItem("mV");
            WaitFor([] { return CellText(0, CKivDataChView::kKindUnit) == "mV"; }, 5, "the unit cell to read mV");
        }

        Click(CellPoint(1, CKivDataChView::kKindFormat));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Click(CellPoint(1, CKivDataChView::kKindFormat), 3);
        if (WaitFor(PopupShown, 5, "the number-format menu on a right click in the format column"))
            ChoosePopupItem("0.000");
        WaitFor([] { return CellText(1, CKivDataChView::kKindFormat) == "0.000"; }, 5, "the format cell to read 0.000");

        const QString first = ActiveChildTitle();
        if (ChooseMenu({"ウィンドウ", "新しいウィンドウを開く"}))
            WaitFor([] { return ChildCount() == 2 && ActiveChildTitle().contains(":2 - ("); }, 10,
                    "a second window titled with \":2\" (first: " + first.toStdString() + ")");
        if (OpenGraphWindowFromANewProject())
            LegendFromTheGraphMenu();
    });
    EXPECT_EQ(code, 0) << "exit code";
}

} // namespace
} // namespace road
